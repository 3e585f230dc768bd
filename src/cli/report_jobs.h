#pragma once

#include "reports/report_kit.h"
#include "shell/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Session;

// The options of `radiology report JOB`, as the report dialogs' choices. A job reads the ones it
// takes; the command refuses an option the job does not take.
struct ReportOptions {
    reports::Period period;           // --from, --to, --basis (admission when not given)
    bool basisGiven = false;
    QString modality;                 // --modality radiology|sonography|mammography|both; empty: not given
    std::optional<qint64> doctor;     // --doctor CODE
    std::optional<qint64> referrer;   // --referrer CODE (a referring doctor)
    std::optional<qint64> giver;      // --giver CODE (a discount giver)
    std::optional<qint64> cashier;    // --cashier CODE
    QString fromTime, toTime;         // --from-time, --to-time HH:MM
    QList<qint64> services;           // --services CODE,...
    QList<qint64> insurers;           // --insurers CODE,...
    enum class Patients { Outpatients, Inpatients, All };
    std::optional<Patients> patients; // --outpatients | --inpatients | --all
    std::optional<qint64> file;       // --file N
    bool totalsOnly = false;          // --totals-only
    QString pdf, csv;                 // --pdf FILE, --csv FILE
};

// A report job: runs the report on the database for the session (its letterhead and today's
// date are loaded) and gives its pages, rows and totals, or the reason it cannot (a refusal of
// the options in the system's words, or a database failure).
using ReportJob = Result<reports::Run> (*)(Database& db, Session& session, const ReportOptions& options);

struct ReportJobEntry {
    const char* name;
    ReportJob run;
    const char* options;  // the options it takes besides --pdf and --csv, space separated
    const char* usage;    // one line: the job's options
};

// Every job, in the order the help lists them.
const std::vector<ReportJobEntry>& reportJobs();

// The jobs, each in its own file.
Result<reports::Run> runFilmsReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runCashBoxReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runPerformanceReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runIncomeReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runDiscountsReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runDebtorsReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runDayBookReport(Database& db, Session& session, const ReportOptions& options);
Result<reports::Run> runStatementReport(Database& db, Session& session, const ReportOptions& options);
