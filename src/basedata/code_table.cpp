/*
 * Describes the six code tables in one static list and runs their statements through
 * CodeTableStore. describeAll builds each description once, described keeps the list for the life
 * of the program, and CodeTable::of looks a kind up in it. A store holds a reference to one
 * description and a Database. Every read selects the columns selectList names and turns each row
 * into a CodeEntry with entryAt. Every write first turns the typed code into its stored form with
 * storedCode, and add and update hold a per-table lock inside a transaction. text_match builds the
 * LIKE condition and pattern that list uses to narrow rows by name.
 */
#include "basedata/code_table.h"

#include "shell/database.h"
#include "shell/menu_tree.h"
#include "shell/persian_text.h"

namespace {

using Shown = CodeTable::Shown;

// Builds the descriptions in the same order as kinds(). Fields left unset keep the struct
// defaults, so codeDigits is 9 and nameLength 50 unless a table sets them.
QList<CodeTable> describeAll()
{
    QList<CodeTable> all;

    CodeTable givers;
    givers.kind = CodeTable::Kind::DiscountGivers;
    givers.formName = QStringLiteral("Tcode_takhfif");
    givers.table = QStringLiteral("takhfif");
    givers.activeColumn = QStringLiteral("active");
    givers.menuItem = QStringLiteral("N19");
    givers.caption = QStringLiteral("اطلاعات تخفيف دهندگان");
    givers.codeLabel = QStringLiteral("کد تخفيف دهنده:");
    givers.nameLabel = QStringLiteral("نام تخفيف دهنده:");
    givers.activeLabel = QStringLiteral("فعال");
    givers.grid = {{Shown::Code, QStringLiteral("كد")}, {Shown::Name, QStringLiteral("نام")},
                   {Shown::Active, QStringLiteral("فعال")}};
    // Eighteen digits still fit the qint64 that boundCode makes: the largest such code,
    // 999999999999999999, is below 9223372036854775807.
    givers.codeDigits = 18;
    givers.nameLength = 35;
    all << givers;

    // wards starts as a copy of givers, so it keeps the "active" column, the active label and the
    // three-column grid. Only the fields set below differ; codeDigits drops from 18 to 9 and the
    // delete button is hidden.
    CodeTable wards = givers;
    wards.kind = CodeTable::Kind::Wards;
    wards.formName = QStringLiteral("Tplace");
    wards.table = QStringLiteral("place");
    wards.menuItem = QStringLiteral("N21");
    wards.caption = QStringLiteral("اطلاعات بخشها");
    wards.codeLabel = QStringLiteral("کد بخش:");
    wards.nameLabel = QStringLiteral("نام بخش:");
    wards.deleteButtonShown = false;
    wards.codeDigits = 9;
    wards.nameLength = 50;
    all << wards;

    // Films has no Active column in its grid and keeps the default of 9 code digits.
    CodeTable films;
    films.kind = CodeTable::Kind::Films;
    films.formName = QStringLiteral("Tcode_film");
    films.table = QStringLiteral("film");
    films.activeColumn = QStringLiteral("activ");
    films.menuItem = QStringLiteral("N17");
    films.caption = QStringLiteral("ثبت و ويرايش فيلمهاي قابل مصرف");
    films.codeLabel = QStringLiteral("کد فيلم :");
    films.nameLabel = QStringLiteral("نام فيلم :");
    films.activeLabel = QStringLiteral("فعال");
    films.grid = {{Shown::Code, QStringLiteral("كد")}, {Shown::Name, QStringLiteral("نام")}};
    films.nameLength = 50;
    all << films;

    CodeTable radiology;
    radiology.kind = CodeTable::Kind::RadiologyExecutors;
    radiology.formName = QStringLiteral("Tcode_mojry_s");
    radiology.table = QStringLiteral("g_aks");
    radiology.activeColumn = QStringLiteral("activ");
    // Only the radiology executors set doctorColumn. selectList, entryAt, insertRow and update add
    // the flag only when this column is not empty.
    radiology.doctorColumn = QStringLiteral("t_or_d");
    radiology.menuItem = QStringLiteral("N13");
    radiology.caption = QStringLiteral("اطلاعات يك مجري سرويس راديولوژي و ماموگرافي");
    radiology.codeLabel = QStringLiteral("كد مجري سرويس:");
    radiology.nameLabel = QStringLiteral("نام و نام خانوادگي مجري سرويس:");
    radiology.activeLabel = QStringLiteral("اين مجري سرويس فعال مي باشد.");
    radiology.doctorLabel = QStringLiteral("پزشک");
    radiology.grid = {{Shown::Code, QStringLiteral("كد")}, {Shown::Name, QStringLiteral("نام")},
                      {Shown::Doctor, QStringLiteral("پزشک/تکيسين")}, {Shown::Active, QStringLiteral("فعال")}};
    radiology.nameLength = 30;
    all << radiology;

    CodeTable sonography;
    sonography.kind = CodeTable::Kind::SonographyExecutors;
    sonography.formName = QStringLiteral("Tcode_mojry_sS");
    sonography.table = QStringLiteral("g_aks2");
    sonography.activeColumn = QStringLiteral("activ");
    sonography.menuItem = QStringLiteral("N15");
    sonography.caption = QStringLiteral("ثبت ، ويرايش و يا حذف يك مجري سرويس سونوگرافي");
    sonography.codeLabel = QStringLiteral("كد مجري سرويس:");
    sonography.nameLabel = QStringLiteral("نام و نام خانوادگي مجري سرويس:");
    sonography.activeLabel = QStringLiteral("فعال");
    sonography.grid = {{Shown::Code, QStringLiteral("كد")}, {Shown::Name, QStringLiteral("نام")}};
    sonography.nameLength = 30;
    all << sonography;

    CodeTable specialities;
    specialities.kind = CodeTable::Kind::Specialities;
    specialities.formName = QStringLiteral("TFrmTakhasos");
    specialities.table = QStringLiteral("tbl_takhasos");
    // The only text-coded table. Its code is bound as a string, so leading zeros as in 00100 are
    // kept. Its reads also carry the row column, and list orders it by row instead of by code.
    specialities.codeIsText = true;
    specialities.activeColumn = QStringLiteral("active");
    specialities.menuItem = QStringLiteral("N23");
    specialities.caption = QStringLiteral("تعريف تخصص پزشک نسخه");
    specialities.codeLabel = QStringLiteral("کد تخصص:");
    specialities.nameLabel = QStringLiteral("نام تخصص:");
    specialities.activeLabel = QStringLiteral("اين تخصص فعال است.");
    specialities.grid = {{Shown::Row, QStringLiteral("رديف")}, {Shown::Name, QStringLiteral("نام تخصص")},
                         {Shown::Code, QStringLiteral("کد تخصص")}, {Shown::Active, QStringLiteral("فعال")}};
    specialities.codeDigits = 18;
    specialities.nameLength = 50;
    all << specialities;

    return all;
}

const QList<CodeTable>& described()
{
    // Built on first use only. C++ static initialisation makes this happen once even when several
    // threads call it. Stores keep references into this list, which lives until the program ends.
    static const QList<CodeTable> all = describeAll();
    return all;
}

// A null column reads as false, and any non-zero number reads as true, so 1 and 2 both count as
// set.
bool flagValue(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

}  // namespace

const CodeTable& CodeTable::of(Kind kind)
{
    // A linear scan over the described tables. Each Kind value has an entry in describeAll, so the
    // end of the loop is never reached.
    for (const CodeTable& t : described())
        if (t.kind == kind)
            return t;
    Q_UNREACHABLE();
}

const QList<CodeTable::Kind>& CodeTable::kinds()
{
    // Same order as describeAll, so a form that lists kinds shows them in the order they are
    // described.
    static const QList<Kind> all{Kind::DiscountGivers,     Kind::Wards,
                                 Kind::Films,              Kind::RadiologyExecutors,
                                 Kind::SonographyExecutors, Kind::Specialities};
    return all;
}

std::optional<QString> CodeTableStore::storedCode(const QString& typed) const
{
    // Example: with codeDigits 9, "  0042 " becomes "0042" and is kept. "1234567890" has ten
    // characters and is refused, as are "12a" and an empty text. The digit check runs after
    // normalizePersian, so only text that ends up as ASCII digits passes.
    const QString code = normalizePersian(typed.trimmed());
    if (code.isEmpty() || code.size() > table_.codeDigits)
        return std::nullopt;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return code;
}

// A numeric code loses its leading zeros here: "0042" binds as 42, so "42" and "0042" name the
// same row. Only text-coded tables keep the string as typed.
QVariant CodeTableStore::boundCode(const QString& code) const
{
    if (table_.codeIsText)
        return code;
    return code.toLongLong();
}

bool CodeTableStore::mayChange(const UserRights& rights) const { return rightsAllow(table_.menuItem, rights); }

namespace {

// The select list every read uses, in the order CodeEntry is filled from.
QString selectList(const CodeTable& t)
{
    // Example: the radiology executors read "code, name, activ, t_or_d" and the specialities read
    // "code, name, active, row". entryAt reads the values by these names.
    QString s = QStringLiteral("code, name, ") + t.activeColumn;
    if (!t.doctorColumn.isEmpty())
        s += QStringLiteral(", ") + t.doctorColumn;
    if (t.codeIsText)
        s += QStringLiteral(", row");
    return s;
}

// A text code is compared trimmed and with Persian digits as ASCII, since old rows were typed on
// either keyboard.
QString codeCondition(const CodeTable& t)
{
    return t.codeIsText ? normalizedSqlColumn(QStringLiteral("TRIM(code)")) + QStringLiteral(" = ?")
                        : QStringLiteral("code = ?");
}

CodeEntry entryAt(const CodeTable& t, const Rows& rows, int r)
{
    CodeEntry e;
    // The code is trimmed, so an entry read back matches the trimmed text that storedCode
    // produces.
    e.code = rows.value(r, QStringLiteral("code")).toString().trimmed();
    e.name = rows.value(r, QStringLiteral("name")).toString();
    e.active = flagValue(rows.value(r, t.activeColumn));
    if (!t.doctorColumn.isEmpty())
        e.doctor = flagValue(rows.value(r, t.doctorColumn));
    if (t.codeIsText)
        e.row = rows.value(r, QStringLiteral("row")).toLongLong();
    return e;
}

}  // namespace

Result<std::vector<CodeEntry>> CodeTableStore::list(const QString& typedName)
{
    // Table and column names come from the fixed descriptions; only the typed name is bound as a
    // value.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectList(table_), table_.table);
    QVariantList values;
    // An empty name adds no WHERE clause, so every row is listed.
    if (!typedName.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + text_match::containsCondition(QStringLiteral("name"));
        values << text_match::containsPattern(typedName);
    }
    sql += table_.codeIsText ? QStringLiteral(" ORDER BY row") : QStringLiteral(" ORDER BY code");
    auto rows = db_.query(sql, values);
    if (!rows)
        return rows.status();
    std::vector<CodeEntry> out;
    out.reserve(size_t(rows->size()));
    for (int r = 0; r < rows->size(); ++r)
        out.push_back(entryAt(table_, *rows, r));
    return out;
}

Result<std::optional<CodeEntry>> CodeTableStore::find(const QString& typed)
{
    // A typed text that is not a valid code is simply not found. The result is an empty optional,
    // with no query run and no error.
    const auto code = storedCode(typed);
    if (!code)
        return std::optional<CodeEntry>();
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                              .arg(selectList(table_), table_.table, codeCondition(table_)),
                          {boundCode(*code)});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<CodeEntry>();
    return std::optional<CodeEntry>(entryAt(table_, *rows, 0));
}

