/*
 * Builds the day-book request from the report options and narrows the modality to radiology or
 * sonography and the basis to admission or print. It then hands the request, with the session's
 * letterhead, today's date and century, to day_book::run.
 */
#include "cli/report_jobs.h"

#include "reports/day_book.h"
#include "shell/session.h"

// `radiology report daybook`: the outpatients' service lines of a period, one line each.
Result<reports::Run> runDayBookReport(Database& db, Session& session, const ReportOptions& options)
{
    day_book::Request request;
    // No modality, or radiology, leaves the request's default; mammography and both are refused.
    if (options.modality == QLatin1String("sonography"))
        request.modality = day_book::Modality::Sonography;
    else if (!options.modality.isEmpty() && options.modality != QLatin1String("radiology"))
        return Status::failure(QStringLiteral("--modality is radiology or sonography for this job"));
    // The basis is admission when --basis was not given, so the check passes by default.
    const reports::Basis basis = options.period.basis;
    if (basis != reports::Basis::Admission && basis != reports::Basis::Print)
        return Status::failure(QStringLiteral("--basis is admission or print for this job"));
    request.period = options.period;
    request.services = options.services;
    request.executor = options.doctor;
    request.referrer = options.referrer;
    return day_book::run(db, request, session.LetterheadTitle, session.Today, session.century());
}
