/*
 * Computes the reception screen's totals panel for one prescription. totalsOf sums the
 * prescription's lines from the group's lines table into both rows, adds the amount paid from
 * paidFor, and settle turns the difference into a debt or a credit; lineTotals then overwrites the
 * line row from one grid line.
 */
#include "reception/admission_store.h"

#include "reception/admission_checks.h"
#include "reception/line_tables.h"
#include "reception/pricing.h"
#include "shell/database.h"
#include "shell/session.h"

using reception::ServiceGroup;

// The totals panel: what a prescription costs, what was paid for it, and the debt or credit.

namespace {

using Pricing::wholeRials;

// Cash, vouchers and cheques received for a prescription, less the refunds.
Result<qint64> paidFor(Database& db, ServiceGroup group, qint64 file, qint64 prescription)
{
    // Payments are matched by file, prescription and the group's payment service code; sums over
    // no matching rows come back null.
    auto rows = db.query(QStringLiteral("SELECT sum(mab_bon) AS vouchers, sum(mab_check) AS cheques, "
                                        "sum(mab_naghd) AS cash, sum(barghasht) AS refunds "
                                        "FROM d_pardakht WHERE rid = ? AND radif = ? AND tservice = ?"),
                         {file, prescription, LineTables::paymentService(group)});
    if (!rows)
        return rows.status();
    const Row r = rows->row(0);
    // A null cash sum, as when no payment row matches, reads as nothing paid, whatever the other
    // sums hold.
    if (r.isNull("cash"))
        return qint64(0);
    return wholeRials(r["vouchers"]) + wholeRials(r["cheques"]) + wholeRials(r["cash"]) - wholeRials(r["refunds"]);
}

void settle(TotalsPanel& t, qint64 patientPays)
{
    const qint64 d = patientPays - t.paid;
    // Only one of debt and credit is set and the other is zeroed: patientPays 150 with paid 100
    // gives debt 50, 100 with 150 gives credit 50, and equal amounts give both zero.
    if (d < 1) {
        t.credit = t.paid - patientPays;
        t.debt = 0;
    } else {
        t.debt = d;
        t.credit = 0;
    }
}

}  // namespace

Result<TotalsPanel> AdmissionStore::RefreshTotals(ServiceGroup group, const QString& fileNumber,
                                                  const QString& prescription)
{
    const auto file = AdmissionChecks::digits(fileNumber);
    const auto radif = AdmissionChecks::digits(prescription);
    // A blank or non-numeric file or prescription is not an error; the panel is shown all zero.
    if (!file || !radif)
        return TotalsPanel();
    return totalsOf(group, *file, *radif);
}

Result<TotalsPanel> AdmissionStore::totalsOf(ServiceGroup group, qint64 file, qint64 prescription)
{
    Database& db = session_.db();
    // Each amount is multiplied by the line's count, a null count counting as one; the discount is
    // summed once per line.
    auto sums = db.query(QStringLiteral("SELECT sum(tarefeh * COALESCE(tedadgrafi, 1)) AS tariff, "
                                        "sum(mazad * COALESCE(tedadgrafi, 1)) AS extra, "
                                        "sum(pardakhtibimeh * COALESCE(tedadgrafi, 1)) AS insurer, "
                                        "sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) AS patient_pays, "
                                        "sum(sahmsalamat * COALESCE(tedadgrafi, 1)) AS subsidy, "
                                        "sum(sahmp * COALESCE(tedadgrafi, 1)) AS patient_share, "
                                        "sum(takhfifmab) AS discount "
                                        "FROM %1 WHERE radif = ? AND rid = ?")
                             .arg(LineTables::linesTable(group)),
                         {prescription, file});
    if (!sums)
        return sums.status();
    const Row s = sums->row(0);
    TotalsPanel t;
    TotalsRow& p = t.prescription;
    // The tariff shows as zero when either the tariff or the mazad sum is null, as with no
    // matching lines.
    p.tariff = s.isNull("tariff") || s.isNull("extra") ? 0 : wholeRials(s["tariff"]);
    p.insurer = wholeRials(s["insurer"]);
    p.patientPays = wholeRials(s["patient_pays"]);
    p.subsidy = wholeRials(s["subsidy"]);
    p.patientShare = wholeRials(s["patient_share"]);
    p.discount = wholeRials(s["discount"]);
    t.line = p;
    auto paid = paidFor(db, group, file, prescription);
    if (!paid)
        return paid.status();
    t.paid = *paid;
    settle(t, p.patientPays);
    return t;
}

Result<TotalsPanel> AdmissionStore::lineTotals(ServiceGroup group, const ServiceLine& line)
{
    // A line without a prescription number starts from an all-zero panel before its line row is
    // filled.
    auto t = line.prescription ? totalsOf(group, line.file, *line.prescription) : Result<TotalsPanel>(TotalsPanel());
    if (!t)
        return t;
    // Each amount is multiplied by the count (one when absent) and rounded half-even: a tariff of
    // 1250.5 on a count of 2 gives 2501.
    const double n = line.count ? double(*line.count) : 1.0;
    auto times = [n](const std::optional<double>& amount) {
        return amount ? Pricing::roundHalfEven(*amount * n) : qint64(0);
    };
    TotalsRow& l = t->line;
    l.tariff = times(line.tariff);
    l.insurer = times(line.insurerPays);
    l.patientPays = times(line.patientPays);
    l.patientShare = times(line.patientShare);
    l.subsidy = times(line.subsidy);
    // The discount is taken once, not multiplied by the count, matching how the prescription query
    // sums it.
    l.discount = line.discountAmount ? Pricing::roundHalfEven(*line.discountAmount) : 0;
    return t;
}
