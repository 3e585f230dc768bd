/*
 * Reads the first sheet of a CSV, .xls or .xlsx file into a Sheet of trimmed text cells, choosing
 * the reader from the file's leading bytes. Each reader produces RawRecords that keep only
 * non-empty cells, each with its zero-based column and the record's one-based line. assemble then
 * makes the first record with text the header and cuts every later row to the header's width. The
 * .xlsx reader goes through ZipFile, which caps each part it inflates, and the CSV reader decodes
 * the whole file before a quote-aware parse. Positions and sizes a file claims are checked against
 * SpreadsheetReader's limits before anything is built from them.
 */
#include "basedata/spreadsheet_reader.h"

#include "shell/text_file_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <freexl.h>
#include <unzip.h>

namespace {

// The cap as a person reads it: "64 MB".
QString sizeText(qint64 bytes)
{
    // Picks the largest unit that divides the count exactly: 64 * 1024 * 1024 bytes gives 64 in
    // mebibytes, 2048 gives 2 in kibibytes, and 1536 stays in bytes.
    constexpr qint64 kb = 1024;
    if (bytes % (kb * kb) == 0)
        return QStringLiteral("%1 مگابايت").arg(bytes / (kb * kb));
    if (bytes % kb == 0)
        return QStringLiteral("%1 كيلوبايت").arg(bytes / kb);
    return QStringLiteral("%1 بايت").arg(bytes);
}

// Builds the refusal used whenever a whole file or one .xlsx part passes maxBytes; the file text
// passed in may already carry a part name.
Status overTheCap(const QString& file, qint64 maxBytes)
{
    return Status::failure(QStringLiteral("%1 بزرگتر از %2 است، بيشترين اندازه اي كه يك صفحه گسترده مي تواند داشته باشد؛ "
                                          "هيچ فهرست تعرفه يا قيمتي به اين اندازه نمي رسد")
                               .arg(file, sizeText(maxBytes)));
}

// The same value gives the same text whichever kind of file it came from.
QString numberText(double v)
{
    // Infinity and NaN give an empty cell, which the readers then drop like any other empty cell.
    if (!std::isfinite(v))
        return QString();
    // Whole values below 1e15 are printed through qint64, so whole numbers never come back in
    // exponent form, and the bound keeps that cast exact; other values take the shortest text that
    // reads back to the same double, so 2.3 gives "2.3".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// One record as read: its line and its cells by column. Only the cells a file really holds are
// kept, so a cell far to the right costs no more than one at the left.
struct RawRecord {
    // One-based line the user sees; for CSV it is the line the record starts on.
    int line = 0;
    // Pairs stay in read order; assemble trims their texts in place and moves them into the dense
    // row.
    std::vector<std::pair<int, QString>> cells;
};

// Turns read records into a sheet: the first record with any text is the header, and its last
// named column bounds every row.
Result<Sheet> assemble(Sheet::Kind kind, std::vector<RawRecord> records, const QString& file)
{
    Sheet sheet;
    sheet.kind = kind;
    bool haveHeader = false;
    int width = 0;
    qint64 cells = 0;
    // Records are taken by value so each text can be trimmed and then moved out rather than
    // copied.
    for (RawRecord& r : records) {
        int last = -1;
        for (auto& [column, text] : r.cells) {
            text = text.trimmed();
            // last is the rightmost column still holding text after trimming; once a header names
            // columns 0 to 4 (width 5), a row with text in columns 2 and 9 gets last 2, and its
            // column-9 cell is dropped.
            if (!text.isEmpty() && (!haveHeader || column < width))
                last = std::max(last, column);
        }
        // A record with no such text, including one of blanks only, becomes no row, while later
        // rows keep their own line numbers.
        if (last < 0)
            continue;
        // The running total counts every slot up to last in each kept record, header included, so
        // it measures the dense lists before they are allocated.
        cells += last + 1;
        if (cells > SpreadsheetReader::kMaxCells)
            return Status::failure(QStringLiteral("%1: صفحه تا آخرين ستون نام دار خود بيش از %2 خانه دارد (سطر %3)؛ "
                                                  "هيچ فهرست تعرفه يا قيمتي به اين اندازه نمي رسد")
                                       .arg(file)
                                       .arg(SpreadsheetReader::kMaxCells)
                                       .arg(r.line));
        // Slots between stored cells stay empty strings; cells past last are skipped.
        QStringList dense(last + 1);
        for (auto& [column, text] : r.cells)
            if (column <= last)
                dense[column] = std::move(text);
        if (!haveHeader) {
            sheet.header = std::move(dense);
            width = last + 1;
            haveHeader = true;
        } else {
            sheet.rows.push_back(SheetRow{r.line, std::move(dense)});
        }
    }
    return sheet;
}

// Looks only at the first record: it counts commas, semicolons and tabs outside double quotes up
// to the first line break outside quotes.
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
    // Ties favour comma over the others and semicolon over tab: "a;b,c" gives comma (one each),
    // "a;b;c,d" gives semicolon, and a line with none of the three gives comma.
    if (semicolon > comma && semicolon >= tab)
        return u';';
    if (tab > comma && tab > semicolon)
        return u'\t';
    return u',';
}

// ---- .xls -----------------------------------------------------------------------------------

Result<Sheet> readXls(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    const void* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = freexl_open(name.constData(), &handle);
    // A handle returned by a failed open is still closed before the refusal.
    if (rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return Status::failure(QStringLiteral("%1: فايل xls. خوانا نيست (خطاي FreeXL شماره %2)").arg(file).arg(rc));
    }
    // From here on every return, including the failures just below, closes the handle through this
    // guard's destructor.
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    // Only worksheet 0 is selected; its dimensions give the row and column counts looped over
    // below.
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return Status::failure(QStringLiteral("%1: فايل هيچ صفحه خوانايي ندارد").arg(file));

    // The dimensions are what the file claims: only the cells it holds are kept.
    std::vector<RawRecord> records;
    // Each cell is fetched on its own; a cell FreeXL cannot give, or one of a type not listed,
    // becomes empty and is not kept.
    for (unsigned int r = 0; r < rows; ++r) {
        RawRecord row;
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
                // Date and time cells are kept as the text FreeXL gives for them.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
                    break;
                default: break;
                }
            }
            if (!text.isEmpty())
                row.cells.emplace_back(int(c), std::move(text));
        }
        // Rows with no stored cell are skipped, but line still carries r + 1, so later rows keep
        // their sheet numbers.
        if (!row.cells.empty())
            records.push_back(std::move(row));
    }
    return assemble(Sheet::Kind::Xls, std::move(records), file);
}

