/*
 * Looks up a line's service among those its group may carry, then prices it. The price uses the
 * insurer's percentage on the admission date, the tariff units from the session's tariff book and
 * the session's coefficients. The requested discount is then applied to the patient's rounded
 * share. findService yields the LineService that price takes, and either step passes a database or
 * pricing failure back unchanged.
 */
#include "reception/admission_line.h"

#include "shell/database.h"
#include "shell/session.h"

using reception::ServiceGroup;

namespace AdmissionLine {

namespace {

QString serviceFilter(ServiceGroup group)
{
    switch (group) {
    case ServiceGroup::Radiology:
        return QStringLiteral("tcode = 1");
    case ServiceGroup::Sonography:
        return QStringLiteral("tcode = 2");
    case ServiceGroup::Mammography:
    case ServiceGroup::Other:
        break;
    }
    // Mammography and Other fall through to every kind, and so does any value outside the enum.
    return QStringLiteral("tcode IN (0, 1, 2)");
}

}  // namespace

Result<std::optional<LineService>> findService(Database& db, ServiceGroup group, qint64 code)
{
    // A code listed twice prices the same on both engines: from the highest value of each column.
    auto rows = db.query(QStringLiteral("SELECT code, MAX(tcode) AS tcode, MAX(rvucode) AS rvucode FROM services "
                                        "WHERE code = ? AND %1 AND (active IS NULL OR active <> 0) GROUP BY code")
                             .arg(serviceFilter(group)),
                         {code});
    if (!rows)
        return rows.status();
    // An inactive or unknown code, or one of a kind the group excludes, gives an empty result
    // rather than a failure.
    if (rows->empty())
        return std::optional<LineService>();
    const Row r = rows->row(0);
    LineService s;
    s.code = r["code"].toLongLong();
    s.tcode = r["tcode"].toLongLong();
    // A NULL rvu code becomes the text "-1", and that is what tariffUnits then receives.
    s.rvuCode = r.isNull("rvucode") ? QStringLiteral("-1") : r["rvucode"].toString();
    return std::optional<LineService>(s);
}

Result<PricedLine> price(Session& session, const LineService& service, const CheckedAdmission& c,
                         const QString& date)
{
    Database& db = session.db();
    auto percent = Pricing::insurerPercent(db, c.insurer, date);
    if (!percent)
        return percent.status();
    auto units = Pricing::tariffUnits(db, session.RvuVersion, service.rvuCode);
    if (!units)
        return units.status();
    PricedLine p;
    p.service = service;
    p.date = date;
    p.price = Pricing::ComputeRvuShares(*units, {session.ProK, session.TechK, double(session.PatientProK)}, *percent);
    // The discount works on the rounded patient share, so it follows the rounding ComputeRvuShares
    // applied.
    auto discount = Pricing::applyDiscount(p.price.roundedPatient, c.discount);
    if (!discount)
        return discount.status();
    p.discount = *discount;
    return p;
}

}  // namespace AdmissionLine
