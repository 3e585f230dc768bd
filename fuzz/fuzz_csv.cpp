// A CSV tariff sheet: any bytes give a sheet or a refusal with its reason.
#include "basedata/spreadsheet_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto sheet = SpreadsheetReader::parseCsv(bytes);
    if (!sheet) {
        if (sheet.message().isEmpty())
            abort();
        return 0;
    }
    // A row never holds more cells than the header names.
    for (const SheetRow& row : sheet->rows)
        if (row.cells.size() > sheet->header.size())
            abort();
    return 0;
}
