/*
 * Writes output files without ever touching the program's own files. protect() records the
 * resolved paths in a list guarded by a mutex, and checkTarget() compares each target against that
 * list by resolved path and, for hard links, by device and inode. writeAll() first checks and
 * classifies every target. It then writes each regular file to a synced hidden temporary beside
 * its target and writes devices and FIFOs in place. Finally it renames the temporaries over their
 * targets, removing the leftovers and syncing each touched folder once. When a set holds several
 * files, it first keeps a hard-linked copy of each old file, so a failed rename can put the
 * earlier files back.
 */
#include "shell/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output_file {

namespace {

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Status notWritten(const QString& path, int error)
{
    return Status::systemFailure(QStringLiteral("فايل %1 نوشته نشد: %2").arg(nativePath(path), systemError(error)));
}

// The path as the file system resolves it: symbolic links followed, also for a file that does
// not exist yet (its folder resolved).
QString resolved(const QString& path)
{
    // Example: with out a symbolic link to /data, the new file out/a.txt resolves to /data/a.txt.
    // If the folder cannot be resolved either, the unresolved absolute path is used.
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? info.absoluteFilePath() : dir + QLatin1Char('/') + info.fileName();
}

// Guards registry(); protectedPaths() hands out a copy under the lock, so checkTarget loops
// without holding it.
QMutex registryLock;
QStringList& registry()
{
    static QStringList paths;
    return paths;
}

QStringList protectedPaths()
{
    const QMutexLocker lock(&registryLock);
    return registry();
}

bool sameFile(const struct stat& a, const QString& other)
{
    struct stat b {};
    const QByteArray name = QFile::encodeName(other);
    // False also when the other path cannot be stat'ed, for example a protected companion file
    // that does not exist.
    return ::stat(name.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a write lands on: a symbolic link is written through to its target, as a user who
// points a link somewhere expects; a dangling one to the file it names.
QString writeTarget(const QString& path)
{
    // A path that is not a link comes back as its absolute path. A link that exists is resolved at
    // once; a dangling one is followed step by step, for at most 40 hops, after which the last
    // name reached is used.
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        if (info.exists())
            return info.canonicalFilePath();
        current = info.symLinkTarget();
    }
    return current;
}

bool writeFully(int fd, const QByteArray& bytes, int* error)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    // write() may take fewer bytes than asked, so the loop resumes after the bytes taken. EINTR
    // retries, and any other error stops with errno in *error. Empty bytes succeed without a call.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// A file larger than the process may write must fail its write, not end the program.
void ignoreFileSizeSignal()
{
    // The static initializer runs the lambda once per process; with SIGXFSZ ignored, an oversized
    // write returns an error instead.
    static const bool done = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

Status writeInPlace(const QString& path, const QByteArray& bytes)
{
    // O_NONBLOCK: a FIFO nobody reads is refused at once instead of waiting for ever.
    const QByteArray name = QFile::encodeName(path);
    // No O_CREAT: only a device or FIFO that targetKind already found is opened here. O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return notWritten(path, errno);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = 0;
    const bool written = writeFully(fd, bytes, &error);
    // A close error counts only when the write succeeded, so the first error is the one reported.
    if (::close(fd) != 0 && written)
        error = errno;
    if (!written || error != 0)
        return notWritten(path, error);
    return Status::success();
}

// Syncs the folder so that renamed entries reach the disk too; failures here are ignored.
void syncFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A hidden file beside target, created new, holding bytes and synced. Its name, or the reason.
Result<QString> writeBeside(const QString& target, const QByteArray& bytes)
{
    const QFileInfo info(target);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    // The old file's mode is read so that the replacement keeps it.
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary name is the target's folder, a dot, the file name, eight hex digits and
        // .part. Staying in the same folder keeps the later rename inside one file system.
        const QString temp = info.absolutePath() + QStringLiteral("/.%1.%2.part")
                                                       .arg(info.fileName())
                                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray name = QFile::encodeName(temp);
        // 0666 less the umask, as any new file; a replaced file keeps its own mode.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A name already in use just draws another; after 100 collisions the write fails with
            // EEXIST.
            if (errno == EEXIST)
                continue;
            return notWritten(target, errno);
        }
        int error = 0;
        // Each step runs only if the ones before succeeded, and a failing step records its errno
        // and makes ok false.
        bool ok = !replacing || ::fchmod(fd, old.st_mode & 07777) == 0 || (error = errno, false);
        ok = ok && writeFully(fd, bytes, &error);
        ok = ok && (::fsync(fd) == 0 || (error = errno, false));
        if (::close(fd) != 0 && ok) {
            error = errno;
            ok = false;
        }
        // The partial temporary is removed, so a failure leaves only the old target.
        if (!ok) {
            ::unlink(name.constData());
            return notWritten(target, error);
        }
        return temp;
    }
    return notWritten(target, EEXIST);
}

bool renameFile(const QString& from, const QString& to, int* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = errno;
    return false;
}

void removeFile(const QString& path) { ::unlink(QFile::encodeName(path).constData()); }

enum class TargetKind { Replace, InPlace };

// Missing target: Replace if its folder exists, otherwise a failure. Any stat error other than
// ENOENT fails. Regular file: Replace; character device or FIFO: InPlace. Folders, block devices,
// sockets and the rest are refused.
Result<TargetKind> targetKind(const QString& target)
{
    struct stat st {};
    if (::stat(QFile::encodeName(target).constData(), &st) != 0) {
        if (errno != ENOENT)
            return notWritten(target, errno);
        const QFileInfo info(target);
        if (!info.absoluteDir().exists())
            return Status::systemFailure(QStringLiteral("پوشه %1 وجود ندارد").arg(nativePath(info.absolutePath())));
        return TargetKind::Replace;
    }
    if (S_ISREG(st.st_mode))
        return TargetKind::Replace;
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
        return TargetKind::InPlace;
    if (S_ISDIR(st.st_mode))
        return Status::failure(QStringLiteral("خروجي بايد يک فايل باشد، نه پوشه: %1").arg(nativePath(target)));
    return Status::failure(QStringLiteral("روي اين نوع فايل خروجي نوشته نمي شود: %1").arg(nativePath(target)));
}

}  // namespace

