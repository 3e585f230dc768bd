/*
 * Turns a report layout and its rows into laid-out pages, measuring text against an in-memory 1200
 * dpi image so no printer is needed. Pass makes two walks over the rows. The first computes grand
 * totals so any band can print them, and the second places bands top to bottom, opening and
 * closing groups on key changes. A page break finishes the page's footer and starts a new page,
 * with each total kept per scope (page, running, carried, group, grand). Measurer caches a font,
 * line height and metrics per size and boldness, and wraps text right to left into the lines
 * stored on each item.
 */
#include "printing/layout_pass.h"

#include "printing/report_fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>

namespace report {

namespace {

constexpr double kMeasureDpi = 1200;
// One device pixel in millimetres, about 0.0212 mm, used to convert metrics to and from
// millimetres.
constexpr double kPixelMm = 25.4 / kMeasureDpi;
constexpr double kPadX = 1.0;  // text stands this far inside its cell
constexpr double kPadY = 0.5;
// A tolerance so a band that fills the page exactly, give or take rounding, still counts as
// fitting.
constexpr double kFit = 1e-6;

// Measures text for the layout. Fonts and line heights are kept per style, since a long list
// asks for the same few again and again.
class Measurer {
public:
    explicit Measurer(const ReportLayout& layout)
        : families_(layout.fontFamilies.isEmpty() ? persianFontFamilies() : layout.fontFamilies),
          base_(layout.basePointSize),
          device_(1, 1, QImage::Format_Mono)
    {
        // 1200 / 0.0254 is about 47244.09, rounded to 47244 dots per metre, so QFontMetricsF on
        // this image reports pixels at 1200 dpi.
        const int dotsPerMetre = int(kMeasureDpi / 0.0254 + 0.5);
        device_.setDotsPerMeterX(dotsPerMetre);
        device_.setDotsPerMeterY(dotsPerMetre);
    }

    struct Style {
        QFont font;
        double lineHeight = 0;
        QFontMetricsF metrics;
    };

    const Style& style(const CellStyle& cell)
    {
        const double size = cell.pointSize > 0 ? cell.pointSize : base_;
        // The point size to two decimals is doubled and the bold bit is added. For example, 10.5
        // pt bold gives 1050 * 2 + 1 = 2101, and 10.5 pt plain gives 2100.
        const qint64 key = qint64(size * 100) * 2 + (cell.bold ? 1 : 0);
        auto it = styles_.find(key);
        if (it == styles_.end()) {
            QFont font = reportFont(families_, size, cell.bold);
            QFontMetricsF metrics(font, &device_);
            // The line height is stored in millimetres: metrics.height() in 1200 dpi pixels times
            // kPixelMm.
            it = styles_.emplace(key, Style{font, metrics.height() * kPixelMm, metrics}).first;
        }
        return it->second;
    }

