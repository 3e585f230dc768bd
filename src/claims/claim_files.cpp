/*
 * Turns claim records into the bytes of the insurers' files: the tag file of nested <Y>, <HR>, <X>
 * blocks and the three comma-separated general files. Every line goes through windows1256, which
 * maps each UTF-16 unit to one code page byte through windows1256Byte and the upper-half table.
 * Lines end with CR LF, except the centre file's single line. Amounts are turned into text by
 * number and wholeNumber, so the text does not depend on the locale or the rounding mode, and
 * dates go through claimDate.
 */
#include "claims/claim_files.h"

#include <array>
#include <cmath>

namespace claim_files {

namespace {

// The upper half of Windows-1256: the character of each byte 0x80..0xFF.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,  // 88
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,  // 98
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,  // B8
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,  // C0
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,  // C8
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,  // D0
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,  // D8
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,  // E8
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,  // F0
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,  // F8
};

// Below 0x80 a character is its own byte, and Persian and Arabic-Indic digits become ASCII digits.
// Yeh and kaf are swapped for their Arabic forms before the table is searched. A match at index i
// gives byte 0x80 + i, and no match gives '?'. Example: U+06F5 gives '0' + 5, that is '5'.
char windows1256Byte(char16_t c)
{
    if (c < 0x80)
        return char(c);
    if (c >= 0x06F0 && c <= 0x06F9)  // Persian digits
        return char('0' + (c - 0x06F0));
    if (c >= 0x0660 && c <= 0x0669)  // Arabic-Indic digits
        return char('0' + (c - 0x0660));
    if (c == 0x06CC)  // Persian yeh: the code page's yeh
        c = 0x064A;
    else if (c == 0x06A9)  // Persian kaf: the code page's kaf, not its keheh (0x98)
        c = 0x0643;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] == c)
            return char(0x80 + i);
    return '?';
}

const QByteArray kLineEnd("\r\n");

// One line of a tag file: the text, then CR LF.
void addLine(QByteArray& out, const QString& line)
{
    out += windows1256(line);
    out += kLineEnd;
}

