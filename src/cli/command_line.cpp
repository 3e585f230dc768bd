#include "cli/command_line.h"

#include "cli/commands.h"

#include "basedata/user_store.h"
#include "database/schema_installer.h"
#include "database/schema_upgrade.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>

namespace {

Result<Invocation> parseArgs(const QStringList& args)
{
    Invocation inv;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--config")) {
            if (i + 1 >= args.size())
                return Status::failure(QStringLiteral("--config needs a path"));
            inv.configPath = args.at(++i);
        } else if (a.startsWith(QLatin1String("--config="))) {
            inv.configPath = a.mid(9);
        } else if (inv.command.isEmpty()) {
            inv.command = a;
        } else {
            inv.rest << a;
        }
    }
    return inv;
}

}  // namespace

Result<std::unique_ptr<Database>> connectFor(const Invocation& inv, Database::OpenMode mode)
{
    auto config = ConnectionConfig::load(inv.configPath);
    if (!config)
        return config.status();
    return Database::open(*config, mode);
}

namespace {

QString describe(const ConnectionConfig& c)
{
    const QString host = c.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(c.host) : c.host;
    return c.engine == Engine::Sqlite
        ? QStringLiteral("SQLite file %1").arg(c.sqliteFile)
        : QStringLiteral("PostgreSQL database %1 on %2:%3").arg(c.databaseName, host).arg(c.port);
}

void printList(QTextStream& out, const QString& label, const QStringList& names)
{
    out << label << " (" << names.size() << ")";
    if (!names.isEmpty())
        out << ": " << names.join(QStringLiteral(", "));
    out << "\n";
}

// A PostgreSQL database that does not exist yet is created from the server's maintenance database,
// so `init` can make a complete new database on either engine. The name in ci.cnf is the
// database's exact name, as the server's own tools and the connection take it: it is quoted when
// created, never folded to lower case.
Status createPostgresDatabase(const ConnectionConfig& config)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(config.databaseName).hasMatch())
        return Status::failure(QStringLiteral("database name may hold only letters, digits and _: ")
                               + config.databaseName);
    ConnectionConfig maintenance = config;
    maintenance.databaseName = QStringLiteral("postgres");
    auto admin = Database::open(maintenance);
    if (!admin)
        return admin.status();
    auto found = (*admin)->query(QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower(?)"),
                                 {config.databaseName});
    if (!found)
        return found.status();
    QStringList others;
    for (const QVariantList& row : found->data) {
        if (row.value(0).toString() == config.databaseName)
            return Status::success();
        others << row.value(0).toString();
    }
    // Two databases whose names differ only in case are a mistake waiting to happen: the desks
    // would split between them.
    if (!others.isEmpty())
        return Status::failure(QStringLiteral("the server has the database %1, but ci.cnf names %2; database names "
                                              "are exact, capitals included: write %1 in ci.cnf")
                                   .arg(others.first(), config.databaseName));
    auto made = (*admin)->exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                                   .arg(config.databaseName));
    return made ? Status::success() : made.status();
}

int cmdInit(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (!inv.rest.isEmpty()) {
        err << "init takes no arguments besides --config\n";
        return 2;
    }
    auto config = ConnectionConfig::load(inv.configPath);
    if (!config) {
        err << config.message() << "\n";
        return 1;
    }
    if (config->engine == Engine::Postgres) {
        Status made = createPostgresDatabase(*config);
        if (!made) {
            err << made.message() << "\n";
            return 1;
        }
    }
    auto db = Database::open(*config, Database::OpenMode::CreateIfMissing);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    auto report = SchemaInstaller::install(**db);
    if (!report) {
        err << report.message() << "\n";
        return 1;
    }
    out << "Database: " << describe(*config) << "\n";
    printList(out, QStringLiteral("Created tables"), report->createdTables);
    printList(out, QStringLiteral("Found tables"), report->foundTables);
    printList(out, QStringLiteral("Created views"), report->createdViews);
    printList(out, QStringLiteral("Found views"), report->foundViews);
    if (!report->missingColumns.isEmpty())
        printList(out, QStringLiteral("Added columns"), report->missingColumns);
    out << "search_index: " << report->searchIndex << "\n";
    // The rows every centre needs, demo or not; a table or setting that has its own is kept.
    auto seeded = SchemaUpgrade::seed(**db);
    if (!seeded) {
        err << seeded.message() << "\n";
        return 1;
    }
    for (const UpgradeStep& step : seeded->steps)
        out << step.key << ": " << step.rows << "\n";
    return 0;
}

Result<QDate> parseGregorian(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return Status::failure(QStringLiteral("not a date in the form YYYY-MM-DD: %1").arg(text));
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid() || d.year() < 1000)
        return Status::failure(QStringLiteral("no such date: %1").arg(text));
    return d;
}

