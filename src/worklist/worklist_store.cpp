/*
 * Answers a device's worklist query from the radiology and sonography tables. find() first narrows
 * the served window of days by the query's dates and keeps the groups whose configured device
 * matches the query's modality and station AE title. It then builds one WHERE fragment with its
 * bound values that both tables share: the admission dates, unanswered lines, the file number, and
 * the patient's existence or name. Each table is queried in its own pass with its group conditions
 * and accession key, and the rows become sorted WorklistItems. likePattern() and wildcardMatch()
 * carry DICOM wildcards into SQL and into memory, and admissionDate() turns stored two-digit
 * Shamsi years back into Gregorian dates.
 */
#include "worklist/worklist_store.h"

#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/shamsi_date.h"

#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace {

// The longest window a service may serve: a year of days, one bound date each.
constexpr int kMaxDays = 366;

// Either DICOM wildcard makes a key a pattern, so it is sent through LIKE rather than compared for
// equality.
bool hasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

// A key that matches everything: empty, or only asterisks.
bool universal(const QString& key)
{
    // Outer spaces are ignored, so "  * " counts as universal just as an empty key does.
    const QString t = key.trimmed();
    return t.isEmpty() || std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'*'; });
}

// A character beyond ASCII is enough; find() uses this to decide whether a name pattern must be
// matched in SQL even when the items are Latin.
bool nonLatin(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; });
}

// The service's name, the patient and the doctor are read by code, each once, so a code listed
// twice never repeats a line.
const QString kColumns = QStringLiteral(
    "e.row, e.rid, e.radif, e.service, e.tservice, e.r_s_m, e.sdate, e.stime, e.sen, e.sex, e.pezeshk, "
    "(SELECT MAX(s.name) FROM services s WHERE s.code = e.service) AS service_name, "
    "(SELECT MAX(b.family) FROM register r JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = e.rid) AS patient_family, "
    "(SELECT MAX(b.name) FROM register r JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = e.rid) AS patient_name, "
    "(SELECT MAX(d.family) FROM rs_doctors d WHERE d.code = e.code_pezeshk) AS doctor_family, "
    "(SELECT MAX(d.name_khali) FROM rs_doctors d WHERE d.code = e.code_pezeshk) AS doctor_name");

// The lines of each group in the radiology table (alias e); the sonography table holds only
// sonography.
QString radiologyTableGroup(WorklistGroup group)
{
    // A null admission flag r_s_m reads as 0. Mammography takes lines admitted as mammography
    // unless their service group is 2, and also plain admissions whose service group is 0. A plain
    // admission whose service group is 2 matches none of the three conditions.
    switch (group) {
    case WorklistGroup::Radiology:
        return QStringLiteral("(COALESCE(e.r_s_m, 0) = 0 AND e.tservice = 1)");
    case WorklistGroup::Mammography:
        return QStringLiteral("((COALESCE(e.r_s_m, 0) = 1 AND COALESCE(e.tservice, -1) <> 2) "
                              "OR (COALESCE(e.r_s_m, 0) = 0 AND e.tservice = 0))");
    case WorklistGroup::Sonography:
        return QStringLiteral("(COALESCE(e.r_s_m, 0) = 1 AND e.tservice = 2)");
    }
    // Reached only for a value outside the enumeration; a condition that is never true keeps such
    // a group from matching any line.
    return QStringLiteral("1 = 0");
}

// The accession letter as an SQL expression, mirroring accessionNumber(): a constant S for the
// sonography table, otherwise M or R by the admission flag, so a wildcard accession can be matched
// against letter plus prescription.
QString groupLetterSql(bool sono)
{
    return sono ? QStringLiteral("'S'") : QStringLiteral("(CASE WHEN COALESCE(e.r_s_m, 0) = 1 THEN 'M' ELSE 'R' END)");
}

