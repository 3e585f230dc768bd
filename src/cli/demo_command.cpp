#include "cli/commands.h"

#include "basedata/demo_centre.h"
#include "shell/server_clock.h"

int runDemo(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    if (!inv.rest.isEmpty()) {
        err << "demo takes no arguments besides --config\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << "demo: " << db.message() << "\n";
        return 1;
    }
    // The periods are placed around the server's today, the date reception stamps admissions with.
    auto now = ServerClock::read(**db);
    if (!now) {
        err << "demo: " << now.message() << "\n";
        return 1;
    }
    auto report = DemoCentre::fill(**db, now->date());
    if (!report) {
        err << "demo: " << report.message() << "\n";
        return 1;
    }
    out << "Demo centre written:";
    for (const auto& [table, rows] : report->written)
        out << " " << table << " " << rows << ";";
    out << "\n";
    out << "Tariff book version " << report->tariffVersion << "; coverage periods from " << report->periodFrom
        << " to " << report->periodTo << "; insurer " << report->taminCode << " is social security\n";
    out << "Start the program and create the first administrator to log in.\n";
    return 0;
}