int cmdShamsi(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    std::vector<QDate> dates;
    for (const QString& a : inv.rest) {
        auto d = parseGregorian(a);
        if (!d) {
            err << d.message() << "\n";
            return 1;
        }
        dates.push_back(*d);
    }
    if (dates.empty()) {
        auto db = connectFor(inv);
        if (!db) {
            err << db.message() << "\n";
            return 1;
        }
        Session session(**db);
        auto now = session.ServerMoment();
        if (!now) {
            err << now.message() << "\n";
            return 1;
        }
        dates.push_back(now->date());
    }
    for (const QDate& d : dates) {
        QString full;
        const QString shortForm = MiladiToShamsi(d, QLatin1Char('/'), &full);
        out << d.toString(Qt::ISODate) << ' ' << shortForm << ' ' << full << "\n";
    }
    return 0;
}

// Reads one line from standard input (the password), without its line ending.
QString readPasswordLine()
{
    QTextStream in(stdin);
    QString line = in.readLine();
    return line;
}

// user add --code N --name NAME [--rights all|LIST]; the password is read from standard input,
// so it never shows in the process list or the shell history.
int cmdUser(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    QStringList rest = inv.rest;
    if (rest.isEmpty() || rest.takeFirst() != QLatin1String("add")) {
        err << "usage: radiology user add --code N --name NAME [--rights all|LIST] (password on standard input)\n";
        return 2;
    }
    QString code, name, rights = QStringLiteral("all");
    for (int i = 0; i < rest.size(); ++i) {
        const QString& a = rest.at(i);
        if (i + 1 >= rest.size()) {
            err << "missing value after " << a << "\n";
            return 2;
        }
        if (a == QLatin1String("--code"))
            code = rest.at(++i);
        else if (a == QLatin1String("--name"))
            name = rest.at(++i);
        else if (a == QLatin1String("--rights"))
            rights = rest.at(++i);
        else {
            err << "unknown option: " << a << "\n";
            return 2;
        }
    }
    bool numeric = false;
    const qint64 c = code.toLongLong(&numeric);
    if (!numeric || c <= 0 || name.trimmed().isEmpty()) {
        err << "user add needs a numeric --code and a --name\n";
        return 2;
    }
    if (c > UserStore::kMaxCode) {
        err << "user add: --code may be at most " << UserStore::kMaxCode << "\n";
        return 2;
    }
    auto parsedRights = UserRights::parse(rights);
    if (!parsedRights) {
        err << parsedRights.message() << "\n";
        return 2;
    }
    const QString password = readPasswordLine();
    if (password.isEmpty()) {
        err << "no password on standard input\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    UserStore users(**db);
    Status migrated = users.migrate();
    if (!migrated) {
        err << migrated.message() << "\n";
        return 1;
    }
    Status added = users.add(User{c, name.trimmed(), *parsedRights}, password);
    if (!added) {
        err << added.message() << "\n";
        return 1;
    }
    out << "Added user " << c << " (" << name.trimmed() << ")\n";
    return 0;
}

}  // namespace

bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<qint64> wholeNumber(const QString& text)
{
    if (!allDigits(text) || text.size() > 15)
        return std::nullopt;
    return text.toLongLong();
}

