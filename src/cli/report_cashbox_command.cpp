#include "cli/report_jobs.h"

#include "reports/cash_box.h"
#include "shell/session.h"

// `radiology report cashbox`: the payments of a period, optionally between two times and by one
// cashier, with the takings of each kind and the patients' debt.
Result<reports::Run> runCashBoxReport(Database& db, Session& session, const ReportOptions& options)
{
    cash_box::Request request;
    request.from = options.period.from;
    request.to = options.period.to;
    request.fromTime = options.fromTime;
    request.toTime = options.toTime;
    request.cashier = options.cashier;
    request.totalsOnly = options.totalsOnly;
    return cash_box::run(db, request, session.LetterheadTitle, session.century());
}
