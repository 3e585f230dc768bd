/*
 * Reprices one insurer's stored lines in one table over a period and reports what changed. The
 * command line fills a RepriceRequest, and the session settings must load with no complaints. A
 * Repricing built from the session's coefficients and session.RvuVersion first plans the change,
 * then applies it to the planned lines. The plan supplies the insurer, period and percent printed
 * on out, and reprice returns the number of lines written.
 */
#include "cli/commands.h"

#include "claims/repricing.h"
#include "shell/session.h"
#include "shell/session_settings.h"

using namespace claims;

namespace {

const char* const kUsage =
    "usage: radiology claims reprice --insurer CODE --from yy/mm/dd --to yy/mm/dd --table radiology|sonography|echo";

}  // namespace

// Prices one insurer's stored lines of a period again with the tariff book in force: the command
// is the clerk's confirmation, so it rewrites them at once and prints how many it changed.
int runClaimsReprice(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& a)
{
    RepriceRequest request;
    // The enum field cannot show whether it was set, so this flag records whether --table was
    // actually given.
    bool haveTable = false;
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        if (i + 1 >= a.size()) {
            err << "claims reprice: " << option << " needs a value\n" << kUsage << "\n";
            return 2;
        }
        const QString value = a.at(++i);
        if (option == QLatin1String("--insurer")) {
            // On a bad code, request.insurer is left empty and the command stops with exit 2; a
            // later --insurer overwrites an earlier one.
            request.insurer = wholeNumber(value);
            if (!request.insurer) {
                err << "claims reprice: --insurer takes an insurer code, not " << value << "\n";
                return 2;
            }
        } else if (option == QLatin1String("--from")) {
            request.from = value;
        } else if (option == QLatin1String("--to")) {
            request.to = value;
        } else if (option == QLatin1String("--table")) {
            haveTable = true;
            if (value == QLatin1String("radiology"))
                request.table = RepriceTable::Radiology;
            else if (value == QLatin1String("sonography"))
                request.table = RepriceTable::Sonography;
            else if (value == QLatin1String("echo"))
                request.table = RepriceTable::Echo;
            else {
                err << "claims reprice: --table is radiology, sonography or echo, not " << value << "\n";
                return 2;
            }
        } else {
            err << "claims reprice: unknown option " << option << "\n" << kUsage << "\n";
            return 2;
        }
    }
    // Which lines are rewritten is never left to a default.
    if (!haveTable) {
        err << "claims reprice: --table is required\n" << kUsage << "\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "claims reprice: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    // The settings result holds a list of messages. A failure to load ends with exit 1, and so
    // does any message in the list, of which only the first is printed.
    auto settings = loadSessionSettings(session);
    if (!settings) {
        err << "claims reprice: " << settings.message() << "\n";
        return 1;
    }
    // Prices from a tariff book or coefficients that are not set would be wrong on every line.
    if (!settings->isEmpty()) {
        err << "claims reprice: " << settings->first() << "\n";
        return 1;
    }
    // PatientProK is converted to double so it sits with ProK and TechK in the coefficient triple.
    Repricing repricing(**db, {session.ProK, session.TechK, double(session.PatientProK)}, session.RvuVersion);
    auto plan = repricing.plan(request);
    if (!plan) {
        err << "claims reprice: " << plan.message() << "\n";
        return 1;
    }
    // The lines rewritten are exactly those the plan returned; they are not read again.
    auto changed = repricing.reprice(request, plan->lines);
    if (!changed) {
        err << "claims reprice: " << changed.message() << "\n";
        return 1;
    }
    out << "insurer: " << plan->insurer << "\n"
        << "from: " << plan->from << "\n"
        << "to: " << plan->to << "\n"
        << "percent: " << plan->percent << "\n"
        << "lines: " << *changed << "\n";
    return 0;
}
