/*
 * Parses the `tariffs` subcommands, checks their arguments and runs each maintenance job against
 * the database, printing its outcome as "name: value" lines. runTariffs takes the job from the
 * first argument and reads its options through options and codeList. It connects only once every
 * argument has passed, then hands the connection to one of the run functions. Usage errors end
 * with exit code 2 and the usage text, and failures of the work itself end with code 1, both
 * through fail.
 */
#include "cli/commands.h"

#include "shell/session.h"
#include "tariffs/price_correction.h"
#include "tariffs/reapply_access.h"
#include "tariffs/social_security_setup.h"
#include "tariffs/tariff_raises.h"

#include <QFileInfo>
#include <QHash>

using namespace tariffs;

namespace {

// Printed on its own for an unknown or missing job, and after the message of every usage error.
const char* const kUsage =
    "usage: radiology tariffs raise --group 1|2 [--reapply]\n"
    "       radiology tariffs raise --group CODE[,CODE...] --percent P\n"
    "       radiology tariffs correct FILE\n"
    "       radiology tariffs social-security --insurers CODE[,CODE...]\n"
    "       radiology tariffs set-code --kind radio|sono   (the code on standard input)";

// Options of the form --name VALUE; flags are listed in `flags` and take no value.
Result<QHash<QString, QString>> options(const QStringList& args, const QStringList& known, const QStringList& flags = {})
{
    // Walks the arguments left to right. A flag is stored with an empty value; anything else must
    // be a known option and takes the next argument as its value, even one beginning with "--". A
    // repeated option keeps its last value, e.g. --group 1 --reapply gives {--group: "1",
    // --reapply: ""}.
    QHash<QString, QString> found;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (flags.contains(a)) {
            found.insert(a, QString());
            continue;
        }
        if (!known.contains(a))
            return Status::failure(QStringLiteral("unknown option %1").arg(a));
        if (i + 1 >= args.size())
            return Status::failure(QStringLiteral("%1 needs a value").arg(a));
        found.insert(a, args.at(++i));
    }
    return found;
}

Result<std::vector<qint64>> codeList(const QString& option, const QString& text)
{
    // "3, 7" gives 3 and 7: each comma-separated part is trimmed and must be a whole number, or
    // the whole list is refused, naming the option and the text as given.
    std::vector<qint64> codes;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const auto code = wholeNumber(part.trimmed());
        if (!code)
            return Status::failure(QStringLiteral("%1 takes codes separated by commas, not \"%2\"").arg(option, text));
        codes.push_back(*code);
    }
    return codes;
}

int fail(QTextStream& err, const QString& job, const QString& reason, int code = 1)
{
    err << "tariffs " << job << ": " << reason << "\n";
    // Code 2 marks a mistake in the command line, so the usage follows; code 1 is a failure of the
    // job itself.
    if (code == 2)
        err << kUsage << "\n";
    return code;
}

int runRaise(Database& db, const QHash<QString, QString>& o, QTextStream& out, QTextStream& err)
{
    // Without --percent this is the fixed raise, chosen by group 1 or 2 alone; with it, any list
    // of group codes is raised by the given percent.
    if (!o.contains(QStringLiteral("--percent"))) {
        const QString g = o.value(QStringLiteral("--group"));
        if (g != QLatin1String("1") && g != QLatin1String("2"))
            return fail(err, QStringLiteral("raise"), QStringLiteral("the fixed raise is for --group 1 or 2"), 2);
        const RaiseGroup group = g == QLatin1String("1") ? RaiseGroup::Radiology : RaiseGroup::Sonography;
        // --reapply swaps the guard the raise runs under; without it the raise runs under the Menu
        // guard.
        const RaiseGuard guard = o.contains(QStringLiteral("--reapply")) ? RaiseGuard::Reapply : RaiseGuard::Menu;
        auto raised = TariffRaises(db).applyFixed(group, guard);
        if (!raised)
            return fail(err, QStringLiteral("raise"), raised.message());
        out << "group: " << g << "\n"
            << "percent: " << raised->percent << "\n"
            << "marker: ts." << raised->markerColumn << " = " << raised->marker << "\n";
        if (raised->markerColumnAdded)
            out << "marker_column: added\n";
        if (raised->markerRowAdded)
            out << "ts_row: added (ts had no row to hold the marker)\n";
        out << "services: " << raised->services << "\n";
        return 0;
    }
    // Checked before the group list, so --reapply with --percent is a usage error whatever the
    // groups are.
    if (o.contains(QStringLiteral("--reapply")))
        return fail(err, QStringLiteral("raise"), QStringLiteral("--reapply is for the fixed raise, without --percent"), 2);
    auto groups = codeList(QStringLiteral("--group"), o.value(QStringLiteral("--group")));
    if (!groups)
        return fail(err, QStringLiteral("raise"), groups.message(), 2);
    const auto percent = wholeNumber(o.value(QStringLiteral("--percent")));
    // wholeNumber's failure is tested first, so the value is read only when present; 0 and
    // anything above kMaxPercent are refused.
    if (!percent || *percent > TariffRaises::kMaxPercent || *percent <= 0)
        return fail(err, QStringLiteral("raise"),
                    QStringLiteral("--percent takes a whole number from 1 to %1").arg(TariffRaises::kMaxPercent), 2);
    Session session(db);
    auto today = session.ServerDate();
    if (!today)
        return fail(err, QStringLiteral("raise"), today.message());
    // The year mark comes from the session's full date and the server's date; groups already
    // raised under that mark are reported as skipped rather than changed.
    const QString year = ServiceGroupYearMark(session.TodayFull, *today);
    auto raised = TariffRaises(db).raiseGroups(*groups, int(*percent), year);
    if (!raised)
        return fail(err, QStringLiteral("raise"), raised.message());
    out << "year: " << raised->year << "\n"
        << "percent: " << *percent << "\n"
        << "changed: " << raised->changedGroups.join(QStringLiteral(", ")) << "\n"
        << "already_changed_this_year: " << raised->skippedGroups.join(QStringLiteral(", ")) << "\n"
        << "services: " << raised->services << "\n";
    return 0;
}