// ---- .xlsx ----------------------------------------------------------------------------------

class ZipFile {
public:
    // The archive is opened in the constructor and closed in the destructor; isOpen must be true
    // before entry is called.
    ZipFile(const QString& path, qint64 maxBytes)
        : zip_(unzOpen64(QFile::encodeName(path).constData())), maxBytes_(maxBytes)
    {
    }
    ~ZipFile()
    {
        if (zip_)
            unzClose(zip_);
    }
    bool isOpen() const { return zip_ != nullptr; }

    // Absent means no entry of that name; TooLarge means over maxBytes by the header or by what
    // was actually inflated; Damaged means an unreadable header, stream or checksum.
    enum class Read { Ok, Absent, TooLarge, Damaged };

    // Reads an entry into bytes, never more than the cap whatever its header claims.
    Read entry(const QString& name, QByteArray& bytes)
    {
        bytes.clear();
        if (unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK)
            return Read::Absent;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Read::Damaged;
        // The header size is checked first so an honestly oversized entry is refused without
        // inflating it; a header that understates is caught by the read loop.
        if (info.uncompressed_size > quint64(maxBytes_))
            return Read::TooLarge;
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            return Read::Damaged;
        char buffer[65536];
        int n = 0;
        // Reads 64 KiB at a time and stops as soon as the total passes the cap, so at most one
        // buffer beyond maxBytes is ever held.
        while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, n);
            if (bytes.size() > maxBytes_)
                break;
        }
        const int closed = unzCloseCurrentFile(zip_);  // reports a bad checksum
        // Too large wins over damaged when both apply, and on either failure bytes is emptied, so
        // no partial part reaches a parser.
        if (bytes.size() > maxBytes_) {
            bytes.clear();
            return Read::TooLarge;
        }
        if (n < 0 || closed != UNZ_OK) {
            bytes.clear();
            return Read::Damaged;
        }
        return Read::Ok;
    }

    qint64 maxBytes() const { return maxBytes_; }