namespace {

using Command = std::function<int(const Invocation&, QTextStream&, QTextStream&)>;

// A character a reason cannot show as it is: a control character (a line break would split the
// one-line reason, an escape would reach the terminal) or half a surrogate pair.
bool unshowable(QChar c) { return c.category() == QChar::Other_Control || c.isSurrogate(); }

// The value as a reason shows it: unshowable characters written as escapes (\n, \x1b), and a
// page of text cut to its beginning and its length.
QString shownValue(const QString& value)
{
    constexpr qsizetype kShown = 60;
    QString shown;
    for (QChar c : value.left(kShown)) {
        if (c == u'\n')
            shown += QLatin1String("\\n");
        else if (c == u'\r')
            shown += QLatin1String("\\r");
        else if (c == u'\t')
            shown += QLatin1String("\\t");
        else if (unshowable(c))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    if (value.size() > kShown)
        shown += QStringLiteral("… (%1 نويسه)").arg(value.size());
    return shown;
}

// What a command said on standard error, each value of the command line it repeats shown so that
// the reason stays one readable line; the lines the command itself ended are kept.
QString readable(QString said, QStringList args)
{
    std::sort(args.begin(), args.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& a : args) {
        const bool plain = a.size() <= 60 && std::none_of(a.begin(), a.end(), unshowable);
        if (!plain)
            said.replace(a, shownValue(a));
    }
    // What a command repeats of a value only in part.
    QString out;
    for (QChar c : said) {
        out += c == u'\n' || !unshowable(c) ? QString(c) : shownValue(QString(c));
    }
    return out;
}

const std::map<QString, Command>& commands()
{
    static const std::map<QString, Command> table = {
        {QStringLiteral("init"), cmdInit},
        {QStringLiteral("shamsi"), cmdShamsi},
        {QStringLiteral("user"), cmdUser},
        {QStringLiteral("import-tariffs"), runImportTariffs},
        {QStringLiteral("demo"), runDemo},
        {QStringLiteral("quote"), runQuote},
        {QStringLiteral("answer"), runAnswer},
        {QStringLiteral("claims"), runClaims},
        {QStringLiteral("report"), runReport},
        {QStringLiteral("upgrade"), runUpgrade},
        {QStringLiteral("tariffs"), runTariffs},
        {QStringLiteral("backup"), runBackup},
        {QStringLiteral("restore"), runRestore},
        {QStringLiteral("worklist"), runWorklist},
    };
    return table;
}

}  // namespace

bool isCommandLine(const QStringList& args)
{
    auto inv = parseArgs(args);
    return !inv || !inv->command.isEmpty();
}

int runCommandLine(const QStringList& args, QTextStream& out, QTextStream& err)
{
    auto inv = parseArgs(args);
    if (!inv) {
        err << readable(inv.message() + QLatin1Char('\n'), args);
        return 2;
    }
    if (inv->command == QLatin1String("help") || inv->command == QLatin1String("--help")) {
        out << "usage: radiology [--config PATH] [COMMAND ...]\n"
               "  (no command)           start the desktop program\n"
               "  init                   create or check the database named by ci.cnf\n"
               "  upgrade                bring a database of an older layout up to date\n"
               "  shamsi [YYYY-MM-DD...] Solar Hijri dates of Gregorian dates (default: today)\n"
               "  user add --code N --name NAME [--rights all|LIST]\n"
               "                         add a user; the password is read from standard input\n"
               "  import-tariffs FILE --version N [--replace]\n"
               "                         load the tariff book from a spreadsheet (--replace: also\n"
               "                         when it replaces the rows of the version in force)\n"
               "  demo [--admissions N]  fill an empty database with a demo centre, or add N admissions\n"
               "  quote --service CODE [--group G] [--insurer CODE] [--date yy/mm/dd] [--count N]\n"
               "        [--discount-percent P | --discount-amount M]\n"
               "                         price one service line exactly as reception would save it\n"
               "  answer print --group 1|2|3 --prescription N [--service CODE] --pdf FILE\n"
               "  answer pregnancy --prescription N --pdf FILE\n"
               "                         write a stored answer, or a pregnancy answer, as a PDF\n"
               "  claims tag|general|list --insurer CODE[,CODE...] --from yy/mm/dd --to yy/mm/dd\n"
               "        [--basis print|admission|prescription] [--modality radiology|mammography|both|sonography]\n"
               "        [--out FILE] | [--out-dir DIR] | --pdf FILE\n"
               "                         the month's claim: the insurer's tag file, the three general\n"
               "                         files, or the claim list as a PDF\n"
               "  claims combined|social-security|merge|inpatient|reprice|queue ...\n"
               "                         the other claim jobs (radiology claims with no job lists them)\n"
               "  report income|discounts|debtors|cashbox|performance|daybook|films|statement [options]\n"
               "         [--pdf FILE] [--csv FILE]\n"
               "                         a management report as a PDF and its rows as CSV; prints its\n"
               "                         totals (radiology report with no job lists the options)\n"
               "  tariffs raise|correct|social-security|set-code ...  tariff maintenance (no job: usage)\n"
               "  backup [FILE]          back the whole database up (default: backupyymmdd.bak here)\n"
               "  restore FILE           put a backup back, after a backup of the current data here\n"
               "  worklist [--port N] [--aetitle TITLE] [--days D] [--bind ADDR] [--latin]\n"
               "                         serve today's (and the last D days') admitted lines without an\n"
               "                         answer to the imaging devices as a DICOM modality worklist, until\n"
               "                         SIGTERM or SIGINT; one line per association on standard error\n";
        return 0;
    }
    const auto it = commands().find(inv->command);
    if (it == commands().end()) {
        err << readable(QStringLiteral("unknown command: %1 (try: radiology help)\n").arg(inv->command), args);
        return 2;
    }
    // Reading the connection file marks it and its database as never to be overwritten by an
    // output, also for a command that works on files alone (a merge); a missing or bad file is
    // the command's own business.
    (void)ConnectionConfig::load(inv->configPath);
    // A reason often repeats the value it refuses: it is kept until the command ends, so that such
    // a value can be shown safely. Progress lines do not come this way.
    QString said;
    QTextStream captured(&said);
    const int code = it->second(*inv, out, captured);
    captured.flush();
    err << readable(said, args);
    err.flush();
    return code;
}