Result<bool> CodeTableStore::exists(const QString& code)
{
    // Counts rows instead of fetching them; any count above zero means the code is taken.
    auto found = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table_.table, codeCondition(table_)),
                            {boundCode(code)});
    if (!found)
        return found.status();
    return found->toLongLong() > 0;
}

Status CodeTableStore::required(const CodeEntry& entry, const QString& message, QString* code) const
{
    // The code is checked before the name, so an entry lacking both reports the "code" field. The
    // out parameter is written only on success.
    const auto stored = storedCode(entry.code);
    if (!stored)
        return Status::failure(message, QStringLiteral("code"));
    if (entry.name.trimmed().isEmpty())
        return Status::failure(message, QStringLiteral("name"));
    *code = *stored;
    return Status::success();
}

Status CodeTableStore::insertRow(Database& db, const QString& code, const CodeEntry& entry)
{
    // Only code, name, the active flag and, where the table has one, the doctor flag are written;
    // the row column is not among them.
    QString columns = QStringLiteral("code, name, ") + table_.activeColumn;
    QString marks = QStringLiteral("?, ?, ?");
    // Flags are stored as 1 and 0, which flagValue reads back as false and true.
    QVariantList values{boundCode(code), entry.name.trimmed(), entry.active ? 1 : 0};
    if (!table_.doctorColumn.isEmpty()) {
        columns += QStringLiteral(", ") + table_.doctorColumn;
        marks += QStringLiteral(", ?");
        values << (entry.doctor ? 1 : 0);
    }
    auto inserted = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table_.table, columns, marks), values);
    return inserted ? Status::success() : inserted.status();
}