    // The lines a text prints as in a cell of the given inner width.
    QStringList lines(const QString& text, const Style& style, double widthMm, bool wrap)
    {
        // Explicit newlines always start a new line. Without wrap these paragraphs are returned
        // unmeasured, however wide they are.
        QStringList paragraphs = text.split(QLatin1Char('\n'));
        if (!wrap)
            return paragraphs;
        QStringList out;
        const double widthPx = widthMm / kPixelMm;
        for (const QString& paragraph : paragraphs) {
            // A paragraph that fits, or an empty one, is kept whole without a QTextLayout, which
            // is the common case in long lists.
            if (paragraph.isEmpty() || style.metrics.horizontalAdvance(paragraph) <= widthPx) {
                out << paragraph;
                continue;
            }
            QTextLayout layout(paragraph, style.font, &device_);
            QTextOption option(Qt::AlignRight);
            option.setTextDirection(Qt::RightToLeft);
            // Breaks at word boundaries when it can, and inside a word only when a single word is
            // wider than the cell.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(widthPx);
                // The trim drops the spaces left at a break, so they do not pad the printed line.
                out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return out;
    }

private:
    QStringList families_;
    double base_;
    QImage device_;
    std::map<qint64, Style> styles_;
};

// Also serves as the ReportContext that cell, key and aggregate functions read. Their answers
// depend on row_, the totals and the pages laid out so far at the moment they are called.
class Pass final : public ReportContext {
public:
    Pass(const ReportLayout& layout, const Rows& rows)
        : layout_(layout), rows_(rows), measure_(layout), printable_(layout.page.printableMm())
    {
        for (int i = 0; i < rows.columns.size(); ++i) {
            columns_.insert(rows.columns.at(i), i);
            // Each column is reachable by its own name and by its lower-cased name. field() tries
            // the exact name first and falls back to the lower-cased one.
            columns_.insert(rows.columns.at(i).toLower(), i);
        }
        for (int i = 0; i < int(layout.aggregates.size()); ++i)
            aggregates_.insert(layout.aggregates[i].name, i);
        const size_t n = layout.aggregates.size();
        page_.assign(n, Total());
        running_.assign(n, Total());
        carried_.assign(n, Total());
        grand_.assign(n, Total());
        group_.assign(layout.groups.size(), std::vector<Total>(n));
        groupNumber_.assign(layout.groups.size(), 0);
        groupRows_.assign(layout.groups.size(), 0);
        values_.resize(n);
    }

    // The first loop adds every row into grand_ before any page exists, so a title or header can
    // already print grand totals and counts.
    LaidOutReport run()
    {
        out_.page = layout_.page;
        const int n = rows_.size();
        for (row_ = 0; row_ < n; ++row_) {
            evaluateRow();
            for (size_t a = 0; a < values_.size(); ++a)
                add(grand_[a], a);
        }
        for (size_t a = 0; a < grand_.size(); ++a) {
            out_.grandSums.insert(layout_.aggregates[a].name, valueOf(grand_[a], a));
            out_.grandCounts.insert(layout_.aggregates[a].name, grand_[a].count());
        }
        // Grand totals are still filled in above even when the report is refused.
        if (n == 0 && layout_.whenEmpty == WhenEmpty::Refuse) {
            out_.refused = true;
            out_.refusal = layout_.emptyMessage;
            return std::move(out_);
        }

        // With no rows, row_ is -1 so field() returns an empty value while the title, headers and
        // summary are rendered.
        row_ = n > 0 ? 0 : -1;
        startPage();
        const size_t levels = layout_.groups.size();
        std::vector<QVariant> keys(levels), previous(levels);
        for (int i = 0; i < n; ++i) {
            row_ = i;
            // changed is the outermost level whose key differs from the previous row's, and every
            // level inside it is closed and reopened too. For example, keys (A, x) then (A, y)
            // give changed = 1, and (A, y) then (B, y) give changed = 0. The first row opens all
            // levels.
            size_t changed = levels;
            for (size_t level = 0; level < levels; ++level) {
                keys[level] = layout_.groups[level].key ? layout_.groups[level].key(*this) : QVariant();
                if (changed == levels && (i == 0 || keys[level] != previous[level]))
                    changed = level;
            }
            if (i > 0 && changed < levels) {
                // Footers are rendered with the previous row current, so they read the last row of
                // the group they close.
                row_ = i - 1;
                closeGroups(changed);
                row_ = i;
            }
            for (size_t level = changed; level < levels; ++level)
                openGroup(level);
            placeDetail();
            previous = keys;
        }
        if (n > 0) {
            row_ = n - 1;
            closeGroups(0);
        }
        if (layout_.summary.visible)
            placeBody(layout_.summary, BandKind::Summary);
        finishPage();
        return std::move(out_);
    }

    // ReportContext
    QVariant field(const QString& column) const override
    {
        if (row_ < 0)
            return {};
        auto it = columns_.constFind(column);
        if (it == columns_.constEnd()) {
            it = columns_.constFind(column.toLower());
            if (it == columns_.constEnd())
                return {};
        }
        return rows_.data[size_t(row_)].value(it.value());
    }