private:
    unzFile zip_;
    qint64 maxBytes_;
};

// The text of an <si> or <is> element: its <t> runs, without the phonetic guides (<rPh>).
QString stringItem(QXmlStreamReader& xml)
{
    // Expects the reader on the item's start tag; its name is kept so the loop stops at the
    // matching end tag and leaves the reader just past the item.
    const QString end = xml.name().toString();
    QString text;
    // Counts open <rPh> elements so <t> runs nested in them are skipped; runs of rich-text pieces
    // join in order, so <r><t>ab</t></r><r><t>c</t></r> gives "abc".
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

// Each <si>'s position in the list is the index t="s" cells refer to, so every item is appended,
// an empty one as an empty string.
Result<QStringList> sharedStrings(const QByteArray& bytes)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << stringItem(xml);
    }
    // An XML error anywhere refuses the whole table rather than keeping the strings read before
    // it.
    if (xml.hasError())
        return Status::failure(QStringLiteral("متن هاي مشترك فايل آسيب ديده است: %1").arg(xml.errorString()));
    return strings;
}

// The worksheet the workbook lists first (its tab order), found through the relationships.
QString firstSheetPath(ZipFile& zip)
{
    // Any failed read of the workbook or its relationships, or a lookup that finds nothing, falls
    // back to this path; readXlsx then reports if that entry cannot be read.
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray workbook, rels;
    if (zip.entry(QStringLiteral("xl/workbook.xml"), workbook) != ZipFile::Read::Ok ||
        zip.entry(QStringLiteral("xl/_rels/workbook.xml.rels"), rels) != ZipFile::Read::Ok)
        return fallback;
    QString id;
    QXmlStreamReader wb(workbook);
    // Stops at the first <sheet> with an attribute whose local name is id; the namespace prefix is
    // not compared, so r:id matches.
    while (!wb.atEnd() && id.isEmpty()) {
        wb.readNext();
        if (wb.isStartElement() && wb.name() == u"sheet")
            for (const QXmlStreamAttribute& a : wb.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    }
    QXmlStreamReader rx(rels);
    while (!rx.atEnd() && !id.isEmpty()) {
        rx.readNext();
        // Lookup by plain name matches the unprefixed Id and Target attributes of a relationship.
        if (rx.isStartElement() && rx.name() == u"Relationship" && rx.attributes().value(QLatin1String("Id")) == id) {
            QString target = rx.attributes().value(QLatin1String("Target")).toString();
            // A target starting with a slash is rooted at the archive, so the slash is dropped;
            // any other is relative to xl/, so "worksheets/sheet3.xml" gives
            // "xl/worksheets/sheet3.xml".
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

// A cell reference ("AB12"): its zero-based column (-1 when it names none) and its row (0 when it
// names none). Letters and digits are read only as far as a sheet reaches, so an absurd
// reference costs nothing and is refused.
struct CellReference {
    int column = -1;
    int row = 0;
    // Set when letters or digits run past the limits; column and row are then not to be used.
    bool beyondSheet = false;
};

CellReference cellReference(QStringView reference)
{
    CellReference ref;
    qsizetype i = 0;
    int column = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        // Letters read as a base-26 number with A as 1, lower case included: "AB12" gives 1, then
        // 1 * 26 + 2 = 28, so zero-based column 27 and row 12. The limit is checked after each
        // letter, so a long run stops at the first letter that overflows.
        column = column * 26 + (c - u'A' + 1);
        if (column > SpreadsheetReader::kMaxColumns) {
            ref.beyondSheet = true;
            return ref;
        }
    }
    // Without letters the column stays -1, which callers read as no column given; without digits
    // the row stays 0.
    if (i > 0)
        ref.column = column - 1;
    qint64 row = 0;
    // Only digits directly after the letters count; anything after them is ignored.
    for (; i < reference.size() && reference.at(i).isDigit(); ++i) {
        row = row * 10 + reference.at(i).digitValue();
        if (row > SpreadsheetReader::kMaxRows) {
            ref.beyondSheet = true;
            return ref;
        }
    }
    ref.row = int(row);
    return ref;
}

// Shared refusal for a row or cell outside the sheet; what names the element, already shortened by
// the caller.
Status beyondTheSheet(const QString& file, const QString& what)
{
    return Status::failure(QStringLiteral("%1: %2 بيرون از آخرين ستون (XFD، %3) يا سطر (%4) يك صفحه است؛ "
                                          "فايل آسيب ديده است")
                               .arg(file, what)
                               .arg(SpreadsheetReader::kMaxColumns)
                               .arg(SpreadsheetReader::kMaxRows));
}

Result<Sheet> readXlsx(const QString& path, qint64 maxBytes)
{
    const QString file = QFileInfo(path).fileName();
    ZipFile zip(path, maxBytes);
    if (!zip.isOpen())
        return Status::failure(QStringLiteral("%1: فايل xlsx. خوانا نيست").arg(file));
    // Turns a failed part read into a refusal; Absent falls through to the no-readable-sheet
    // message.
    const auto refusal = [&](ZipFile::Read read, const QString& part) -> Status {
        if (read == ZipFile::Read::TooLarge)
            return overTheCap(QStringLiteral("%1: بخش %2").arg(file, part), maxBytes);
        if (read == ZipFile::Read::Damaged)
            return Status::failure(QStringLiteral("%1: بخش %2 فايل آسيب ديده است").arg(file, part));
        return Status::failure(QStringLiteral("%1: فايل هيچ صفحه خوانايي ندارد").arg(file));
    };
    QStringList strings;
    QByteArray bytes;
    const QString sstPart = QStringLiteral("xl/sharedStrings.xml");
    // The shared-strings part is optional: when it is absent, t="s" cells read as empty, but a
    // part that is present yet too large or damaged refuses the file.
    if (const ZipFile::Read read = zip.entry(sstPart, bytes); read == ZipFile::Read::Ok) {
        auto parsed = sharedStrings(bytes);
        if (!parsed)
            return Status::failure(file + QStringLiteral(": ") + parsed.message());
        strings = *parsed;
    } else if (read != ZipFile::Read::Absent) {
        return refusal(read, sstPart);
    }
    // Read after the shared strings because entry overwrites bytes; the string list has already
    // been copied out.
    const QString sheetPart = firstSheetPath(zip);
    if (const ZipFile::Read read = zip.entry(sheetPart, bytes); read != ZipFile::Read::Ok)
        return refusal(read, sheetPart);

    std::vector<RawRecord> records;
    QXmlStreamReader xml(bytes);
    // Line given to a <row> without an r attribute: one past the previous row's, starting at 1.
    int nextLine = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"row")
            continue;
        RawRecord row;
        const auto r = xml.attributes().value(QLatin1String("r"));
        if (r.isEmpty()) {
            row.line = nextLine;
        } else {
            const CellReference ref = cellReference(r);
            // A row reference must be digits only. Letters (column >= 0), a missing number (row 0)
            // or an overflow refuse the file, showing at most 20 characters of the reference.
            if (ref.beyondSheet || ref.column >= 0 || ref.row < 1)
                return beyondTheSheet(file, QStringLiteral("سطر «%1»").arg(r.left(20)));
            row.line = ref.row;
        }
        // Also catches numbering that climbs past the last row through rows without r.
        if (row.line > SpreadsheetReader::kMaxRows)
            return beyondTheSheet(file, QStringLiteral("سطر %1").arg(row.line));
        // Cells without r take the column after the previous cell of the same row, starting from
        // 0.
        nextLine = row.line + 1;
        int nextColumn = 0;
        // Read the row's cells up to its end tag.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"row")
                break;
            if (!xml.isStartElement() || xml.name() != u"c")
                continue;
            const QXmlStreamAttributes attrs = xml.attributes();
            const auto reference = attrs.value(QLatin1String("r"));
            const CellReference ref = cellReference(reference);
            if (ref.beyondSheet)
                return beyondTheSheet(file, QStringLiteral("خانه %1").arg(reference.left(20)));
            // The row part of a cell reference is ignored; the cell belongs to the row element it
            // sits in.
            const int column = ref.column >= 0 ? ref.column : nextColumn;
            if (column >= SpreadsheetReader::kMaxColumns)
                return beyondTheSheet(file, QStringLiteral("خانه %1 سطر %2").arg(column + 1).arg(row.line));
            nextColumn = column + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString value;
            bool haveValue = false;
            // Reads to this cell's end tag, keeping the last <v> or <is> seen; any other child,
            // such as <f>, is ignored.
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
                // A shared-string index that is out of range or not a number leaves the cell
                // empty.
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
                    // A boolean becomes "1" only for exactly "1", and "0" for anything else.
                    text = value == u"1" ? QStringLiteral("1") : QStringLiteral("0");
                } else {  // str (formula text), inlineStr, e (error), d (ISO date)
                    text = value;
                }
            }
            if (!text.isEmpty())
                row.cells.emplace_back(column, std::move(text));
        }
        if (!row.cells.empty())
            records.push_back(std::move(row));
    }
    // An XML error ends the loop early and refuses the sheet even when rows were already gathered.
    if (xml.hasError())
        return Status::failure(QStringLiteral("%1: صفحه آسيب ديده است: %2").arg(file, xml.errorString()));
    return assemble(Sheet::Kind::Xlsx, std::move(records), file);
}