int runCorrect(Database& db, const QString& file, QTextStream& out, QTextStream& err)
{
    auto done = PriceCorrection::applyFile(db, file);
    if (!done)
        return fail(err, QStringLiteral("correct"), done.message());
    out << "file: " << QFileInfo(file).fileName() << "\n"
        << "rows: " << done->rows << "\n"
        << "services: " << done->services << "\n"
        << "unknown_codes: " << done->unknownCodes << "\n"
        << "without_code: " << done->withoutCode << "\n"
        << "without_price: " << done->withoutPrice << "\n";
    return 0;
}

int runSocialSecurity(Database& db, const std::vector<qint64>& insurers, QTextStream& out, QTextStream& err)
{
    auto done = SocialSecuritySetup::apply(db, insurers);
    if (!done)
        return fail(err, QStringLiteral("social-security"), done.message());
    out << "insurers: " << done->codes << "\n";
    // One line per table the job touched, with the column note only when the column had to be
    // added.
    for (const InsNoTaminChanges& t : done->tables) {
        out << t.table << ": copied " << t.copied << ", reformatted " << t.reformatted;
        if (t.columnAdded)
            out << ", column insnotamin added";
        out << "\n";
    }
    out << "tamincode: " << done->taminCode << (done->taminCodeSet ? " (set now)" : " (kept)") << "\n";
    return 0;
}

int runSetCode(Database& db, const QString& kind, QTextStream& out, QTextStream& err)
{
    // Only the first line of standard input is read and trimmed, so the code is never passed among
    // the arguments.
    QTextStream in(stdin);
    const QString code = in.readLine().trimmed();
    if (code.isEmpty())
        return fail(err, QStringLiteral("set-code"), QStringLiteral("no code on standard input"), 2);
    // runTariffs has already limited --kind to radio or sono, so anything other than radio here
    // means sono.
    const RaiseGroup group = kind == QLatin1String("radio") ? RaiseGroup::Radiology : RaiseGroup::Sonography;
    Status set = ReapplyAccess(db).set(group, code);
    if (!set)
        return fail(err, QStringLiteral("set-code"), set.message());
    out << "code: set for " << kind << "\n";
    return 0;
}

}  // namespace

// The tariff maintenance jobs. Each is one transaction, and prints what it changed.
int runTariffs(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    QStringList args = inv.rest;
    const QString job = args.isEmpty() ? QString() : args.takeFirst();
    // Starts as an empty successful set of options: correct parses none and keeps it, so only its
    // own argument check can fail it.
    Result<QHash<QString, QString>> o = QHash<QString, QString>();
    QString file;
    if (job == QLatin1String("raise")) {
        o = options(args, {QStringLiteral("--group"), QStringLiteral("--percent")}, {QStringLiteral("--reapply")});
        if (o && !o->contains(QStringLiteral("--group")))
            o = Status::failure(QStringLiteral("--group is required"));
    } else if (job == QLatin1String("correct")) {
        // Exactly one argument, and it must not look like an option.
        if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
            o = Status::failure(QStringLiteral("correct takes one file"));
        else
            file = args.first();
    } else if (job == QLatin1String("social-security")) {
        o = options(args, {QStringLiteral("--insurers")});
        if (o && !o->contains(QStringLiteral("--insurers")))
            o = Status::failure(QStringLiteral("--insurers is required"));
    } else if (job == QLatin1String("set-code")) {
        o = options(args, {QStringLiteral("--kind")});
        // A missing --kind reads as an empty value and is refused by the same test.
        if (o && o->value(QStringLiteral("--kind")) != QLatin1String("radio") &&
            o->value(QStringLiteral("--kind")) != QLatin1String("sono"))
            o = Status::failure(QStringLiteral("--kind is radio or sono"));
    } else {
        err << kUsage << "\n";
        return 2;
    }
    if (!o)
        return fail(err, job, o.message(), 2);

    std::vector<qint64> insurers;
    // The insurer codes are parsed before connecting, so a bad list is a usage error that never
    // opens the database.
    if (job == QLatin1String("social-security")) {
        auto codes = codeList(QStringLiteral("--insurers"), o->value(QStringLiteral("--insurers")));
        if (!codes)
            return fail(err, job, codes.message(), 2);
        insurers = *codes;
    }
    auto db = connectFor(inv);
    if (!db)
        return fail(err, job, db.message());
    if (job == QLatin1String("raise"))
        return runRaise(**db, *o, out, err);
    if (job == QLatin1String("correct"))
        return runCorrect(**db, file, out, err);
    if (job == QLatin1String("social-security"))
        return runSocialSecurity(**db, insurers, out, err);
    return runSetCode(**db, o->value(QStringLiteral("--kind")), out, err);
}