    QVariant total(const QString& name, Scope scope, int level) const override
    {
        const auto it = aggregates_.constFind(name);
        if (it == aggregates_.constEnd())
            return {};
        const size_t a = size_t(it.value());
        switch (scope) {
        case Scope::Group:
            if (level < 0 || size_t(level) >= group_.size())
                return {};
            return valueOf(group_[size_t(level)][a], a);
        case Scope::Page:
            return valueOf(page_[a], a);
        case Scope::Running:
            return valueOf(running_[a], a);
        case Scope::CarriedForward:
            return valueOf(carried_[a], a);
        case Scope::Grand:
            return valueOf(grand_[a], a);
        }
        return {};
    }

    // Equals the current page's number, since the page being filled is always the last one pushed.
    int pageNumber() const override { return int(out_.pages.size()); }
    qint64 rowNumber() const override { return rowNumber_; }
    qint64 groupNumber(int level) const override
    {
        return level >= 0 && size_t(level) < groupNumber_.size() ? groupNumber_[size_t(level)] : 0;
    }
    QVariant parameter(const QString& name) const override { return layout_.parameters.value(name); }

private:
    QVariant valueOf(const Total& t, size_t a) const
    {
        // A Count total reports how many rows it counted, and any other kind reports its sum.
        return layout_.aggregates[a].kind == Aggregate::Kind::Count ? QVariant(t.count()) : t.sum();
    }

    void evaluateRow()
    {
        for (size_t a = 0; a < values_.size(); ++a) {
            const Aggregate& agg = layout_.aggregates[a];
            values_[a] = agg.value ? agg.value(*this) : QVariant();
        }
    }

    void add(Total& t, size_t a) const
    {
        const Aggregate& agg = layout_.aggregates[a];
        // Count rows that either have no value function or give a non-null value, so nulls are not
        // counted.
        if (agg.kind == Aggregate::Kind::Sum)
            t.add(values_[a]);
        else if (!agg.value || !values_[a].isNull())
            t.countOne();
    }

    // Adds the current row's values into page, running and every group level, but not grand, which
    // the first walk already filled.
    void accumulate()
    {
        for (size_t a = 0; a < values_.size(); ++a) {
            add(page_[a], a);
            add(running_[a], a);
            for (auto& level : group_)
                add(level[a], a);
        }
    }

    // The items of a band, from its top, and its height.
    std::vector<PlacedItem> render(const Band& band, BandKind kind, double& height)
    {
        std::vector<PlacedItem> items;
        double y = 0;
        for (const BandLine& line : band.lines) {
            // A rule line is a thin bar across the whole printable width. The line advances y by
            // minHeight, not by the rule's thickness.
            if (line.rule > 0) {
                PlacedItem rule;
                rule.kind = PlacedItem::Kind::Rule;
                rule.band = kind;
                rule.rect = QRectF(printable_.left(), y, printable_.width(), line.rule);
                items.push_back(rule);
                y += line.minHeight;
                continue;
            }
            const size_t first = items.size();
            double lineHeight = line.minHeight;
            double cursor = printable_.right();
            for (const Cell& cell : line.cells) {
                // Cells go right to left. A non-negative offset is measured from the right margin,
                // and otherwise the cell starts where the previous one ended. With right margin
                // 200, left margin 10 and a first cell of width 30, that cell spans 170–200, and a
                // following cell of width 0 spans 10–170.
                const double right = cell.offset >= 0 ? printable_.right() - cell.offset : cursor;
                const double width = cell.width > 0 ? cell.width : right - printable_.left();
                cursor = right - width;
                const QString text = cell.value ? printedText(cell.value(*this), cell.style) : QString();
                // A cell with no text and no box adds no item, but the cursor has already moved
                // past it.
                if (text.isEmpty() && !cell.style.boxed)
                    continue;
                const Measurer::Style& style = measure_.style(cell.style);
                PlacedItem item;
                item.band = kind;
                item.lines = measure_.lines(text, style, width - 2 * kPadX, cell.style.wrap);
                item.lineHeight = style.lineHeight;
                item.font = style.font;
                item.alignment = cell.style.alignment;
                item.boxed = cell.style.boxed;
                item.rect = QRectF(right - width, y, width, 0);
                // Line height is the tallest cell plus padding. For example, 2 lines at 4.2 mm
                // give 8.4 + 1.0 = 9.4 mm, unless minHeight is larger.
                lineHeight = std::max(lineHeight, item.lines.size() * style.lineHeight + 2 * kPadY);
                items.push_back(std::move(item));
            }
            // All cells of a line share the line's height, so boxes in the same line line up.
            for (size_t i = first; i < items.size(); ++i)
                items[i].rect.setHeight(lineHeight);
            y += lineHeight;
        }
        height = y;
        return items;
    }

