/*
 * Prices one service line. quote checks the service and insurer, finds the insurer's coverage for
 * the date, reads the tariff units, splits the price with ComputeRvuShares, applies the discount
 * and multiplies by the count. The rounding helpers are shared by every step, so all amounts round
 * the same way. Each step returns a failing Result early, and the quote is built only when every
 * read and check succeeds.
 */
#include "reception/pricing.h"

#include "reception/reception_messages.h"
#include "shell/database.h"
#include "shell/session.h"

#include <cmath>

namespace Pricing {

qint64 roundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, so this gives half-to-even only while
    // nothing has changed that mode: 2.5 becomes 2, 3.5 becomes 4.
    return qint64(std::nearbyint(value));  // the default rounding mode is to nearest, ties to even
}

qint64 RoundTo500(qint64 amount)
{
    // The rule works on the magnitude and puts the sign back at the end, so -1,260 rounds to
    // -1,500, the mirror of 1,260.
    const bool negative = amount < 0;
    const qint64 a = negative ? -amount : amount;
    const qint64 r = a % 1000;
    const qint64 thousands = a - r;
    qint64 rounded = a;
    // A remainder of 250 or 750 is left alone. Worked examples: 1,249 gives 1,000; 1,260 gives
    // 1,500; 1,751 gives 2,000.
    if (r == 0 || r == 250 || r == 750)
        rounded = a;
    else if (r < 250)
        rounded = thousands;
    else if (r > 750)
        rounded = thousands + 1000;
    else
        rounded = thousands + 500;
    return negative ? -rounded : rounded;
}

LinePrice ComputeRvuShares(const TariffUnits& units, const Coefficients& k, int insurerPercent)
{
    LinePrice p;
    // Worked example: 2 professional units at 1,000 and 3 technical units at 500 give a total of
    // 3,500.
    p.total = units.proUnit * k.proK + units.techUnit * k.techK;
    p.lineTariff = roundHalfEven(p.total);
    // A starred service is outside cover, so the insurer's percentage is ignored and the patient
    // pays everything.
    const int percent = units.isStar ? 0 : insurerPercent;
    p.percentApplied = percent;
    const double profPatientPart = units.proUnit * k.patientProK;
    // Only the technical part is split by the percentage; the professional part is charged at the
    // patient's own rate. With 70% cover: 1,500*30/100 + 2*300 = 1,050.
    p.patientShare = units.techUnit * k.techK * (100 - percent) / 100.0 + profPatientPart;
    // At 0% the patient pays the full total rather than the patient-rate formula; at 100% the
    // patient pays nothing.
    if (percent == 0)
        p.patientShare = p.total;
    else if (percent == 100)
        p.patientShare = 0;
    // The insurer takes whatever the patient does not, so the two shares always add up to the
    // total. In the example the insurer share is 2,450, and the patient's 1,050 rounds to 1,000.
    p.insurerShare = p.total - p.patientShare;
    // A fractional share is first brought to whole rials; the 500-rial rule works on digits.
    p.roundedPatient = RoundTo500(roundHalfEven(p.patientShare));
    return p;
}

Result<Discount> applyDiscount(qint64 roundedPatient, const DiscountRequest& request)
{
    Discount d;
    // An amount takes precedence when both are given. With neither, the discount stays zero and
    // the payable amount is the rounded patient amount.
    if (request.amount) {
        const qint64 amount = *request.amount;
        if (amount < 0 || amount > roundedPatient)
            return Status::failure(reception_text::discountTooLarge,
                                   QStringLiteral("m_takhfif"));
        d.amount = amount;
        // The percentage is derived back from the amount. A discount of 1,500 on 4,000 is 37.5%,
        // which rounds to 38.
        d.percent = roundedPatient == 0 ? 0 : roundHalfEven(double(amount) * 100.0 / double(roundedPatient));
    } else if (request.percent) {
        const qint64 percent = *request.percent;
        if (percent > 100)
            return Status::failure(reception_text::discountPercentTooLarge, QStringLiteral("d_takhfif"));
        if (percent < 0)
            return Status::failure(reception_text::discountTooLarge,
                                   QStringLiteral("d_takhfif"));
        d.percent = percent;
        // A 25% discount on 4,000 gives an amount of 1,000.
        d.amount = roundHalfEven(double(percent) * double(roundedPatient) / 100.0);
    }
    d.payable = roundedPatient - d.amount;
    return d;
}

