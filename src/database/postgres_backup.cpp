#include "database/postgres_backup.h"

#include "database/backup_steps.h"
#include "database/restored_schema.h"
#include "database/schema_catalogue.h"
#include "database/schema_installer.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVersionNumber>

using namespace backup_steps;

namespace postgres_backup {

namespace {

const char* const kSystemTables[] = {"register", "eventsradio", "ts_s"};

struct ToolRun {
    bool ok = false;
    QByteArray out;
    QString reason;  // what the tool said on failure
};

// The tool's own words, on one line: the first few lines it wrote to standard error.
QString reasonFrom(const QByteArray& err)
{
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(err).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        if (lines.size() == 4)
            break;
    }
    return lines.join(QLatin1Char(' '));
}

// Runs a tool with its arguments as a list, no shell between; tick is called about ten times a
// second while it runs. When mayStop and tick returns false the tool is ended and the run is a
// stop. The tool reads nothing: it never waits for a password typed at a terminal.
Result<ToolRun> runTool(const QString& name, const QStringList& args, const std::function<bool()>& tick,
                        bool mayStop)
{
    const QString program = tool(name);
    if (program.isEmpty())
        return Status::failure(backup_text::noTool.arg(name));
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted())
        return Status::systemFailure(backup_text::toolFailed.arg(name) + QStringLiteral(": ") + p.errorString());
    bool stopped = false;
    while (p.state() != QProcess::NotRunning) {
        if (p.waitForFinished(100))
            break;
        if (tick && !tick() && mayStop && !stopped) {
            stopped = true;
            p.terminate();
        }
    }
    ToolRun run;
    run.out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    if (stopped)
        return Status::failure(backup_text::stopped);
    run.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!run.ok) {
        run.reason = reasonFrom(err);
        if (run.reason.isEmpty())
            run.reason = p.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(p.exitCode())
                                                                : p.errorString();
    }
    return run;
}

// Sessions of other programs on the database: the desks, and any other client. The server's own
// workers (autovacuum and the like) do not count.
Result<int> otherSessions(Database& db)
{
    auto n = db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
    if (!n)
        return n.status();
    return n->toInt();
}

Status refuseWhileOthersConnected(Database& db)
{
    auto others = otherSessions(db);
    if (!others)
        return others.status();
    if (*others > 0)
        return refusal(backup_text::otherSessions.arg(*others));
    return Status::success();
}

// The tables a dump archive holds, from its table of contents.
QStringList archiveTables(const QByteArray& listing)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) "));
    QStringList tables;
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        const auto m = entry.match(line);
        if (m.hasMatch())
            tables << m.captured(2).toLower();
    }
    return tables;
}

QString quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

}  // namespace

QString tool(const QString& name)
{
    // The newest version's tools read and write for every older server; the command on PATH may
    // be a wrapper that picks another version.
    QString best;
    QVersionNumber newest;
    const QDir installed(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = installed.filePath(version + QStringLiteral("/bin/") + name);
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFileInfo(candidate).isExecutable() && (best.isEmpty() || number > newest)) {
            best = candidate;
            newest = number;
        }
    }
    if (!best.isEmpty())
        return best;
    return QStandardPaths::findExecutable(name);
}

QString connectionString(const ConnectionConfig& config)
{
    QString s = QStringLiteral("dbname=%1 host=%2 port=%3 connect_timeout=10")
                    .arg(quoted(config.databaseName), quoted(config.host))
                    .arg(config.port);
    // As the program's own connection: the login of ci.cnf with switch "1", else the account.
    if (config.passwordLogin)
        s += QStringLiteral(" user=") + quoted(config.login);
    return s;
}

Result<backup::Written> write(Database& db, const QString& path, const backup::Progress& progress)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (Status s = output_file::checkTarget(target); !s)
        return s;
    StagedFile staged(target);
    if (Status made = staged.create(); !made)
        return made;
    const QString into = staged.path();
    auto run = runTool(QStringLiteral("pg_dump"),
                       {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--file=") + into, QStringLiteral("--dbname=") + connectionString(db.config())},
                       [&] { return !progress || progress(QFileInfo(into).size(), 0); }, true);
    if (!run)
        return run.status();
    if (!run->ok)
        return Status::systemFailure(backup_text::toolFailed.arg(QStringLiteral("pg_dump")) + QStringLiteral(": ")
                                     + run->reason);
    if (Status moved = staged.commit(); !moved)
        return moved;
    return backup::Written{target, QFileInfo(target).size()};
}

