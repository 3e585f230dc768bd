/*
 * Reads a sheet's code and tarefeh columns and checks every row into a list of new prices before
 * touching the database. It then writes the prices in one transaction and reports progress after
 * each update. A bad row fails the whole apply before the transaction starts. A failed update or a
 * cancel from the progress callback returns a failure from the transaction callback. The report
 * counts rows passed over while checking, and counts unknown codes and updated services while
 * writing.
 */
#include "tariffs/price_correction.h"

#include "reception/payment_store.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "tariffs/tariff_messages.h"

#include <vector>

namespace tariffs {

// Ties the sheet's limit to the largest desk payment, so the build fails if either limit changes
// on its own.
static_assert(PriceCorrection::kMaxTariff == PaymentRules::kMaxAmount);

namespace {

// A whole number as a sheet gives it: ASCII, Persian or Arabic-Indic digits, a sign allowed;
// nothing when the cell holds anything else (a fraction too).
std::optional<qint64> wholeNumber(const QString& cell)
{
    // The check below admits only ASCII digits, so other digits pass only as far as
    // normalizePersian converts them.
    const QString t = normalizePersian(cell).trimmed();
    // A longer cell is refused at once. A sign alone, or a 19-digit value beyond qint64 such as
    // 9999999999999999999, fails in toLongLong instead.
    if (t.isEmpty() || t.size() > 19)
        return std::nullopt;
    // A sign is allowed only in the first position, so "1.5", "1,000" or "12a" are refused here.
    for (int i = 0; i < t.size(); ++i)
        if (!(t.at(i).isDigit() && t.at(i).unicode() < 128) && !(i == 0 && (t.at(i) == u'-' || t.at(i) == u'+')))
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int columnNamed(const QStringList& header, const QString& name)
{
    for (int i = 0; i < header.size(); ++i)
        if (header.at(i).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct NewPrice {
    qint64 num = 0;
    qint64 tariff = 0;
};

}  // namespace

Result<PriceCorrectionReport> PriceCorrection::apply(Database& db, const Sheet& sheet, const Progress& progress)
{
    const int codeAt = columnNamed(sheet.header, QStringLiteral("code"));
    const int tariffAt = columnNamed(sheet.header, QStringLiteral("tarefeh"));
    if (codeAt < 0 || tariffAt < 0)
        return Status::failure(tariff_text::priceColumnMissing.arg(codeAt < 0 ? QStringLiteral("code")
                                                                              : QStringLiteral("tarefeh"),
                                                                   sheet.header.join(QStringLiteral(" | "))));

    PriceCorrectionReport report;
    std::vector<NewPrice> prices;
    // A code without a tariff is skipped, but the code is still checked first, so a non-numeric
    // code in a row with no tariff refuses the file.
    for (const SheetRow& row : sheet.rows) {
        ++report.rows;
        const QString codeCell = row.cell(codeAt).trimmed();
        if (codeCell.isEmpty()) {
            ++report.withoutCode;
            continue;
        }
        const auto num = wholeNumber(codeCell);
        if (!num)
            return Status::failure(tariff_text::priceCodeNotNumber.arg(row.line).arg(codeCell));
        const QString tariffCell = row.cell(tariffAt).trimmed();
        if (tariffCell.isEmpty()) {
            ++report.withoutPrice;
            continue;
        }
        const auto tariff = wholeNumber(tariffCell);
        if (!tariff || *tariff < 0)
            return Status::failure(tariff_text::priceTariffNotNumber.arg(row.line).arg(tariffCell));
        if (*tariff > kMaxTariff)
            return Status::failure(tariff_text::priceTariffTooLarge.arg(row.line).arg(tariffCell).arg(kMaxTariff));
        prices.push_back({*num, *tariff});
    }

    PriceCorrectionReport written = report;
    Status done = db.transaction([&](Database& tx) -> Status {
        // Each run of the callback starts from the counts made before writing, so nothing carries
        // over from an earlier run.
        written = report;
        const qint64 total = qint64(prices.size());
        // A first report with done 0 lets the dialog show the total before any write.
        if (progress && !progress(0, total))
            return Status::failure(tariff_text::priceCancelled);
        for (qint64 i = 0; i < total; ++i) {
            const NewPrice& p = prices[size_t(i)];
            // Every service with that num gets the price, so one sheet row can add several to
            // services. A code repeated in the sheet is written once for each of its rows: the
            // later tariff stays, and its services are counted each time.
            auto changed = tx.exec(QStringLiteral("UPDATE services SET tarefeh = ? WHERE num = ?"), {p.tariff, p.num});
            if (!changed)
                return changed.status();
            // No updated row means no service has this num. The row is counted, not refused.
            if (*changed == 0)
                ++written.unknownCodes;
            written.services += *changed;
            if (progress && !progress(i + 1, total))
                return Status::failure(tariff_text::priceCancelled);
        }
        return Status::success();
    });
    // On failure the partial report is dropped and only the status is returned.
    if (!done)
        return done;
    return written;
}

Result<PriceCorrectionReport> PriceCorrection::applyFile(Database& db, const QString& path, const Progress& progress)
{
    auto sheet = SpreadsheetReader::read(path);
    if (!sheet)
        return sheet.status();
    return apply(db, *sheet, progress);
}

}  // namespace tariffs
