#pragma once

#include "reception/admission_checks.h"
#include "reception/pricing.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QString>
#include <optional>

class Database;
class Session;

// The service of a line as its group allows it.
struct LineService {
    qint64 code = 0;
    qint64 tcode = 0;  // the service's own group, written as a radiology line's tservice
    QString rvuCode;   // "-1" when the service has none
};

// A line priced as it is written: the tariff book's price on the admission date, the insurer's
// share and the discount.
struct PricedLine {
    LineService service;
    QString date;  // the admission date the coverage was looked up on
    Pricing::LinePrice price;
    Pricing::Discount discount;
};

namespace AdmissionLine {

// The service with the code when it is active and of a kind the group's lines carry: radiology
// and sonography lines only their own kind, any other group every kind.
Result<std::optional<LineService>> findService(Database& db, reception::ServiceGroup group, qint64 code);

// Prices the line on the date with the session's coefficients and tariff-book version.
Result<PricedLine> price(Session& session, const LineService& service, const CheckedAdmission& checked,
                         const QString& date);

}  // namespace AdmissionLine
