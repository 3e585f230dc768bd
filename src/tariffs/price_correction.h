#pragma once

#include "basedata/spreadsheet_reader.h"
#include "shell/status.h"

#include <QString>
#include <functional>

class Database;

namespace tariffs {

// What a price correction did.
struct PriceCorrectionReport {
    int rows = 0;            // data rows of the sheet, each counted, with or without a code
    int withoutCode = 0;     // rows with an empty code: passed over
    int withoutPrice = 0;    // rows with a code and an empty tarefeh: passed over
    int unknownCodes = 0;    // rows with a code and a price that no service has as its num
    int services = 0;        // services whose tariff was written
};

// New tariffs taken from a sheet the centre supplies: its first row names the columns code (the
// services' international code, services.num) and tarefeh (the new tariff in whole rials); other
// columns are ignored. For every row with a code and a tariff, every service of that num gets the
// tariff.
//
// The whole sheet is checked before anything is written, and written in one transaction: a code
// that is not a whole number, or a tariff that is not a whole number of rials from 0 to
// kMaxTariff, refuses the whole file with its line, and nothing is changed.
class PriceCorrection {
public:
    // The largest tariff a sheet may give: the most one payment at the desk may take. A larger one
    // is a typing error; and amounts of that size, times a line's count and summed over a claim,
    // stay exact in the claims' floating-point shares.
    static constexpr qint64 kMaxTariff = 99'999'999'999;

    // How far the work is (rows written of the rows to write); false stops it, and nothing is
    // changed.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    static Result<PriceCorrectionReport> apply(Database& db, const Sheet& sheet, const Progress& progress = {});
    // Reads the first sheet of a CSV, .xls or .xlsx file and applies it.
    static Result<PriceCorrectionReport> applyFile(Database& db, const QString& path, const Progress& progress = {});
};

}  // namespace tariffs
