/*
 * Loads and saves insurers (organs_m) and their coverage periods (organs_s), turning the panels'
 * typed drafts into stored values. Insurer writes run problems() inside a transaction and turn its
 * first message into a failure aimed at the name box; add also draws the next code under a
 * numbering lock. Period writes go through periodValues, which runs periodProblems and then parses
 * the same draft into deduct, subsidy and two dates, in the order both period statements bind
 * them. periodOn picks the period covering an admission date by comparing the stored yy/mm/dd
 * text.
 */
#include "basedata/insurer_store.h"

#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/shamsi_date.h"

namespace {

// The blank mask as a QString; checkedDate returns it for an unset date, and periodProblems
// compares against it to skip the end-after-start check.
QString blankMask() { return QString::fromLatin1(kBlankDateMask); }

Insurer insurerFrom(const Rows& rows, int r)
{
    Insurer i;
    i.code = rows.value(r, QStringLiteral("code")).toLongLong();
    i.name = rows.value(r, QStringLiteral("name")).toString();
    // Any active value other than 1, null included, reads as inactive.
    i.active = rows.value(r, QStringLiteral("active")).toInt() == 1;
    i.rcode = rows.value(r, QStringLiteral("rcode_bimeh")).toString();
    i.scode = rows.value(r, QStringLiteral("scode_bimeh")).toString();
    i.mcode = rows.value(r, QStringLiteral("mcode_bimeh")).toString();
    i.pathName = rows.value(r, QStringLiteral("pathname")).toString();
    return i;
}

CoveragePeriod periodFrom(const Rows& rows, int r)
{
    CoveragePeriod p;
    p.row = rows.value(r, QStringLiteral("row")).toLongLong();
    p.insurer = rows.value(r, QStringLiteral("code")).toLongLong();
    const QVariant deduct = rows.value(r, QStringLiteral("deduct"));
    // A null deduct leaves the optional empty, while a null deduct_salamat reads as 0 through
    // toInt.
    if (!deduct.isNull())
        p.deduct = deduct.toDouble();
    p.deductSalamat = rows.value(r, QStringLiteral("deduct_salamat")).toInt();
    p.fromD = rows.value(r, QStringLiteral("from_d")).toString();
    p.toD = rows.value(r, QStringLiteral("to_d")).toString();
    return p;
}

// Shared by periods() and periodOn(), so both select exactly the columns periodFrom reads.
const char kPeriodColumns[] = "row, code, deduct, deduct_salamat, from_d, to_d";

// The claim files splice these codes into their lines: an empty box is stored as empty text.
QVariant boxText(const QString& text) { return text.trimmed(); }

// An empty box gives 0.0, and text that is not a number gives nothing. Unlike readSubsidy,
// negative and fractional values pass.
std::optional<double> readPercentage(const QString& typed)
{
    // The Persian decimal separator is typed as well as the point.
    QString text = normalizePersian(typed).trimmed();
    text.replace(QChar(0x066B), QLatin1Char('.'));
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Only whole, non-negative numbers are accepted: "-5" and "2.5" are refused, and an empty box is
// 0.
std::optional<int> readSubsidy(const QString& typed)
{
    const QString text = normalizePersian(typed).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 0 ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

// Each message starts with " ) ", which firstProblem and periodValues strip before use;
// periodValues also compares wrongDateProblem's full text to choose the field.
QString InsurerStore::incompleteProblem() { return QStringLiteral(" ) اطلاعات بطور كامل وارد نشده است"); }
QString InsurerStore::duplicateNameProblem() { return QStringLiteral(" ) اطلاعات تكراري است"); }
QString InsurerStore::wrongDateProblem() { return QStringLiteral(" ) تاريخ اشتباه است"); }

std::optional<QString> InsurerStore::checkedDate(const QString& maskText)
{
    // CheckMaskDate signals a blank mask with "1" and a refused date with "0"; any other result is
    // the padded date to store.
    const QString checked = CheckMaskDate(maskText);
    // Any blank box is stored as the one blank mask constant, whatever spacing the typed text
    // held.
    if (checked == QLatin1String("1"))
        return blankMask();
    if (checked == QLatin1String("0"))
        return std::nullopt;
    return checked;
}

Result<std::vector<Insurer>> InsurerStore::insurers()
{
    auto rows = db_.query(QStringLiteral("SELECT code, name, active, rcode_bimeh, scode_bimeh, mcode_bimeh, pathname "
                                         "FROM organs_m ORDER BY code"));
    if (!rows)
        return rows.status();
    std::vector<Insurer> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back(insurerFrom(*rows, r));
    return out;
}

Result<std::vector<CoveragePeriod>> InsurerStore::periods(qint64 insurer)
{
    auto rows = db_.query(
        QStringLiteral("SELECT %1 FROM organs_s WHERE code = ? ORDER BY row").arg(QLatin1String(kPeriodColumns)),
        {insurer});
    if (!rows)
        return rows.status();
    std::vector<CoveragePeriod> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back(periodFrom(*rows, r));
    return out;
}

Result<QStringList> InsurerStore::problems(const InsurerDraft& draft, bool isNew)
{
    QStringList found;
    const QString name = draft.name.trimmed();
    // A name made only of spaces counts as missing.
    if (name.isEmpty())
        found << incompleteProblem();
    // Duplicates are checked only for a new insurer with a non-empty name, so update can keep any
    // name.
    if (isNew && !name.isEmpty()) {
        // The stored name is trimmed and wrapped by normalizedSqlColumn in SQL, while the typed
        // name is trimmed and passed through normalizePersian, so the count compares normalised
        // forms on both sides.
        auto same = db_.scalar(QStringLiteral("SELECT count(*) FROM organs_m WHERE %1 = ?")
                                   .arg(normalizedSqlColumn(QStringLiteral("TRIM(name)"))),
                               {normalizePersian(name)});
        if (!same)
            return same.status();
        if (same->toLongLong() > 0)
            found << duplicateNameProblem();
    }
    return found;
}

namespace {
// Only the first problem is reported. For " ) X", indexOf(')') is 1, so two characters are removed
// and the trimmed "X" becomes the message, aimed at insurerName.
Status firstProblem(const Result<QStringList>& found)
{
    if (!found)
        return found.status();
    if (found->isEmpty())
        return Status::success();
    QString first = found->first();
    first.remove(0, first.indexOf(QLatin1Char(')')) + 1);
    return Status::failure(first.trimmed(), QStringLiteral("insurerName"));
}

// The order matches both the INSERT's columns after code and the UPDATE's SET list: name, mcode,
// rcode, scode, pathname, active. active is bound as 0 or 1.
QVariantList insurerValues(const InsurerDraft& d)
{
    return {d.name.trimmed(), boxText(d.mcode), boxText(d.rcode), boxText(d.scode),
            boxText(d.pathName), int(d.active)};
}
}  // namespace

Result<qint64> InsurerStore::add(const InsurerDraft& draft)
{
    qint64 code = 0;
    Status done = db_.transaction([&](Database& db) -> Status {
        // Checking inside the transaction lambda means any problem aborts it before the lock is
        // taken or anything is written.
        Status checked = firstProblem(problems(draft, true));
        if (!checked)
            return checked;
        // The lock is taken before max(code) is read, so the read and the insert of max plus one
        // both happen under it.
        Status locked = db.lockForNumbering(QStringLiteral("organs_m.code"));
        if (!locked)
            return locked;
        auto max = db.scalar(QStringLiteral("SELECT max(code) FROM organs_m"));
        if (!max)
            return max.status();
        // An empty table gives a null max, so the first insurer gets code 1; with codes up to 7,
        // the next is 8.
        code = (max->isNull() ? 0 : max->toLongLong()) + 1;
        QVariantList values{code};
        values << insurerValues(draft);
        auto inserted = db.exec(QStringLiteral("INSERT INTO organs_m (code, name, mcode_bimeh, rcode_bimeh, scode_bimeh, "
                                               "pathname, active) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                values);
        return inserted ? Status::success() : inserted.status();
    });
    // On failure only the Status is returned; code may already hold a value set inside the lambda,
    // but it is not handed out.
    if (!done)
        return done;
    return code;
}

Status InsurerStore::update(qint64 code, const InsurerDraft& draft)
{
    return db_.transaction([&](Database& db) -> Status {
        // With isNew false, only a missing name is checked, so an update may take a name another
        // insurer has.
        Status checked = firstProblem(problems(draft, false));
        if (!checked)
            return checked;
        QVariantList values = insurerValues(draft);
        values << code;
        auto changed = db.exec(QStringLiteral("UPDATE organs_m SET name = ?, mcode_bimeh = ?, rcode_bimeh = ?, "
                                              "scode_bimeh = ?, pathname = ?, active = ? WHERE code = ?"),
                               values);
        return changed ? Status::success() : changed.status();
    });
}

QStringList InsurerStore::periodProblems(const PeriodDraft& draft)
{
    QStringList found;
    const auto from = checkedDate(draft.fromD);
    const auto to = checkedDate(draft.toD);
    // Either date being refused gives a single wrong-date problem, and it comes first, so
    // periodValues aims that failure at fromDate.
    if (!from || !to)
        found << wrongDateProblem();
    if (!readPercentage(draft.deduct))
        found << QStringLiteral(" ) درصد تعهد بايد عدد باشد");
    if (!readSubsidy(draft.deductSalamat))
        found << QStringLiteral(" ) درصد يارانه سلامت بايد عدد باشد");
    // Reception compares the dates as text, so an end at or before the start never applies.
    if (from && to && *from != blankMask() && *to != blankMask() && *to <= *from)
        found << QStringLiteral(" ) تاريخ پايان بايد بعد از تاريخ شروع باشد");
    // Problems come in a fixed order: date, percentage, subsidy, then end before start. With a
    // start of 02/05/07, an end of 02/05/07 or 02/01/30 is refused, while a blank mask on either
    // side skips that check.
    return found;
}

Result<QVariantList> InsurerStore::periodValues(const PeriodDraft& draft)
{
    const QStringList found = periodProblems(draft);
    if (!found.isEmpty()) {
        QString first = found.first();
        first.remove(0, first.indexOf(QLatin1Char(')')) + 1);
        // Only the wrong-date message goes to fromDate; every other first problem,
        // end-before-start included, goes to deduct.
        const bool dateProblem = found.first() == wrongDateProblem();
        return Status::failure(first.trimmed(), dateProblem ? QStringLiteral("fromDate") : QStringLiteral("deduct"));
    }
    // The parses and date checks are repeated here, and since periodProblems found nothing, each
    // optional holds a value. The order is deduct, deduct_salamat, from_d, to_d, as both period
    // statements bind them.
    return QVariantList{*readPercentage(draft.deduct), *readSubsidy(draft.deductSalamat), *checkedDate(draft.fromD),
                        *checkedDate(draft.toD)};
}

Result<qint64> InsurerStore::addPeriod(qint64 insurer, const PeriodDraft& draft)
{
    auto values = periodValues(draft);
    if (!values)
        return values.status();
    // The insurer code leads, matching the INSERT's column list; RETURNING row gives back the new
    // period's row number.
    QVariantList bound{insurer};
    bound << *values;
    auto rows = db_.query(QStringLiteral("INSERT INTO organs_s (code, deduct, deduct_salamat, from_d, to_d) "
                                         "VALUES (?, ?, ?, ?, ?) RETURNING row"),
                          bound);
    if (!rows)
        return rows.status();
    return rows->first().toLongLong();
}

Status InsurerStore::updatePeriod(qint64 row, const PeriodDraft& draft)
{
    auto values = periodValues(draft);
    if (!values)
        return values.status();
    QVariantList bound = *values;
    bound << row;
    // The row goes last, after the four values, for WHERE row = ?.
    auto changed = db_.exec(
        QStringLiteral("UPDATE organs_s SET deduct = ?, deduct_salamat = ?, from_d = ?, to_d = ? WHERE row = ?"), bound);
    return changed ? Status::success() : changed.status();
}

Result<std::optional<CoveragePeriod>> InsurerStore::periodOn(qint64 insurer, const QString& date)
{
    // The date binds twice, to from_d <= ? and to_d > ?. A period from 02/01/01 to 02/07/01
    // therefore covers 02/06/30 but not 02/07/01 itself, and overlapping matches resolve to the
    // lowest row.
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM organs_s WHERE from_d <= ? AND to_d > ? AND code = ? "
                                         "ORDER BY row")
                              .arg(QLatin1String(kPeriodColumns)),
                          {date, date, insurer});
    if (!rows)
        return rows.status();
    // When no period covers the date, the result is an empty optional, not a failure.
    if (rows->empty())
        return std::optional<CoveragePeriod>();
    return std::optional<CoveragePeriod>(periodFrom(*rows, 0));
}
