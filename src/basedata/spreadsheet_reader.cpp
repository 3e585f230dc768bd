#include "basedata/spreadsheet_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QUtf8StringView>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>
#include <freexl.h>
#include <unzip.h>

namespace {

// No tariff book or price sheet comes near this; a bigger entry is a damaged or hostile file.
constexpr qint64 kMaxEntryBytes = 256LL * 1024 * 1024;

// The same value gives the same text whichever kind of file it came from.
QString numberText(double v)
{
    if (!std::isfinite(v))
        return QString();
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

bool allEmpty(const QStringList& cells)
{
    for (const QString& c : cells)
        if (!c.isEmpty())
            return false;
    return true;
}

// Turns read records into a sheet: the first record with any text is the header.
Sheet assemble(Sheet::Kind kind, std::vector<SheetRow> records)
{
    Sheet sheet;
    sheet.kind = kind;
    bool haveHeader = false;
    for (SheetRow& r : records) {
        for (QString& c : r.cells)
            c = c.trimmed();
        if (allEmpty(r.cells))
            continue;
        if (!haveHeader) {
            sheet.header = r.cells;
            haveHeader = true;
        } else {
            sheet.rows.push_back(std::move(r));
        }
    }
    return sheet;
}

QChar guessSeparator(const QString& text)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++comma;
        else if (!quoted && c == u';')
            ++semicolon;
        else if (!quoted && c == u'\t')
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return u';';
    if (tab > comma && tab > semicolon)
        return u'\t';
    return u',';
}

// ---- .xls -----------------------------------------------------------------------------------

Result<Sheet> readXls(const QString& path)
{
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &handle);
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return Status::failure(QStringLiteral("%1: not a readable .xls workbook (FreeXL error %2)")
                                   .arg(QFileInfo(path).fileName())
                                   .arg(rc));
    }
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return Status::failure(QStringLiteral("%1: the workbook has no readable sheet").arg(QFileInfo(path).fileName()));

    std::vector<SheetRow> records;
    records.reserve(rows);
    for (unsigned int r = 0; r < rows; ++r) {
        SheetRow row;
        row.line = int(r) + 1;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            QString text;
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
                    break;
                default: break;
                }
            }
            row.cells << text;
        }
        records.push_back(std::move(row));
    }
    return assemble(Sheet::Kind::Xls, std::move(records));
}

// ---- .xlsx ----------------------------------------------------------------------------------

class ZipFile {
public:
    explicit ZipFile(const QString& path) : zip_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipFile()
    {
        if (zip_)
            unzClose(zip_);
    }
    bool isOpen() const { return zip_ != nullptr; }

    // The entry's bytes; nothing when it is absent or cannot be read.
    std::optional<QByteArray> entry(const QString& name)
    {
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            qint64(info.uncompressed_size) > kMaxEntryBytes)
            return std::nullopt;
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            return std::nullopt;
        QByteArray bytes;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > kMaxEntryBytes)
                break;
        }
        const int closed = unzCloseCurrentFile(zip_);  // reports a bad checksum
        if (n < 0 || closed != UNZ_OK || bytes.size() > kMaxEntryBytes)
            return std::nullopt;
        return bytes;
    }

private:
    unzFile zip_;
};

// The text of an <si> or <is> element: its <t> runs, without the phonetic guides (<rPh>).
QString stringItem(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

Result<QStringList> sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << stringItem(xml);
    }
    if (xml.hasError())
        return Status::failure(QStringLiteral("the shared strings are damaged: %1").arg(xml.errorString()));
    return strings;
}

