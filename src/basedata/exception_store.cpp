/*
 * Reads and writes insurer-specific exceptions to service tariffs in raftar, and supplies the
 * services and insurers lists that the exceptions form picks from. Both narrowed lists go through
 * LookupQuery with a request built by narrowed() from the user's narrowing, while allInsurers
 * reads organs_m directly. find reads one pair's row. save first parses all five typed boxes
 * through the kBoxes table, stopping at the first bad one. Only then does it write, inside a
 * transaction that updates the pair's row or inserts it when the update changed nothing.
 */
#include "basedata/exception_store.h"

#include "shell/database.h"
#include "shell/lookup_query.h"
#include "shell/persian_text.h"

namespace {

// A null column becomes an empty optional rather than 0, so a service with no value set stays
// distinct from one whose value is 0.
std::optional<qint64> optionalNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// The narrowing as a pick-list request, so typed text is matched the way every list matches it:
// bound, escaped, with Persian and Arabic letters and digits read alike.
LookupRequest narrowed(const QString& table, const ListNarrowing& narrowing, const QStringList& shown)
{
    LookupRequest r;
    r.table = table;
    // Only rows whose active column is 1 are listed; allInsurers is the one path here that skips
    // this filter.
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    r.match = LookupRequest::Match::StartsWith;
    // Any By other than Code picks the name column; for Nothing, typedText then hands LookupQuery
    // an empty string.
    r.narrowColumn = narrowing.by == ListNarrowing::By::Code ? QStringLiteral("code") : QStringLiteral("name");
    r.orderBy = {QStringLiteral("code")};
    // Extra columns carried on each row beyond code and name: services passes tarefeh, mazad and
    // tcode here and reads them back from the rows, while insurers passes none.
    r.carried = shown;
    return r;
}

QString typedText(const ListNarrowing& narrowing)
{
    // Text left in a narrowing whose by is Nothing is dropped, so it never reaches the query.
    return narrowing.by == ListNarrowing::By::Nothing ? QString() : narrowing.text;
}

std::vector<ExceptionInsurer> insurersFrom(const Rows& rows)
{
    std::vector<ExceptionInsurer> out;
    for (int r = 0; r < rows.size(); ++r)
        out.push_back({rows.value(r, QStringLiteral("code")).toLongLong(), rows.value(r, QStringLiteral("name")).toString()});
    return out;
}

// One of the five boxes: empty is 0, anything else must be a number.
struct Box {
    // Member pointer into ExceptionDraft, read as draft.*box.text in save; control names the field
    // a refusal points at, and whole picks integer rather than decimal parsing.
    QString ExceptionDraft::*text;
    const char* control;
    bool whole;
};

// Order matters: save appends the parsed values in this order, which must match the column order
// of both its UPDATE and its INSERT (tarefeh, tafavot, darsad, bimar, sazman); only darsad is
// decimal.
const Box kBoxes[] = {
    {&ExceptionDraft::tarefeh, "Edit1", true}, {&ExceptionDraft::tafavot, "Edit2", true},
    {&ExceptionDraft::darsad, "Edit3", false}, {&ExceptionDraft::bimar, "Edit4", true},
    {&ExceptionDraft::sazman, "Edit5", true},
};

std::optional<QVariant> readBox(const QString& typed, bool whole)
{
    // The text is normalised before parsing, and the Persian decimal separator is then turned into
    // a point, so "12٫5" typed in darsad reads as 12.5.
    QString text = normalizePersian(typed).trimmed();
    text.replace(QChar(0x066B), QLatin1Char('.'));
    // An empty or all-space box yields 0 of the box's kind, qint64 for a whole box and double
    // otherwise.
    if (text.isEmpty())
        return whole ? QVariant(qint64(0)) : QVariant(0.0);
    bool ok = false;
    if (whole) {
        const qint64 v = text.toLongLong(&ok);
        // In a whole box a decimal such as "1.5" fails toLongLong and is refused rather than
        // truncated.
        return ok ? std::optional<QVariant>(v) : std::nullopt;
    }
    const double v = text.toDouble(&ok);
    return ok ? std::optional<QVariant>(v) : std::nullopt;
}

}  // namespace

