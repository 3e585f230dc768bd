/*
 * Builds the inpatient statement request from the command's options, checks the file number and
 * the modality, reads the server's time and hands all of it, with the session's letterhead and
 * day, to the report.
 */
#include "cli/report_jobs.h"

#include "reports/inpatient_statement.h"
#include "shell/session.h"

// `radiology report statement`: the statement of one inpatient's file.
Result<reports::Run> runStatementReport(Database& db, Session& session, const ReportOptions& options)
{
    if (!options.file)
        return Status::failure(QStringLiteral("--file N is needed"));
    inpatient_statement::Request request;
    request.file = *options.file;
    request.from = options.period.from;
    request.to = options.period.to;
    // Only "sonography" changes the modality; an empty value or "radiology" leaves the request's
    // default, and anything else is refused.
    if (options.modality == QLatin1String("sonography"))
        request.modality = inpatient_statement::Modality::Sonography;
    else if (!options.modality.isEmpty() && options.modality != QLatin1String("radiology"))
        return Status::failure(QStringLiteral("--modality is radiology or sonography for this job"));
    auto time = session.ServerTime();
    if (!time)
        return time.status();
    return inpatient_statement::run(db, request, session.LetterheadTitle, session.Today, *time);
}