// The worksheet the workbook lists first (its tab order), found through the relationships.
QString firstSheetPath(ZipFile& zip)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto workbook = zip.entry(QStringLiteral("xl/workbook.xml"));
    const auto rels = zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels)
        return fallback;
    QString id;
    QXmlStreamReader wb(*workbook);
    while (!wb.atEnd() && id.isEmpty()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == u"sheet")
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    }
    QXmlStreamReader rx(*rels);
    while (!rx.atEnd() && !id.isEmpty()) {
        rx.readNext();
        if (rx.isStartElement() && rx.name() == u"Relationship" && rx.attributes().value(QLatin1String("Id")) == id) {
            QString target = rx.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

// "AB12" -> 27 (zero-based column); -1 when the reference has no letters.
int columnOf(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (QChar ch : reference) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

Result<Sheet> readXlsx(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    ZipFile zip(path);
    if (!zip.isOpen())
        return Status::failure(QStringLiteral("%1: not a readable .xlsx workbook").arg(file));
    QStringList strings;
    if (const auto sst = zip.entry(QStringLiteral("xl/sharedStrings.xml"))) {
        auto parsed = sharedStrings(*sst);
        if (!parsed)
            return Status::failure(file + QStringLiteral(": ") + parsed.message());
        strings = *parsed;
    }
    const auto sheetBytes = zip.entry(firstSheetPath(zip));
    if (!sheetBytes)
        return Status::failure(QStringLiteral("%1: the workbook has no readable sheet").arg(file));

    std::vector<SheetRow> records;
    QXmlStreamReader xml(*sheetBytes);
    SheetRow row;
    int nextLine = 1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value(QLatin1String("r"));
            row = SheetRow();
            row.line = r.isEmpty() ? nextLine : r.toInt();
            nextLine = row.line + 1;
            nextColumn = 0;
            // Read the row's cells up to its end tag.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == u"row")
                    break;
                if (!xml.isStartElement() || xml.name() != u"c")
                    continue;
                const QXmlStreamAttributes attrs = xml.attributes();
                int column = columnOf(attrs.value(QLatin1String("r")));
                if (column < 0)
                    column = nextColumn;
                nextColumn = column + 1;
                const QString type = attrs.value(QLatin1String("t")).toString();
                QString value;
                bool haveValue = false;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == u"c")
                        break;
                    if (xml.isStartElement() && xml.name() == u"v") {
                        value = xml.readElementText();
                        haveValue = true;
                    } else if (xml.isStartElement() && xml.name() == u"is") {
                        value = stringItem(xml);
                        haveValue = true;
                    }
                }
                QString text;
                if (haveValue) {
                    if (type == u"s") {
                        bool ok = false;
                        const int index = value.toInt(&ok);
                        if (ok && index >= 0 && index < strings.size())
                            text = strings.at(index);
                    } else if (type == u"n" || type.isEmpty()) {
                        bool ok = false;
                        const double v = value.toDouble(&ok);
                        text = ok ? numberText(v) : value;
                    } else if (type == u"b") {
                        text = value == u"1" ? QStringLiteral("1") : QStringLiteral("0");
                    } else {  // str (formula text), inlineStr, e (error), d (ISO date)
                        text = value;
                    }
                }
                while (row.cells.size() < column)
                    row.cells << QString();
                if (row.cells.size() == column)
                    row.cells << text;
                else
                    row.cells[column] = text;
            }
            records.push_back(std::move(row));
        }
    }
    if (xml.hasError())
        return Status::failure(QStringLiteral("%1: the sheet is damaged: %2").arg(file, xml.errorString()));
    return assemble(Sheet::Kind::Xlsx, std::move(records));
}

}  // namespace

SpreadsheetReader::TextEncoding SpreadsheetReader::detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    return QUtf8StringView(bytes).isValidUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1256;
}

QString SpreadsheetReader::decode(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8);  // drops the byte-order mark
        return utf8.decode(bytes);
    }
    QStringDecoder cp1256("windows-1256");
    if (!cp1256.isValid())
        return QString::fromLatin1(bytes);  // not reached with Qt built on ICU
    return cp1256.decode(bytes);
}

Result<Sheet> SpreadsheetReader::parseCsv(const QByteArray& bytes)
{
    const TextEncoding encoding = detectEncoding(bytes);
    const QString text = decode(bytes, encoding);
    const QChar separator = guessSeparator(text);

    std::vector<SheetRow> records;
    SheetRow record;
    record.line = 1;
    QString cell;
    bool quoted = false;
    bool cellWasQuoted = false;
    int line = 1;
    int quoteLine = 0;
    const auto endCell = [&] {
        record.cells << cell;
        cell.clear();
        cellWasQuoted = false;
    };
    const auto endRecord = [&] {
        endCell();
        records.push_back(std::move(record));
        record = SheetRow();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && text.at(i + 1) == u'\n')))
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == u'"' && cell.trimmed().isEmpty() && !cellWasQuoted) {
            cell.clear();
            quoted = true;
            cellWasQuoted = true;
            quoteLine = line;
        } else if (c == separator) {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            record.line = ++line;
        } else {
            cell += c;
        }
    }
    if (quoted)
        return Status::failure(QStringLiteral("line %1: a quoted cell is never closed").arg(quoteLine));
    if (!cell.isEmpty() || !record.cells.isEmpty())
        endRecord();

    Sheet sheet = assemble(Sheet::Kind::Csv, std::move(records));
    sheet.encoding = encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1256");
    return sheet;
}

Result<Sheet> SpreadsheetReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray magic = file.peek(8);
    Result<Sheet> sheet = Status::failure(QString());
    if (magic.startsWith("PK\x03\x04")) {
        file.close();
        sheet = readXlsx(path);
    } else if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        file.close();
        sheet = readXls(path);
    } else {
        if (file.size() > kMaxEntryBytes)
            return Status::failure(QStringLiteral("%1 is too large for a sheet").arg(path));
        const QByteArray bytes = file.readAll();
        if (bytes.contains('\0'))
            return Status::failure(QStringLiteral("%1 is neither a spreadsheet nor text").arg(QFileInfo(path).fileName()));
        sheet = parseCsv(bytes);
    }
    if (sheet && sheet->header.isEmpty())
        return Status::failure(QStringLiteral("%1 holds no rows").arg(QFileInfo(path).fileName()));
    return sheet;
}