    void put(std::vector<PlacedItem>& items, double top)
    {
        for (PlacedItem& item : items) {
            item.rect.translate(0, top);
            page().items.push_back(std::move(item));
        }
    }

    LaidOutPage& page() { return out_.pages.back(); }

    void startPage()
    {
        // carried_ takes the running totals as they stand at the break, which is what this page
        // prints as carried forward.
        carried_ = running_;
        for (Total& t : page_)
            t.reset();
        out_.pages.emplace_back();
        page().number = int(out_.pages.size());
        y_ = printable_.top();
        bodyOnPage_ = false;
        double footer = 0;
        // The footer is rendered here only to learn its height and reserve room for it. Its items
        // are rendered again in finishPage, when the page's totals are final.
        if (layout_.pageFooter.visible)
            render(layout_.pageFooter, BandKind::PageFooter, footer);
        bottom_ = printable_.bottom() - footer;
        if (page().number == 1 && layout_.title.visible)
            placeFixed(layout_.title, BandKind::Title);
        if (layout_.pageHeader.visible)
            placeFixed(layout_.pageHeader, BandKind::PageHeader);
        if (layout_.columnHeader.visible)
            placeFixed(layout_.columnHeader, BandKind::ColumnHeader);
    }

    void finishPage()
    {
        LaidOutPage& p = page();
        for (size_t a = 0; a < page_.size(); ++a) {
            const QString& name = layout_.aggregates[a].name;
            p.pageSums.insert(name, valueOf(page_[a], a));
            p.runningSums.insert(name, valueOf(running_[a], a));
            p.carriedForward.insert(name, valueOf(carried_[a], a));
        }
        if (layout_.pageFooter.visible) {
            double height = 0;
            auto items = render(layout_.pageFooter, BandKind::PageFooter, height);
            // The footer sits at the bottom of the printable area, not under the last body band.
            put(items, printable_.bottom() - height);
        }
    }

    void placeFixed(const Band& band, BandKind kind)
    {
        double height = 0;
        auto items = render(band, kind, height);
        put(items, y_);
        y_ += height;
    }

    bool fits(double height) const { return y_ + height <= bottom_ + kFit; }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // A band of the body: on the next page when it does not fit here (unless the page has no
    // body yet, so a band taller than a page still prints). keep is room to leave under it.
    void placeBody(const Band& band, BandKind kind, double keep = 0)
    {
        double height = 0;
        auto items = render(band, kind, height);
        // The first body band of a page is placed even if it overflows, otherwise a band taller
        // than a page would move forward forever.
        if (!fits(height + keep) && bodyOnPage_) {
            newPage();
            items = render(band, kind, height);
        }
        put(items, y_);
        y_ += height;
        bodyOnPage_ = true;
    }

