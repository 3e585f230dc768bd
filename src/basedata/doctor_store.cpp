/*
 * Keeps the prescribing doctors in rs_doctors: rows are read into Doctor values, and typed fields
 * are checked before any add, edit or delete is written. Typed codes go through codeOf. Council
 * numbers are normalized in C++ and matched against the same normalized SQL expression, so both
 * sides compare alike. add and update take the numbering lock on rs_doctors.code inside a
 * transaction, then run their uniqueness checks and the write under it. All lookups share
 * findWhere, which keeps only the lowest-coded match.
 */
#include "basedata/doctor_store.h"

#include "shell/database.h"
#include "shell/menu_tree.h"
#include "shell/persian_text.h"

namespace {

// Shared by list and findWhere, and doctorAt reads exactly these names, so a column added here
// must also be read there. The name column is not selected: it is always rebuilt from fullName
// when written.
const QString kColumns = QStringLiteral(
    "code, name_khali, family, nezam_p, onvan, takhasos, \"group\", address, tel, num_noskhe, active");

// A council number is compared trimmed and with Persian digits as ASCII, since old rows were
// typed on either keyboard and with stray blanks.
const QString kCouncilCondition = normalizedSqlColumn(QStringLiteral("TRIM(nezam_p)")) + QStringLiteral(" = ?");

// Gives a code only for one to nine ASCII digits after trimming and normalizing. For example " 123
// " gives 123, while "12a", "", "-5" and "1234567890" give nothing.
std::optional<qint64> codeOf(const QString& typed)
{
    const QString code = normalizePersian(typed.trimmed());
    // Nine digits cap the value at 999999999, so toLongLong cannot overflow. find and remove treat
    // anything longer as no doctor.
    if (code.isEmpty() || code.size() > 9)
        return std::nullopt;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return code.toLongLong();
}

// NULL group becomes 0 (none chosen) and NULL count becomes an empty string. NULL or 0 active
// reads as inactive, unlike tbl_takhasos, where an unset flag counts as active.
Doctor doctorAt(const Rows& rows, int r)
{
    Doctor d;
    d.code = rows.value(r, QStringLiteral("code")).toString();
    d.firstName = rows.value(r, QStringLiteral("name_khali")).toString();
    d.family = rows.value(r, QStringLiteral("family")).toString();
    d.councilNumber = rows.value(r, QStringLiteral("nezam_p")).toString();
    d.title = rows.value(r, QStringLiteral("onvan")).toString();
    d.speciality = rows.value(r, QStringLiteral("takhasos")).toString();
    const QVariant group = rows.value(r, QStringLiteral("group"));
    d.group = group.isNull() ? 0 : group.toInt();
    d.address = rows.value(r, QStringLiteral("address")).toString();
    d.tel = rows.value(r, QStringLiteral("tel")).toString();
    const QVariant count = rows.value(r, QStringLiteral("num_noskhe"));
    d.prescriptionCount = count.isNull() ? QString() : count.toString();
    const QVariant active = rows.value(r, QStringLiteral("active"));
    d.active = !active.isNull() && active.toInt() != 0;
    return d;
}

// The count as stored: nothing when the box is empty, otherwise a whole number.
Result<std::optional<int>> countOf(const Doctor& d)
{
    // For example " 40 " gives 40 and "" gives no value. "4x" fails with the field name num_noskhe
    // so the form can point at the box. toInt also accepts a leading sign, so "-3" passes.
    const QString typed = normalizePersian(d.prescriptionCount.trimmed());
    if (typed.isEmpty())
        return std::optional<int>();
    bool ok = false;
    const int count = typed.toInt(&ok);
    if (!ok)
        return Status::failure(doctor_text::countNotANumber, QStringLiteral("num_noskhe"));
    return std::optional<int>(count);
}

// Writes name from fullName. An absent count is bound as an int-typed null QVariant, so the column
// gets NULL.
Status insertDoctor(Database& db, qint64 code, const Doctor& d, const QString& council, std::optional<int> count)
{
    auto inserted = db.exec(
        QStringLiteral("INSERT INTO rs_doctors (code, name_khali, family, name, nezam_p, onvan, takhasos, "
                       "\"group\", active, address, tel, num_noskhe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {code, d.firstName.trimmed(), d.family.trimmed(), d.fullName(), council, d.title, d.speciality.trimmed(),
         d.group, d.active ? 1 : 0, d.address, d.tel,
         count ? QVariant(*count) : QVariant(QMetaType::fromType<int>())});
    return inserted ? Status::success() : inserted.status();
}

}  // namespace

