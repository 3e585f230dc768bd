#pragma once

#include "basedata/spreadsheet_reader.h"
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
    int read = 0;      // data rows in the sheet
    int loaded = 0;    // rows now in the tariff book under the version
    int replaced = 0;  // rows the version held before
    std::vector<RefusedRow> refused;
};

// Loads one version of the relative-value tariff book (tbl_rvu_total) from a sheet whose first
// row names the columns: code, title, professional units, technical units and the starred flag
// (a starred code is outside insurance cover). English and Persian column names are accepted,
// in any order and spelling of yeh and kaf.
//
// The version's rows are replaced in one transaction; other versions are not touched. Rows with
// an empty or repeated code, an empty title, units that are not a non-negative number or a
// starred flag that is not yes/no are refused with their line numbers, and the good rows load.
// Empty unit cells count as 0 (many codes have only one component). Nothing is written when a
// column is missing, when no row is good, or when the database refuses a row.
class TariffImport {
public:
    static Result<TariffImportReport> importFile(Database& db, const QString& path, int version);
    static Result<TariffImportReport> importSheet(Database& db, const Sheet& sheet, int version);
};
