/*
 * Fills the database with demo data from the command line, in one of two ways. With no arguments
 * it writes the demo centre's base data, placed around the server's date. With options it adds a
 * given number of synthetic admissions to the database the connection file names. Bad options exit
 * 2 before any connection is made, and connection or data failures exit 1 with a one-line reason
 * on err. The admissions path loads the session settings and the social-security insurer codes
 * onto a Session before addDemoAdmissions is given it.
 */
#include "cli/commands.h"

#include "basedata/demo_centre.h"
#include "reception/demo_admissions.h"
#include "shell/server_clock.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QElapsedTimer>

namespace {

// demo --admissions N [--per-transaction B] [--seed S]: synthetic admissions on the demo centre.
int runDemoAdmissions(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    // count starts at -1 so that a missing --admissions is caught after the loop; perTransaction
    // defaults to 500 and seed to 1.
    int count = -1, perTransaction = 500;
    quint32 seed = 1;
    const QStringList& a = inv.rest;
    for (int i = 0; i < a.size(); ++i) {
        bool ok = false;
        const QString option = a.at(i);
        if (option != QLatin1String("--admissions") && option != QLatin1String("--per-transaction")
            && option != QLatin1String("--seed")) {
            err << "demo: unknown option " << option << " (demo takes --admissions N [--per-transaction B] [--seed S])\n";
            return 2;
        }
        // The value is the next argument; when the option comes last, ok stays false and the
        // option is refused. The range 1..100000000 keeps the int and quint32 casts below in
        // range: "--seed 0" is refused, and "--admissions 2000" gives count 2000.
        const qint64 value = i + 1 < a.size() ? a.at(i + 1).toLongLong(&ok) : 0;
        if (!ok || value < 1 || value > 100000000) {
            err << "demo: " << option << " needs a whole number from 1 up\n";
            return 2;
        }
        // Skips the value just read, so "--admissions 10 --seed 3" is taken as two options in four
        // arguments.
        ++i;
        if (option == QLatin1String("--admissions"))
            count = int(value);
        else if (option == QLatin1String("--per-transaction"))
            perTransaction = int(value);
        else
            seed = quint32(value);
    }
    if (count < 0) {
        err << "usage: radiology demo [--admissions N [--per-transaction B] [--seed S]]\n";
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << "demo: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    auto settings = loadSessionSettings(session);
    if (!settings) {
        err << "demo: " << settings.message() << "\n";
        return 1;
    }
    auto tamin = loadTaminCodes(**db);
    if (!tamin) {
        err << "demo: " << tamin.message() << "\n";
        return 1;
    }
    // The codes are put on the session before the session is handed to addDemoAdmissions.
    session.TaminCodes = *tamin;
    QElapsedTimer clock;
    clock.start();
    const DemoAdmissionsReport report = addDemoAdmissions(session, count, perTransaction, seed);
    // report.stopped is a status; when it is a failure, the transactions committed so far remain
    // and report.admissions tells how many of count were saved.
    if (!report.stopped) {
        // Whole transactions that were committed stay: say how far it got.
        err << "demo: " << report.stopped.message() << " (" << report.admissions << " of " << count
            << " admissions saved before it stopped)\n";
        return 1;
    }
    out << "Admitted " << report.admissions << " prescriptions: " << report.newPatients << " new files, "
        << report.lines << " service lines, " << report.payments << " payments, in "
        << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    return 0;
}

}  // namespace

int runDemo(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    // Any argument at all takes the admissions path, whose parser refuses anything but its three
    // options, so the base-data fill and the admissions never run in one call.
    if (!inv.rest.isEmpty())
        return runDemoAdmissions(inv, out, err);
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
    // Prints one "table rows;" pair for each table the fill wrote, in the order report->written
    // holds them.
    for (const auto& [table, rows] : report->written)
        out << " " << table << " " << rows << ";";
    out << "\n";
    out << "Tariff book version " << report->tariffVersion << "; coverage periods from " << report->periodFrom
        << " to " << report->periodTo << "; insurer " << report->taminCode << " is social security\n";
    out << "Start the program and create the first administrator to log in.\n";
    return 0;
}
