/*
 * Reads and writes service groups and services, and looks up tariff-book rows for the services
 * form. Every typed box goes through readNumber, which both problems (to report input) and
 * writtenValues (to build the bound values) use, so a box one of them refuses is never stored by
 * the other. checkDraft turns the first problem, or a tariff-book code the version lacks, into a
 * refusal. add and update call checkDraft inside their transaction before they draw or change a
 * code. Only the surgical group has hand-typed codes and ICD codes, and its code changes take the
 * numbering lock.
 */
#include "basedata/service_store.h"

#include "shell/database.h"
#include "shell/persian_text.h"

namespace {

// A number box as typed: Persian digits count, blanks around are ignored. An empty box is
// `empty`; anything else that is not a whole number is nothing.
struct ReadNumber {
    // False only when the box holds text that is not a whole number; an empty box is ok, with
    // value set to the caller's `empty`.
    bool ok = true;
    std::optional<qint64> value;
};

// Example: "12.5" or "1,000" fails toLongLong and gives {false, nullopt}, while a box of blanks
// gives {true, empty}.
ReadNumber readNumber(const QString& typed, std::optional<qint64> empty)
{
    const QString text = normalizePersian(typed).trimmed();
    if (text.isEmpty())
        return {true, empty};
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return {false, std::nullopt};
    return {true, v};
}

// An absent number is bound as a null QVariant, so the column stores NULL instead of 0.
QVariant boundOptional(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// A NULL column reads as nothing rather than 0, so an unset tariff stays distinct from a zero one.
std::optional<qint64> optionalNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> optionalDouble(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The boxes that must hold numbers, with the caption the problem list names them by.
struct NumberBox {
    // Points at the draft member holding the box's text, which is read through draft.*text.
    QString ServiceDraft::*text;
    const char* caption;
    const char* control;
    // What an empty box stores: 0 for the tariff, percent and extra-amount boxes, and NULL for the
    // international code.
    std::optional<qint64> whenEmpty;
};

// Entry order sets the order in which writtenValues binds these boxes, so it must match tarefeh,
// pesc, num, mazad in kWrittenColumns.
const NumberBox kNumberBoxes[] = {
    {&ServiceDraft::tarefeh, "تعرفه", "tarefeh", 0},
    {&ServiceDraft::pesc, "درصد", "pesc", 0},
    {&ServiceDraft::num, "كد بين المللي", "num", std::nullopt},
    {&ServiceDraft::mazad, "مازاد", "mazad", 0},
};

// The problem text for a box that is not a number, with the box's caption put into it.
QString notANumber(const char* caption)
{
    return QStringLiteral(" ) %1 بايد عدد باشد").arg(QString::fromUtf8(caption));
}

QString trimmedName(const ServiceDraft& d) { return d.name.trimmed(); }

// The tariff-book code as it is stored: trimmed, ASCII digits, "0" for none.
QString storedRvuCode(const ServiceDraft& d)
{
    // A code of only blanks is stored as "0", like an empty one, and checkDraft then skips the
    // tariff-book look-up.
    const QString code = normalizePersian(d.rvuCode).trimmed();
    return code.isEmpty() ? QStringLiteral("0") : code;
}

// serviceFrom reads each of these columns by name, so their order here does not matter, but every
// name it reads must be listed.
const char kServiceColumns[] =
    "row, code, name, num, tarefeh, mazad, pesc, tcode, rvucode, active, sercode, type, internal, icd_code";

Service serviceFrom(const Rows& rows, int r)
{
    Service s;
    s.row = rows.value(r, QStringLiteral("row")).toLongLong();
    s.code = rows.value(r, QStringLiteral("code")).toLongLong();
    s.name = rows.value(r, QStringLiteral("name")).toString();
    s.num = optionalNumber(rows.value(r, QStringLiteral("num")));
    s.tarefeh = optionalNumber(rows.value(r, QStringLiteral("tarefeh")));
    s.mazad = optionalNumber(rows.value(r, QStringLiteral("mazad")));
    s.pesc = optionalNumber(rows.value(r, QStringLiteral("pesc")));
    s.tcode = rows.value(r, QStringLiteral("tcode")).toLongLong();
    s.rvuCode = rows.value(r, QStringLiteral("rvucode")).toString();
    // Flags count only when exactly 1; NULL or any other value reads as false.
    s.active = rows.value(r, QStringLiteral("active")).toInt() == 1;
    s.serCode = rows.value(r, QStringLiteral("sercode")).toInt();
    s.surgical = rows.value(r, QStringLiteral("type")).toInt() == 1;
    s.internal = rows.value(r, QStringLiteral("internal")).toInt() == 1;
    s.icdCode = optionalNumber(rows.value(r, QStringLiteral("icd_code")));
    return s;
}

}  // namespace

// Example: group 1 with the box ticked gives 0 and unticked gives 1; group 5 gives 2 whatever the
// box says.
int ServiceStore::serCodeFor(qint64 group, bool mammography)
{
    if (group == 1)
        return mammography ? 0 : 1;
    return 2;
}

QString ServiceStore::incompleteProblem() { return QStringLiteral(" ) اطلاعات بطور كامل وارد نشده است"); }
QString ServiceStore::duplicateNameProblem() { return QStringLiteral(" ) اطلاعات تكراري است"); }
QString ServiceStore::duplicateIcdProblem() { return QStringLiteral(" ) کد ICD تکراري است"); }
QString ServiceStore::duplicateCodeWarning() { return QStringLiteral("كد سرويس تكراري است! "); }
QString ServiceStore::unknownTariffCode() { return QStringLiteral("اين كد موجود نمي باشد."); }

Result<std::vector<ServiceGroup>> ServiceStore::groups()
{
    // Every group is returned, inactive ones included.
    auto rows = db_.query(QStringLiteral("SELECT code, name, active FROM tservices ORDER BY code"));
    if (!rows)
        return rows.status();
    std::vector<ServiceGroup> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back({rows->value(r, QStringLiteral("code")).toLongLong(), rows->value(r, QStringLiteral("name")).toString(),
                       rows->value(r, QStringLiteral("active")).toInt() == 1});
    return out;
}

Result<std::vector<Service>> ServiceStore::services(qint64 group)
{
    // Where old data repeats a code, ordering by row as well keeps those rows in a fixed order.
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM services WHERE tcode = ? ORDER BY code, row")
                              .arg(QLatin1String(kServiceColumns)),
                          {group});
    if (!rows)
        return rows.status();
    std::vector<Service> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back(serviceFrom(*rows, r));
    return out;
}

Result<std::optional<TariffItem>> ServiceStore::tariffItem(int rvuVersion, const QString& code)
{
    // A blank code returns nothing without a query, the same answer as a code the version lacks.
    const QString wanted = normalizePersian(code).trimmed();
    if (wanted.isEmpty())
        return std::optional<TariffItem>();
    auto rows = db_.query(QStringLiteral("SELECT rvu_code, rvu_title, prounit, techunit, is_star FROM tbl_rvu_total "
                                         "WHERE rvuverjen = ? AND rvu_code = ?"),
                          {rvuVersion, wanted});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<TariffItem>();
    TariffItem t;
    t.code = rows->value(0, QStringLiteral("rvu_code")).toString();
    t.title = rows->value(0, QStringLiteral("rvu_title")).toString();
    t.proUnit = optionalDouble(rows->value(0, QStringLiteral("prounit")));
    t.techUnit = optionalDouble(rows->value(0, QStringLiteral("techunit")));
    const QVariant star = rows->value(0, QStringLiteral("is_star"));
    // A NULL is_star leaves star unset instead of false.
    if (!star.isNull())
        t.star = star.toInt() == 1;
    return std::optional<TariffItem>(t);
}

// A database failure ends the check at once and drops any problems already found.
Result<QStringList> ServiceStore::problems(qint64 group, const ServiceDraft& draft, bool isNew)
{
    QStringList found;
    const QString name = trimmedName(draft);
    if (name.isEmpty())
        found << incompleteProblem();
    // Duplicate names are looked for only on a new service; an edit never reports a name clash.
    if (isNew && !name.isEmpty()) {
        // Old rows were typed with Arabic yeh and kaf: a name differing only in those is the same.
        auto same = db_.scalar(QStringLiteral("SELECT count(*) FROM services WHERE tcode = ? AND %1 = ?")
                                   .arg(normalizedSqlColumn(QStringLiteral("TRIM(name)"))),
                               {group, normalizePersian(name)});
        if (!same)
            return same.status();
        if (same->toLongLong() > 0)
            found << duplicateNameProblem();
    }
    if (typesOwnCodes(group)) {
        // The ICD code may be left empty; only a new service's ICD code is compared with the
        // group's.
        const ReadNumber icd = readNumber(draft.icdCode, std::nullopt);
        if (!icd.ok) {
            found << notANumber("كد ICD");
        } else if (isNew && icd.value) {
            auto same = db_.scalar(QStringLiteral("SELECT count(*) FROM services WHERE tcode = ? AND icd_code = ?"),
                                   {group, *icd.value});
            if (!same)
                return same.status();
            if (same->toLongLong() > 0)
                found << duplicateIcdProblem();
        }
        const ReadNumber code = readNumber(draft.code, std::nullopt);
        // A missing code is reported as incomplete, and text that is not a number under the code's
        // own caption.
        if (!code.ok || !code.value)
            found << (code.ok ? incompleteProblem() : notANumber("كد"));
    }
    for (const NumberBox& box : kNumberBoxes)
        if (!readNumber(draft.*box.text, box.whenEmpty).ok)
            found << notANumber(box.caption);
    // An empty name and an empty surgical code both add incompleteProblem; after this the list
    // shows it once.
    found.removeDuplicates();
    return found;
}

Status ServiceStore::checkDraft(qint64 group, const ServiceDraft& draft, bool isNew, int rvuVersion)
{
    auto found = problems(group, draft, isNew);
    if (!found)
        return found.status();
    // Each problem text starts with " ) ", and everything up to and including the ')' is cut.
    // Example: " ) X" becomes "X". A text without ')' gives indexOf -1, so nothing is removed.
    if (!found->isEmpty()) {
        QString first = found->first();
        first.remove(0, first.indexOf(QLatin1Char(')')) + 1);
        return Status::failure(first.trimmed(), QStringLiteral("serviceName"));
    }
    // Only a non-blank tariff-book code is looked up; tariffItem normalizes and trims
    // draft.rvuCode the same way storedRvuCode does.
    if (storedRvuCode(draft) != QLatin1String("0")) {
        auto item = tariffItem(rvuVersion, draft.rvuCode);
        if (!item)
            return item.status();
        if (!*item)
            return Status::failure(unknownTariffCode(), QStringLiteral("rvuCode"));
    }
    return Status::success();
}

Result<bool> ServiceStore::codeTaken(Database& db, qint64 group, qint64 code, std::optional<qint64> exceptRow)
{
    // With exceptRow, the row being edited is left out, so it never clashes with its own code.
    auto n = exceptRow
                 ? db.scalar(QStringLiteral("SELECT count(*) FROM services WHERE tcode = ? AND code = ? AND row <> ?"),
                             {group, code, *exceptRow})
                 : db.scalar(QStringLiteral("SELECT count(*) FROM services WHERE tcode = ? AND code = ?"), {group, code});
    if (!n)
        return n.status();
    return n->toLongLong() > 0;
}

namespace {

// The values every save writes, in the order of the column list below.
QVariantList writtenValues(qint64 group, const ServiceDraft& d)
{
    const bool own = ServiceStore::typesOwnCodes(group);
    QVariantList v;
    // The ICD code is written only for the surgical group; any other group stores NULL whatever
    // the box holds.
    v << (own ? boundOptional(readNumber(d.icdCode, std::nullopt).value) : QVariant());
    v << d.name.trimmed();
    for (const NumberBox& box : kNumberBoxes)
        v << boundOptional(readNumber(d.*box.text, box.whenEmpty).value);
    // sercode is derived from the group and the mammography box, not taken from the draft as
    // typed.
    v << group << storedRvuCode(d) << int(d.active) << ServiceStore::serCodeFor(group, d.mammography)
      << int(d.surgical) << int(d.internal);
    return v;
}

const char kWrittenColumns[] = "icd_code, name, tarefeh, pesc, num, mazad, tcode, rvucode, active, sercode, type, internal";

}  // namespace

Result<ServiceSaved> ServiceStore::add(qint64 group, const ServiceDraft& draft, int rvuVersion)
{
    ServiceSaved saved;
    // The check, the code drawing, the clash test and the insert run in one transaction, and any
    // failure returned ends it.
    Status done = db_.transaction([&](Database& db) -> Status {
        Status checked = checkDraft(group, draft, true, rvuVersion);
        if (!checked)
            return checked;
        // Every desk drawing a service code waits here until the drawing one has committed.
        Status locked = db.lockForNumbering(QStringLiteral("services.code"));
        if (!locked)
            return locked;
        if (typesOwnCodes(group)) {
            // The surgical group's code is the number typed plus one, as its desks have always
            // numbered them.
            saved.code = *readNumber(draft.code, std::nullopt).value + 1;
        } else {
            auto max = db.scalar(QStringLiteral("SELECT max(code) FROM services WHERE tcode = ?"), {group});
            if (!max)
                return max.status();
            const qint64 highest = max->isNull() ? 0 : max->toLongLong();
            // Example: group 3 with no services, or only codes that are 0 or NULL, gets 3000; with
            // a highest code of 3007 it gets 3008.
            saved.code = highest != 0 ? highest + 1 : group * 1000;
        }
        // A drawn code can still be taken, for example when the code after a typed surgical one
        // already exists, and the save is then refused. For the surgical group the refusal names
        // the code box.
        auto taken = codeTaken(db, group, saved.code, std::nullopt);
        if (!taken)
            return taken.status();
        if (*taken)
            return Status::failure(duplicateCodeWarning().trimmed(),
                                   typesOwnCodes(group) ? QStringLiteral("serviceCode") : QString());
        // The code comes first, then the twelve written columns, so thirteen placeholders are
        // built.
        QVariantList values{saved.code};
        values << writtenValues(group, draft);
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        auto inserted = db.exec(QStringLiteral("INSERT INTO services (code, %1) VALUES (%2)")
                                    .arg(QLatin1String(kWrittenColumns), marks.join(QStringLiteral(", "))),
                                values);
        return inserted ? Status::success() : inserted.status();
    });
    if (!done)
        return done;
    return saved;
}

Result<ServiceSaved> ServiceStore::update(qint64 row, qint64 group, const ServiceDraft& draft, int rvuVersion)
{
    ServiceSaved saved;
    Status done = db_.transaction([&](Database& db) -> Status {
        saved = ServiceSaved{};  // a transaction run again decides afresh
        Status checked = checkDraft(group, draft, false, rvuVersion);
        if (!checked)
            return checked;
        // A null result, as when the row no longer exists, is reported as a system failure.
        auto current = db.scalar(QStringLiteral("SELECT code FROM services WHERE row = ?"), {row});
        if (!current)
            return current.status();
        if (current->isNull())
            return Status::systemFailure(QStringLiteral("اين سرويس ديگر موجود نيست"));
        saved.code = current->toLongLong();
        // Only the surgical group's code can change on edit; other groups keep the code they were
        // given.
        if (typesOwnCodes(group)) {
            Status locked = db.lockForNumbering(QStringLiteral("services.code"));
            if (!locked)
                return locked;
            // The value is present because checkDraft refused a missing code.
            const qint64 typed = *readNumber(draft.code, std::nullopt).value;
            // A row keeping its own code is no clash, even where old data lists that code twice.
            auto taken = typed == saved.code ? Result<bool>(false) : codeTaken(db, group, typed, row);
            if (!taken)
                return taken.status();
            // A taken code does not stop the save: the service keeps its current code and the rest
            // of its fields are written.
            if (*taken)
                saved.typedCodeRefused = true;
            else
                saved.code = typed;
        }
        QStringList sets{QStringLiteral("code = ?")};
        // The SET list is code followed by kWrittenColumns, matching values: code, then
        // writtenValues, then row for the WHERE.
        for (const QString& c : QString::fromLatin1(kWrittenColumns).split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        QVariantList values{saved.code};
        values << writtenValues(group, draft) << row;
        auto changed = db.exec(QStringLiteral("UPDATE services SET %1 WHERE row = ?").arg(sets.join(QStringLiteral(", "))),
                               values);
        return changed ? Status::success() : changed.status();
    });
    if (!done)
        return done;
    return saved;
}

Status ServiceStore::updateGroup(qint64 code, const QString& name, bool active)
{
    if (name.trimmed().isEmpty())
        return Status::failure(incompleteProblem().mid(3).trimmed(), QStringLiteral("groupName"));
    auto changed = db_.exec(QStringLiteral("UPDATE tservices SET name = ?, active = ? WHERE code = ?"),
                            {name.trimmed(), int(active), code});
    return changed ? Status::success() : changed.status();
}
