/*
 * Draws the next numbers for rows. AllocateSerial raises the one counter row of ts_s in a single
 * UPDATE … RETURNING. The other functions share nextAfterMax, which reads the maximum of a column
 * plus one and holds a named lock while doing so, but only when a transaction is open.
 */
#include "shell/numbering.h"

#include "shell/database.h"

namespace Numbering {

namespace {
// lockName names what is numbered; every desk takes the same lock for the same sequence.
Result<qint64> nextAfterMax(Database& db, const QString& lockName, const QString& maxSql)
{
    // Outside a transaction no lock is taken, so the value is only a preview that another desk may
    // also see.
    if (db.inTransaction()) {
        Status locked = db.lockForNumbering(lockName);
        if (!locked)
            return locked;
    }
    auto v = db.scalar(maxSql);
    if (!v)
        return v.status();
    // An empty table gives a null max and so the number 1; a max of 41 gives 42.
    return (v->isNull() ? 0 : v->toLongLong()) + 1;
}
}  // namespace

Result<qint64> AllocateSerial(Database& db)
{
    auto rows = db.query(QStringLiteral("UPDATE ts_s SET tserial = COALESCE(tserial, 0) + 1 RETURNING tserial"));
    if (!rows)
        return rows.status();
    // The counter needs exactly one settings row; none or several fail the call instead of
    // returning a value.
    if (rows->empty())
        return Status::failure(QStringLiteral("جدول تنظيمات سيستم (ts_s) خالي است"));
    if (rows->size() > 1)
        return Status::failure(QStringLiteral("جدول تنظيمات سيستم (ts_s) بيش از يك سطر دارد"));
    return rows->first().toLongLong();
}

Result<qint64> ComputeNextRadif(Database& db)
{
    return nextAfterMax(db, QStringLiteral("eventsradio.radif"),
                        QStringLiteral("SELECT max(radif) FROM eventsradio"));
}

Result<qint64> ComputeNextSonoRadif(Database& db)
{
    return nextAfterMax(db, QStringLiteral("eventssono.radif"),
                        QStringLiteral("SELECT max(radif) FROM eventssono WHERE tservice = 2"));
}

Result<qint64> ComputeNextNormalCode(Database& db)
{
    return nextAfterMax(db, QStringLiteral("pasokh_n.code"), QStringLiteral("SELECT max(code) FROM pasokh_n"));
}

Result<qint64> ComputeNextNormalCode2(Database& db)
{
    return nextAfterMax(db, QStringLiteral("pasokh_n2.code"), QStringLiteral("SELECT max(code) FROM pasokh_n2"));
}

}  // namespace Numbering
