/*
 * Asks the database for its current local time as ISO text, in each engine's own SQL, and parses
 * it; a query error is passed on, and unparsable text fails with that text appended.
 */
#include "shell/server_clock.h"

#include "shell/database.h"

Result<QDateTime> ServerClock::read(Database& db)
{
    const QString sql = db.isPostgres()
        ? QStringLiteral("SELECT to_char(localtimestamp, 'YYYY-MM-DD\"T\"HH24:MI:SS')")
        : QStringLiteral("SELECT strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime')");
    auto v = db.scalar(sql);
    if (!v)
        return v.status();
    const QDateTime t = QDateTime::fromString(v->toString(), Qt::ISODate);
    if (!t.isValid())
        return Status::failure(QStringLiteral("ساعت سرور خوانده نشد: ") + v->toString());
    return t;
}