// "<NAME>value</NAME>"; an empty value leaves the tag empty.
QString tag(const char* name, const QString& value)
{
    // The value is inserted as it is; addLine converts the finished line, so tag names and values
    // pass through the same mapping.
    const QString n = QString::fromLatin1(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + value + QLatin1String("</") + n + QLatin1Char('>');
}

// An empty value stays empty so its tag stays empty instead of filling with zeros; otherwise zeros
// are added on the left up to width, and longer text is kept whole. Example: "123" at width 7
// gives "0000123".
QString leftPadded(const QString& text, int width)
{
    return text.isEmpty() ? text : text.rightJustified(width, QLatin1Char('0'));
}

// An absent database value becomes empty text, which leaves its field or tag empty.
QString numberOf(const std::optional<double>& v) { return v ? number(*v) : QString(); }
QString wholeOf(const std::optional<double>& v) { return v ? wholeNumber(*v) : QString(); }
QString integerOf(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

// Halves to the even neighbour, spelled out rather than left to the floating-point rounding mode.
// The fraction v - floor(v) is exact for every finite double.
double roundedHalfEven(double v)
{
    const double below = std::floor(v);
    const double fraction = v - below;
    // Example: 2.5 has fraction 0.5 and even floor 2, so it stays 2; 3.5 has odd floor 3 and
    // becomes 4; -2.5 has floor -3, odd, and becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
        return below + 1;
    return below;
}

qint64 roundedOrZero(const std::optional<double>& v)
{
    // An absent or non-finite share counts as 0 in the control totals, so it never reaches the
    // integer cast.
    return v && std::isfinite(*v) ? qint64(roundedHalfEven(*v)) : 0;
}

// The prescription's shares as the file claims them: those of all its lines when they were read,
// else each given line's per-unit share times its count (no count counts as 1), summed; a line
// without a share adds nothing.
using Shares = claims::ClaimPrescription::Shares;

Shares sharesOf(const claims::ClaimPrescription& p)
{
    if (p.wholeShares)
        return *p.wholeShares;
    Shares s;
    for (const claims::ClaimService& line : p.services) {
        // Example: a per-unit patient share of 1500 on a line with count 3 adds 4500; the same
        // line without a count adds 1500.
        const double n = double(line.count.value_or(1));
        if (line.patientShare)
            s.patient += *line.patientShare * n;
        if (line.insurerShare)
            s.insurer += *line.insurerShare * n;
    }
    return s;
}

QString diseaseKindCode(const std::optional<qint64>& kind)
{
    if (!kind)
        return QString();
    // A kind of 0 is written as "1" and any other kind as "2"; no kind leaves the CK tag empty.
    return *kind == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

// A line of the general files: every field followed by a comma, the last one too.
class CsvLine {
public:
    CsvLine& operator<<(const QString& field)
    {
        text_ += field;
        text_ += QLatin1Char(',');
        return *this;
    }
    // The whole line is converted at once and then CR LF is appended, so the trailing comma of the
    // last field is kept.
    void endInto(QByteArray& out) const
    {
        out += windows1256(text_);
        out += kLineEnd;
    }

private:
    QString text_;
};

}  // namespace

QString number(double v)
{
    // Infinity and NaN give empty text, so the field stays empty rather than showing "inf" or
    // "nan".
    if (!std::isfinite(v))
        return QString();
    // Both 0 and -0 come out as "0" here, before the sign test at the end could add a minus.
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, correctly rounded and independent of the locale:
    // "d.dddddddddddddde±x".
    const QString scientific = QString::number(std::fabs(v), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    // Example: 1234.5 gives "1.23450000000000e+03", so exponent 3 and digits "12345" once the
    // zeros are trimmed. before is 4, so the point goes after four digits: "1234.5". For 0.05 the
    // exponent is -2, before is -1, and the text is "0.05".
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    // Trailing zeros are dropped but one digit always remains, so a value like 1e+02 still keeps
    // its "1".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    const int before = exponent + 1;  // digits before the decimal point
    QString text;
    if (before <= 0)
        text = QLatin1String("0.") + QString(-before, QLatin1Char('0')) + digits;
    else if (before >= digits.size())
        text = digits + QString(before - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(before) + QLatin1Char('.') + digits.mid(before);
    return v < 0 ? QLatin1Char('-') + text : text;
}

QString wholeNumber(double v)
{
    if (!std::isfinite(v))
        return QString();
    return QString::number(roundedHalfEven(v) + 0.0, 'f', 0);  // + 0.0: no "-0"
}

QString claimDate(const QString& century, const QString& yymmdd)
{
    // A date made only of spaces and slashes, or an empty one, counts as absent.
    bool blank = true;
    for (QChar c : yymmdd)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/'))
            blank = false;
    if (blank)
        return QString();
    // Fixed positions assume yy/mm/dd: characters 0-1, 3-4 and 6-7, skipping the slashes at 2 and
    // 5. Example: century "13" with "99/12/30" gives "13991230".
    return century + yymmdd.mid(0, 2) + yymmdd.mid(3, 2) + yymmdd.mid(6, 2);
}

QByteArray windows1256(const QString& text)
{
    QByteArray out;
    // The reserve is exact for text without surrogate pairs, since each UTF-16 unit then yields
    // exactly one byte.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone surrogate is not matched here; it falls through to windows1256Byte, finds no
        // table entry and also becomes '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';  // one character outside the code page, not two
            ++i;
            continue;
        }
        out += windows1256Byte(c.unicode());
    }
    return out;
}

QByteArray tagFile(const claims::TagFileHeader& header, const std::vector<claims::ClaimPrescription>& prescriptions,
                   TagTotals* totals)
{
    TagTotals sums;
    QByteArray out;
    const QString& century = header.century;

    addLine(out, QStringLiteral("<Y>"));
    addLine(out, QStringLiteral("<HR>"));
    addLine(out, tag("DC", leftPadded(header.centreCode, 10)));
    addLine(out, tag("DN", header.centreName));
    addLine(out, tag("RT", QStringLiteral("4")));
    addLine(out, tag("CR", header.softwareCode));
    addLine(out, tag("MC", header.techOrder));
    // RC is the size of the list passed in, so the caller must pass exactly the prescriptions the
    // file is to hold.
    addLine(out, tag("RC", QString::number(prescriptions.size())));
    addLine(out, tag("FD", claimDate(century, header.from)));
    addLine(out, tag("TD", claimDate(century, header.to)));
    addLine(out, QStringLiteral("</HR>"));

    int row = 0;
    for (const claims::ClaimPrescription& p : prescriptions) {
        ++row;
        const Shares shares = sharesOf(p);
        addLine(out, QStringLiteral("<X>"));
        addLine(out, QStringLiteral("<PH>"));
        // All of a prescription's header tags share one line, and SQ numbers the prescriptions
        // from 1 in list order. PP is written as the patient plus insurer share from sharesOf, not
        // as a stored total.
        addLine(out, tag("SQ", QString::number(row)) + tag("ND", claimDate(century, p.visitDate))
                         + tag("RD", claimDate(century, p.deliveryDate)) + tag("VD", claimDate(century, p.validityDate))
                         + tag("PT", QStringLiteral("103")) + tag("SN", p.insuranceNumber)
                         + tag("CK", diseaseKindCode(p.diseaseKind)) + tag("RN", wholeOf(p.pageNumber))
                         + tag("PC", p.councilNumber) + tag("PG", wholeOf(p.doctorGroup))
                         + tag("SG", QStringLiteral("2")) + tag("PP", number(shares.patient + shares.insurer))
                         + tag("PS", number(shares.patient)) + tag("IS", number(shares.insurer))
                         + tag("NE", p.name) + tag("FY", p.family) + tag("PN", p.doctor) + QStringLiteral("</PH>"));
        // This sum uses the prescription's own stored insurer share; the file sum below adds the
        // service lines' per-unit shares.
        sums.listInsurerShare += roundedOrZero(p.insurerShare);

        addLine(out, QStringLiteral("<BY>"));
        for (const claims::ClaimService& line : p.services) {
            // Per-unit amounts: the count enters only the prescription's shares above.
            addLine(out, QStringLiteral("<MH>") + tag("MG", leftPadded(integerOf(line.nationalCode), 7))
                             + tag("MP", numberOf(line.tariff)) + tag("MI", numberOf(line.insurerShare))
                             + tag("MS", numberOf(line.patientShare)) + tag("MD", QStringLiteral("1"))
                             + tag("MR", QStringLiteral("1")) + QStringLiteral("</MH>"));
            sums.fileInsurerShare += roundedOrZero(line.insurerShare);
        }
        addLine(out, QStringLiteral("</BY>"));
        addLine(out, QStringLiteral("</X>"));
        ++sums.prescriptions;
    }
    addLine(out, QStringLiteral("</Y>"));

    // The sums are built either way and copied out only when a pointer is given.
    if (totals)
        *totals = sums;
    return out;
}

GeneralFiles generalFiles(const std::vector<claims::ClaimPrescription>& prescriptions, const QString& centreName)
{
    GeneralFiles files;
    int row = 0;
    for (const claims::ClaimPrescription& p : prescriptions) {
        ++row;
        const QString rowNumber = QString::number(row);
        CsvLine head;
        // Disk_tl.txt fields in a fixed order. Dates are written as stored, not through claimDate,
        // and the total price and insurer share are rounded half-even to whole numbers.
        head << p.accountYear << p.accountMonth << wholeOf(p.listNumber) << rowNumber << wholeOf(p.box)
             << p.insuranceNumber << wholeOf(p.pageNumber) << p.name << p.family << wholeOf(p.sex) << wholeOf(p.age)
             << integerOf(p.diseaseKind) << p.councilNumber << p.doctorName << p.doctorFamily << p.visitDate
             << p.deliveryDate << wholeOf(p.totalPrice) << wholeOf(p.insurerShare);
        head.endInto(files.prescriptions);

        for (const claims::ClaimService& line : p.services) {
            const QString nationalCode = integerOf(line.nationalCode);
            CsvLine service;
            // The national code is written twice and the count column always holds "1"; tariff and
            // insurer share are per unit, rounded to whole numbers.
            service << wholeOf(p.listNumber) << rowNumber << wholeOf(p.box) << line.kindName << nationalCode
                    << nationalCode << line.serviceName << QStringLiteral("1") << wholeOf(line.tariff)
                    << wholeOf(line.insurerShare);
            service.endInto(files.services);
        }
    }
    const QString& s = centreName;
    // The name appears three times among empty comma-separated fields, and the bytes have no CR LF
    // after them.
    files.centre = windows1256(QLatin1Char(',') + s + QLatin1String(",,,") + s + QLatin1Char(',') + s
                               + QLatin1String(",,,,"));
    return files;
}

}  // namespace claim_files
