/*
 * Shared file-system steps of backup and restore. A backup is written by StagedFile to a hidden
 * part file with a random name beside its target, held under an exclusive flock. commit flushes
 * it, renames it over the target and flushes the folder; a StagedFile dropped before that deletes
 * its part. Parts left by a crashed writer are told from live ones by that lock and their age, and
 * are cleared before each new write.
 */
#include "database/backup_steps.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup_steps {

namespace {
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}  // namespace

FileKind kindOf(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return FileKind::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    // A file shorter than 16 bytes cannot equal the SQLite header, so it is Other unless it starts
    // with the PostgreSQL custom-format signature.
    const QByteArray head = f.read(16);
    if (head.isEmpty())
        return FileKind::Empty;
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::Sqlite;
    if (head.startsWith("PGDMP"))
        return FileKind::PostgresArchive;
    return FileKind::Other;
}

unsigned fileMode()
{
    // 0600 by default; the environment variable set to exactly "1" also gives the owner's group
    // read and write.
    return qEnvironmentVariable("RADIOLOGY_DB_GROUP_ACCESS") == QLatin1String("1") ? 0660 : 0600;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    // Same device and inode means the same file even under another path or through a link; a path
    // that cannot be stat'ed counts as different.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

StagedFile::StagedFile(QString finalPath) : finalPath_(QFileInfo(finalPath).absoluteFilePath()) {}

StagedFile::~StagedFile()
{
    // A part file still owned at destruction was never committed or released, so it is deleted.
    if (!path_.isEmpty())
        QFile::remove(path_);
    unlock();
}

void StagedFile::release()
{
    // Hands the part file over: the destructor will no longer delete it, and the lock is dropped.
    path_.clear();
    unlock();
}

void StagedFile::unlock()
{
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

namespace {
QString partName(const QString& finalName, quint32 tag)
{
    // Tag 0x1a2b and name backup.bak give .backup.bak.00001a2b.part: hidden, with eight lowercase
    // hex digits, the shape removeStaleParts looks for.
    return QStringLiteral(".%1.%2.part").arg(finalName).arg(tag, 8, 16, QLatin1Char('0'));
}
}  // namespace

int removeStaleParts(const QString& finalPath)
{
    const QFileInfo final(finalPath);
    const QDir folder(final.absolutePath());
    // The copy itself, and the journal files the engine keeps beside a copy it is upgrading.
    const QRegularExpression own(QLatin1Char('^') + QRegularExpression::escape(QLatin1Char('.') + final.fileName())
                                 + QStringLiteral("\\.[0-9a-f]{8}\\.part(-wal|-shm|-journal)?$"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    QStringList companions;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto m = own.match(name);
        if (!m.hasMatch())
            continue;
        // Journal files are set aside and judged after the copies, since whether one is orphaned
        // depends on its copy being gone.
        if (!m.captured(1).isEmpty()) {
            companions << name;
            continue;
        }
        const QString path = folder.filePath(name);
        // O_NOFOLLOW makes a symlink fail to open, so it is skipped and never removed.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Only a plain file no writer holds, left alone for a while: a writer takes its lock the
        // moment it has made the file.
        const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                           && QDateTime::fromSecsSinceEpoch(st.st_mtime, QTimeZone::utc()) < settled
                           && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (stale && ::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
        ::close(fd);
    }
    // A journal file whose copy is gone belongs to nobody.
    for (const QString& name : companions) {
        const QString path = folder.filePath(name);
        const QFileInfo info(path);
        // The copy's path is the journal's path up to its last hyphen, e.g.
        // .x.bak.00001a2b.part-wal gives .x.bak.00001a2b.part.
        const QString copy = path.left(path.lastIndexOf(QLatin1Char('-')));
        if (!QFileInfo::exists(copy) && !info.isSymLink() && info.lastModified().toUTC() < settled
            && QFile::remove(path))
            ++removed;
    }
    return removed;
}

Status StagedFile::create()
{
    const QFileInfo final(finalPath_);
    const QString folder = final.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Status::failure(backup_text::noFolder.arg(folder));
    // Leftovers from earlier failed writes older than a minute are cleared first, so they do not
    // pile up beside the target.
    removeStaleParts(finalPath_);
    // O_EXCL never opens an existing file; a clash with another random tag just tries a new one,
    // up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString candidate =
            QDir(folder).filePath(partName(final.fileName(), QRandomGenerator::global()->generate()));
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode_t(fileMode()));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Status::failure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
        }
        // The umask may have taken some of the access away; the group's is given on purpose.
        ::fchmod(fd, mode_t(fileMode()));
        ::flock(fd, LOCK_EX | LOCK_NB);
        unlock();
        lock_ = fd;
        path_ = candidate;
        return Status::success();
    }
    return Status::failure(backup_text::cannotWrite.arg(finalPath_));
}

Status StagedFile::commit()
{
    if (!flushToDisk(path_))
        return Status::systemFailure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
    // The part lies in the target's folder, so the rename replaces the target in one step, and a
    // reader sees either the old file or the whole new one.
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        return Status::systemFailure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
    path_.clear();
    unlock();
    flushToDisk(QFileInfo(finalPath_).absolutePath());
    return Status::success();
}

bool flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush a folder
    // errno is saved across close, so the caller's message reports the fsync error and not one
    // from close.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

Status runAside(const std::function<Status()>& work, const std::function<bool()>& tick)
{
    Status result;
    std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    thread->start();
    bool stopAsked = false;
    // Polls every 100 ms. tick is called until it first returns false, and the loop still waits
    // for the work to end, since the work writes result by reference.
    while (!thread->wait(QDeadlineTimer(100))) {
        if (tick && !stopAsked && !tick())
            stopAsked = true;
    }
    if (stopAsked)
        return Status::failure(backup_text::stopped);
    return result;
}

QString freePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return QFileInfo(dir.filePath(name)).absoluteFilePath();
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // If backup030507.bak is taken this gives backup030507-2.bak, then -3 and on, until a name is
    // free.
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    }
}

Status refusal(const QString& message)
{
    return Status::failure(message + QStringLiteral("؛ ") + backup_text::dataIntact);
}

}  // namespace backup_steps
