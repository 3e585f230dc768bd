#pragma once

// The description of a banded report: page set-up, bands made of lines of cells, groups over a
// sorted row set, and the totals the cells may show. A caller builds one of these, hands it with
// its rows to layOutReport() (layout_pass.h), and sends the pages to an output (report_output.h,
// or the preview in printing/ui/).
//
// Geometry is in millimetres. Columns run right to left: a cell's offset is measured from the
// right edge of the printable area to the cell's right edge.

#include "printing/page_setup.h"
#include "printing/report_total.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary };

// Which stretch of rows a total covers at the moment a cell reads it.
enum class Scope {
    Group,           // the rows of the current group of a level so far (the whole group in its footer)
    Page,            // the detail rows placed on the current page so far; starts again on every page
    Running,         // every row so far; never starts again
    CarriedForward,  // the running total at the end of the previous page; 0 on the first page
    Grand,           // every row of the report, known from the start (a title may show it)
};

// What a cell sees when its text is worked out.
class ReportContext {
public:
    virtual ~ReportContext() = default;
    // A column of the current row: the row being printed in a detail band, the group's first row
    // in its header, its last row in its footer, the last row printed elsewhere. Null when the
    // column does not exist or there is no row.
    virtual QVariant field(const QString& column) const = 0;
    // A total declared in the layout; level is the group level for Scope::Group (0 outermost).
    virtual QVariant total(const QString& name, Scope scope, int level = 0) const = 0;
    virtual int pageNumber() const = 0;
    // The running number of the detail row (1 for the first row of the report, never reset).
    virtual qint64 rowNumber() const = 0;
    // The running number of the current group of a level (1 for the report's first group).
    virtual qint64 groupNumber(int level = 0) const = 0;
    virtual QVariant parameter(const QString& name) const = 0;
};

using CellValue = std::function<QVariant(const ReportContext&)>;
// A value of the row for a total: a column or an expression over columns.
using RowValue = std::function<QVariant(const ReportContext&)>;

struct CellStyle {
    double pointSize = 0;  // 0: the report's base size
    bool bold = false;
    bool boxed = false;
    bool wrap = false;  // long text breaks into lines and the line grows; otherwise one line, clipped
    // As seen on paper: right is the right edge, whatever the direction of the text.
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    int decimals = 0;  // for values with fractions
    bool amount = false;  // money: whole rials grouped by thousands
};

struct Cell {
    CellValue value;
    double width = 0;    // 0: up to the left edge of the printable area
    double offset = -1;  // from the right edge; negative: right after the previous cell of the line
    CellStyle style;

    static Cell text(const QString& text, double width = 0);
    static Cell field(const QString& column, double width = 0);
    static Cell total(const QString& name, Scope scope, double width = 0, int level = 0);
    static Cell pageNumber(double width = 0);
    static Cell rowNumber(double width = 0);
    static Cell groupNumber(double width = 0, int level = 0);
    static Cell parameter(const QString& name, double width = 0);
    static Cell computed(CellValue value, double width = 0);

    Cell& at(double fromRight) { offset = fromRight; return *this; }
    Cell& boxed(bool on = true) { style.boxed = on; return *this; }
    Cell& bold(bool on = true) { style.bold = on; return *this; }
    Cell& size(double points) { style.pointSize = points; return *this; }
    Cell& wrap(bool on = true) { style.wrap = on; return *this; }
    Cell& align(Qt::Alignment a) { style.alignment = a; return *this; }
    Cell& decimals(int n) { style.decimals = n; return *this; }
    Cell& amount(bool on = true) { style.amount = on; return *this; }
};

// One line of a band: cells side by side, all as tall as the tallest, or a horizontal rule.
struct BandLine {
    std::vector<Cell> cells;
    double minHeight = 6;
    double rule = 0;  // a rule of this thickness across the printable width instead of cells

    static BandLine of(std::vector<Cell> cells, double minHeight = 6);
    static BandLine ruleLine(double thickness);
    static BandLine gap(double height);
};

struct Band {
    std::vector<BandLine> lines;
    bool visible = true;

    bool empty() const { return lines.empty(); }
};

// A level of grouping over consecutive rows with equal keys (the caller sorts the rows).
struct Group {
    RowValue key;
    Band header;
    Band footer;
    bool footerOnlyWhenSeveralRows = false;
    bool keepHeaderWithFirstRow = true;
};

struct Aggregate {
    enum class Kind { Sum, Count };
    QString name;
    Kind kind = Kind::Sum;
    RowValue value;  // Count without a value counts rows; with one, the rows where it is not null

    static Aggregate sum(const QString& name, RowValue value);
    static Aggregate sumOf(const QString& column);  // named after the column
    static Aggregate count(const QString& name, RowValue value = {});
};

// Row values for totals and cells.
RowValue column(const QString& name);
// The amount times the count, or the amount itself when that product is 0 (count empty or 0).
RowValue amountTimesCount(const QString& amountColumn, const QString& countColumn);

enum class WhenEmpty { Print, Refuse };

struct ReportLayout {
    PageSetup page;
    QStringList fontFamilies;  // empty: the Persian report font (report_fonts.h)
    double basePointSize = 10;

    Band title;         // first page only
    Band pageHeader;    // every page
    Band columnHeader;  // every page, under the page header
    Band detail;        // every row
    Band pageFooter;    // bottom of every page
    Band summary;       // after the last row
    std::vector<Group> groups;  // outermost first

    std::vector<Aggregate> aggregates;
    QHash<QString, QVariant> parameters;

    WhenEmpty whenEmpty = WhenEmpty::Print;
    QString emptyMessage;  // the refusal's text when whenEmpty is Refuse

    // Hides or shows a band at run time (a totals-only list hides the detail); totals still count
    // every row.
    void setVisible(BandKind kind, bool visible, int groupLevel = 0);
};

// The text a value prints as: integers plainly, fractions with the given number of decimals
// (whole values without any), nulls as nothing.
// Files (CSV) take this plain form.
QString formatValue(const QVariant& value, int decimals = 0);
// An amount as printed: grouped by thousands with commas ("1,063,860"); text is kept as it is.
QString formatAmount(const QVariant& value, int decimals = 0);
// The text a cell prints: its value formatted by its style, left-to-right values in it (sizes,
// codes, dates, signed numbers) isolated so the right-to-left line keeps their order.
QString printedText(const QVariant& value, const CellStyle& style);

}  // namespace report