// Changing doctors depends on the right N16 as rightsAllow judges it.
bool DoctorStore::mayChange(const UserRights& rights) { return rightsAllow(QStringLiteral("N16"), rights); }

Result<qint64> DoctorStore::proposedCode()
{
    auto max = db_.scalar(QStringLiteral("SELECT MAX(code) FROM rs_doctors"));
    if (!max)
        return max.status();
    // MAX over an empty table is NULL, giving 1; with a largest code of 57 it gives 58.
    return (max->isNull() ? 0 : max->toLongLong()) + 1;
}

Result<std::vector<Doctor>> DoctorStore::list()
{
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM rs_doctors ORDER BY code").arg(kColumns));
    if (!rows)
        return rows.status();
    std::vector<Doctor> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back(doctorAt(*rows, r));
    return out;
}

// The condition is spliced into the SQL text and must carry exactly one placeholder for value.
// Only the first row by code is kept.
Result<std::optional<Doctor>> DoctorStore::findWhere(const QString& condition, const QVariant& value)
{
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM rs_doctors WHERE %2 ORDER BY code").arg(kColumns, condition),
                          {value});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<Doctor>();
    return std::optional<Doctor>(doctorAt(*rows, 0));
}

Result<std::optional<Doctor>> DoctorStore::find(const QString& typed)
{
    // Text that is not a valid code finds nothing without querying.
    const auto code = codeOf(typed);
    if (!code)
        return std::optional<Doctor>();
    return findWhere(QStringLiteral("code = ?"), *code);
}

Result<std::optional<Doctor>> DoctorStore::findByCouncilNumber(const QString& number)
{
    const QString trimmed = normalizePersian(number.trimmed());
    // An empty number finds nothing rather than matching rows whose council number is blank.
    if (trimmed.isEmpty())
        return std::optional<Doctor>();
    return findWhere(kCouncilCondition, trimmed);
}

// A null exceptCode counts every doctor. update passes the doctor's own code, so keeping one's own
// number is not a clash. The number is normalized but not trimmed here; both callers pass it
// trimmed.
Result<bool> DoctorStore::councilNumberTaken(const QString& number, const QVariant& exceptCode)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM rs_doctors WHERE ") + kCouncilCondition;
    QVariantList values{normalizePersian(number)};
    if (!exceptCode.isNull()) {
        sql += QStringLiteral(" AND code <> ?");
        values << exceptCode;
    }
    auto n = db_.scalar(sql, values);
    if (!n)
        return n.status();
    return n->toLongLong() > 0;
}

// All field checks run before the transaction, so an incomplete doctor fails without taking the
// lock. The failure names the first missing field in the order code, nam, family, nezam_p.
Result<qint64> DoctorStore::add(const Doctor& d, CodeSource source)
{
    const auto typedCode = codeOf(d.code);
    const QString council = d.councilNumber.trimmed();
    if (source == CodeSource::Typed && !typedCode)
        return Status::failure(doctor_text::incompleteOnSave, QStringLiteral("code"));
    if (d.firstName.trimmed().isEmpty())
        return Status::failure(doctor_text::incompleteOnSave, QStringLiteral("nam"));
    if (d.family.trimmed().isEmpty())
        return Status::failure(doctor_text::incompleteOnSave, QStringLiteral("family"));
    if (council.isEmpty())
        return Status::failure(doctor_text::incompleteOnSave, QStringLiteral("nezam_p"));
    auto count = countOf(d);
    if (!count)
        return count.status();

    qint64 stored = 0;
    const Status done = db_.transaction([&](Database& db) -> Status {
        // The lock makes two desks adding at once run one after the other: the second sees the
        // first's row when it draws max+1 or checks for duplicates.
        if (Status locked = db.lockForNumbering(QStringLiteral("rs_doctors.code")); !locked)
            return locked;
        // The code is drawn again under the lock. For example, if the form showed 58 but another
        // desk just stored 58, this stores 59 and returns it, so callers should show the returned
        // code.
        if (source == CodeSource::Proposed) {
            auto next = proposedCode();
            if (!next)
                return next.status();
            stored = *next;
        } else {
            // typedCode is set here, since a Typed source without a valid code returned before the
            // transaction.
            stored = *typedCode;
            auto there = db.scalar(QStringLiteral("SELECT COUNT(*) FROM rs_doctors WHERE code = ?"), {stored});
            if (!there)
                return there.status();
            if (there->toLongLong() > 0)
                return Status::failure(doctor_text::codeExists, QStringLiteral("code"));
        }
        auto taken = councilNumberTaken(council, {});
        if (!taken)
            return taken.status();
        if (*taken)
            return Status::failure(doctor_text::councilNumberExists, QStringLiteral("nezam_p"));
        return insertDoctor(db, stored, d, council, *count);
    });
    if (!done)
        return done;
    return stored;
}