// Why a text file could not be read, in the import's words.
Status undecodable(const QString& file, const DecodedTextFile& d)
{
    using Problem = DecodedTextFile::Problem;
    // Each decoder problem maps to one refusal naming the line the decoder gives; None is reached
    // only for a file that decoded, and reports success.
    switch (d.problem) {
    case Problem::Binary:
        return Status::failure(QStringLiteral("%1 نه صفحه گسترده است و نه فايل متني").arg(file));
    case Problem::BadAfterUtf8Mark:
        return Status::failure(QStringLiteral("%1: فايل با نشانه UTF-8 آغاز مي شود اما سطر %2 آن متن UTF-8 نيست؛ "
                                              "چيزي خوانده نشد")
                                   .arg(file)
                                   .arg(d.line));
    case Problem::BadUtf16:
        return Status::failure(QStringLiteral("%1 با نشانه UTF-16 آغاز مي شود اما متن UTF-16 درستي نيست؛ چيزي خوانده نشد")
                                   .arg(file));
    case Problem::Mixed:
        return Status::failure(QStringLiteral("%1 دو نوع متن دارد: سطر %2 به Windows-1256 و سطر %3 به UTF-8 نوشته شده "
                                              "است؛ فايل را يكسره به يك شكل (بهتر از همه UTF-8) ذخيره كنيد؛ چيزي "
                                              "خوانده نشد")
                                   .arg(file)
                                   .arg(d.line)
                                   .arg(d.otherLine));
    case Problem::NotWindows1256:
        return Status::failure(QStringLiteral("%1: سطر %2 نه UTF-8 است و نه متن فارسي Windows-1256؛ فايل را به UTF-8 "
                                              "ذخيره كنيد؛ چيزي خوانده نشد")
                                   .arg(file)
                                   .arg(d.line));
    case Problem::None: break;
    }
    return Status::success();
}

