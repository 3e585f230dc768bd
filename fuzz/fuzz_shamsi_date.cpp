// Solar Hijri dates typed by hand: the checks and normalisations never crash, and a date the
// check accepts comes back from the normalisation as a real yyyy/mm/dd date.
#include "shell/shamsi_date.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int century = in.ConsumeIntegralInRange<int>(-5, 120);
    const char16_t separator = in.ConsumeIntegral<char16_t>();
    // The rest as UTF-16 units, so lone surrogates and every digit form come through.
    const std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
    const QString text(reinterpret_cast<const QChar*>(rest.data()), qsizetype(rest.size() / 2));

    const bool valid = IsValidShamsiDate(text, century);
    const QString normal = NormalizeShamsi(text, u'/', century);
    (void)NormalizeShamsi(text, QChar(separator), century);
    (void)FillMaskDate(text);
    (void)CheckMaskDate(text);
    (void)ShamsiCentury(text);
    if (valid && !text.trimmed().isEmpty() && text != QLatin1String(kBlankDateMask)) {
        if (!IsValidShamsiDate(normal, century)) {
            fprintf(stderr, "valid date %s normalised to invalid %s\n", qPrintable(text), qPrintable(normal));
            abort();
        }
    }
    return 0;
}
