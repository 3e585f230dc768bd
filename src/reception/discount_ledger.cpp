/*
 * Reads, totals and saves the discounts recorded against a patient file in takhfifb, with giver
 * names taken from takhfif. save checks the giver first. It then treats an amount of 0 as deleting
 * the shown entry, and otherwise checks the amount and date before updating the shown entry or
 * inserting a new one. activeGiverName is shared by save and the form's lookup, so a giver that is
 * blank, 0, text or inactive is handled the same in both.
 */
#include "reception/discount_ledger.h"

#include "reception/payment_store.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/shamsi_date.h"


namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A giver code as typed; nothing for an empty box, 0 or text.
std::optional<qint64> giverCode(const QString& text)
{
    // Blank text and 0 both give nothing, so an unset giver never reaches a query.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto code = PaymentRules::parseAmount(text);
    if (!code || *code == 0)
        return std::nullopt;
    return code;
}

}  // namespace

Result<std::vector<DiscountEntry>> DiscountLedger::entries(qint64 fileNumber)
{
    // The outer join keeps entries whose giver row is gone from takhfif. Entries come in row
    // order.
    auto rows = db_.query(QStringLiteral("SELECT d.row, d.manba, t.name AS giver_name, d.mablagh, d.tdate FROM takhfifb d "
                                         "LEFT OUTER JOIN takhfif t ON t.code = d.manba "
                                         "WHERE d.rid = ? ORDER BY d.row"),
                          {fileNumber});
    if (!rows)
        return rows.status();
    std::vector<DiscountEntry> out;
    for (const Row r : *rows)
        out.push_back({r["row"].toLongLong(), r["manba"].toLongLong(), r.text("giver_name"), r["mablagh"].toLongLong(),
                       r.text("tdate")});
    return out;
}

// Plain sum of the amounts; an empty list totals 0.
qint64 DiscountLedger::total(const std::vector<DiscountEntry>& entries)
{
    qint64 sum = 0;
    for (const DiscountEntry& e : entries)
        sum += e.amount;
    return sum;
}

Result<std::optional<QString>> DiscountLedger::activeGiverName(const QString& code)
{
    const auto c = giverCode(code);
    if (!c)
        return std::optional<QString>();
    auto rows = db_.query(QStringLiteral("SELECT name FROM takhfif WHERE active = 1 AND code = ?"), {*c});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<QString>();
    return std::optional<QString>(textOf(rows->first()));
}

Result<std::vector<DiscountGiver>> DiscountLedger::activeGivers()
{
    auto rows = db_.query(QStringLiteral("SELECT code, name FROM takhfif WHERE active = 1 ORDER BY name, code"));
    if (!rows)
        return rows.status();
    std::vector<DiscountGiver> out;
    for (const Row r : *rows)
        out.push_back({r["code"].toLongLong(), r.text("name")});
    return out;
}

Result<DiscountLedger::Outcome> DiscountLedger::save(qint64 fileNumber, const DiscountLedgerSave& b, int century)
{
    // An unknown, inactive or unparsable giver saves nothing. Only a query failure is returned as
    // an error.
    auto giverName = activeGiverName(b.giver);
    if (!giverName)
        return giverName.status();
    if (!*giverName)
        return Outcome::NothingSaved;
    // giverCode already parsed this same text inside activeGiverName, so it has a value here.
    const qint64 giver = *giverCode(b.giver);

    const auto amount = PaymentRules::parseAmount(b.amount);
    // An unparsable amount compares unequal to 0 and falls through to the check below. With a new
    // entry or no shown row, nothing stored exists, so Deleted is returned without any query.
    if (amount == 0) {
        if (b.newEntry || !b.shownRow)
            return Outcome::Deleted;
        auto removed = db_.exec(QStringLiteral("DELETE FROM takhfifb WHERE row = ? AND rid = ?"),
                                {*b.shownRow, fileNumber});
        if (!removed)
            return removed.status();
        return Outcome::Deleted;
    }
    if (!amount || *amount > PaymentRules::kMaxAmount)
        return Status::failure(discount_text::badAmount, QStringLiteral("Edit103"));

    // The mask helper fills the normalized date before it is checked against the caller's century.
    // An empty result is refused like an invalid date.
    const QString date = FillMaskDate(normalizePersian(b.date));
    if (date.isEmpty() || !IsValidShamsiDate(date, century))
        return Status::failure(discount_text::badDate, QStringLiteral("edit102"));

    // The update is keyed on both row and file. If it changes no row, the code falls through to an
    // insert.
    if (!b.newEntry && b.shownRow) {
        auto changed = db_.exec(QStringLiteral("UPDATE takhfifb SET manba = ?, tdate = ?, mablagh = ?, rid = ? "
                                               "WHERE row = ? AND rid = ?"),
                                {giver, date, *amount, fileNumber, *b.shownRow, fileNumber});
        if (!changed)
            return changed.status();
        if (*changed > 0)
            return Outcome::Saved;
        // The entry went meanwhile (another desk deleted it): what was typed is kept as a new one.
    }
    // The new entry's row number comes from the database, and it is not returned to the caller.
    auto added = db_.exec(QStringLiteral("INSERT INTO takhfifb (rid, manba, tdate, mablagh) VALUES (?, ?, ?, ?)"),
                          {fileNumber, giver, date, *amount});
    if (!added)
        return added.status();
    return Outcome::Saved;
}
