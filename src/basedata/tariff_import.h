#pragma once

#include "basedata/spreadsheet_reader.h"
#include "basedata/tariff_limits.h"
#include "shell/status.h"

#include <QString>
#include <vector>

class Database;

// A data row of the sheet that was not loaded, and why.
struct RefusedRow {
    int line = 0;
    QString reason;
};

struct TariffImportReport {
    int version = 0;
    QString encoding;  // a CSV sheet: the encoding it was read in
    int read = 0;      // data rows in the sheet
    int loaded = 0;    // rows added to the tariff book under the version
    int removed = 0;   // rows the version held before, removed
    bool inForce = false;  // services are priced from this version (the settings' version)
    // The version in force holds rows and replacing them was not confirmed: nothing was written.
    bool confirmationNeeded = false;
    int missingCodes = 0;  // codes of the version held before that the sheet does not give
    std::vector<RefusedRow> refused;
};

// Loads one version of the relative-value tariff book (tbl_rvu_total) from a sheet whose first
// row names the columns: code, title, professional units, technical units and the starred flag
// (a starred code is outside insurance cover). English and Persian column names are accepted,
// in any order and spelling of yeh and kaf.
//
// The version's rows are replaced in one transaction; other versions are not touched. Rows with
// an empty or repeated code, an empty title, units that are not a number from 0 to kMaxUnits or a
// starred flag that is not yes/no are refused with their line numbers, and the good rows load.
// Empty unit cells count as 0 (many codes have only one component). Nothing is written when a
// column is missing, when no row is good, or when the database refuses a row.
//
// Services are priced from the version in force: replacing its rows with a sheet prices every
// code the sheet lacks at 0, so rows of that version are replaced only when replaceInForce
// confirms it; otherwise nothing is written and the report says confirmationNeeded.
class TariffImport {
public:
    // Units beyond this cannot be priced.
    static constexpr double kMaxUnits = tariff_limits::kMaxUnits;

    // The report is filled as far as the import went (the refused lines always), also when it
    // fails.
    static Status importFile(Database& db, const QString& path, int version, bool replaceInForce,
                             TariffImportReport& report);
    static Status importSheet(Database& db, const Sheet& sheet, int version, bool replaceInForce,
                              TariffImportReport& report);
};
