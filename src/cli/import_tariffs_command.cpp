#include "cli/commands.h"

#include "basedata/tariff_import.h"

#include <QFileInfo>

namespace {

struct ImportArgs {
    QString file;
    int version = 0;
};

Result<ImportArgs> parse(const QStringList& rest)
{
    ImportArgs a;
    bool haveVersion = false;
    QString versionText;
    for (int i = 0; i < rest.size(); ++i) {
        const QString& arg = rest.at(i);
        if (arg == QLatin1String("--version")) {
            if (i + 1 >= rest.size())
                return Status::failure(QStringLiteral("--version needs a number"));
            versionText = rest.at(++i);
            haveVersion = true;
        } else if (arg.startsWith(QLatin1String("--version="))) {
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
        return Status::failure(QStringLiteral("usage: radiology import-tariffs FILE --version N [--config PATH]"));
    bool ok = false;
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
    auto report = TariffImport::importSheet(**db, *sheet, args->version);
    if (!report) {
        err << "import-tariffs: " << report.message() << "\n";
        return 1;
    }
    out << "Tariff book version " << report->version << " from " << QFileInfo(args->file).fileName() << ": "
        << report->read << " rows read, " << report->loaded << " loaded, " << report->refused.size()
        << " refused; " << report->replaced << " earlier rows of the version replaced\n";
    for (const RefusedRow& r : report->refused)
        out << "  line " << r.line << ": " << r.reason << "\n";
    auto inForce = (*db)->scalar(QStringLiteral("SELECT rvuverjen FROM ts_s"));
    if (inForce && !inForce->isNull() && inForce->toInt() != report->version)
        out << "Note: services are priced from version " << inForce->toInt()
            << ", the version in force (ts_s.rvuverjen)\n";
    return 0;
}
