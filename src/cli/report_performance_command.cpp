/*
 * Maps the report options onto a performance request, with the services, insurers and doctor as
 * given, and runs it with the session's letterhead and century.
 */
#include "cli/report_jobs.h"

#include "reports/performance.h"
#include "shell/session.h"

// `radiology report performance`: per service, the lines of a period and what they earned.
Result<reports::Run> runPerformanceReport(Database& db, Session& session, const ReportOptions& options)
{
    performance::Request request;
    request.period = options.period;
    using M = performance::Modality;
    // Each named modality maps to its own value; "both", or no --modality, gives radiology with
    // mammography.
    request.modality = options.modality == QLatin1String("sonography")    ? M::Sonography
                       : options.modality == QLatin1String("radiology")   ? M::Radiology
                       : options.modality == QLatin1String("mammography") ? M::Mammography
                                                                          : M::RadiologyAndMammography;
    request.services = options.services;
    request.insurers = options.insurers;
    request.doctor = options.doctor;
    return performance::run(db, request, session.LetterheadTitle, session.century());
}
