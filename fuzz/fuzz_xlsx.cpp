// An .xlsx workbook: the fuzzer's bytes become the parts of a well-formed zip (workbook, its
// relations, shared strings, the sheet), so the XML readers behind the zip are what is fuzzed.
// An input that begins with "PK" is written as it is, for the zip reader itself.
#include "basedata/spreadsheet_reader.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>
#include <zip.h>

namespace {

void addPart(zipFile zf, const char* name, const std::string& bytes)
{
    if (zipOpenNewFileInZip(zf, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) != ZIP_OK)
        abort();
    zipWriteInFileInZip(zf, bytes.data(), unsigned(bytes.size()));
    zipCloseFileInZip(zf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz-sheet-%1.xlsx").arg(getpid());
    QFile::remove(path);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    } else {
        FuzzedDataProvider in(data, size);
        const std::string workbook = in.ConsumeRandomLengthString(4096);
        const std::string rels = in.ConsumeRandomLengthString(4096);
        const std::string strings = in.ConsumeRandomLengthString(1 << 16);
        const std::string sheet = in.ConsumeRemainingBytesAsString();
        zipFile zf = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!zf)
            abort();
        addPart(zf, "xl/workbook.xml", workbook);
        addPart(zf, "xl/_rels/workbook.xml.rels", rels);
        addPart(zf, "xl/sharedStrings.xml", strings);
        addPart(zf, "xl/worksheets/sheet1.xml", sheet);
        zipClose(zf, nullptr);
    }
    auto read = SpreadsheetReader::read(path);
    if (!read && read.message().isEmpty())
        abort();
    return 0;
}
