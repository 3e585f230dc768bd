/*
 * Validates a queue request for one insurer, then asks WebQueue to queue that insurer's
 * prescriptions and prints the counts it reports. The request is checked with WebQueue::check
 * before a database connection is opened. The server date is then read through the session, and
 * the first two characters of session.TodayFull are passed along with the request. Exit code 2
 * means a bad command line, and 1 means a failure after connecting.
 */
#include "cli/commands.h"

#include "claims/web_queue.h"
#include "shell/session.h"

using namespace claims;

namespace {

const char* const kUsage =
    "usage: radiology claims queue --insurer CODE [--from yy/mm/dd --to yy/mm/dd] [--from-number N --to-number N]\n"
    "         [--table radiology|sonography]";

}  // namespace

// Queues one insurer's outpatient prescriptions for the electronic-prescription sender and prints
// how many it queued. The sender itself is left to the desk (or the script) that runs it.
int runClaimsQueue(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& a)
{
    QueueRequest request;
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        if (i + 1 >= a.size()) {
            err << "claims queue: " << option << " needs a value\n" << kUsage << "\n";
            return 2;
        }
        const QString value = a.at(++i);
        // Parses the value into the given field and prints the reason itself, so each numeric
        // option only has to return 2 on false. For example, "--from-number 0012" stores 12, while
        // "12a" or "-5" is refused because wholeNumber takes digits only.
        auto number = [&](std::optional<qint64>& into) {
            into = wholeNumber(value);
            if (!into)
                err << "claims queue: " << option << " takes a whole number, not " << value << "\n";
            return into.has_value();
        };
        if (option == QLatin1String("--insurer")) {
            if (!number(request.insurer))
                return 2;
        } else if (option == QLatin1String("--from-number")) {
            if (!number(request.fromNumber))
                return 2;
        } else if (option == QLatin1String("--to-number")) {
            if (!number(request.toNumber))
                return 2;
        } else if (option == QLatin1String("--from")) {
            request.fromDate = value;
        } else if (option == QLatin1String("--to")) {
            request.toDate = value;
        } else if (option == QLatin1String("--table")) {
            if (value == QLatin1String("radiology"))
                request.table = QueueTable::Radiology;
            else if (value == QLatin1String("sonography"))
                request.table = QueueTable::Sonography;
            else {
                err << "claims queue: --table is radiology or sonography, not " << value << "\n";
                return 2;
            }
        } else {
            err << "claims queue: unknown option " << option << "\n" << kUsage << "\n";
            return 2;
        }
    }
    // The reason ends with the name of the field that failed, in parentheses.
    if (Status s = WebQueue::check(request); !s) {
        err << "claims queue: " << s.message() << " (" << s.field() << ")\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "claims queue: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    auto today = session.ServerDate();
    // Nothing is queued when the server date cannot be read.
    if (!today) {
        err << "claims queue: " << today.message() << "\n";
        return 1;
    }
    auto queued = WebQueue(**db).QueueForWebSite(request, session.TodayFull.left(2));
    if (!queued) {
        err << "claims queue: " << queued.message() << "\n";
        return 1;
    }
    // Prints two lines: the count queued now and the count the result reports as already sent.
    out << "queued: " << queued->queued << "\n"
        << "already_sent: " << queued->alreadySent << "\n";
    return 0;
}