void protect(const QString& path, Kind kind)
{
    // An empty path is ignored, so an unset option protects nothing.
    if (path.isEmpty())
        return;
    const QString base = resolved(path);
    QStringList names{base};
    // The companion names are protected whether or not those files exist yet.
    if (kind == Kind::Database)
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            names << base + QLatin1String(suffix);
    const QMutexLocker lock(&registryLock);
    // Already listed names are not added again.
    for (const QString& n : names)
        if (!registry().contains(n))
            registry() << n;
}

Status checkTarget(const QString& path)
{
    // A name of only spaces is refused like an empty one.
    if (path.trimmed().isEmpty())
        return Status::failure(QStringLiteral("نام فايل خروجي خالي است"));
    // Links are followed first and the result resolved, so it compares like the resolved names
    // protect() stored.
    const QString target = resolved(writeTarget(path));
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    // A file with one name can be a protected file only under that name; a hard link is
    // recognised by its device and inode.
    const bool linked = exists && S_ISREG(st.st_mode) && st.st_nlink > 1;
    for (const QString& own : protectedPaths()) {
        if (own == target || (linked && sameFile(st, own)))
            return Status::failure(
                QStringLiteral("خروجي روي بانک اطلاعاتي يا فايل تنظيمات برنامه نوشته نمي شود: %1").arg(nativePath(path)));
    }
    if (exists && S_ISDIR(st.st_mode))
        return Status::failure(QStringLiteral("خروجي بايد يک فايل باشد، نه پوشه: %1").arg(nativePath(path)));
    return Status::success();
}

Status write(const QString& path, const QByteArray& bytes)
{
    // A single item: several stays false later, so no copy of the old file is kept.
    return writeAll({Item{path, bytes}});
}

Status writeAll(const QList<Item>& items)
{
    // Set before any byte is written.
    ignoreFileSizeSignal();
    struct Planned {
        QString target;
        TargetKind kind;
        QString temp;
        QString saved;  // a second name of the old file while the set is replaced
        bool existed = false;
    };
    std::vector<Planned> plan;
    // Every target is checked and classified before anything is written, so a refused item leaves
    // every file untouched. plan[i] matches items[i] from here on.
    for (const Item& item : items) {
        if (Status s = checkTarget(item.path); !s)
            return s;
        const QString target = writeTarget(item.path);
        auto kind = targetKind(target);
        if (!kind)
            return kind.status();
        plan.push_back({target, *kind, {}, {}});
    }
    // Removes only the temporaries that are not yet renamed; a renamed one has its temp cleared.
    auto discard = [&plan] {
        for (Planned& p : plan)
            if (!p.temp.isEmpty())
                removeFile(p.temp);
    };
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].kind != TargetKind::Replace)
            continue;
        auto temp = writeBeside(plan[i].target, items[int(i)].bytes);
        if (!temp) {
            discard();
            return temp.status();
        }
        plan[i].temp = *temp;
    }
    // Devices and FIFOs cannot be taken back: written once every regular file is ready.
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].kind != TargetKind::InPlace)
            continue;
        if (Status s = writeInPlace(plan[i].target, items[int(i)].bytes); !s) {
            discard();
            return s;
        }
    }
    // Old copies are kept only for sets, because a single file has nothing earlier to restore.
    const bool several = plan.size() > 1;
    for (size_t i = 0; i < plan.size(); ++i) {
        Planned& p = plan[i];
        if (p.kind != TargetKind::Replace)
            continue;
        // Recorded just before its own rename, so a rollback knows whether this target was created
        // by the set.
        p.existed = QFileInfo::exists(p.target);
        if (several && p.existed) {
            const QString saved = p.temp + QStringLiteral(".old");
            if (::link(QFile::encodeName(p.target).constData(), QFile::encodeName(saved).constData()) == 0)
                p.saved = saved;
        }
        int error = 0;
        if (!renameFile(p.temp, p.target, &error)) {
            // Put back what this set already replaced, so the files still belong together.
            for (size_t j = 0; j < i; ++j) {
                int ignored = 0;
                if (!plan[j].saved.isEmpty())
                    renameFile(plan[j].saved, plan[j].target, &ignored);
                else if (plan[j].kind == TargetKind::Replace && !plan[j].existed)
                    removeFile(plan[j].target);
            }
            if (!p.saved.isEmpty())
                removeFile(p.saved);
            discard();
            return notWritten(p.target, error);
        }
        // Cleared so that a later discard() skips this name.
        p.temp.clear();
    }
    QStringList folders;
    // The old copies are dropped, and each folder holding a replaced file is synced once. Folders
    // of in-place targets are not synced.
    for (Planned& p : plan) {
        if (!p.saved.isEmpty())
            removeFile(p.saved);
        const QString folder = QFileInfo(p.target).absolutePath();
        if (p.kind == TargetKind::Replace && !folders.contains(folder)) {
            folders << folder;
            syncFolder(folder);
        }
    }
    return Status::success();
}

}  // namespace output_file
