/*
 * Prints the active services of one modality as an A4 portrait list. build fetches the rows for
 * the modality's group code through services, then lays them out with layout, which receives the
 * modality's title; a failed query is returned before any layout is made. The column header
 * carries the page number, the letterhead and the title above boxed column titles whose widths
 * match the detail row's cells.
 */
#include "basedata/service_list_report.h"

#include "printing/layout_pass.h"

using namespace report;

qint64 ServiceListReport::groupCode(Modality modality)
{
    switch (modality) {
    case Modality::Radiology:
        // These values are bound as the tcode the query filters on; mammography maps to group 4,
        // not 3.
        return 1;
    case Modality::Sonography:
        return 2;
    case Modality::Mammography:
        return 4;
    }
    // Reached only for a value outside the three enumerators, in which case radiology's group is
    // used.
    return 1;
}

QString ServiceListReport::title(Modality modality)
{
    switch (modality) {
    case Modality::Radiology:
        return QStringLiteral("ليست سرويسهاي راديولوژي");
    case Modality::Sonography:
        return QStringLiteral("ليست سرويسهاي سونوگرافي");
    case Modality::Mammography:
        return QStringLiteral("ليست سرويسهاي ماموگرافي");
    }
    // Likewise, an out-of-range value gives an empty title.
    return {};
}

Result<Rows> ServiceListReport::services(Modality modality)
{
    // The code breaks ties between equal names, so the list prints the same way every time.
    return db_.query(QStringLiteral("SELECT code, name, tarefeh, active FROM services "
                                    "WHERE active = 1 AND tcode = ? ORDER BY name, code"),
                     {groupCode(modality)});
}

ReportLayout ServiceListReport::layout(const QString& letterheadTitle, const QString& title)
{
    ReportLayout l;
    l.page.paper = Paper::A4;
    l.page.orientation = QPageLayout::Portrait;
    // On A4's 210 mm width, 10 mm margins leave 190 mm, which each band line fills: 40+110+25+15
    // in the first header line and 30+100+30+30 in the column titles and the detail row.
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = 10;
    l.whenEmpty = WhenEmpty::Print;

    // The printable width is 190 mm: the header's middle 110 mm carry the centred lines, the
    // left 40 mm the page number.
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    // AlignAbsolute keeps this alignment on the physical left even when the layout runs right to
    // left.
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    l.columnHeader.lines = {
        BandLine::of({Cell::text(QString(), 40),
                      Cell::text(QStringLiteral("هوالشافي"), 110).align(centre).bold().size(11),
                      Cell::text(QStringLiteral("شماره صفحه :"), 25).align(left), Cell::pageNumber(15)},
                     7),
        BandLine::of({Cell::text(letterheadTitle, 190).align(centre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(title, 190).align(centre).bold().size(12)}, 8),
        BandLine::gap(1),
        BandLine::ruleLine(0.8),
        BandLine::gap(2),
        BandLine::of({Cell::text(QStringLiteral("کد گرافي"), 30).boxed().bold().align(centre),
                      Cell::text(QStringLiteral("نام گرافي"), 100).boxed().bold().align(centre),
                      Cell::text(QStringLiteral("تعرفه"), 30).boxed().bold().align(centre),
                      Cell::text(QStringLiteral("فعال/غيرفعال"), 30).boxed().bold().align(centre)},
                     7),
    };
    l.detail.lines = {BandLine::of(
        {Cell::field(QStringLiteral("code"), 30).boxed().align(centre),
         Cell::field(QStringLiteral("name"), 100).boxed().wrap(),
         Cell::field(QStringLiteral("tarefeh"), 30).boxed().align(centre),
         Cell::computed(
             [](const ReportContext& c) {
                 // Any active value other than 1 shows the inactive label; since services selects
                 // only active = 1, the rows reaching this cell carry 1.
                 return QVariant(c.field(QStringLiteral("active")).toInt() == 1 ? QStringLiteral("فعال")
                                                                               : QStringLiteral("غيرفعال"));
             },
             30)
             .boxed()
             .align(centre)},
        7)};
    return l;
}

Result<LaidOutReport> ServiceListReport::build(Modality modality, const QString& letterheadTitle)
{
    Result<Rows> rows = services(modality);
    if (!rows)
        return rows.status();
    return layOutReport(layout(letterheadTitle, title(modality)), *rows);
}