Result<backup::Restored> restore(Database& db, const QString& path, const QString& safetyFolder,
                                 const backup::Progress& progress)
{
    const QString from = QFileInfo(path).absoluteFilePath();
    auto tick = [&] { return !progress || progress(0, 0); };

    // The archive's table of contents must read, and name this system's tables.
    auto listed = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), from}, tick, true);
    if (!listed)
        return refusal(listed.message());
    if (!listed->ok)
        return refusal(backup_text::damaged.arg(from) + QStringLiteral(" (") + listed->reason + QStringLiteral(")"));
    const QStringList tables = archiveTables(listed->out);
    for (const char* table : kSystemTables)
        if (!tables.contains(QLatin1String(table)))
            return refusal(backup_text::foreignData.arg(QLatin1String(table), from));

    // Only the entries of kinds the program makes are restored: a trigger, rule, function or
    // other object planted in the file never reaches the database.
    auto schema = db.scalar(QStringLiteral("SELECT current_schema()"));
    if (!schema)
        return schema.status();
    const restored_schema::ArchiveSelection selection = restored_schema::selectArchive(listed->out, schema->toString());
    QTemporaryFile listFile(QDir::temp().filePath(QStringLiteral("radiology-restore-XXXXXX.list")));
    if (!listFile.open() || listFile.write(selection.list) != selection.list.size() || !listFile.flush())
        return refusal(backup_text::cannotWrite.arg(listFile.fileName()));

    if (Status alone = refuseWhileOthersConnected(db); !alone)
        return alone;
    auto name = backup::proposedName(db);
    if (!name)
        return name.status();
    auto saved = write(db, freePath(safetyFolder, *name), progress);
    if (!saved)
        return refusal(saved.message());
    // A desk may have started while the safety backup was written; the data stays as it was, so
    // its safety copy is not left behind.
    if (Status alone = refuseWhileOthersConnected(db); !alone) {
        QFile::remove(saved->path);
        return alone;
    }

    // A view of the database that the archive does not drop and make again in its transaction (a
    // view the program does not make, or one an older layout did not have) would stand in the way
    // of dropping the tables it reads: it goes first. The program's are made again from its
    // definitions afterwards, or at once when the restore fails.
    auto standing = db.query(QStringLiteral(
        "SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('v', 'm') AND n.nspname = current_schema() ORDER BY 1"));
    if (!standing) {
        QFile::remove(saved->path);
        return refusal(standing.message());
    }
    QStringList standingViews, foreignViews;
    for (const QVariantList& row : standing->data) {
        const QString view = row.value(0).toString();
        if (row.value(1).toString() == QLatin1String("v") && selection.views.contains(view))
            continue;
        if (!schema::SchemaCatalogue::view(view))
            foreignViews << (row.value(1).toString() == QLatin1String("m") ? QStringLiteral("materialized view ")
                                                                            : QStringLiteral("view "))
                                + view;
        standingViews << (row.value(1).toString() == QLatin1String("m") ? QStringLiteral("MATERIALIZED VIEW ")
                                                                           : QStringLiteral("VIEW "))
                               + QLatin1Char('"') + QString(view).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                               + QLatin1Char('"');
    }
    if (!standingViews.isEmpty()) {
        Status dropped = db.transaction([&](Database& tx) -> Status {
            for (const QString& view : standingViews)
                if (auto r = tx.exec(QStringLiteral("DROP ") + view.section(QLatin1Char('"'), 0, 0)
                                     + QStringLiteral("IF EXISTS ") + view.mid(view.indexOf(QLatin1Char('"')))
                                     + QStringLiteral(" CASCADE"));
                    !r)
                    return r.status();
            return Status::success();
        });
        if (!dropped) {
            QFile::remove(saved->path);
            return refusal(dropped.message());
        }
    }

    // One transaction: a file that fails half-way (cut short, damaged inside) leaves every table
    // as it was. Once begun it is not stopped.
    auto run = runTool(QStringLiteral("pg_restore"),
                       {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                        QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                        QStringLiteral("--no-password"), QStringLiteral("--use-list=") + listFile.fileName(),
                        QStringLiteral("--dbname=") + connectionString(db.config()), from},
                       tick, false);
    // Statements this session kept may describe the tables replaced: it starts afresh either way.
    Status reopened = db.reopen();
    if ((!run || !run->ok) && !standingViews.isEmpty() && reopened)
        (void)SchemaInstaller::install(db);
    if (!run)
        return run.status();
    if (!run->ok)
        return Status::systemFailure(backup_text::restoreFailed + QStringLiteral(": ") + run->reason
                                     + QStringLiteral("؛ ") + backup_text::dataIntact);
    if (!reopened)
        return reopened;
    // At once, before any desk works on the data: whatever else the database holds besides what
    // the program makes goes, the views are made again as the program defines them, and a backup
    // of an older layout is brought up to date.
    bool upgraded = false;
    auto cleaned = restored_schema::bringUpToDate(db, &upgraded);
    if (!cleaned)
        return Status::systemFailure(backup_text::restoredNotUpToDate + QStringLiteral(": ") + cleaned.message());
    QStringList dropped = selection.left;
    dropped << foreignViews << cleaned->dropped;
    return backup::Restored{from, saved->path, dropped, cleaned->replaced, upgraded};
}

}  // namespace postgres_backup
