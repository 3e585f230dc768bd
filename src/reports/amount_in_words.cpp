#include "reports/amount_in_words.h"

#include <QStringList>
#include <cmath>

namespace {

const char* const kHundreds[] = {"",       "يكصد و", "دويست و", "سيصد و", "چهارصد و",
                                 "پانصد و", "ششصد و", "هفتصد و", "هشتصد و", "نهصد و"};
const char* const kTens[] = {"", "", "بيست و", "سي و", "چهل و", "پنجاه و", "شصت و", "هفتاد و", "هشتاد و", "نود و"};
// The word for two ends with a full stop, as the centre's statements have always printed it.
const char* const kOnes[] = {"", "يك", "دو.", "سه", "چهار", "پنج", "شش", "هفت", "هشت", "نه"};
const char* const kTeens[] = {"ده",    "يازده", "دوازده", "سيزده", "چهارده",
                              "پانزده", "شانزده", "هفده",  "هجده",  "نوزده"};
// From the highest of four groups; the last is one blank.
const char* const kScales[] = {"ميليارد و", "ميليون و", "هزار و", " "};

QString word(const char* utf8) { return QString::fromUtf8(utf8); }

// The trimmed text without one final "و" (its blank before it stays).
QString withoutFinalAnd(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QChar(0x0648)))
        t.chop(1);
    return t;
}

// One group of three digits.
QString group(int h, int t, int o)
{
    QString r = word(kHundreds[h]) + QLatin1Char(' ');
    if (t == 1)
        r += word(kTeens[o]) + QLatin1Char(' ');
    else
        r += word(kTens[t]) + QLatin1Char(' ') + word(kOnes[o]) + QLatin1Char(' ');
    return withoutFinalAnd(r) + QLatin1Char(' ');
}

}  // namespace

QString AmountInWords(qint64 rials)
{
    if (rials < 0 || rials > 999999999999LL)
        return QString::number(rials);
    QString digits = QString::number(rials);
    if (digits.size() % 3 == 1)
        digits.prepend(QStringLiteral("00"));
    else if (digits.size() % 3 == 2)
        digits.prepend(QLatin1Char('0'));
    const int groups = int(digits.size() / 3);
    auto digitAt = [&](int i) { return digits.at(i).digitValue(); };
    if (groups == 1)
        return group(digitAt(0), digitAt(1), digitAt(2));
    QString out;
    for (int g = 0; g < groups; ++g) {
        const QString words = group(digitAt(3 * g), digitAt(3 * g + 1), digitAt(3 * g + 2));
        if (words.trimmed().isEmpty())
            continue;
        out += words + word(kScales[4 - groups + g]) + QLatin1Char(' ');
    }
    return withoutFinalAnd(out);
}

QString AmountInWords(double rials)
{
    if (!std::isfinite(rials) || std::fabs(rials) > 9.2e18)
        return QString::number(rials, 'f', 0);
    return AmountInWords(qint64(std::llround(rials)));
}
