/*
 * Runs a management report, chosen by name, from the command line. reportJobs lists each job with
 * its function, the options it takes and its usage line. runReport finds the job, parse fills a
 * ReportOptions and refuses any option the job does not list, then a Session is loaded and the job
 * builds a reports::Run. The run's pages are written as a PDF and its rows as a CSV when asked
 * for, and its title, row count and totals are printed. Option refusals and job refusals that are
 * not system failures exit 2; database and file failures exit 1.
 */
#include "cli/commands.h"
#include "cli/report_jobs.h"

#include "printing/report_output.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Lists each job's name padded to 12 columns and then its usage line, in reportJobs order.
QString usage()
{
    QString text = QStringLiteral("usage: radiology report JOB [options] [--pdf FILE] [--csv FILE]\n");
    for (const ReportJobEntry& job : reportJobs())
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(job.name), -12).arg(QLatin1String(job.usage));
    return text;
}

// A list of codes separated by commas.
std::optional<QList<qint64>> codeList(const QString& value)
{
    // Every comma-separated part must be a whole number after trimming: "12, 40" gives {12, 40},
    // while "12,,40" or a trailing comma leaves an empty part, and that refuses the whole list.
    QList<qint64> codes;
    for (const QString& part : value.split(u',')) {
        const auto code = wholeNumber(part.trimmed());
        if (!code)
            return std::nullopt;
        codes << *code;
    }
    return codes;
}

// Reads the options into `o`; a refusal's text otherwise.
QString parse(const QStringList& args, const QStringList& taken, ReportOptions& o)
{
    // The options that take no value.
    static const QStringList flags = {QStringLiteral("--outpatients"), QStringLiteral("--inpatients"),
                                      QStringLiteral("--all"), QStringLiteral("--totals-only")};
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        // bare drops the leading "--", so "--doctor" is looked up as "doctor" in the job's option
        // list.
        const QString bare = option.mid(2);
        const bool common = option == QLatin1String("--pdf") || option == QLatin1String("--csv");
        const bool patientFlag = option == QLatin1String("--outpatients") || option == QLatin1String("--inpatients") ||
                                 option == QLatin1String("--all");
        // --pdf and --csv are open to every job, and --outpatients, --inpatients and --all are
        // allowed when the job lists "patients". Anything not starting with "--" is refused here,
        // including a stray value.
        if (!option.startsWith(QLatin1String("--")) ||
            (!common && !taken.contains(patientFlag ? QStringLiteral("patients") : bare)))
            return QStringLiteral("this job does not take %1").arg(option);
        if (flags.contains(option)) {
            if (option == QLatin1String("--totals-only"))
                o.totalsOnly = true;
            else
                o.patients = option == QLatin1String("--outpatients")  ? ReportOptions::Patients::Outpatients
                             : option == QLatin1String("--inpatients") ? ReportOptions::Patients::Inpatients
                                                                       : ReportOptions::Patients::All;
            continue;
        }
        // Every other option takes the argument that follows it; given last, it is refused.
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value").arg(option);
        const QString value = args.at(++i);
        // Fills a code option and gives a refusal text when the value is not digits only, at most
        // 15 of them.
        auto code = [&](std::optional<qint64>& into) {
            into = wholeNumber(value);
            return into ? QString() : QStringLiteral("%1 takes a code, not %2").arg(option, value);
        };
        QString refusal;
        // --from and --to are kept as text and are not checked here.
        if (option == QLatin1String("--from"))
            o.period.from = value;
        else if (option == QLatin1String("--to"))
            o.period.to = value;
        else if (option == QLatin1String("--basis")) {
            // basisGiven records that --basis was typed, since period.basis already has a default
            // of admission.
            const auto basis = reports::basisNamed(value);
            if (!basis)
                return QStringLiteral("--basis is admission, print, answer or prescription, not %1").arg(value);
            o.period.basis = *basis;
            o.basisGiven = true;
        } else if (option == QLatin1String("--modality")) {
            static const QStringList names = {QStringLiteral("radiology"), QStringLiteral("sonography"),
                                              QStringLiteral("mammography"), QStringLiteral("both")};
            // All four names pass here; each job then narrows them to the ones it supports.
            if (!names.contains(value))
                return QStringLiteral("--modality is radiology, sonography, mammography or both, not %1").arg(value);
            o.modality = value;
        } else if (option == QLatin1String("--doctor"))
            refusal = code(o.doctor);
        else if (option == QLatin1String("--referrer"))
            refusal = code(o.referrer);
        else if (option == QLatin1String("--giver"))
            refusal = code(o.giver);
        else if (option == QLatin1String("--cashier"))
            refusal = code(o.cashier);
        else if (option == QLatin1String("--file"))
            refusal = code(o.file);
        else if (option == QLatin1String("--from-time") || option == QLatin1String("--to-time")) {
            // Checked by the report itself, with the same rule and message as its dialog.
            (option == QLatin1String("--from-time") ? o.fromTime : o.toTime) = value;
        } else if (option == QLatin1String("--services") || option == QLatin1String("--insurers")) {
            const auto codes = codeList(value);
            if (!codes)
                return QStringLiteral("%1 takes codes separated by commas, not %2").arg(option, value);
            (option == QLatin1String("--services") ? o.services : o.insurers) = *codes;
        } else if (option == QLatin1String("--pdf"))
            o.pdf = value;
        else if (option == QLatin1String("--csv"))
            o.csv = value;
        else
            return QStringLiteral("unknown option %1").arg(option);
        // Only the code options set refusal; the other options return directly when refused.
        if (!refusal.isEmpty())
            return refusal;
    }
    // An empty string means every option was read.
    return {};
}

}  // namespace

