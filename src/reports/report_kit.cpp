/*
 * Holds helpers the reports share: choosing and checking a period, building SQL fragments, the A4
 * list layout with its sums line, and CSV export. listLayout and sumsLine both shift their first
 * cell by inset, so a sums line sits under the list's columns only when it is given the same
 * column list. csv turns the rows into CRLF-ended lines of formula-guarded, quoted values, and
 * writeCsv hands those bytes to output_file.
 */
#include "reports/report_kit.h"

#include "printing/list_columns.h"
#include "shell/menu_tree.h"
#include "shell/output_file.h"
#include "shell/shamsi_date.h"

#include <cmath>

using namespace report;
using list_layout::kCentre;
using list_layout::kLeft;

namespace reports {

// Admission, and any value not listed, falls through to sdate.
QString basisColumn(Basis basis)
{
    switch (basis) {
    case Basis::Print:
        return QStringLiteral("datep");
    case Basis::Answer:
        return QStringLiteral("tozih");
    case Basis::Prescription:
        return QStringLiteral("daten");
    case Basis::Admission:
        break;
    }
    return QStringLiteral("sdate");
}

// Only these exact lowercase names match; anything else gives nothing.
std::optional<Basis> basisNamed(const QString& name)
{
    if (name == QLatin1String("admission"))
        return Basis::Admission;
    if (name == QLatin1String("print"))
        return Basis::Print;
    if (name == QLatin1String("answer"))
        return Basis::Answer;
    if (name == QLatin1String("prescription"))
        return Basis::Prescription;
    return std::nullopt;
}

Status checkDate(const QString& date, int century, const QString& field)
{
    // The three blank forms are reported as incomplete rather than as a bad date.
    if (date.trimmed().isEmpty() || date.trimmed() == QLatin1String("/  /") || date == QLatin1String("  /  /  "))
        return Status::failure(text::incomplete, field);
    // Only a date of the stored form yy/mm/dd compares rightly with the stored texts.
    const bool shaped = date.size() == 8 && date.at(2) == u'/' && date.at(5) == u'/';
    if (!shaped || !IsValidShamsiDate(date, century))
        return Status::failure(text::badDate, field);
    return Status::success();
}

Status checkPeriod(const Period& period, int century)
{
    // from is checked before to, so when both are wrong only MEdit1 is reported.
    if (Status s = checkDate(period.from, century, QStringLiteral("MEdit1")); !s)
        return s;
    if (Status s = checkDate(period.to, century, QStringLiteral("MEdit2")); !s)
        return s;
    // yy/mm/dd texts compare as the stored dates do.
    if (period.from > period.to)
        return Status::failure(text::reversedDates, QStringLiteral("MEdit1"));
    return Status::success();
}

QString periodWords(const Period& period)
{
    return period.from + QStringLiteral("   لغايت  :  ") + period.to;
}

bool mayRun(const char* menuItem, const UserRights& rights)
{
    return rightsAllow(QLatin1String(menuItem), rights);
}

// n = 3 gives "?, ?, ?"; n = 0 gives "", so callers add an IN clause only for a non-empty list.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Backslash, % and _ each get a backslash before them, and the result is wrapped in %. For
// example, "50%" becomes "%50\%%".
QString likeContaining(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

// ---------------------------------------------------------------------------------------------
// Layout.

namespace {

constexpr double kWidth = 190;  // between the margins of A4 portrait

// A "#" column becomes a row number; any other column becomes its named field.
Cell fieldCell(const Column& c)
{
    Cell cell = c.field == QLatin1String("#") ? Cell::rowNumber(c.width) : Cell::field(c.field, c.width);
    return std::move(cell.boxed().align(kCentre).wrap().amount(c.amount));
}

// Where a list narrower than the page starts from the right margin, so it sits in the middle.
double inset(const std::vector<Column>& columns)
{
    // For example, columns totalling 150 start 20 in; columns of 190 or more start at 0.
    double total = 0;
    for (const Column& c : columns)
        total += c.width;
    return std::max(0.0, (kWidth - total) / 2);
}

}  // namespace

ReportLayout listLayout(const Heading& heading, const std::vector<Column>& columns, double basePointSize)
{
    ReportLayout l;
    l.page.paper = Paper::A4;
    l.page.orientation = QPageLayout::Portrait;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = basePointSize;
    l.whenEmpty = WhenEmpty::Print;

    const double sideWidth = 40;
    // These lines repeat on every page: a centred line with the page number at the side, then the
    // letterhead and the title.
    l.pageHeader.lines = {
        BandLine::of({Cell::text(QString(), sideWidth),
                      Cell::text(QStringLiteral("هوالشافي"), kWidth - 2 * sideWidth).align(kCentre).bold().size(10),
                      Cell::text(QStringLiteral("شماره صفحه:"), 22).align(kLeft).size(9),
                      Cell::pageNumber(sideWidth - 22).size(9)},
                     6),
        BandLine::of({Cell::text(heading.letterhead, kWidth).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(heading.title, kWidth).align(kCentre).bold().size(10).wrap()}, 7),
    };
    // The print-date line is added only when a date is given.
    if (!heading.printDate.isEmpty())
        l.pageHeader.lines.push_back(
            BandLine::of({Cell::text(QString(), kWidth - sideWidth),
                          Cell::text(QStringLiteral("تاريخ پرينت:"), 22).align(kLeft).size(9),
                          Cell::text(heading.printDate, sideWidth - 22).size(9)},
                         6));
    l.pageHeader.lines.push_back(BandLine::gap(2));

    std::vector<Cell> captions, fields;
    for (const Column& c : columns) {
        captions.push_back(std::move(Cell::text(c.caption, c.width).boxed().bold().align(kCentre).wrap()));
        fields.push_back(fieldCell(c));
    }
    // Only the first caption and first field cell are moved; the cells after them follow on.
    if (!captions.empty()) {
        captions.front().at(inset(columns));
        fields.front().at(inset(columns));
    }
    l.columnHeader.lines = {BandLine::of(std::move(captions), 7)};
    l.detail.lines = {BandLine::of(std::move(fields), 6)};
    return l;
}

// The widths of columns before the first summed column add up to one bold label cell. Later
// unsummed columns become blank cells, so each sum stays under its own column. For example, in the
// performance list, # 10 and name 44 give a 54-wide label. When the first column is summed there
// is no label cell, and the inset goes to the first sum.
BandLine sumsLine(const QString& label, const std::vector<Column>& columns, const QStringList& summed, Scope scope)
{
    std::vector<Cell> cells;
    double before = 0;
    bool started = false;
    for (const Column& c : columns) {
        if (!summed.contains(c.field)) {
            if (!started)
                before += c.width;
            else
                cells.push_back(Cell::text(QString(), c.width));
            continue;
        }
        Cell sum = Cell::total(c.field, scope, c.width);
        if (!started) {
            started = true;
            if (before > 0)
                cells.push_back(std::move(Cell::text(label, before).bold().align(kLeft).at(inset(columns))));
            else
                sum.at(inset(columns));
        }
        cells.push_back(std::move(sum.boxed().bold().align(kCentre).amount(c.amount)));
    }
    return BandLine::of(std::move(cells), 6);
}

// Each label gets 45 and each value 30; the value's own width is overwritten.
BandLine labelledLine(const std::vector<std::pair<QString, Cell>>& pairs)
{
    std::vector<Cell> cells;
    for (const auto& [label, value] : pairs) {
        cells.push_back(std::move(Cell::text(label, 45).bold().align(kLeft)));
        Cell v = value;
        v.width = 30;
        cells.push_back(std::move(v.bold()));
    }
    return BandLine::of(std::move(cells), 6);
}

// ---------------------------------------------------------------------------------------------
// Output.

namespace {

QString csvValue(const QVariant& value)
{
    // A fraction keeps its digits: a spreadsheet does its own rounding.
    const bool fraction = value.typeId() == QMetaType::Double && value.toDouble() != std::floor(value.toDouble());
    QString t = fraction ? QString::number(value.toDouble(), 'g', 15) : formatValue(value);
    // A spreadsheet runs a text cell that starts like a formula (a patient typed "=...", "+...",
    // "@..."): such a cell is kept as text by a leading apostrophe. A number stays a number.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // A text that reads as a number, such as "-12", keeps its sign and gets no apostrophe.
    if (!t.isEmpty() && formulaStarts.contains(t.front())) {
        bool number = false;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            number = true;
            break;
        default:
            t.toDouble(&number);
        }
        if (!number)
            t.prepend(u'\'');
    }
    // A value containing a comma, quote or line break is quoted, with inner quotes doubled; for
    // example, a"b becomes "a""b".
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r')) {
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        t = u'"' + t + u'"';
    }
    return t;
}

}  // namespace

// Header names pass through csvValue too. Every line, the last included, ends in CRLF, and the
// whole text is encoded as UTF-8.
QByteArray csv(const Rows& rows, const QStringList& fields)
{
    QStringList lines;
    QStringList header;
    for (const QString& f : fields)
        header << csvValue(f);
    lines << header.join(u',');
    for (int r = 0; r < rows.size(); ++r) {
        QStringList values;
        for (const QString& f : fields)
            values << csvValue(rows.value(r, f));
        lines << values.join(u',');
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The result is whatever output_file::write reports for the path.
Status writeCsv(const Rows& rows, const QStringList& fields, const QString& path)
{
    return output_file::write(path, csv(rows, fields));
}

}  // namespace reports
