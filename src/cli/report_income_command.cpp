#include "cli/report_jobs.h"

#include "reports/income_lists.h"

namespace {

// The request of a money list; a basis or a modality the lists do not offer is refused.
Result<income_lists::Request> requestOf(const ReportOptions& options)
{
    if (options.period.basis == reports::Basis::Prescription)
        return Status::failure(QStringLiteral("--basis is admission, print or answer for this list"));
    income_lists::Request request;
    request.period = options.period;
    if (options.modality == QLatin1String("sonography"))
        request.modality = income_lists::Modality::Sonography;
    else if (options.modality.isEmpty() || options.modality == QLatin1String("radiology"))
        request.modality = income_lists::Modality::Radiology;
    else
        return Status::failure(QStringLiteral("--modality is radiology (with mammography) or sonography for this "
                                              "list, not %1")
                                   .arg(options.modality));
    return request;
}

}  // namespace

// `radiology report income`: the income of a period by insurer, optionally of one doctor.
Result<reports::Run> runIncomeReport(Database&, Session& session, const ReportOptions& options)
{
    auto request = requestOf(options);
    if (!request)
        return request.status();
    request->person = options.doctor;
    return income_lists::income(session, *request);
}

// `radiology report discounts`: the discounted lines of a period, optionally of one giver.
Result<reports::Run> runDiscountsReport(Database&, Session& session, const ReportOptions& options)
{
    auto request = requestOf(options);
    if (!request)
        return request.status();
    request->person = options.giver;
    return income_lists::discounts(session, *request);
}

// `radiology report debtors`: the prescriptions of a period not paid as their share.
Result<reports::Run> runDebtorsReport(Database&, Session& session, const ReportOptions& options)
{
    auto request = requestOf(options);
    if (!request)
        return request.status();
    return income_lists::debtors(session, *request);
}
