// An .xls workbook (or whatever a file named so holds), read from disk as the import reads it.
#include "basedata/spreadsheet_reader.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz-sheet-%1.xls").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto sheet = SpreadsheetReader::read(path);
    if (!sheet && sheet.message().isEmpty())
        abort();
    return 0;
}
