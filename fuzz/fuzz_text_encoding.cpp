// The encoding of a text file (ci.cnf, a CSV sheet): decided for the whole file, never a crash.
#include "shell/text_file_encoding.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedTextFile decoded = decodeTextFile(bytes);
    for (QChar c : decoded.text)
        (void)isPersianScript(c);
    return 0;
}