Result<Sheet> parseCsvText(const QByteArray& bytes, const QString& file)
{
    const DecodedTextFile decoded = decodeTextFile(bytes);
    if (!decoded.ok())
        return undecodable(file, decoded);
    const QString& text = decoded.text;
    // The separator is chosen once from the decoded text and used for every record.
    const QChar separator = guessSeparator(text);

    std::vector<RawRecord> records;
    RawRecord record;
    record.line = 1;
    QString cell;
    int column = 0;
    bool quoted = false;
    // Stays true from an opening quote until the cell ends, so text after the closing quote can be
    // refused.
    bool cellWasQuoted = false;
    int line = 1;
    // Line where the still-open quote began, for the unclosed-quote message.
    int quoteLine = 0;
    // Stores a non-empty cell under its column and moves to the next column; empty cells only
    // advance the column, which keeps later cells in place.
    const auto endCell = [&] {
        if (!cell.isEmpty())
            record.cells.emplace_back(column, std::move(cell));
        cell.clear();
        ++column;
        cellWasQuoted = false;
    };
    // Pushes the record even when it holds no cell; assemble drops such records.
    const auto endRecord = [&] {
        endCell();
        records.push_back(std::move(record));
        record = RawRecord();
        column = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote, so "x""y" gives x"y; a
                // single quote closes the quoted part.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside a quoted cell stay in its text and count once each: CRLF
                // counts at its LF, and a lone CR or LF counts alone, so later records keep their
                // file lines.
                if (c == u'\n' || (c == u'\r' && !(i + 1 < text.size() && text.at(i + 1) == u'\n')))
                    ++line;
                cell += c;
            }
            continue;
        }
        // Outside quotes the separator ends a cell, a line break ends the record, and blanks after
        // a closing quote are passed over without entering the cell.
        if (c == separator) {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
            record.line = ++line;
        } else if (cellWasQuoted) {
            // Only blanks may follow a closing quote: "q"uote is a quote left single by mistake,
            // and reading it as quote would store a value nobody typed.
            if (!c.isSpace()) {
                // The message shows up to 10 characters from the offending one, stopping at a line
                // break, with the first 40 of the cell.
                QString after;
                for (qsizetype j = i; j < text.size() && j < i + 10 && text.at(j) != u'\r' && text.at(j) != u'\n'; ++j)
                    after += text.at(j);
                return Status::failure(QStringLiteral("%1: سطر %2: پس از خانه ميان گيومه متن ديگري آمده است (\"%3\"%4)؛ "
                                                      "گيومه درون خانه ميان گيومه دو بار نوشته مي شود (\"\")؛ چيزي "
                                                      "خوانده نشد")
                                           .arg(file)
                                           .arg(line)
                                           .arg(cell.left(40), after));
            }
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            // A quote opens a quoted cell only where the cell so far is blank, and those blanks
            // are dropped; a quote after other text, as in 5"x, stays part of the cell.
            cell.clear();
            quoted = true;
            cellWasQuoted = true;
            quoteLine = line;
        } else {
            cell += c;
        }
    }
    // A quote still open at the end refuses the whole file, citing the line where it opened.
    if (quoted)
        return Status::failure(QStringLiteral("%1: سطر %2: گيومه خانه بسته نشده است").arg(file).arg(quoteLine));
    // Text after the last line break forms a final record; column > 0 also keeps a last line of
    // separators only. A file ending in a line break adds nothing here.
    if (!cell.isEmpty() || !record.cells.empty() || column > 0)
        endRecord();

    auto sheet = assemble(Sheet::Kind::Csv, std::move(records), file);
    // The encoding name is set only when assemble succeeds.
    if (sheet)
        sheet->encoding = encodingName(decoded.encoding);
    return sheet;
}

}  // namespace

