/*
 * Resolves what a code typed in a reception field names, and builds the lists the fields open.
 * Every single-code look-up first turns the text into a number, so text that is not a number finds
 * nothing without touching the database. Each query groups by code, so a duplicated code yields
 * one row. The group rules decide whether executors and reporters come from g_aks2 or g_aks. Both
 * the look-ups and the lists apply these rules, though the lists filter g_aks by t_or_d
 * differently from the look-ups.
 */
#include "reception/reception_lookups.h"

#include "database/schema_catalogue.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/persian_text.h"

using reception::ServiceGroup;

namespace reception_lookup {

namespace {

// Only a stored 0 turns a flag off; null and any other value count as on.
bool flagOn(const QVariant& v) { return v.isNull() || v.toInt() != 0; }

// The service groups (services.tcode) a group's line may take.
QVariantList serviceKinds(ServiceGroup group)
{
    // Mammography and Other fall out of the switch and admit all three service kinds.
    switch (group) {
    case ServiceGroup::Radiology:
        return {0, 1};
    case ServiceGroup::Sonography:
        return {2};
    case ServiceGroup::Mammography:
    case ServiceGroup::Other:
        break;
    }
    return {0, 1, 2};
}

LookupRequest activeList(const char* table, const char* flag = "active")
{
    LookupRequest r;
    r.table = QLatin1String(table);
    // Each list starts by offering only rows whose flag column equals 1.
    r.baseFilter = {{QLatin1String(flag), {1}}};
    return r;
}

}  // namespace

bool executorIsSonography(ServiceGroup group, const QString& lineGroup)
{
    // The Sonography group always takes its executor from g_aks2. Its reporter does not, because
    // reporterIsSonography holds only under Mammography.
    return group == ServiceGroup::Sonography || reporterIsSonography(group, lineGroup);
}

bool reporterIsSonography(ServiceGroup group, const QString& lineGroup)
{
    // The line group is trimmed first, so " 2 " under Mammography counts as a sonography line.
    return group == ServiceGroup::Mammography && lineGroup.trimmed() == QLatin1String("2");
}

std::optional<qint64> codeNumber(const QString& text)
{
    return typedNumber(text);
}

Result<CodeName> ReceptionLookups::codeName(const char* table, const char* flag, const QString& code,
                                            const QString& extraCondition)
{
    const auto number = codeNumber(code);
    // An empty or non-numeric code returns a not-found CodeName; it is not an error.
    if (!number)
        return CodeName{};
    // Table, flag and condition are fixed by the callers; only the code comes from outside.
    // A code listed twice reads the same on both engines: the highest value of each column.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE code = ?")
                      .arg(code_values::highest({QStringLiteral("name"), QLatin1String(flag)}), QLatin1String(table));
    // The extra condition is joined with AND, so it narrows the code match rather than widening
    // it.
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    sql += QStringLiteral(" GROUP BY code");
    auto rows = db_.query(sql, {*number});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return CodeName{};
    const Row r = rows->row(0);
    return CodeName{true, flagOn(r[flag]), r.text("name")};
}

Result<CodeName> ReceptionLookups::group(const QString& code) { return codeName("tservices", "active", code); }
Result<CodeName> ReceptionLookups::insurer(const QString& code) { return codeName("organs_m", "active", code); }
Result<CodeName> ReceptionLookups::discountGiver(const QString& code) { return codeName("takhfif", "active", code); }
Result<CodeName> ReceptionLookups::ward(const QString& code) { return codeName("place", "active", code); }
Result<CodeName> ReceptionLookups::film(const QString& code) { return codeName("film", "activ", code); }

Result<CodeName> ReceptionLookups::executor(ServiceGroup group, const QString& lineGroup, const QString& code)
{
    if (executorIsSonography(group, lineGroup))
        return codeName("g_aks2", "activ", code);
    // Only radiology executors (t_or_d = 0) are accepted here. The reporter look-up below accepts
    // any g_aks row.
    return codeName("g_aks", "activ", code, QStringLiteral("t_or_d = 0"));
}

Result<CodeName> ReceptionLookups::reporter(ServiceGroup group, const QString& lineGroup, const QString& code)
{
    return codeName(reporterIsSonography(group, lineGroup) ? "g_aks2" : "g_aks", "activ", code);
}

Result<DoctorInfo> ReceptionLookups::doctorWhere(const QString& condition, const QVariant& value)
{
    // group is quoted through the schema catalogue so the column name is written safely for the
    // engine in use.
    const QString group = schema::SchemaCatalogue::quoteName(QStringLiteral("group"));
    auto rows = db_.query(QStringLiteral("SELECT code, %3, MAX(%1) AS doctor_group "
                                         "FROM rs_doctors WHERE %2 GROUP BY code ORDER BY code")
                              .arg(group, condition,
                                   code_values::highest({QStringLiteral("name"), QStringLiteral("nezam_p"),
                                                         QStringLiteral("takhasos"), QStringLiteral("num_noskhe"),
                                                         QStringLiteral("active")})),
                          {value});
    if (!rows)
        return rows.status();
    DoctorInfo d;
    if (rows->empty())
        return d;
    const Row r = rows->row(0);
    d.found = true;
    d.code = r.text("code");
    d.name = r.text("name");
    d.councilNumber = r.text("nezam_p");
    d.specialty = r.text("takhasos").trimmed();
    // A stored group of 2 becomes index 1, the dentist.
    d.groupIndex = r.isNull("doctor_group") ? -1 : r["doctor_group"].toInt() - 1;
    d.letterheads = r.isNull("num_noskhe") ? QStringLiteral("-1") : QString::number(r["num_noskhe"].toLongLong());
    d.active = flagOn(r["active"]);
    return d;
}

Result<DoctorInfo> ReceptionLookups::doctor(const QString& code)
{
    const auto number = codeNumber(code);
    if (!number)
        return DoctorInfo{};
    return doctorWhere(QStringLiteral("code = ?"), *number);
}

Result<DoctorInfo> ReceptionLookups::doctorByCouncilNumber(const QString& number)
{
    const QString typed = normalizePersian(number).trimmed();
    if (typed.isEmpty())
        return DoctorInfo{};
    // Both sides are trimmed and normalized, so a council number typed with Persian digits matches
    // one stored with ASCII digits.
    return doctorWhere(normalizedSqlColumn(QStringLiteral("TRIM(nezam_p)")) + QStringLiteral(" = ?"), typed);
}

Result<ServiceInfo> ReceptionLookups::service(ServiceGroup group, const QString& code)
{
    const auto number = codeNumber(code);
    if (!number)
        return ServiceInfo{};
    QStringList kinds;
    for (const QVariant& kind : serviceKinds(group))
        kinds << kind.toString();
    // The IN list is built from the fixed integers of serviceKinds, never from typed text.
    const QString groups = QLatin1Char('(') + kinds.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A code defined under several groups yields one row per tcode. Ordering by tcode makes the
    // lowest admitted group win: under Other, a code in groups 0 and 2 resolves to group 0.
    auto rows = db_.query(QStringLiteral("SELECT tcode, %2 FROM services "
                                         "WHERE tcode IN %1 AND code = ? GROUP BY tcode ORDER BY tcode")
                              .arg(groups, code_values::highest({QStringLiteral("name"), QStringLiteral("rvucode"),
                                                                 QStringLiteral("active")})),
                          {*number});
    if (!rows)
        return rows.status();
    ServiceInfo s;
    if (rows->empty())
        return s;
    const Row r = rows->row(0);
    s.found = true;
    s.name = r.text("name");
    s.lineGroup = r.isNull("tcode") ? QString() : QString::number(r["tcode"].toLongLong());
    s.rvuCode = r.isNull("rvucode") ? QStringLiteral("-1") : r["rvucode"].toString();
    s.active = flagOn(r["active"]);
    return s;
}

Result<QList<Film>> ReceptionLookups::defaultFilms(qint64 service)
{
    const QString row = schema::SchemaCatalogue::quoteName(QStringLiteral("row"));
    // The outer join keeps a film that has no row in the film table; it is then listed with the
    // two-blank name.
    auto rows = db_.query(QStringLiteral("SELECT r.film, f.name FROM r_service_film r "
                                         "LEFT OUTER JOIN film f ON r.film = f.code "
                                         "WHERE r.service = ? ORDER BY r.%1")
                              .arg(row),
                          {service});
    if (!rows)
        return rows.status();
    QList<Film> films;
    for (const Row r : *rows) {
        // A mapping row with no film is skipped rather than listed as film 0.
        if (r.isNull("film"))
            continue;
        films.append({r["film"].toLongLong(), r.isNull("name") ? QStringLiteral("  ") : r.text("name")});
    }
    return films;
}

LookupRequest ReceptionLookups::groupList() { return activeList("tservices"); }
LookupRequest ReceptionLookups::insurerList() { return activeList("organs_m"); }
LookupRequest ReceptionLookups::discountGiverList() { return activeList("takhfif"); }
LookupRequest ReceptionLookups::wardList() { return activeList("place"); }
LookupRequest ReceptionLookups::filmList() { return activeList("film", "activ"); }

LookupRequest ReceptionLookups::doctorList()
{
    // The carried columns let picking a doctor from the list fill the council number, specialty,
    // group and letterheads.
    LookupRequest r = activeList("rs_doctors");
    r.carried = {QStringLiteral("nezam_p"), QStringLiteral("takhasos"), QStringLiteral("group"),
                 QStringLiteral("num_noskhe")};
    return r;
}

LookupRequest ReceptionLookups::executorList(ServiceGroup group, const QString& lineGroup)
{
    LookupRequest r = activeList(executorIsSonography(group, lineGroup) ? "g_aks2" : "g_aks", "activ");
    // This adds the same t_or_d = 0 restriction that executor() applies when a code is typed.
    if (!executorIsSonography(group, lineGroup))
        r.baseFilter.append({QStringLiteral("t_or_d"), {0}});
    return r;
}

LookupRequest ReceptionLookups::reporterList(ServiceGroup group, const QString& lineGroup)
{
    LookupRequest r = activeList(reporterIsSonography(group, lineGroup) ? "g_aks2" : "g_aks", "activ");
    // The reporter list offers only g_aks rows with t_or_d = 1, although a typed reporter code is
    // accepted from any g_aks row.
    if (!reporterIsSonography(group, lineGroup))
        r.baseFilter.append({QStringLiteral("t_or_d"), {1}});
    return r;
}

LookupRequest ReceptionLookups::serviceList(ServiceGroup group)
{
    // Only active services are offered: an inactive one would be refused on leaving the field.
    LookupRequest r = activeList("services");
    // The service kinds are added to the active flag, so the group's kinds narrow the list
    // alongside it.
    r.baseFilter.append({QStringLiteral("tcode"), serviceKinds(group)});
    r.whileNarrowing = LookupRequest::WhileNarrowing::DropBaseFilter;
    return r;
}

}  // namespace reception_lookup