// `radiology report JOB`: a management report of the database, as a PDF and/or a CSV of its
// rows; its totals are printed, one `name: value` per line.
int runReport(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    // value(0) gives an empty string when no job is named, so a bare "report" prints only the
    // usage.
    const QString name = inv.rest.value(0);
    const ReportJobEntry* job = nullptr;
    for (const ReportJobEntry& j : reportJobs())
        if (name == QLatin1String(j.name))
            job = &j;
    if (!job) {
        if (!name.isEmpty())
            err << "report: unknown job " << name << "\n";
        err << usage();
        return 2;
    }
    ReportOptions options;
    // Splits the job's option list, for example "from to patients" for films, into the names parse
    // checks.
    const QStringList taken = QString::fromLatin1(job->options).split(u' ', Qt::SkipEmptyParts);
    // inv.rest.mid(1) drops the job name from the arguments.
    if (const QString refusal = parse(inv.rest.mid(1), taken, options); !refusal.isEmpty()) {
        err << "report " << name << ": " << refusal << "\n"
            << "usage: radiology report " << name << " " << job->usage << "\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "report: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    if (auto settings = loadSessionSettings(session); !settings) {
        err << "report: " << settings.message() << "\n";
        return 1;
    }
    // ReportJob expects today's date to be loaded; when the server date cannot be read, the
    // command stops here with exit 1.
    if (auto today = session.ServerDate(); !today) {
        err << "report: " << today.message() << "\n";
        return 1;
    }
    auto run = job->run(**db, session, options);
    if (!run) {
        err << "report " << name << ": " << run.message() << "\n";
        // A job's refusal of its options exits 2, like parse's refusals; only a system failure
        // exits 1.
        return run.status().isSystemFailure() ? 1 : 2;
    }
    if (!options.pdf.isEmpty()) {
        // The PDF is written before the CSV, so a PDF failure exits 1 without writing the CSV.
        if (Status s = report::writePdf(run->pages, options.pdf, run->title); !s) {
            err << "report: " << s.message() << "\n";
            return 1;
        }
        // The path is printed absolute and with the platform's separators, whatever form was
        // typed.
        out << "pdf: " << QDir::toNativeSeparators(QFileInfo(options.pdf).absoluteFilePath()) << "\n";
    }
    if (!options.csv.isEmpty()) {
        if (Status s = reports::writeCsv(run->rows, run->csvFields, options.csv); !s) {
            err << "report: " << s.message() << "\n";
            return 1;
        }
        out << "csv: " << QDir::toNativeSeparators(QFileInfo(options.csv).absoluteFilePath()) << "\n";
    }
    out << "title: " << run->title << "\n"
        << "rows: " << run->rows.size() << "\n";
    // Each total is printed on one "name: value" line, its value formatted by report::formatValue.
    for (const reports::Total& t : run->totals)
        out << t.name << ": " << report::formatValue(t.value) << "\n";
    return 0;
}

const std::vector<ReportJobEntry>& reportJobs()
{
    // Each entry holds a name, a function, the options taken besides --pdf and --csv, and a usage
    // line. Every option a usage line shows must appear in the options string, or parse refuses
    // it. The order here is the help's order.
    static const std::vector<ReportJobEntry> jobs = {
        {"income", runIncomeReport, "from to basis modality doctor", "--from yy/mm/dd --to yy/mm/dd [--basis admission|print|answer] [--modality radiology|sonography] [--doctor CODE]"},
        {"discounts", runDiscountsReport, "from to basis modality giver", "--from yy/mm/dd --to yy/mm/dd [--basis admission|print|answer] [--modality radiology|sonography] [--giver CODE]"},
        {"debtors", runDebtorsReport, "from to basis modality", "--from yy/mm/dd --to yy/mm/dd [--basis admission|print|answer] [--modality radiology|sonography]"},
        {"cashbox", runCashBoxReport, "from to from-time to-time cashier totals-only",
         "--from yy/mm/dd --to yy/mm/dd [--from-time HH:MM --to-time HH:MM] [--cashier CODE] [--totals-only]"},
        {"performance", runPerformanceReport, "from to basis modality doctor services insurers",
         "--from yy/mm/dd --to yy/mm/dd [--basis admission|print|answer|prescription] "
         "[--modality radiology|mammography|both|sonography] [--doctor CODE] [--services CODE,...] "
         "[--insurers CODE,...]"},
        {"films", runFilmsReport, "from to patients", "--from yy/mm/dd --to yy/mm/dd [--outpatients|--inpatients|--all]"},
        {"daybook", runDayBookReport, "from to basis modality doctor referrer services",
         "--from yy/mm/dd --to yy/mm/dd [--basis admission|print] [--modality radiology|sonography] [--doctor CODE] "
         "[--referrer CODE] [--services CODE,...]"},
        {"statement", runStatementReport, "file from to modality",
         "--file N [--from yy/mm/dd --to yy/mm/dd] [--modality radiology|sonography]"},
    };
    return jobs;
}