// Messages from this entry point name the input with a general word, since there is no file name.
Result<Sheet> SpreadsheetReader::parseCsv(const QByteArray& bytes)
{
    return parseCsvText(bytes, QStringLiteral("صفحه"));
}

Result<Sheet> SpreadsheetReader::read(const QString& path, qint64 maxBytes)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("فايل %1 باز نشد: %2").arg(path, file.errorString()));
    // peek leaves the bytes unread; the leading bytes alone choose the reader, whatever the file
    // is named.
    const QByteArray magic = file.peek(8);
    Result<Sheet> sheet = Status::failure(QString());
    // The zip signature sends the file to the .xlsx reader, which reopens it by path and caps each
    // part separately.
    if (magic.startsWith("PK\x03\x04")) {
        file.close();
        sheet = readXlsx(path, maxBytes);
    } else if (magic.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        // FreeXL reads the whole file by path, so its size is checked against the cap first.
        if (file.size() > maxBytes)
            return overTheCap(path, maxBytes);
        file.close();
        sheet = readXls(path);
    } else {
        // Pipes and devices report no size: whatever the input, no more than the cap is read.
        QByteArray bytes;
        char buffer[65536];
        // Each read asks for at most the bytes left to reach maxBytes + 1: with a cap of 100, at
        // most 101 bytes are ever read, and reaching 101 shows the input is over the cap without
        // reading the rest.
        while (bytes.size() <= maxBytes) {
            const qint64 n = file.read(buffer, qMin<qint64>(sizeof buffer, maxBytes + 1 - bytes.size()));
            if (n < 0)
                return Status::failure(QStringLiteral("فايل %1 خوانده نشد: %2").arg(path, file.errorString()));
            if (n == 0)
                break;
            bytes.append(buffer, n);
        }
        if (bytes.size() > maxBytes)
            return overTheCap(path, maxBytes);
        sheet = parseCsvText(bytes, name);
    }
    // A file whose records hold no text has no header and is refused, whichever reader produced
    // it.
    if (sheet && sheet->header.isEmpty())
        return Status::failure(QStringLiteral("%1 هيچ سطري ندارد").arg(name));
    return sheet;
}
