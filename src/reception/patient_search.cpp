#include "reception/patient_search.h"

#include "database/search_index.h"
#include "reception/line_tables.h"
#include "reception/reception_lookups.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/shamsi_date.h"

namespace {

// The columns of the list; the insurer's name is read by code so that a file is listed once.
const QString kSelect = QStringLiteral(
    "SELECT register.rid, bimar.family, bimar.name, register.ins_no, "
    "(SELECT MIN(organs_m.name) FROM organs_m WHERE organs_m.code = register.ins_code) AS name_bimeh, "
    "register.from_date, register.bimar_kind "
    "FROM bimar JOIN register ON bimar.pid_s = register.pid");

// Typed text in the form the names are searched in.
QString searchedText(const QString& typed) { return normalizePersian(typed).toLower(); }

// Typed text as a LIKE pattern that finds it anywhere, literally (ESCAPE '\').
QString containsPattern(const QString& typed)
{
    QString out;
    for (QChar c : searchedText(typed)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return QLatin1Char('%') + out + QLatin1Char('%');
}

// On a server the trigram indexes on this same expression serve the condition.
QString likeCondition(const QString& column)
{
    return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(search_index::searchedForm(column));
}

Result<std::vector<FoundPatient>> found(const Result<Rows>& rows)
{
    if (!rows)
        return rows.status();
    std::vector<FoundPatient> files;
    for (const Row r : *rows) {
        FoundPatient p;
        p.file = r["rid"].toLongLong();
        p.family = r.text("family");
        p.name = r.text("name");
        p.insuranceNumber = r.text("ins_no");
        p.insurerName = r.text("name_bimeh");
        p.openedOn = r.text("from_date");
        if (!r.isNull("bimar_kind"))
            p.patientKind = r["bimar_kind"].toInt();
        files.push_back(std::move(p));
    }
    return files;
}

}  // namespace

QStringList PatientSearch::cells(const FoundPatient& p)
{
    return {QString::number(p.file), p.family,     p.name,
            p.insuranceNumber,       p.insurerName, p.openedOn,
            p.patientKind ? QString::number(*p.patientKind) : QString()};
}

QStringList PatientSearch::captions()
{
    return {QStringLiteral("شماره پرونده"), QStringLiteral("نام خانوادگي"), QStringLiteral("نام"),
            QStringLiteral("شماره دفترچه"), QStringLiteral("نام بيمه"), QStringLiteral("تاريخ"),
            QStringLiteral("وضعيت پذيرش")};
}

Result<std::vector<FoundPatient>> PatientSearch::byName(const ByName& request)
{
    QStringList where{QStringLiteral("register.bimar_kind = 1")};
    QVariantList values;
    // On the embedded engine the trigram table picks the patients whose names hold each part
    // long enough for it; the LIKE conditions then decide, as they do alone for shorter parts.
    QStringList phrases;
    const struct {
        QString typed;
        const char* column;
    } parts[] = {{request.family.trimmed(), "family"}, {request.name.trimmed(), "name"}};
    for (const auto& part : parts) {
        if (part.typed.isEmpty())
            continue;
        where << likeCondition(QStringLiteral("bimar.") + QLatin1String(part.column));
        values << containsPattern(part.typed);
        const QString searched = searchedText(part.typed);
        if (searched.toUcs4().size() >= search_index::kShortestPart)
            phrases << search_index::matchQuery(QLatin1String(part.column), searched);
    }
    if (!phrases.isEmpty() && !db_.isPostgres()) {
        // A database not upgraded yet has no index: it is searched row by row.
        auto indexed = search_index::present(db_);
        if (!indexed)
            return indexed.status();
        if (!*indexed)
            phrases.clear();
    }
    if (!phrases.isEmpty() && !db_.isPostgres()) {
        where << QStringLiteral("bimar.pid_s IN (SELECT rowid FROM bimar_search WHERE bimar_search MATCH ?)");
        values << phrases.join(QStringLiteral(" AND "));
    }
    const QString lines = LineTables::linesTable(request.group);
    const struct {
        QString date;
        const char* op;
    } limits[] = {{FillMaskDate(request.fromDate), ">="}, {FillMaskDate(request.toDate), "<="}};
    for (const auto& limit : limits) {
        if (limit.date.isEmpty())
            continue;
        where << QStringLiteral("(register.rid IN (SELECT rid FROM %1 WHERE sdate %2 ?) OR register.from_date %2 ?)")
                     .arg(lines, QLatin1String(limit.op));
        values << limit.date << limit.date;
    }
    static const QStringList orders{
        QStringLiteral("bimar.family, bimar.name"), QStringLiteral("bimar.name"), QStringLiteral("register.rid"),
        QStringLiteral("register.ins_no"),          QStringLiteral("register.ins_code"),
        QStringLiteral("register.from_date")};
    const QString order = orders.value(request.sortIndex, orders.first());
    return found(db_.query(kSelect + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
                               QStringLiteral(" ORDER BY ") + order + QStringLiteral(", register.rid"),
                           values));
}

Result<std::vector<FoundPatient>> PatientSearch::byInsuranceNumber(const QString& insurerCode, const QString& number,
                                                                   bool tamin)
{
    const auto insurer = reception_lookup::codeNumber(insurerCode);
    const QString typed = normalizePersian(number).trimmed();
    if (!insurer || typed.isEmpty())
        return std::vector<FoundPatient>{};
    const QString stored = normalizedSqlColumn(QStringLiteral("register.insnotamin"));
    auto whole = db_.query(kSelect + QStringLiteral(" WHERE %1 = ? AND register.ins_code = ? ORDER BY register.rid").arg(stored),
                           {typed, *insurer});
    if (!whole || !whole->empty() || !tamin)
        return found(whole);
    // The national code is the first ten characters of a social-security number.
    return found(db_.query(
        kSelect + QStringLiteral(" WHERE substr(%1, 1, 10) = ? AND register.ins_code = ? ORDER BY register.rid").arg(stored),
        {typed, *insurer}));
}
