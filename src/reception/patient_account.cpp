/*
 * Computes one file's money account from the group's line table and its payment rows in
 * d_pardakht, reading every sum as whole rials. The first query gives what the patient pays and
 * the discounts. The second gives what was received and refunded for the group's tservice. The
 * balance between them becomes either a debt, rounded by RoundTo500, or an exact credit.
 */
#include "reception/patient_account.h"

#include "reception/line_tables.h"
#include "reception/pricing.h"
#include "shell/database.h"

using reception::ServiceGroup;

using Pricing::wholeRials;

Result<PatientAccount> RefreshPatientAccount(Database& db, ServiceGroup group, qint64 fileNumber)
{
    const QString lines = LineTables::linesTable(group);
    const int tservice = LineTables::paymentService(group);

    PatientAccount a;
    // A line with a null count counts once.
    auto costs = db.query(QStringLiteral("SELECT sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) AS patient_pays, "
                                         "sum(takhfifmab) AS discounts FROM %1 WHERE rid = ?")
                              .arg(lines),
                          {fileNumber});
    if (!costs)
        return costs.status();
    const Row c = costs->row(0);
    const qint64 patientTotal = wholeRials(c["patient_pays"]);
    a.discounts = wholeRials(c["discounts"]);
    // The cost is 0 when no line has a patient amount, even if discounts exist. Example: pays
    // 120000 and discounts 30000 give a cost of 150000.
    a.cost = c.isNull("patient_pays") ? 0 : patientTotal + a.discounts;

    auto paid = db.query(QStringLiteral("SELECT sum(par_shodeh) AS received, sum(barghasht) AS refunded "
                                        "FROM d_pardakht WHERE rid = ? AND tservice = ?"),
                         {fileNumber, tservice});
    if (!paid)
        return paid.status();
    a.received = wholeRials(paid->row(0)["received"]);
    a.refunded = wholeRials(paid->row(0)["refunded"]);

    // Example: pays 150000, received 100000, refunded 0 give owed 50000, a debt of
    // RoundTo500(50000). A received of 200000 would give a credit of 50000. An owed of 0 leaves
    // both at 0.
    const qint64 owed = patientTotal - (a.received - a.refunded);
    if (owed > 0)
        a.debt = Pricing::RoundTo500(owed);
    else if (owed < 0)
        a.credit = -owed;
    return a;
}