// The Gregorian date of a stored admission date. A two-digit year takes today's century, or
// the one before when that would put the admission after today (99/12/29 seen on 1400/01/01).
QDate admissionDate(const QString& stored, const QDate& today)
{
    QString todayFull;
    MiladiToShamsi(today, u'/', &todayFull);
    const int century = ShamsiCentury(todayFull);
    // Today's century is tried first, then the one before, and the first valid date not after
    // today is kept.
    for (int c : {century, century - 1}) {
        const QStringList parts = NormalizeShamsi(stored.trimmed(), u'/', c).split(u'/');
        // A stored text that does not split into three parts gives no date at once, without trying
        // the other century.
        if (parts.size() != 3)
            return {};
        const QDate d = toMiladi({parts[0].toInt(), parts[1].toInt(), parts[2].toInt()});
        if (d.isValid() && d <= today)
            return d;
    }
    // Invalid in both centuries, or after today in both: the item is left with an invalid
    // scheduled date.
    return {};
}

}  // namespace

QString WorklistStore::likePattern(const QString& dicomPattern)
{
    QString out;
    // The pattern is normalized and lowercased before translation, so it must be compared against
    // a column put through the same normalization and LOWER, as find() does; e.g. "Ali_*" becomes
    // "ali\_%".
    for (QChar c : normalizePersian(dicomPattern.trimmed()).toLower()) {
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else {
            // Literal backslash, percent and underscore are escaped, so under ESCAPE '\' each
            // matches only itself.
            if (c == u'\\' || c == u'%' || c == u'_')
                out += u'\\';
            out += c;
        }
    }
    return out;
}

