/*
 * Loads a tariff-book spreadsheet into the database as a numbered version, from the command line.
 * parse turns the arguments into an ImportArgs, and the sheet is read before any connection is
 * made. TariffImport::importSheet does the load and fills a TariffImportReport, which is printed
 * on success and on failure alike. Option errors exit 2, and file, database or import failures
 * exit 1.
 */
#include "cli/commands.h"

#include "basedata/tariff_import.h"

#include <QFileInfo>

namespace {

// file is the single positional argument; version comes from --version N or --version=N.
struct ImportArgs {
    QString file;
    int version = 0;
    bool replace = false;  // replacing the rows of the version in force is confirmed
};

// Options may come in any order around the file. A later --version overrides an earlier one, since
// only the last text is kept and it is parsed after the loop. For example, "book.xlsx --version 3
// --replace" gives file book.xlsx, version 3 and replace true, while a "--version" with nothing
// after it is refused.
Result<ImportArgs> parse(const QStringList& rest)
{
    ImportArgs a;
    bool haveVersion = false;
    QString versionText;
    for (int i = 0; i < rest.size(); ++i) {
        const QString& arg = rest.at(i);
        if (arg == QLatin1String("--replace")) {
            a.replace = true;
        } else if (arg == QLatin1String("--version")) {
            if (i + 1 >= rest.size())
                return Status::failure(QStringLiteral("--version needs a number"));
            versionText = rest.at(++i);
            haveVersion = true;
        } else if (arg.startsWith(QLatin1String("--version="))) {
            // 10 is the length of "--version=", so "--version=4" leaves "4".
            versionText = arg.mid(10);
            haveVersion = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return Status::failure(QStringLiteral("unknown option %1").arg(arg));
        } else if (a.file.isEmpty()) {
            a.file = arg;
        } else {
            return Status::failure(QStringLiteral("one file only; also given: %1").arg(arg));
        }
    }
    if (a.file.isEmpty() || !haveVersion)
        return Status::failure(QStringLiteral("usage: radiology import-tariffs FILE --version N [--replace] [--config PATH]"));
    bool ok = false;
    // toInt fails on text such as "3a" or an empty value, and zero or a negative number is refused
    // as well.
    a.version = versionText.toInt(&ok);
    if (!ok || a.version <= 0)
        return Status::failure(QStringLiteral("the version must be a positive whole number, not \"%1\"").arg(versionText));
    return a;
}

}  // namespace

int runImportTariffs(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    auto args = parse(inv.rest);
    if (!args) {
        err << "import-tariffs: " << args.message() << "\n";
        return 2;
    }
    // Read the sheet before connecting: a bad file needs no database.
    auto sheet = SpreadsheetReader::read(args->file);
    if (!sheet) {
        err << "import-tariffs: " << sheet.message() << "\n";
        return 1;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << "import-tariffs: " << db.message() << "\n";
        return 1;
    }
    TariffImportReport report;
    const Status done = TariffImport::importSheet(**db, *sheet, args->version, args->replace, report);
    // from is the file name without its directory, followed by the text encoding the import read
    // it as, when it reported one.
    const QString from = QFileInfo(args->file).fileName() +
                         (report.encoding.isEmpty() ? QString() : QStringLiteral(" (read as %1 text)").arg(report.encoding));
    const auto listRefused = [&] {
        for (const RefusedRow& r : report.refused)
            out << "  line " << r.line << ": " << r.reason << "\n";
    };
    if (!done) {
        if (!report.refused.empty())
            out << "Refused lines of " << from << ":\n";
        listRefused();
        err << "import-tariffs: " << done.message();
        // The report sets this when the import refused to replace rows because --replace was not
        // given.
        if (report.confirmationNeeded)
            err << " (run again with --replace to replace them)";
        err << "\n";
        return 1;
    }
    out << "Tariff book version " << report.version << " from " << from << ": " << report.read << " rows read, "
        << report.loaded << " loaded, " << report.refused.size() << " refused; removed " << report.removed
        << " earlier rows of the version, added " << report.loaded << "\n";
    listRefused();
    if (report.inForce && report.missingCodes > 0)
        out << "Note: " << report.missingCodes
            << " codes of the version in force are no longer in it; their services are now priced at 0\n";
    // A failed or null read prints nothing. A version in force other than the imported one is
    // pointed out, because services are priced from the version in ts_s.
    auto inForce = (*db)->scalar(QStringLiteral("SELECT rvuverjen FROM ts_s"));
    if (inForce && !inForce->isNull() && inForce->toInt() != report.version)
        out << "Note: services are priced from version " << inForce->toInt()
            << ", the version in force (ts_s.rvuverjen)\n";
    return 0;
}
