/*
 * Turns the report options into a film-statistics request and runs it with the session's
 * letterhead and century.
 */
#include "cli/report_jobs.h"

#include "reports/film_statistics.h"
#include "shell/session.h"

// `radiology report films`: the films used in a period, per film.
Result<reports::Run> runFilmsReport(Database& db, Session& session, const ReportOptions& options)
{
    film_statistics::Request request;
    request.from = options.period.from;
    request.to = options.period.to;
    using P = ReportOptions::Patients;
    // Without --outpatients, --inpatients or --all, the report counts outpatients.
    const P patients = options.patients.value_or(P::Outpatients);
    request.patients = patients == P::Inpatients ? film_statistics::Patients::Inpatients
                       : patients == P::All      ? film_statistics::Patients::All
                                                 : film_statistics::Patients::Outpatients;
    return film_statistics::run(db, request, session.LetterheadTitle, session.century());
}
