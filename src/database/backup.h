#pragma once

#include "shell/status.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Backing the whole database up to one file and putting such a file back, on either engine. The
// embedded engine copies its database with VACUUM INTO and swaps the file in; a server database is
// written and read by the server's own dump tools (custom format). A backup is written beside its
// target and moved into place only when complete, so a good file is never replaced by a partial
// one. A restore checks the file, backs the current data up first, and either puts the whole file
// back or changes nothing; the session is connected to the database ci.cnf names afterwards, on
// the restored data.
namespace backup {

// Work under way: how much of how much is done (total 0 when not known). Returning false asks
// for the work to stop; a restore stops only before the current data is touched.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// "backup" + yymmdd of the Solar Hijri date of the day + ".bak", e.g. backup030507.bak.
QString proposedName(const QDate& serverDay);
// The proposed name for today's date on the server's clock.
Result<QString> proposedName(Database& db);

struct Written {
    QString path;  // absolute
    qint64 bytes = 0;
};

// Writes a consistent copy of the whole database to path (replacing a file there only once the
// copy is complete). The database's own files are refused as a target.
Result<Written> write(Database& db, const QString& path, const Progress& progress = {});

struct Restored {
    QString from;          // the file put back, absolute
    QString safetyBackup;  // the backup of the data it replaced
    // What the backup held that the program never makes, left out or dropped ("kind name"
    // each), and the program's own objects it held with another definition, made again.
    QStringList dropped;
    QStringList replaced;
    bool upgraded = false;  // the backup was of an older layout and was brought up to date
};

// Replaces the whole database with the backup in path. The file is checked first; then the
// current data is backed up into safetyFolder under the proposed name (with -2, -3, ... when a
// file of that name is there already: it is never overwritten), and the data is replaced in one
// step. Refused while other sessions are connected to the database. db must not be inside a
// transaction; it is connected again afterwards. On any failure the data is as it was and db is
// connected to it.
Result<Restored> restore(Database& db, const QString& path, const QString& safetyFolder,
                         const Progress& progress = {});

}  // namespace backup

// What the backup and the restore tell the user.
namespace backup_text {
inline const QString backupWritten = QStringLiteral("از اطلاعات ، فايل پشتيبان تهيه گرديد");
inline const QString restored = QStringLiteral("بازگرداندن اطلاعات با موفقيت انجام شد");
inline const QString droppedObjects = QStringLiteral("آنچه برنامه نمي سازد و در فايل پشتيبان بود حذف شد: %1");
inline const QString upgradedLayout = QStringLiteral("ساختار قديمي فايل پشتيبان به ساختار فعلي درآمد");
inline const QString dataIntact = QStringLiteral("اطلاعات بانک فعلي تغييري نكرد");
inline const QString stopped = QStringLiteral("كار متوقف شد");
inline const QString noFile = QStringLiteral("فايل پشتيبان پيدا نشد: %1");
inline const QString noPath = QStringLiteral("مسير فايل پشتيبان را وارد كنيد");
inline const QString emptyFile = QStringLiteral("فايل پشتيبان خالي است: %1");
inline const QString notBackup = QStringLiteral("اين فايل، فايل پشتيبان بانک اطلاعاتي نيست: %1");
inline const QString postgresFileOnSqlite =
    QStringLiteral("اين فايل پشتيبان بانک اطلاعاتي سرور (PostgreSQL) است و بانک اطلاعاتي جاري، بانک داخلي (SQLite) "
                   "است: %1");
inline const QString sqliteFileOnPostgres =
    QStringLiteral("اين فايل پشتيبان بانک اطلاعاتي داخلي (SQLite) است و بانک اطلاعاتي جاري، بانک سرور (PostgreSQL) "
                   "است: %1");
inline const QString damaged = QStringLiteral("فايل پشتيبان آسيب ديده يا ناقص است: %1");
inline const QString foreignData = QStringLiteral("اين فايل پشتيبان، اطلاعات اين سيستم را ندارد (جدول %1 در آن نيست): %2");
inline const QString theDatabaseItself = QStringLiteral("اين فايل، خود بانک اطلاعاتي جاري است: %1");
inline const QString otherSessions =
    QStringLiteral("%1 اتصال ديگر به بانک اطلاعاتي باز است؛ پيش از بازگرداندن اطلاعات، برنامه را در ساير "
                   "ايستگاه ها ببنديد");
inline const QString otherPrograms =
    QStringLiteral("بانک اطلاعاتي در برنامه ديگري هم باز است؛ پيش از بازگرداندن اطلاعات، برنامه را در ساير "
                   "پنجره ها و ايستگاه ها ببنديد");
inline const QString unreadable = QStringLiteral("فايل پشتيبان خوانده نشد: %1");
inline const QString inTransaction = QStringLiteral("در ميان ثبت اطلاعات نمي توان اطلاعات را بازگرداند");
inline const QString noFolder = QStringLiteral("پوشه فايل پشتيبان پيدا نشد: %1");
inline const QString cannotWrite = QStringLiteral("فايل پشتيبان نوشته نشد: %1");
inline const QString noTool = QStringLiteral("برنامه %1 (ابزار پشتيبان گيري PostgreSQL) پيدا نشد");
inline const QString toolFailed = QStringLiteral("%1 انجام نشد");
inline const QString notUpToDate = QStringLiteral("فايل پشتيبان به ساختار فعلي بانک اطلاعاتي درنيامد: %1");
inline const QString restoredNotUpToDate =
    QStringLiteral("اطلاعات بازگردانده شد اما به ساختار فعلي درنيامد؛ پيش از كار با برنامه، ارتقاء بانک اطلاعاتي را اجرا كنيد");
inline const QString restoreFailed = QStringLiteral("بازگرداندن اطلاعات انجام نشد");
}  // namespace backup_text
