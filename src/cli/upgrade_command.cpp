#include "cli/commands.h"

#include "database/schema_upgrade.h"

#include <cstdio>
#include <unistd.h>

namespace {

// A progress line on a terminal; nothing when standard error goes to a file or a pipe.
UpgradeProgress terminalProgress()
{
    if (!isatty(STDERR_FILENO))
        return {};
    return [](qint64 done, qint64 total) {
        std::fprintf(stderr, "\rupgrade: %lld of %lld steps done", static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

void printNames(QTextStream& out, const char* name, const QStringList& names)
{
    out << name << ": " << names.size();
    if (!names.isEmpty())
        out << " (" << names.join(QStringLiteral(", ")) << ")";
    out << "\n";
}

}  // namespace

int runUpgrade(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (!inv.rest.isEmpty()) {
        err << "upgrade takes no arguments besides --config\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << "upgrade: " << db.message() << "\n";
        return 1;
    }
    auto report = SchemaUpgrade::run(**db, terminalProgress());
    if (!report) {
        // The steps already done stay done; running the command again finishes the rest.
        err << "upgrade: " << report.message() << "\n";
        return 1;
    }
    printNames(out, "created_tables", report->schema.createdTables);
    printNames(out, "added_columns", report->schema.missingColumns);
    out << "rebuilt_views: " << report->schema.createdViews.size() + report->schema.foundViews.size() << "\n";
    out << "search_index: " << report->schema.searchIndex << "\n";
    for (const UpgradeStep& step : report->steps)
        if (step.key != QLatin1String("created_tables") && step.key != QLatin1String("added_columns"))
            out << step.key << ": " << step.rows << "\n";
    // Codes listed twice are named, not removed: which row is right is the centre's call.
    for (const DuplicateCodes& d : report->duplicates) {
        QStringList codes;
        for (qint64 c : d.codes)
            codes << QString::number(c);
        printNames(out, qPrintable(QStringLiteral("duplicate_codes_") + d.table), codes);
    }
    return 0;
}
