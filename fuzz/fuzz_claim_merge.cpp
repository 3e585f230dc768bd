// The tag claim files of the merge: any bytes, as the first file or after a good one, merge or
// are refused with the file's name and line; a merged result is itself a file the merge takes.
#include "claims/claim_merge.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    using claim_merge::MergeInput;
    auto alone = claim_merge::merge({MergeInput{QStringLiteral("a.txt"), bytes}});
    if (!alone) {
        if (alone.message().isEmpty())
            abort();
        return 0;
    }
    // What was merged merges again, with itself, to the same prescriptions twice over.
    auto again = claim_merge::merge({MergeInput{QStringLiteral("m.txt"), alone->bytes},
                                     MergeInput{QStringLiteral("a.txt"), bytes}});
    if (!again) {
        fprintf(stderr, "merged file refused: %s\n", qPrintable(again.message()));
        abort();
    }
    if (again->summary.prescriptions.size() != 2 * alone->summary.prescriptions.size())
        abort();
    return 0;
}
