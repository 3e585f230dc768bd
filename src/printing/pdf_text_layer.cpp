/*
 * Rewrites a PDF so that its uncompressed ToUnicode character maps give ordinary Arabic letters
 * instead of Arabic presentation forms, using NFKC normalization. foldPresentationForms walks the
 * objects through the cross-reference table and passes each such stream to foldedCharacterMap.
 * When a map changes, it fixes the stream's /Length and rebuilds the table with the shifted
 * offsets. Any layout it does not recognise makes either function return its input unchanged.
 */
#include "printing/pdf_text_layer.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>
#include <vector>

namespace pdf_text_layer {

namespace {

// These are the Unicode Arabic Presentation Forms-A and -B blocks.
bool isPresentationForm(char16_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

// Reads the hex as big-endian UTF-16 code units, two bytes each. A trailing odd byte is dropped.
QString fromHex(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

QByteArray toHex(const QString& text)
{
    QByteArray out;
    // Each UTF-16 unit becomes exactly four upper-case hex digits, the form CMap destinations use.
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QString folded(const QString& text)
{
    // Text without a presentation form is returned untouched, so NFKC does not alter other
    // compatibility characters in it.
    for (const QChar c : text)
        if (isPresentationForm(c.unicode()))
            return text.normalized(QString::NormalizationForm_KC);
    return text;
}

}  // namespace

// Parses every bfrange and bfchar entry into one glyph-to-text map. The sections are then
// re-emitted only as bfchar, in ascending glyph order, with a later entry for a glyph replacing an
// earlier one. Any line that does not parse leaves the map unchanged.
QByteArray foldedCharacterMap(const QByteArray& cmap)
{
    const qsizetype first = cmap.indexOf("beginbf");
    const qsizetype end = cmap.indexOf("endcmap");
    if (first < 0 || end < first)
        return cmap;
    // Sections start with a count on a line of its own ("2 beginbfrange").
    const qsizetype sectionsStart = cmap.lastIndexOf('\n', first) + 1;
    const QString sections = QString::fromLatin1(cmap.mid(sectionsStart, end - sectionsStart));

    std::map<uint, QString> glyphs;
    bool changed = false;
    const auto add = [&](uint glyph, const QString& text) {
        const QString f = folded(text);
        changed = changed || f != text;
        glyphs[glyph] = f;
    };
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]*>|\\[[^\\]]*\\])"));
    static const QRegularExpression single(QStringLiteral("^\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]*)>\\s*$"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>"));
    bool inRange = false;
    for (const QString& line : sections.split(u'\n')) {
        if (line.contains(QLatin1String("beginbfrange"))) {
            inRange = true;
            continue;
        }
        if (line.contains(QLatin1String("beginbfchar")) || line.contains(QLatin1String("endbf"))) {
            inRange = false;
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (inRange) {
            const auto m = range.match(line);
            if (!m.hasMatch())
                return cmap;
            const uint from = m.captured(1).toUInt(nullptr, 16);
            const uint to = m.captured(2).toUInt(nullptr, 16);
            const QString target = m.captured(3);
            if (to < from)
                return cmap;
            if (target.startsWith(u'[')) {
                uint glyph = from;
                // In array form, each destination in the brackets goes to the next glyph in turn,
                // starting at from.
                for (auto it = hex.globalMatch(target); it.hasNext(); ++glyph)
                    add(glyph, fromHex(it.next().captured(1).toLatin1()));
            } else {
                const QString base = fromHex(target.mid(1, target.size() - 2).toLatin1());
                if (base.isEmpty())
                    return cmap;
                // In the single-destination form, the last UTF-16 unit is incremented per glyph.
                // For example, <0003> <0005> <0627> gives 0003→0627, 0004→0628 and 0005→0629.
                for (uint glyph = from; glyph <= to; ++glyph) {
                    QString text = base;
                    text.back() = QChar(char16_t(base.back().unicode() + (glyph - from)));
                    add(glyph, text);
                }
            }
        } else {
            const auto m = single.match(line);
            if (!m.hasMatch())
                return cmap;
            add(m.captured(1).toUInt(nullptr, 16), fromHex(m.captured(2).toLatin1()));
        }
    }
    // When no text was folded, the original bytes are returned rather than a re-encoded
    // equivalent.
    if (!changed)
        return cmap;

    QByteArray out = cmap.left(sectionsStart);
    std::vector<std::pair<uint, QString>> entries(glyphs.begin(), glyphs.end());
    // A section holds at most 100 entries.
    for (size_t i = 0; i < entries.size(); i += 100) {
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(entries[k].first, 16).rightJustified(4, '0').toUpper() + "> <" +
                   toHex(entries[k].second) + ">\n";
        out += "endbfchar\n";
    }
    out += cmap.mid(end);
    return out;
}

// Handles only a file ending in one classic cross-reference table that starts at object 0 and is
// followed by a trailer. Anything else is returned as it was.
QByteArray foldPresentationForms(const QByteArray& pdf)
{
    // The cross-reference table the writer ends with: one section from object 0.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    bool ok = false;
    // The first token after the 9 characters of "startxref" is the byte offset of the table. It
    // must point before startxref at the word xref.
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref || !pdf.mid(xref).startsWith("xref"))
        return pdf;
    static const QRegularExpression header(QStringLiteral("^xref\\s*\\n0 (\\d+)\\s*\\n"));
    const QString tail = QString::fromLatin1(pdf.mid(xref, startxref - xref));
    const auto h = header.match(tail);
    if (!h.hasMatch())
        return pdf;
    const int count = h.captured(1).toInt();
    const qsizetype entriesAt = h.capturedEnd(0);
    // Each table entry is exactly 20 bytes, so count entries must fit in the text before
    // startxref.
    if (count <= 1 || entriesAt + qsizetype(count) * 20 > tail.size())
        return pdf;
    const QString trailer = tail.mid(entriesAt + qsizetype(count) * 20);
    if (!trailer.trimmed().startsWith(QLatin1String("trailer")))
        return pdf;

    // Objects in use, in file order.
    std::vector<std::pair<qsizetype, int>> objects;  // offset, number
    for (int i = 1; i < count; ++i) {
        const QString entry = tail.mid(entriesAt + qsizetype(i) * 20, 20);
        // Byte 17 of an entry is n for an object in use and f for a free one. Free entries are
        // only copied back later.
        if (entry.size() < 18 || entry.at(17) != u'n')
            continue;
        const qsizetype offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset <= 0 || offset >= xref)
            return pdf;
        objects.emplace_back(offset, i);
    }
    if (objects.empty())
        return pdf;
    // Sorting by offset lets each object's bytes run up to the next object's offset, and the last
    // one up to the old table.
    std::sort(objects.begin(), objects.end());

    // Matches a direct /Length value and skips an indirect one such as "/Length 12 0 R", whose
    // number is not the stream's size.
    static const QRegularExpression length(QStringLiteral("/Length (\\d+)(?!\\s+\\d+\\s+R)"));
    QByteArray out = pdf.left(objects.front().first);
    std::vector<qsizetype> offsets(size_t(count), -1);
    for (size_t k = 0; k < objects.size(); ++k) {
        const qsizetype from = objects[k].first;
        const qsizetype to = k + 1 < objects.size() ? objects[k + 1].first : xref;
        QByteArray chunk = pdf.mid(from, to - from);
        const qsizetype streamAt = chunk.indexOf("stream\n");
        const qsizetype streamEnd = chunk.lastIndexOf("\nendstream");
        // Only streams whose text contains /Ordering (UCS) and whose dictionary has no /Filter are
        // read, since compressed streams would need decoding first.
        if (streamAt > 0 && streamEnd > streamAt && chunk.indexOf("/Ordering (UCS)") > streamAt &&
            !chunk.left(streamAt).contains("/Filter")) {
            const QByteArray body = chunk.mid(streamAt + 7, streamEnd - streamAt - 7);
            const QByteArray foldedBody = foldedCharacterMap(body);
            QString dictionary = QString::fromLatin1(chunk.left(streamAt));
            int lengths = 0;
            for (auto it = length.globalMatch(dictionary); it.hasNext(); it.next())
                ++lengths;
            // The dictionary is rewritten only when exactly one direct /Length exists, so the
            // replacement cannot hit the wrong number.
            if (foldedBody != body && lengths == 1) {
                dictionary.replace(length, QStringLiteral("/Length %1").arg(foldedBody.size()));
                chunk = dictionary.toLatin1() + "stream\n" + foldedBody + chunk.mid(streamEnd);
            }
        }
        // The object's new offset is its position in the output, which moves whenever an earlier
        // stream changed length.
        offsets[size_t(objects[k].second)] = out.size();
        out += chunk;
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + '\n';
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = tail.mid(entriesAt + qsizetype(i) * 20, 20).toLatin1();
        // Entries for objects not copied keep their 20 bytes. In-use entries get a new 10-digit
        // offset and keep their generation and type.
        if (offsets[size_t(i)] < 0)
            out += entry;
        else
            out += QByteArray::number(offsets[size_t(i)]).rightJustified(10, '0') + entry.mid(10);
    }
    out += trailer.toLatin1();
    // What follows the old table's position ("%%EOF") stays.
    const QByteArrayList end = pdf.mid(startxref + 9).trimmed().split('\n');
    // startxref now points at the rebuilt table, and the lines after the old offset, such as
    // %%EOF, follow it.
    out += "startxref\n" + QByteArray::number(newXref) + '\n' + end.mid(1).join('\n') + '\n';
    return out;
}

}  // namespace pdf_text_layer
