#include "database/backup_steps.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    return qEnvironmentVariable("RADIOLOGY_DB_GROUP_ACCESS") == QLatin1String("1") ? 0660 : 0600;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

StagedFile::StagedFile(QString finalPath) : finalPath_(QFileInfo(finalPath).absoluteFilePath()) {}

StagedFile::~StagedFile()
{
    if (!path_.isEmpty())
        QFile::remove(path_);
}

Status StagedFile::create()
{
    const QFileInfo final(finalPath_);
    const QString folder = final.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Status::failure(backup_text::noFolder.arg(folder));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.%2.part").arg(final.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode_t(fileMode()));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Status::failure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
        }
        // The umask may have taken some of the access away; the group's is given on purpose.
        ::fchmod(fd, mode_t(fileMode()));
        ::close(fd);
        path_ = candidate;
        return Status::success();
    }
    return Status::failure(backup_text::cannotWrite.arg(finalPath_));
}

Status StagedFile::commit()
{
    if (!flushToDisk(path_))
        return Status::systemFailure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(finalPath_).constData()) != 0)
        return Status::systemFailure(backup_text::cannotWrite.arg(finalPath_) + QStringLiteral(": ") + systemError(errno));
    path_.clear();
    flushToDisk(QFileInfo(finalPath_).absolutePath());
    return Status::success();
}

bool flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush a folder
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
