/*
 * Builds the cash-box report. check validates the request. run then reads the period's payments
 * (optionally one cashier's) from v_pardakhti_bimar, sums them per service kind into a Summary,
 * and derives each kind's debt from the patient shares of the admitted lines. The rows are laid
 * out with page footers carrying running sums and a summary band printing the Summary, and the
 * same figures also go out as named totals. The one column list is shared by the detail rows, the
 * footer and the summary lines, so their widths line up.
 */
#include "reports/cash_box.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "reports/code_names.h"

#include "shell/persian_text.h"

#include <cmath>

using namespace report;
using list_layout::kCentre;
using list_layout::kLeft;
using namespace reports;

namespace cash_box {

namespace {

// What one kind of service (or all payments) took in.
struct Takings {
    qint64 cash = 0;
    qint64 cheque = 0;
    qint64 voucher = 0;
    qint64 refund = 0;
    // A refund is taken off: cash 500, cheque 200, voucher 0 and refund 100 give a total of 600.
    qint64 total() const { return cash + cheque + voucher - refund; }
};

// Filled by run in one pass over the rows. all counts every row, while a row whose tservice is
// neither 1 nor 2 adds to no kind's takings.
struct Summary {
    Takings radiology;   // tservice 1
    Takings sonography;  // tservice 2
    Takings all;         // every payment listed
    qint64 radiologyDebt = 0;
    qint64 sonographyDebt = 0;
};

// Nothing but the mask's separators and blanks.
bool blankMask(const QString& text, QChar separator)
{
    // An empty text counts as blank, the same as one holding only separators and spaces.
    for (const QChar c : text)
        if (c != separator && !c.isSpace())
            return false;
    return true;
}

bool wholeTime(const QString& t)
{
    // Only HH:MM with two digits on each side is accepted, hours 00 to 23 and minutes 00 to 59;
    // "7:30" or "24:00" fails.
    if (t.size() != 5 || t.at(2) != u':')
        return false;
    for (int i : {0, 1, 3, 4})
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return false;
    return t.left(2).toInt() < 24 && t.mid(3).toInt() < 60;
}

qint64 rials(const QVariant& v)
{
    // Amounts are rounded to whole rials, halves away from zero, so 1250.5 gives 1251; a null
    // field counts as 0.
    return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
}

// The period as one condition in parentheses, so what is joined to it applies to every part.
// Dates and times are stored as text and compare as text.
QString periodCondition(const Request& r, QVariantList& values)
{
    // Without both times the days are whole, and the dates alone bound the period.
    if (!timed(r)) {
        values << r.from << r.to;
        return QStringLiteral("(pardate >= ? and pardate <= ?)");
    }
    if (r.from == r.to) {
        values << r.from << r.fromTime << r.toTime;
        return QStringLiteral("(pardate = ? and par_time >= ? and par_time <= ?)");
    }
    // Across several days, the days strictly between are whole, the first day counts from fromTime
    // and the last up to toTime. From day A at 08:00 to day C at 14:00 gives all of day B, day A
    // from 08:00 and day C up to 14:00. The values must be appended in the order of the
    // placeholders.
    values << r.from << r.to << r.from << r.fromTime << r.to << r.toTime;
    return QStringLiteral("((pardate > ? and pardate < ?) or (pardate = ? and par_time >= ?) "
                          "or (pardate = ? and par_time <= ?))");
}

// The patient shares due on the lines of a table admitted in the period's dates; null when none.
Result<QVariant> sharesDue(Database& db, const char* table, const Request& r)
{
    // Each line's share counts once per tedadgrafi, or once when that is null. Only the dates
    // bound sdate, so a timed period still sums the shares of whole days.
    return db.scalar(QStringLiteral("select sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) from %1 "
                                    "where sdate >= ? and sdate <= ?")
                         .arg(QLatin1String(table)),
                     {r.from, r.to});
}

qint64 debt(const QVariant& shares, const Takings& taken)
{
    // A null sum means no line was admitted and gives 0. Otherwise the result is the shares less
    // the kind's takings, which comes out negative when more was taken than was due.
    return shares.isNull() ? 0 : rials(shares) - taken.total();
}

// Aggregate names that the page header and footer cells refer to: the per-row net amount and the
// row count.
const QString kNet = QStringLiteral("net");
const QString kRows = QStringLiteral("rows");

const std::vector<Column>& columns()
{
    // The true flag marks the four amount columns, at positions 6 to 9, where kFirstAmount points.
    static const std::vector<Column> c = {
        {QStringLiteral("سطر"), QStringLiteral("#"), 9},
        {QStringLiteral("ش پرونده"), QStringLiteral("rid"), 17},
        {QStringLiteral("تاريخ"), QStringLiteral("pardate"), 15},
        {QStringLiteral("ساعت"), QStringLiteral("par_time"), 11},
        {QStringLiteral("بيمار"), QStringLiteral("name_bimar"), 38},
        {QStringLiteral("ش نسخه"), QStringLiteral("radif"), 15},
        {QStringLiteral("م نقد"), QStringLiteral("mab_naghd"), 19, true},
        {QStringLiteral("م چك"), QStringLiteral("mab_check"), 17, true},
        {QStringLiteral("م بن"), QStringLiteral("mab_bon"), 17, true},
        {QStringLiteral("م برگشتي"), QStringLiteral("barghasht"), 17, true},
        {QStringLiteral("راديو/سونو"), QStringLiteral("kind"), 15},
    };
    return c;
}
constexpr int kFirstAmount = 6;  // the column of the cash amounts

const QStringList& amountFields()
{
    static const QStringList f = {QStringLiteral("mab_naghd"), QStringLiteral("mab_check"), QStringLiteral("mab_bon"),
                                  QStringLiteral("barghasht")};
    return f;
}

// A line of the summary: the label up to the amount columns, then the figures under them.
BandLine figuresLine(const QString& label, const QStringList& figures, bool captions = false)
{
    const std::vector<Column>& cols = columns();
    // The label spans columns 0 to 5, 9+17+15+11+38+15 = 105 wide, so the first figure starts
    // under the cash column.
    double labelWidth = 0;
    for (int i = 0; i < kFirstAmount; ++i)
        labelWidth += cols[size_t(i)].width;
    std::vector<Cell> cells = {std::move(Cell::text(label, labelWidth).bold().align(kLeft))};
    // Five figures fill columns 6 to 10, so the fifth, the total, falls under the kind column.
    for (int i = 0; i < figures.size(); ++i) {
        Cell c = Cell::text(figures.at(i), cols[size_t(kFirstAmount + i)].width);
        cells.push_back(std::move(c.boxed().bold(captions).align(kCentre)));
    }
    return BandLine::of(std::move(cells), 6);
}

QStringList figures(const Takings& t)
{
    return {groupedAmount(t.cash), groupedAmount(t.cheque), groupedAmount(t.voucher), groupedAmount(t.refund),
            groupedAmount(t.total())};
}

ReportLayout layoutFor(const Request& request, const QString& letterhead, const QString& title,
                       const Summary& s)
{
    ReportLayout l = listLayout({letterhead, title, {}}, columns());
    // net is each row's cash, cheque and voucher less its refund, the per-row form of
    // Takings::total; each of the four amount fields also gets a plain sum for the footer.
    l.aggregates = {Aggregate::count(kRows),
                    Aggregate::sum(kNet, [](const ReportContext& c) -> QVariant {
                        const auto amount = [&c](const char* field) { return rials(c.field(QLatin1String(field))); };
                        return amount("mab_naghd") + amount("mab_check") + amount("mab_bon") - amount("barghasht");
                    })};
    for (const QString& f : amountFields())
        l.aggregates.push_back(Aggregate::sumOf(f));

    // The number of payments under the title, before the gap above the captions; a list of
    // totals only leaves it out with the payments themselves.
    if (!request.totalsOnly) {
        BandLine count = labelledLine({{QStringLiteral("تعداد کل سطرها:"), Cell::total(kRows, Scope::Grand)}});
        // Inserting at end() - 1 needs the list layout's header to hold at least one line.
        l.pageHeader.lines.insert(l.pageHeader.lines.end() - 1, std::move(count));
    }

    // Every page ends with the sums so far: the net amount in the column of the prescription
    // numbers, the four amounts under theirs.
    std::vector<Column> footer = columns();
    // footer is a copy, so the detail rows still show radif in column 5; only the footer's column
    // 5 reads net.
    footer[kFirstAmount - 1].field = kNet;
    footer[kFirstAmount - 1].amount = true;
    const QStringList running = QStringList{kNet} + amountFields();
    l.pageFooter.lines = {BandLine::gap(1), sumsLine(QStringLiteral("مجموع :"), footer, running, Scope::Running)};

    // The summary prints the Summary computed before layout rather than sums over the rows, so it
    // shows the same figures whether or not the rows are visible.
    l.summary.lines = {
        BandLine::gap(3),
        figuresLine(QString(), {QStringLiteral("نقد"), QStringLiteral("چك"), QStringLiteral("بن"),
                                QStringLiteral("برگشتي"), QStringLiteral("جمع")},
                    true),
        figuresLine(QStringLiteral("مجموع راديو:"), figures(s.radiology)),
        figuresLine(QStringLiteral("مجموع سونو:"), figures(s.sonography)),
        figuresLine(QStringLiteral("مجموع كل:"), figures(s.all)),
        BandLine::gap(3),
        labelledLine({{QStringLiteral("بدهي بيماران راديو:"), Cell::text(groupedAmount(s.radiologyDebt))},
                      {QStringLiteral("بدهي بيماران سونو:"), Cell::text(groupedAmount(s.sonographyDebt))}}),
    };
    // Only the captions and the rows are hidden; the page header, the footer and the summary stay.
    if (request.totalsOnly) {
        l.setVisible(BandKind::ColumnHeader, false);
        l.setVisible(BandKind::Detail, false);
    }
    return l;
}

}  // namespace

bool blankTime(const QString& time)
{
    return blankMask(time, u':');
}

bool timed(const Request& request)
{
    // One blank time drops both, and the period falls back to whole days.
    return !blankTime(request.fromTime) && !blankTime(request.toTime);
}

Status check(const Request& request, int century)
{
    // Blank dates are caught before checkPeriod, so an empty date gets the incomplete message
    // rather than the period check's.
    if (blankMask(request.from, u'/') || blankMask(request.to, u'/'))
        return Status::failure(text::incomplete, QStringLiteral("MEdit1"));
    if (Status s = checkPeriod({request.from, request.to, Basis::Admission}, century); !s)
        return s;
    // When either time is blank, neither time is checked, so a time typed beside a blank one is
    // ignored, not refused.
    if (!timed(request))
        return Status::success();
    if (!wholeTime(request.fromTime))
        return Status::failure(text::badTime, QStringLiteral("MaskEdit1"));
    if (!wholeTime(request.toTime))
        return Status::failure(text::badTime, QStringLiteral("MaskEdit2"));
    return Status::success();
}

QString title(const Request& request, const QString& cashierName)
{
    // Times are shown only when both are used, matching the period the query applies.
    const bool times = timed(request);
    QString t = QStringLiteral("كاركرد صندوق از تاريخ :  ") + request.from;
    if (times)
        t += QStringLiteral(" ساعت ") + request.fromTime;
    t += QStringLiteral("  لغايت تاريخ :   ") + request.to;
    if (times)
        t += QStringLiteral(" ساعت ") + request.toTime;
    if (!cashierName.isEmpty())
        t += QStringLiteral("    صندوقدار :  ") + cashierName;
    return t;
}

Result<Run> run(Database& db, const Request& request, const QString& letterhead, int century)
{
    if (Status s = check(request, century); !s)
        return s;
    QString cashierName;
    if (request.cashier) {
        auto name = personName(db, People::Cashiers, *request.cashier, Inactive::Accepted);
        // A failed name lookup ends the run before any payment is read.
        if (!name)
            return name.status();
        cashierName = *name;
    }

    QVariantList values;
    QString where = periodCondition(request, values);
    if (request.cashier) {
        where += QStringLiteral(" and opr = ?");
        values << *request.cashier;
    }
    // The select order fixes the positions read below: mab_naghd to barghasht at 5 to 8 and
    // tservice at 9.
    auto rows = db.query(QStringLiteral("select rid, radif, name_bimar, pardate, par_time, mab_naghd, mab_check, "
                                        "mab_bon, barghasht, tservice, opr from v_pardakhti_bimar where %1 "
                                        "order by tservice, pardate, par_time, rid, radif")
                             .arg(where),
                         values);
    if (!rows)
        return rows.status();

    Summary s;
    // kind becomes the last column; each row gets its value appended at index 11, where the last
    // layout column reads it.
    rows->columns << QStringLiteral("kind");
    for (QVariantList& row : rows->data) {
        const int kind = row.at(9).toInt();
        const Takings one{rials(row.at(5)), rials(row.at(6)), rials(row.at(7)), rials(row.at(8))};
        // Each payment is added to all and, for tservice 1 or 2, to that kind; any other tservice
        // adds only to all.
        for (Takings* t : {&s.all, kind == 1 ? &s.radiology : kind == 2 ? &s.sonography : nullptr}) {
            if (!t)
                continue;
            t->cash += one.cash;
            t->cheque += one.cheque;
            t->voucher += one.voucher;
            t->refund += one.refund;
        }
        // Only tservice 2 is labelled sonography, so a row of any other kind, not only 1, is
        // labelled radiology.
        row << (kind == 2 ? QStringLiteral("سونو") : QStringLiteral("راديو"));
    }
    auto radiologyShares = sharesDue(db, "eventsradio", request);
    if (!radiologyShares)
        return radiologyShares.status();
    auto sonographyShares = sharesDue(db, "eventssono", request);
    if (!sonographyShares)
        return sonographyShares.status();
    // Each debt is its own table's shares due less what that kind took; the all takings enter no
    // debt.
    s.radiologyDebt = debt(*radiologyShares, s.radiology);
    s.sonographyDebt = debt(*sonographyShares, s.sonography);

    Run out;
    out.title = title(request, cashierName);
    // The layout is built from the Summary, so s must be complete before this call; the rows move
    // into out only after layOutReport has read them.
    out.pages = layOutReport(layoutFor(request, letterhead, out.title, s), *rows);
    out.rows = std::move(*rows);
    // The CSV lists the queried fields but not the added kind column.
    out.csvFields = {QStringLiteral("rid"),       QStringLiteral("radif"),     QStringLiteral("name_bimar"),
                     QStringLiteral("pardate"),   QStringLiteral("par_time"),  QStringLiteral("mab_naghd"),
                     QStringLiteral("mab_check"), QStringLiteral("mab_bon"),   QStringLiteral("barghasht"),
                     QStringLiteral("tservice"),  QStringLiteral("opr")};
    // Each kind gives five totals, named with its prefix, from radiology_cash to radiology_total
    // and likewise for the other kinds.
    const auto add = [&out](const char* kind, const Takings& t) {
        const QString k = QLatin1String(kind);
        out.totals.push_back({k + QStringLiteral("_cash"), t.cash});
        out.totals.push_back({k + QStringLiteral("_cheque"), t.cheque});
        out.totals.push_back({k + QStringLiteral("_voucher"), t.voucher});
        out.totals.push_back({k + QStringLiteral("_refund"), t.refund});
        out.totals.push_back({k + QStringLiteral("_total"), t.total()});
    };
    add("radiology", s.radiology);
    add("sonography", s.sonography);
    add("all", s.all);
    out.totals.push_back({QStringLiteral("radiology_debt"), s.radiologyDebt});
    out.totals.push_back({QStringLiteral("sonography_debt"), s.sonographyDebt});
    return out;
}

}  // namespace cash_box