Result<std::vector<ExceptionService>> ExceptionStore::services(const ListNarrowing& narrowing)
{
    LookupQuery query(db_);
    auto rows = query.list(narrowed(QStringLiteral("services"), narrowing,
                                    {QStringLiteral("tarefeh"), QStringLiteral("mazad"), QStringLiteral("tcode")}),
                           typedText(narrowing));
    if (!rows)
        return rows.status();
    std::vector<ExceptionService> out;
    // tarefeh and mazad keep null as empty through optionalNumber, while a null code or tcode
    // becomes 0 through toLongLong.
    for (int r = 0; r < rows->size(); ++r) {
        ExceptionService s;
        s.code = rows->value(r, QStringLiteral("code")).toLongLong();
        s.name = rows->value(r, QStringLiteral("name")).toString();
        s.tcode = rows->value(r, QStringLiteral("tcode")).toLongLong();
        s.tarefeh = optionalNumber(rows->value(r, QStringLiteral("tarefeh")));
        s.mazad = optionalNumber(rows->value(r, QStringLiteral("mazad")));
        out.push_back(s);
    }
    return out;
}

Result<std::vector<ExceptionInsurer>> ExceptionStore::allInsurers()
{
    // Unlike insurers(), there is no active filter and no LookupQuery here: every organs_m row is
    // returned, ordered by code.
    auto rows = db_.query(QStringLiteral("SELECT code, name FROM organs_m ORDER BY code"));
    if (!rows)
        return rows.status();
    return insurersFrom(*rows);
}

Result<std::vector<ExceptionInsurer>> ExceptionStore::insurers(const ListNarrowing& narrowing)
{
    LookupQuery query(db_);
    auto rows = query.list(narrowed(QStringLiteral("organs_m"), narrowing, {}), typedText(narrowing));
    if (!rows)
        return rows.status();
    return insurersFrom(*rows);
}

Result<std::optional<ServiceException>> ExceptionStore::find(qint64 insurer, qint64 service)
{
    auto rows = db_.query(QStringLiteral("SELECT tarefeh, tafavot, darsad, bimar, sazman FROM raftar "
                                         "WHERE sercode = ? AND bimehcode = ?"),
                          {service, insurer});
    if (!rows)
        return rows.status();
    // A pair with no row is a success carrying an empty optional, which is distinct from a query
    // failure.
    if (rows->empty())
        return std::optional<ServiceException>();
    ServiceException e;
    e.insurer = insurer;
    e.service = service;
    // Only the first row is read; the header keeps at most one row per pair.
    e.tarefeh = rows->value(0, QStringLiteral("tarefeh")).toLongLong();
    e.tafavot = rows->value(0, QStringLiteral("tafavot")).toLongLong();
    e.darsad = rows->value(0, QStringLiteral("darsad")).toDouble();
    e.bimar = rows->value(0, QStringLiteral("bimar")).toLongLong();
    e.sazman = rows->value(0, QStringLiteral("sazman")).toLongLong();
    return std::optional<ServiceException>(e);
}

Status ExceptionStore::save(qint64 insurer, qint64 service, const ExceptionDraft& draft)
{
    QVariantList values;
    for (const Box& box : kBoxes) {
        const auto v = readBox(draft.*box.text, box.whole);
        // The first box that fails ends save with the whole-number or number message and the box's
        // control name, before the transaction opens, so nothing is written.
        if (!v)
            return Status::failure(box.whole ? QStringLiteral("مقدار وارد شده بايد عدد صحيح باشد")
                                             : QStringLiteral("مقدار وارد شده بايد عدد باشد"),
                                   QString::fromLatin1(box.control));
        values << *v;
    }
    // values: tarefeh, tafavot, darsad, bimar, sazman
    return db_.transaction([&](Database& db) -> Status {
        // Two desks saving the same pair at once must not both insert it.
        Status locked = db.lockForNumbering(QStringLiteral("raftar.pair"));
        if (!locked)
            return locked;
        // Parameters follow the UPDATE's placeholders: the five values, then sercode (service),
        // then bimehcode (insurer). Every write also resets bimparda to 0.
        QVariantList bound = values;
        bound << service << insurer;
        auto changed = db.exec(QStringLiteral("UPDATE raftar SET tarefeh = ?, tafavot = ?, darsad = ?, bimar = ?, "
                                              "sazman = ?, bimparda = 0 WHERE sercode = ? AND bimehcode = ?"),
                               bound);
        if (!changed)
            return changed.status();
        // A changed count above zero means the pair's row existed. Zero falls through to the
        // insert, still under the same lock.
        if (*changed > 0)
            return Status::success();
        // The INSERT lists bimehcode before sercode, so insurer leads here, unlike the UPDATE's
        // binding.
        QVariantList inserted{insurer, service};
        inserted << values;
        auto added = db.exec(QStringLiteral("INSERT INTO raftar (bimehcode, sercode, tarefeh, tafavot, darsad, bimar, "
                                            "sazman, bimparda) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                             inserted);
        return added ? Status::success() : added.status();
    });
}