bool WorklistStore::wildcardMatch(const QString& pattern, const QString& text)
{
    QString expression;
    // Each literal character is escaped on its own, so in "CT.1" the dot matches only a dot;
    // unlike likePattern(), no Persian normalization is done.
    for (QChar c : pattern.trimmed()) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored, so the pattern must cover the whole text; DotMatchesEverything lets * run across
    // line breaks as well.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

QString WorklistStore::accessionNumber(bool sonographyTable, bool mammographyAdmission, qint64 prescription)
{
    // The mammography flag counts only outside the sonography table; e.g. (true, true, 20) gives
    // "S20" and (false, true, 10) gives "M10".
    const QChar letter = sonographyTable ? u'S' : mammographyAdmission ? u'M' : u'R';
    return letter + QString::number(prescription);
}

Result<std::vector<WorklistItem>> WorklistStore::find(const WorklistFilter& filter, const QDate& today)
{
    std::vector<WorklistItem> items;

    // The days asked for within the days served.
    const int days = std::clamp(options_.days, 1, kMaxDays);
    // The setting is clamped to 1..366 days, so zero or a negative value still serves today alone;
    // e.g. 3 days with today 10 March gives 8 to 10 March before the query's dates narrow it.
    QDate first = today.addDays(-(days - 1));
    QDate last = today;
    // The query's dates can only narrow the window, never widen it.
    if (filter.from && *filter.from > first)
        first = *filter.from;
    if (filter.to && *filter.to < last)
        last = *filter.to;
    // An invalid today, or a query range entirely outside the window, gives an empty list rather
    // than an error.
    if (!today.isValid() || first > last)
        return items;

    // The groups whose device the query names.
    std::vector<WorklistGroup> groups;
    // A group is kept when its device's modality equals the query's (ignoring case and outer
    // spaces) and its station AE title matches the query's pattern; a universal key skips that
    // test.
    for (WorklistGroup g : {WorklistGroup::Radiology, WorklistGroup::Mammography, WorklistGroup::Sonography}) {
        const GroupDevice& device = options_.device(g);
        if (!universal(filter.modality)
            && filter.modality.trimmed().compare(device.modality.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (!universal(filter.stationAeTitle)
            && !wildcardMatch(filter.stationAeTitle, device.stationAeTitle.trimmed()))
            continue;
        groups.push_back(g);
    }
    // No device is named by the query, so no table is read.
    if (groups.empty())
        return items;

    // Keys every table shares. Stored admission dates are yy/mm/dd; a four-digit year is read too.
    QString common;
    QVariantList commonValues;
    QStringList dates;
    // Each day binds two values, the short form MiladiToShamsi returns and the full form it writes
    // out, so a 3-day window gives six placeholders.
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        QString full;
        const QString shortForm = MiladiToShamsi(d, u'/', &full);
        dates << QStringLiteral("?") << QStringLiteral("?");
        commonValues << shortForm << full;
    }
    common += QStringLiteral(" AND e.sdate IN (%1)").arg(dates.join(u','));
    // Only lines whose answer text is null or blank are listed.
    common += QStringLiteral(" AND (e.pasokh IS NULL OR TRIM(e.pasokh) = '')");

    // A patient ID with wildcards is matched as text against the file number. A plain one must
    // parse as a number and is compared exactly.
    if (!universal(filter.patientId)) {
        const QString id = normalizePersian(filter.patientId.trimmed());
        if (hasWildcard(id)) {
            common += QStringLiteral(" AND CAST(e.rid AS VARCHAR(20)) LIKE ? ESCAPE '\\'");
            commonValues << likePattern(id);
        } else if (auto number = typedNumber(id)) {
            common += QStringLiteral(" AND e.rid = ?");
            commonValues << *number;
        } else {
            return items;  // no file number looks like that
        }
    }

    // The patient must still have a file; the name is matched on it when asked for.
    const QString familyAndName = QStringLiteral("LOWER(%1 || '^' || %2)")
                                      .arg(normalizedSqlColumn(QStringLiteral("COALESCE(b.family, '')")),
                                           normalizedSqlColumn(QStringLiteral("COALESCE(b.name, '')")));
    // The name goes to SQL unless the items are Latin and the pattern is all ASCII. Without a name
    // key the EXISTS still drops lines whose file has no patient row.
    const bool nameInSql = !universal(filter.patientName) && (!options_.latin || nonLatin(filter.patientName));
    if (nameInSql) {
        common += QStringLiteral(" AND EXISTS (SELECT 1 FROM register r JOIN bimar b ON b.pid_s = r.pid "
                                 "WHERE r.rid = e.rid AND %1 LIKE ? ESCAPE '\\')")
                      .arg(familyAndName);
        commonValues << likePattern(filter.patientName);
    } else {
        common += QStringLiteral(" AND EXISTS (SELECT 1 FROM register r JOIN bimar b ON b.pid_s = r.pid "
                                 "WHERE r.rid = e.rid)");
    }

    // A letter R, M or S in either case, optional leading zeros, then at most 15 digits; e.g.
    // "m0042" names prescription 42 admitted as mammography.
    static const QRegularExpression exactAccession(QStringLiteral("^([RMSrms])0*(\\d{1,15})$"));
    const QString accession = filter.accessionNumber.trimmed();

    // The radiology table is read first, then the sonography table. Each pass copies the shared
    // fragment and values, so an accession key added in one pass never reaches the other.
    for (const bool sono : {false, true}) {
        QStringList groupConditions;
        // In the sonography pass every line is sonography, so that pass runs only when Sonography
        // was kept; the radiology pass adds the condition of each kept group.
        for (WorklistGroup g : groups) {
            if (sono && g == WorklistGroup::Sonography)
                groupConditions << QStringLiteral("1 = 1");
            else if (!sono)
                groupConditions << radiologyTableGroup(g);
        }
        if (groupConditions.isEmpty())
            continue;
        QString where = QStringLiteral("(%1)").arg(groupConditions.join(QStringLiteral(" OR "))) + common;
        QVariantList values = commonValues;
        if (!universal(accession)) {
            // The pattern is matched against the lowercased letter and prescription number
            // together, the same way accessionNumber() builds them.
            if (hasWildcard(accession)) {
                where += QStringLiteral(" AND LOWER(%1 || CAST(e.radif AS VARCHAR(20))) LIKE ? ESCAPE '\\'")
                             .arg(groupLetterSql(sono));
                values << likePattern(accession);
            } else if (const auto m = exactAccession.match(accession); m.hasMatch()) {
                // The letter picks the pass: S only in the sonography pass, R or M only in the
                // radiology pass, where it also requires the matching admission flag; e.g. "S20"
                // skips the radiology pass.
                const QChar letter = m.captured(1).at(0).toUpper();
                if ((letter == u'S') != sono)
                    continue;
                if (!sono)
                    where += letter == u'M' ? QStringLiteral(" AND COALESCE(e.r_s_m, 0) = 1")
                                            : QStringLiteral(" AND COALESCE(e.r_s_m, 0) = 0");
                where += QStringLiteral(" AND e.radif = ?");
                values << m.captured(2).toLongLong();
            } else {
                // A key without wildcards and not of that shape matches nothing in either pass.
                continue;  // not an accession number of ours
            }
        }
        const QString table = sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
        auto rows = db_.query(QStringLiteral("SELECT %1 FROM %2 e WHERE %3").arg(kColumns, table, where), values);
        // A failed query returns its status at once, dropping any items already gathered in the
        // radiology pass.
        if (!rows)
            return rows.status();
        for (const Row r : *rows) {
            WorklistItem item;
            const bool mammographyAdmission = r["r_s_m"].toInt() == 1;
            const int serviceGroup = r["tservice"].isNull() ? -1 : r["tservice"].toInt();
            // The sonography table always gives Sonography. In the radiology table, a mammography
            // admission with service group 2 is Sonography too; otherwise the flag or service
            // group 0 gives Mammography, and anything else is Radiology.
            item.group = sono || (mammographyAdmission && serviceGroup == 2) ? WorklistGroup::Sonography
                         : mammographyAdmission || serviceGroup == 0      ? WorklistGroup::Mammography
                                                                           : WorklistGroup::Radiology;
            item.row = r["row"].toLongLong();
            item.file = r["rid"].toLongLong();
            item.prescription = r["radif"].toLongLong();
            item.service = r["service"].toLongLong();
            item.family = r.text("patient_family").trimmed();
            item.name = r.text("patient_name").trimmed();
            // Only ages 1 to 199 are kept; any other stored value leaves the age unset.
            if (const int age = r["sen"].toInt(); age > 0 && age < 200)
                item.age = age;
            const int sex = r["sex"].toInt();
            // 1 is male and 2 is female; any other code leaves the sex empty.
            item.sex = sex == 1 ? QStringLiteral("M") : sex == 2 ? QStringLiteral("F") : QString();
            item.accessionNumber = accessionNumber(sono, mammographyAdmission, item.prescription);
            // Lines of one prescription share an accession number, so the row number makes each
            // step distinct; e.g. "R10.5".
            item.stepId = item.accessionNumber + u'.' + QString::number(item.row);
            item.serviceName = r.text("service_name").trimmed();
            item.scheduledDate = admissionDate(r.text("sdate"), today);
            static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})"));
            // "9:30" becomes "093000". Hours over 23, minutes over 59, or text that does not start
            // with H:MM leave the time empty.
            if (const auto t = clock.match(r.text("stime")); t.hasMatch() && t.captured(1).toInt() < 24
                                                              && t.captured(2).toInt() < 60)
                item.scheduledTime = t.captured(1).rightJustified(2, u'0') + t.captured(2) + QStringLiteral("00");
            const GroupDevice& device = options_.device(item.group);
            item.modality = device.modality;
            item.stationAeTitle = device.stationAeTitle;
            item.referringFamily = r.text("doctor_family").trimmed();
            item.referringName = r.text("doctor_name").trimmed();
            // With no doctor row found, the free-text doctor stored on the line is used as the
            // family name.
            if (item.referringFamily.isEmpty() && item.referringName.isEmpty())
                item.referringFamily = r.text("pezeshk").trimmed();
            items.push_back(std::move(item));
        }
    }
    // A stable sort on date, time, accession and row, so rows with equal keys keep the order the
    // two passes read them in.
    std::stable_sort(items.begin(), items.end(), [](const WorklistItem& a, const WorklistItem& b) {
        return std::tie(a.scheduledDate, a.scheduledTime, a.accessionNumber, a.row)
               < std::tie(b.scheduledDate, b.scheduledTime, b.accessionNumber, b.row);
    });
    return items;
}