Status CodeTableStore::add(const CodeEntry& entry)
{
    QString code;
    if (Status s = required(entry, code_table_text::incompleteOnSave, &code); !s)
        return s;
    return db_.transaction([&](Database& db) -> Status {
        // Every desk adding to this table waits here, so the check below still holds at the insert.
        if (Status locked = db.lockForNumbering(table_.table + QStringLiteral(".code")); !locked)
            return locked;
        auto there = exists(code);
        if (!there)
            return there.status();
        // A taken code fails with the field "code" attached, so the form can point at the code
        // box.
        if (*there)
            return Status::failure(code_table_text::codeExists, QStringLiteral("code"));
        return insertRow(db, code, entry);
    });
}

Status CodeTableStore::update(const CodeEntry& entry)
{
    QString code;
    if (Status s = required(entry, code_table_text::incomplete, &code); !s)
        return s;
    return db_.transaction([&](Database& db) -> Status {
        // The same lock as add, so an update that turns into an insert cannot race an add of the
        // same code.
        if (Status locked = db.lockForNumbering(table_.table + QStringLiteral(".code")); !locked)
            return locked;
        QString set = QStringLiteral("name = ?, %1 = ?").arg(table_.activeColumn);
        QVariantList values{entry.name.trimmed(), entry.active ? 1 : 0};
        if (!table_.doctorColumn.isEmpty()) {
            set += QStringLiteral(", %1 = ?").arg(table_.doctorColumn);
            values << (entry.doctor ? 1 : 0);
        }
        // The code is bound last because its condition follows the SET list in the statement.
        values << boundCode(code);
        auto changed =
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_.table, set, codeCondition(table_)), values);
        if (!changed)
            return changed.status();
        if (*changed > 0)
            return Status::success();
        // An edit of a code that is not there adds it.
        return insertRow(db, code, entry);
    });
}

Result<bool> CodeTableStore::remove(const CodeEntry& entry)
{
    QString code;
    if (Status s = required(entry, code_table_text::incomplete, &code); !s)
        return s;
    // A single DELETE, with no lock or transaction.
    auto removed =
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_.table, codeCondition(table_)), {boundCode(code)});
    if (!removed)
        return removed.status();
    // Returns false with a success status when no row matched, so the caller can tell "nothing
    // there" apart from a failure.
    return *removed > 0;
}

namespace text_match {

QString containsCondition(const QString& column)
{
    // The column is normalised and lowered in SQL and the pattern in C++, so both sides are
    // compared in the same form.
    return QStringLiteral("LOWER(%1) LIKE ? ESCAPE '\\'").arg(normalizedSqlColumn(column));
}

QString containsPattern(const QString& typed)
{
    QString out;
    // Example: typing "50%_a" gives the pattern "%50\%\_a%", where the percent and underscore
    // match only themselves.
    for (QChar c : normalizePersian(typed).toLower()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return QLatin1Char('%') + out + QLatin1Char('%');
}

}  // namespace text_match
