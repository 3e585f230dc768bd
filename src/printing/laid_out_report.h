#pragma once

#include "printing/page_setup.h"
#include "printing/report_layout.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QStringList>
#include <vector>

namespace report {

// One thing to paint, in millimetres from the sheet's top-left corner.
struct PlacedItem {
    enum class Kind { Text, Rule };
    Kind kind = Kind::Text;
    BandKind band = BandKind::Detail;
    QRectF rect;
    QStringList lines;  // the text, already broken into the lines it prints as
    double lineHeight = 0;
    QFont font;
    Qt::Alignment alignment;
    bool boxed = false;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct LaidOutPage {
    int number = 0;
    std::vector<PlacedItem> items;
    // Per total name: its sum over this page's rows, the running sum at the end of the page, and
    // the running sum carried over from the previous page (0 on the first page).
    QHash<QString, QVariant> pageSums;
    QHash<QString, QVariant> runningSums;
    QHash<QString, QVariant> carriedForward;
    int detailRows = 0;  // detail rows placed on the page

    QStringList texts(BandKind band) const;
};

struct LaidOutReport {
    PageSetup page;
    std::vector<LaidOutPage> pages;
    QHash<QString, QVariant> grandSums;
    QHash<QString, qint64> grandCounts;
    bool refused = false;  // empty data, and the caller asked not to print it
    QString refusal;

    int pageCount() const { return int(pages.size()); }
};

}  // namespace report
