/*
 * Builds the cells, band lines and totals of a report description, and turns values into the text
 * a cell prints. Every cell factory wraps its source in a CellValue closure through computed(), so
 * the layout pass only calls value(context) and never learns where a value comes from. The row
 * values for totals are closures over ReportContext::field in the same way. Values are then
 * formatted plainly or as grouped amounts, and printedText() isolates them for right-to-left
 * lines.
 */
#include "printing/report_layout.h"

#include "shell/persian_text.h"

#include <QLocale>

#include <cmath>

namespace report {

Cell Cell::text(const QString& text, double width)
{
    // The text is captured by value, so the cell keeps its own copy after the caller's string is
    // gone.
    return computed([text](const ReportContext&) { return QVariant(text); }, width);
}

Cell Cell::field(const QString& column, double width)
{
    return computed([column](const ReportContext& c) { return c.field(column); }, width);
}

Cell Cell::total(const QString& name, Scope scope, double width, int level)
{
    // Scope and level are fixed here, but the context answers the total when the cell is printed,
    // so one cell shows different sums in different bands.
    return computed([name, scope, level](const ReportContext& c) { return c.total(name, scope, level); }, width);
}

Cell Cell::pageNumber(double width)
{
    return computed([](const ReportContext& c) { return QVariant(c.pageNumber()); }, width);
}

Cell Cell::rowNumber(double width)
{
    return computed([](const ReportContext& c) { return QVariant(c.rowNumber()); }, width);
}

Cell Cell::groupNumber(double width, int level)
{
    return computed([level](const ReportContext& c) { return QVariant(c.groupNumber(level)); }, width);
}

Cell Cell::parameter(const QString& name, double width)
{
    return computed([name](const ReportContext& c) { return c.parameter(name); }, width);
}

Cell Cell::computed(CellValue value, double width)
{
    Cell cell;
    cell.value = std::move(value);
    cell.width = width;
    return cell;
}

BandLine BandLine::of(std::vector<Cell> cells, double minHeight)
{
    BandLine line;
    line.cells = std::move(cells);
    line.minHeight = minHeight;
    return line;
}

BandLine BandLine::ruleLine(double thickness)
{
    BandLine line;
    line.rule = thickness;
    // A rule's line is at least as tall as the rule itself.
    line.minHeight = thickness;
    return line;
}

BandLine BandLine::gap(double height)
{
    BandLine line;
    line.minHeight = height;
    // No cells and no rule, only vertical space.
    return line;
}

Aggregate Aggregate::sum(const QString& name, RowValue value)
{
    return Aggregate{name, Kind::Sum, std::move(value)};
}

Aggregate Aggregate::sumOf(const QString& columnName)
{
    // The total carries the column's name, so Cell::total with that same name reads it back.
    return sum(columnName, column(columnName));
}

Aggregate Aggregate::count(const QString& name, RowValue value)
{
    return Aggregate{name, Kind::Count, std::move(value)};
}

RowValue column(const QString& name)
{
    return [name](const ReportContext& c) { return c.field(name); };
}

RowValue amountTimesCount(const QString& amountColumn, const QString& countColumn)
{
    return [amountColumn, countColumn](const ReportContext& c) -> QVariant {
        const QVariant amount = c.field(amountColumn);
        // A null amount stays null, so Total::add skips the row just as it skips null values.
        if (amount.isNull())
            return amount;
        bool numeric = false;
        const double a = amount.toDouble(&numeric);
        // Non-numeric text is passed through unchanged.
        if (!numeric)
            return amount;
        // An empty or non-numeric count converts to 0, and the zero check below then gives the
        // plain amount.
        const double n = c.field(countColumn).toDouble();
        // Whole operands are multiplied as 64-bit integers so money stays exact: an amount of
        // 12500 with a count of 3 gives the qint64 37500.
        if (std::trunc(a) == a && std::trunc(n) == n) {
            const qint64 product = qint64(a) * qint64(n);
            return product == 0 ? QVariant(qint64(a)) : QVariant(product);
        }
        const double product = a * n;
        // A fractional amount such as 2.5 with a count of 4 gives the double 10.0.
        return product == 0 ? QVariant(a) : QVariant(product);
    };
}

void ReportLayout::setVisible(BandKind kind, bool visible, int groupLevel)
{
    switch (kind) {
    case BandKind::Title: title.visible = visible; break;
    case BandKind::PageHeader: pageHeader.visible = visible; break;
    case BandKind::ColumnHeader: columnHeader.visible = visible; break;
    case BandKind::Detail: detail.visible = visible; break;
    case BandKind::PageFooter: pageFooter.visible = visible; break;
    case BandKind::Summary: summary.visible = visible; break;
    case BandKind::GroupHeader:
        // A group level out of range is ignored.
        if (groupLevel >= 0 && groupLevel < int(groups.size()))
            groups[groupLevel].header.visible = visible;
        break;
    case BandKind::GroupFooter:
        if (groupLevel >= 0 && groupLevel < int(groups.size()))
            groups[groupLevel].footer.visible = visible;
        break;
    }
}

QString formatValue(const QVariant& value, int decimals)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole doubles below 9e15 print without a decimal point, so 150.0 prints as "150"; the
        // bound keeps them within the integers a double holds exactly.
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        // Other values take exactly decimals places: with decimals 2, 2.5 prints as "2.50".
        return QString::number(d, 'f', decimals);
    }
    case QMetaType::Bool:
        // Booleans print as 1 or 0, not as true or false.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QString formatAmount(const QVariant& value, int decimals)
{
    if (value.isNull() || !value.isValid())
        return QString();
    bool numeric = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return groupedAmount(qint64(d));
        // The US English locale gives comma grouping and a period as the decimal point, whatever
        // the system locale is.
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(d, 'f', decimals);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return groupedAmount(value.toLongLong());
    case QMetaType::QString: {
        // A decimal text from the database: grouped only when it is a whole number.
        const qint64 n = value.toString().trimmed().toLongLong(&numeric);
        // " 1063860 " parses once trimmed and is grouped; "12.50" fails toLongLong and is returned
        // as stored, untrimmed.
        return numeric ? groupedAmount(n) : value.toString();
    }
    default:
        // Other types, such as dates, fall back to the plain form.
        return formatValue(value, decimals);
    }
}

QString printedText(const QVariant& value, const CellStyle& style)
{
    const QString text = style.amount ? formatAmount(value, style.decimals) : formatValue(value, style.decimals);
    return isolateLeftToRight(text);
}

}  // namespace report