Result<int> insurerPercent(Database& db, std::optional<qint64> insurerCode, const QString& date)
{
    if (!insurerCode)
        return 0;
    // Sorting by from_d descending puts the latest-starting period that covers the date first.
    auto v = db.scalar(QStringLiteral("SELECT deduct FROM organs_s WHERE from_d <= ? AND to_d > ? AND code = ? "
                                      "ORDER BY from_d DESC"),
                       {date, date, *insurerCode});
    if (!v)
        return v.status();
    // A null deduct counts as 0%, and a fractional one rounds half to even.
    return v->isNull() ? 0 : int(roundHalfEven(v->toDouble()));
}

Result<TariffUnits> tariffUnits(Database& db, int rvuVersion, const QString& rvuCode)
{
    auto rows = db.query(QStringLiteral("SELECT prounit, techunit, is_star FROM tbl_rvu_total "
                                        "WHERE rvuverjen = ? AND rvu_code = ?"),
                         {rvuVersion, rvuCode});
    if (!rows)
        return rows.status();
    TariffUnits u;
    if (!rows->empty()) {
        const Row r = rows->row(0);
        u.proUnit = r.isNull("prounit") ? 0 : r["prounit"].toDouble();
        u.techUnit = r.isNull("techunit") ? 0 : r["techunit"].toDouble();
        u.isStar = !r.isNull("is_star") && r["is_star"].toInt() == 1;
    }
    // A missing entry leaves both units at 0, which passes this range check.
    for (double units : {u.proUnit, u.techUnit})
        if (!std::isfinite(units) || units < 0 || units > kMaxUnits)
            return Status::failure(QStringLiteral("ارزش نسبي كد %1 در نسخه %2 كتاب تعرفه %3 است؛ بايد عددي از 0 تا %4 "
                                                  "باشد. كتاب تعرفه را اصلاح كنيد")
                                       .arg(rvuCode)
                                       .arg(rvuVersion)
                                       .arg(units)
                                       .arg(kMaxUnits, 0, 'f', 0),
                                   QStringLiteral("c_geraphy"));
    return u;
}

Result<Quote> quote(Session& session, const QuoteRequest& request)
{
    Database& db = session.db();
    Quote q;
    q.service = request.service;
    // A count below 1 is priced as a single line.
    q.count = request.count < 1 ? 1 : request.count;

    // A code listed twice prices the same on both engines: from the highest value of each column.
    auto service = db.query(QStringLiteral("SELECT MAX(name) AS name, MAX(rvucode) AS rvucode, MAX(active) AS active "
                                           "FROM services WHERE code = ? GROUP BY code"),
                            {request.service});
    if (!service)
        return service.status();
    const Row found = service->row(0);
    if (service->empty() || (!found.isNull("active") && found["active"].toInt() == 0))
        return Status::failure(reception_text::unknownService, QStringLiteral("c_geraphy"));
    q.serviceName = found["name"].toString();
    q.rvuCode = found.isNull("rvucode") ? QStringLiteral("-1") : found["rvucode"].toString();

    // An insurer code of 0 skips the existence check, but the code is still passed to the coverage
    // look-up below.
    if (request.insurer && *request.insurer != 0) {
        auto known = db.scalar(QStringLiteral("SELECT count(*) FROM organs_m WHERE code = ?"), {*request.insurer});
        if (!known)
            return known.status();
        if (known->toLongLong() == 0)
            return Status::failure(reception_text::unknownInsurer, QStringLiteral("c_bimeh"));
    }

    QString date = request.date;
    // An empty date falls back to the server's date.
    if (date.isEmpty()) {
        auto today = session.ServerDate();
        if (!today)
            return today.status();
        date = *today;
    }
    auto percent = insurerPercent(db, request.insurer, date);
    if (!percent)
        return percent.status();
    q.insurerPercent = *percent;

    auto units = tariffUnits(db, session.RvuVersion, q.rvuCode);
    if (!units)
        return units.status();
    // The coefficients are brace-filled in the order proK, techK, patientProK.
    q.price = ComputeRvuShares(*units, {session.ProK, session.TechK, double(session.PatientProK)}, q.insurerPercent);
    auto discount = applyDiscount(q.price.roundedPatient, request.discount);
    if (!discount)
        return discount.status();
    q.discount = *discount;
    q.totalTariff = q.price.lineTariff * q.count;
    // The unrounded shares are multiplied by the count before rounding, so a fraction is not
    // rounded once per line.
    q.totalInsurer = roundHalfEven(q.price.insurerShare * double(q.count));
    q.totalPatientShare = roundHalfEven(q.price.patientShare * double(q.count));
    q.totalDiscount = q.discount.amount;
    q.totalPayable = q.discount.payable * q.count;
    return q;
}

}  // namespace Pricing