    void placeDetail()
    {
        // The row and group row counters advance before evaluation, so the row's cells see their
        // own number (1 for the first row).
        ++rowNumber_;
        for (size_t level = 0; level < groupRows_.size(); ++level)
            ++groupRows_[level];
        evaluateRow();
        // A hidden detail still feeds every total and counts toward the page's detailRows.
        if (!layout_.detail.visible) {
            accumulate();
            ++page().detailRows;
            return;
        }
        // The row's own cells see the totals with the row in them; when the row moves to the next
        // page, the totals go back to what they were before it, so the page it leaves closes
        // without it.
        const auto page = page_, running = running_;
        const auto group = group_;
        accumulate();
        double height = 0;
        auto items = render(layout_.detail, BandKind::Detail, height);
        if (!fits(height) && bodyOnPage_) {
            page_ = page;
            running_ = running;
            group_ = group;
            newPage();
            // The row is added again after the break: startPage has reset page_, and running_ and
            // group_ were restored above, so the row now counts once, on the new page.
            accumulate();
            items = render(layout_.detail, BandKind::Detail, height);
        }
        put(items, y_);
        y_ += height;
        bodyOnPage_ = true;
        ++this->page().detailRows;
    }

    // Sums only the lines' minimum heights without measuring any text, as a cheap estimate of a
    // detail row's height for keepHeaderWithFirstRow.
    double detailMinHeight() const
    {
        if (!layout_.detail.visible)
            return 0;
        double h = 0;
        for (const BandLine& line : layout_.detail.lines)
            h += line.minHeight;
        return h;
    }

    void openGroup(size_t level)
    {
        // Group numbers count up for the whole report and are never reset. The group's totals and
        // row count restart for each new group.
        ++groupNumber_[level];
        groupRows_[level] = 0;
        for (Total& t : group_[level])
            t.reset();
        const Group& g = layout_.groups[level];
        if (!g.header.visible || g.header.empty())
            return;
        placeBody(g.header, BandKind::GroupHeader, g.keepHeaderWithFirstRow ? detailMinHeight() : 0);
    }

    // Closes the groups from the innermost level out to the given one.
    void closeGroups(size_t outermost)
    {
        // The loop runs from the innermost level out to outermost, inclusive, so inner footers
        // print before outer ones.
        for (size_t level = layout_.groups.size(); level-- > outermost;) {
            const Group& g = layout_.groups[level];
            if (!g.footer.visible || g.footer.empty())
                continue;
            // groupRows_ counts the detail rows since this level's group opened, so a one-row
            // group prints no footer when footerOnlyWhenSeveralRows is set.
            if (g.footerOnlyWhenSeveralRows && groupRows_[level] < 2)
                continue;
            placeBody(g.footer, BandKind::GroupFooter);
        }
    }

    const ReportLayout& layout_;
    const Rows& rows_;
    Measurer measure_;
    const QRectF printable_;
    QHash<QString, int> columns_;
    QHash<QString, int> aggregates_;

    // -1 means no current row, and field() then returns an empty value.
    int row_ = -1;
    qint64 rowNumber_ = 0;
    std::vector<QVariant> values_;  // the current row's value of each total
    std::vector<Total> page_, running_, carried_, grand_;
    std::vector<std::vector<Total>> group_;
    std::vector<qint64> groupNumber_;
    std::vector<qint64> groupRows_;

    LaidOutReport out_;
    double y_ = 0;
    double bottom_ = 0;
    // Whether a body band has been placed on the current page. A false value lets the next band
    // overflow rather than break.
    bool bodyOnPage_ = false;
};

}  // namespace

LaidOutReport layOutReport(const ReportLayout& layout, const Rows& rows)
{
    return Pass(layout, rows).run();
}

// Collects the joined text of each text item of one band kind on this page, in placement order.
// Rules are skipped.
QStringList LaidOutPage::texts(BandKind band) const
{
    QStringList out;
    for (const PlacedItem& item : items) {
        if (item.band == band && item.kind == PlacedItem::Kind::Text)
            out << item.text();
    }
    return out;
}

}  // namespace report