// Unlike add, the council number is optional here: an empty one skips the uniqueness check and is
// stored empty.
Status DoctorStore::update(const Doctor& d)
{
    const auto code = codeOf(d.code);
    if (!code)
        return Status::failure(doctor_text::incomplete, QStringLiteral("code"));
    if (d.firstName.trimmed().isEmpty())
        return Status::failure(doctor_text::incomplete, QStringLiteral("nam"));
    if (d.family.trimmed().isEmpty())
        return Status::failure(doctor_text::incomplete, QStringLiteral("family"));
    auto count = countOf(d);
    if (!count)
        return count.status();
    const QString council = d.councilNumber.trimmed();

    return db_.transaction([&](Database& db) -> Status {
        if (Status locked = db.lockForNumbering(QStringLiteral("rs_doctors.code")); !locked)
            return locked;
        if (!council.isEmpty()) {
            auto taken = councilNumberTaken(council, *code);
            if (!taken)
                return taken.status();
            if (*taken)
                return Status::failure(doctor_text::councilNumberExists, QStringLiteral("nezam_p"));
        }
        QString set = QStringLiteral("name_khali = ?, family = ?, name = ?, nezam_p = ?, onvan = ?, takhasos = ?, "
                                     "\"group\" = ?, active = ?, address = ?, tel = ?");
        QVariantList values{d.firstName.trimmed(), d.family.trimmed(), d.fullName(), council, d.title,
                            d.speciality.trimmed(), d.group, d.active ? 1 : 0, d.address, d.tel};
        // An empty count leaves num_noskhe out of SET, so the stored count stays as it was.
        if (count->has_value()) {
            set += QStringLiteral(", num_noskhe = ?");
            values << **count;
        }
        // The code goes last to match the WHERE placeholder after the SET values.
        values << *code;
        auto changed = db.exec(QStringLiteral("UPDATE rs_doctors SET %1 WHERE code = ?").arg(set), values);
        if (!changed)
            return changed.status();
        // exec yields the number of rows changed; zero means no row had the code.
        if (*changed > 0)
            return Status::success();
        // An edit of a code that is not there (another desk removed it) adds the doctor again.
        return insertDoctor(db, *code, d, council, *count);
    });
}

// The names are required even though only the code selects the row to delete.
Result<bool> DoctorStore::remove(const Doctor& d)
{
    const auto code = codeOf(d.code);
    if (!code)
        return Status::failure(doctor_text::incomplete, QStringLiteral("code"));
    if (d.firstName.trimmed().isEmpty())
        return Status::failure(doctor_text::incomplete, QStringLiteral("nam"));
    if (d.family.trimmed().isEmpty())
        return Status::failure(doctor_text::incomplete, QStringLiteral("family"));
    auto removed = db_.exec(QStringLiteral("DELETE FROM rs_doctors WHERE code = ?"), {*code});
    if (!removed)
        return removed.status();
    return *removed > 0;
}

// The code is compared with the trimmed, normalized column. ORDER BY row makes the first of
// duplicate codes decide both name and activity.
Result<std::optional<QString>> DoctorStore::activeSpecialityName(const QString& typed)
{
    const QString code = normalizePersian(typed.trimmed());
    if (code.isEmpty())
        return std::optional<QString>();
    auto rows = db_.query(QStringLiteral("SELECT name, active FROM tbl_takhasos WHERE %1 = ? ORDER BY row")
                              .arg(normalizedSqlColumn(QStringLiteral("TRIM(code)"))),
                          {code});
    if (!rows)
        return rows.status();
    // An unset flag counts as active: only a speciality switched off is refused.
    if (rows->empty() || (rows->value(0, QStringLiteral("active")).toInt() == 0 &&
                          !rows->value(0, QStringLiteral("active")).isNull()))
        return std::optional<QString>();
    return std::optional<QString>(rows->value(0, QStringLiteral("name")).toString());
}
