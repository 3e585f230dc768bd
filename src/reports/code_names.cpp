/*
 * Maps each kind of people to its table, its activity column and any fixed condition, and uses
 * that one mapping both to read a person's name by code and to build the pick list's table and
 * filters. personName turns an absent code, or an inactive person, into a failure according to the
 * Inactive policy. peoplePick filters on the activity column being 1 when the table has one.
 */
#include "reports/code_names.h"

#include "reports/report_kit.h"

namespace reports {

namespace {

// One kind of people's source. extra is appended verbatim after the code condition, so it must
// begin with a space and a connective such as and.
struct Table {
    const char* table;
    const char* active;  // empty: every row is active
    const char* extra;   // a fixed condition of the people, or empty
};

// Cashiers, and any value the switch does not name, fall through to t_user with no activity column
// and no extra condition.
Table tableOf(People people)
{
    switch (people) {
    case People::RadiologyStaff:
        return {"g_aks", "activ", ""};
    case People::RadiologyDoctors:
        return {"g_aks", "activ", " and t_or_d = 1"};
    case People::SonographyStaff:
        return {"g_aks2", "activ", ""};
    case People::Referrers:
        return {"rs_doctors", "active", ""};
    case People::DiscountGivers:
        return {"takhfif", "active", ""};
    case People::Cashiers:
        break;
    }
    return {"t_user", "", ""};
}

}  // namespace

Result<QString> personName(Database& db, People people, qint64 code, Inactive inactive)
{
    const Table t = tableOf(people);
    // A table without an activity column selects the constant 1, so its people always read as
    // active; e.g. a cashier's row yields max(1) = 1.
    const QString active = *t.active ? QLatin1String(t.active) : QStringLiteral("1");
    // A code listed twice reads the same on both engines: the highest value of each column.
    auto rows = db.query(QStringLiteral("select max(name), max(%1) from %2 where code = ?%3 group by code")
                             .arg(active, QLatin1String(t.table), QLatin1String(t.extra)),
                         {code});
    if (!rows)
        return rows.status();
    // No row means an unknown code, whatever the Inactive policy.
    if (rows->empty())
        return Status::failure(text::unknownCode);
    // Any nonzero value counts as active; a null activity reads as 0, so inactive.
    const bool isActive = rows->data[0][1].toInt() != 0;
    if (!isActive && inactive == Inactive::Unknown)
        return Status::failure(text::unknownCode);
    // Inactive::Accepted falls through and returns the name of an inactive person.
    if (!isActive && inactive == Inactive::Refused)
        return Status::failure(people == People::Referrers
                                   ? QStringLiteral(".كد اين دكتر در حال حاضر قابل قبول نمي باشد")
                                   : text::inactiveStaff);
    return rows->data[0][0].toString().trimmed();
}

LookupRequest peoplePick(People people)
{
    const Table t = tableOf(people);
    LookupRequest r;
    r.table = QLatin1String(t.table);
    // Only tables with an activity column are filtered, so the cashier list offers every row.
    if (*t.active)
        r.baseFilter = {{QLatin1String(t.active), {1}}};
    // The doctors' fixed condition is added again as a filter, since this request does not read
    // Table::extra.
    if (people == People::RadiologyDoctors)
        r.baseFilter << LookupFilter{QStringLiteral("t_or_d"), {1}};
    return r;
}

}  // namespace reports
