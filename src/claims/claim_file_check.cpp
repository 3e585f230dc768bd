#include "claims/claim_file_check.h"

#include "shell/text_file_encoding.h"

#include <QUtf8StringView>
#include <array>

namespace claim_file_check {

namespace {

const QString kWantedCodePage = QStringLiteral("؛ ديسکت بيمه بايد با Windows-1256 نوشته شود");

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// A line of Persian written in UTF-8: valid UTF-8 whose letters beyond ASCII are mostly Persian
// script. A Windows-1256 line seldom is valid UTF-8 at all, and when it is, it reads as symbols
// and Latin letters, not as Persian.
bool persianInUtf8(QByteArrayView line)
{
    if (!QUtf8StringView(line).isValidUtf8())
        return false;
    int high = 0, persian = 0;
    for (QChar c : QString::fromUtf8(line)) {
        if (c.unicode() < 0x80)
            continue;
        ++high;
        if (isPersianScript(c))
            ++persian;
    }
    return high > 0 && persian * 4 >= high * 3;
}

struct Width {
    const char* tag;
    int width;
};

// Whole numbers the writers write (counts, numbers, codes of a few digits): an integer column.
constexpr int kInteger = 11;
// Amounts: at most fifteen significant digits, a sign and a point, and the zeros a very large or
// very small value spells out.
constexpr int kAmount = 40;
// Dates: eight digits as written; a date column (yy/mm/dd or yyyy/mm/dd) is ten wide.
constexpr int kDate = 10;

constexpr Width kWidths[] = {
    // The header.
    {"DC", 50},    // organs_m.rcode_bimeh (and its siblings)
    {"DN", 1000},  // r_s_properties.sarbarg: a memo without a width; a letterhead's few lines
    {"RT", kInteger},
    {"CR", 50},    // ts_s.code_software
    {"MC", 50},    // r_s_properties.techorder
    {"RC", kInteger},
    {"FD", kDate},
    {"TD", kDate},
    // The prescription.
    {"SQ", kInteger},
    {"ND", kDate},
    {"RD", kDate},
    {"VD", kDate},
    {"PT", kInteger},
    {"SN", 50},  // the line's ins_no or insnotamin
    {"CK", kInteger},
    {"RN", kInteger},
    {"PC", 50},  // nezam_p
    {"PG", kInteger},
    {"SG", kInteger},
    {"PP", kAmount},
    {"PS", kAmount},
    {"IS", kAmount},
    {"NE", 25},   // bimar.name
    {"FY", 25},   // bimar.family
    {"PN", 100},  // pezeshk
    // The service lines.
    {"MG", 20},  // services.num, a bigint
    {"MP", kAmount},
    {"MI", kAmount},
    {"MS", kAmount},
    {"MD", kInteger},
    {"MR", kInteger},
};

bool isTagLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::optional<Fault> encodingFault(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Fault{1, QStringLiteral("فايل با نشانه UTF-8 شروع مي شود") + kWantedCodePage};
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Fault{1, QStringLiteral("فايل با UTF-16 نوشته شده است") + kWantedCodePage};

    const bool wholeUtf8 = QUtf8StringView(bytes).isValidUtf8();
    int line = 1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView text = QByteArrayView(bytes).sliced(start, end - start);
        if (!isAscii(text)) {
            // A file valid as UTF-8 throughout is UTF-8: its first letter beyond ASCII says so.
            if (wholeUtf8)
                return Fault{line, QStringLiteral("متن با UTF-8 نوشته شده است") + kWantedCodePage};
            if (persianInUtf8(text))
                return Fault{line, QStringLiteral("اين سطر با UTF-8 نوشته شده است") + kWantedCodePage};
        }
        start = end + 1;
        ++line;
    }
    return std::nullopt;
}

int fieldWidth(QByteArrayView tag)
{
    for (const Width& w : kWidths)
        if (tag == QByteArrayView(w.tag))
            return w.width;
    return 0;
}

std::optional<QString> lengthFault(QByteArrayView line)
{
    // One pass over the line: each "<AB>" opens a value of AB (the first one since AB's last
    // close), each "</AB>" ends it. A value never closed is left to the reading that follows.
    constexpr int kTags = 26 * 26;
    std::array<qsizetype, kTags> openAt;
    openAt.fill(-1);
    auto index = [&](qsizetype at) { return (line[at] - 'A') * 26 + (line[at + 1] - 'A'); };
    for (qsizetype at = 0; at + 4 <= line.size(); ++at) {
        if (line[at] != '<')
            continue;
        if (isTagLetter(line[at + 1]) && isTagLetter(line[at + 2]) && line[at + 3] == '>') {
            qsizetype& open = openAt[size_t(index(at + 1))];
            if (open < 0)
                open = at + 4;
            at += 3;
        } else if (at + 5 <= line.size() && line[at + 1] == '/' && isTagLetter(line[at + 2]) &&
                   isTagLetter(line[at + 3]) && line[at + 4] == '>') {
            qsizetype& open = openAt[size_t(index(at + 2))];
            const QByteArrayView tag = line.sliced(at + 2, 2);
            const int width = fieldWidth(tag);
            if (open >= 0 && width > 0 && at - open > width)
                return QStringLiteral("مقدار <%1> %2 حرف است و بيش از %3 حرف نمي تواند باشد")
                    .arg(QString::fromLatin1(tag))
                    .arg(at - open)
                    .arg(width);
            open = -1;
            at += 4;
        }
    }
    if (line.size() > kMaxLineBytes)
        return QStringLiteral("سطر %1 حرف است و بيش از %2 حرف نمي تواند باشد").arg(line.size()).arg(kMaxLineBytes);
    return std::nullopt;
}

}  // namespace claim_file_check
