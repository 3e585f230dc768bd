#include "reception/patient_account.h"

#include "reception/line_tables.h"
#include "reception/pricing.h"
#include "shell/database.h"

using Pricing::wholeRials;

Result<PatientAccount> RefreshPatientAccount(Database& db, const QString& group, qint64 fileNumber)
{
    const QString lines = LineTables::linesTable(group);
    const int tservice = LineTables::paymentService(group);

    PatientAccount a;
    auto costs = db.query(QStringLiteral("SELECT sum(pardakhtibimar * COALESCE(tedadgrafi, 1)), sum(takhfifmab) "
                                         "FROM %1 WHERE rid = ?")
                              .arg(lines),
                          {fileNumber});
    if (!costs)
        return costs.status();
    const qint64 patientTotal = wholeRials(costs->data[0][0]);
    a.discounts = wholeRials(costs->data[0][1]);
    a.cost = costs->data[0][0].isNull() ? 0 : patientTotal + a.discounts;

    auto paid = db.query(QStringLiteral("SELECT sum(par_shodeh), sum(barghasht) FROM d_pardakht "
                                        "WHERE rid = ? AND tservice = ?"),
                         {fileNumber, tservice});
    if (!paid)
        return paid.status();
    a.received = wholeRials(paid->data[0][0]);
    a.refunded = wholeRials(paid->data[0][1]);

    const qint64 owed = patientTotal - (a.received - a.refunded);
    if (owed > 0)
        a.debt = Pricing::RoundTo500(owed);
    else if (owed < 0)
        a.credit = -owed;
    return a;
}
