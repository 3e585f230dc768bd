/*
 * Builds one patient file's statement. run first checks and normalises the two optional dates
 * through isBlankDate and checkedDate. It then reads the file's lines from the modality's table
 * and fetches the file's heading row through fileHeading. It sums the shares and the payments and
 * passes the rows to the shared list layout, replacing that layout's page header with a title
 * band, a footer and a summary of its own. The returned Run carries the laid-out pages, the rows,
 * the CSV field order and named totals.
 */
#include "reports/inpatient_statement.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "reception/pricing.h"
#include "reports/amount_in_words.h"

using namespace report;
using list_layout::kCentre;
using list_layout::kLeft;
using namespace reports;

namespace inpatient_statement {

namespace {

// The width between the margins listLayout sets on A4 portrait; every cell that spans a whole line
// uses it.
constexpr double kWidth = 190;

// The widths add up to 14+18+20+60+26+26+26 = 190, so the list fills the line and gets no inset.
// The "#" field becomes a row number, not a database field. The layout and sumsLine read the same
// static list, so the sum cells land under their columns.
const std::vector<Column>& columns()
{
    static const std::vector<Column> c = {
        {QStringLiteral("شماره"), QStringLiteral("#"), 14},
        {QStringLiteral("ش پذيرش"), QStringLiteral("radif"), 18},
        {QStringLiteral("تاريخ پذيرش"), QStringLiteral("sdate"), 20},
        {QStringLiteral("آزمايش"), QStringLiteral("sname"), 60},
        {QStringLiteral("سهم بيمه"), QStringLiteral("sahmins"), 26, true},
        {QStringLiteral("سهم بيمار"), QStringLiteral("sahmp"), 26, true},
        {QStringLiteral("جمع"), QStringLiteral("tarefeh"), 26, true},
    };
    return c;
}

// Labels and their values across a line of the title band, each with its own width.
struct Pair {
    QString label;
    double labelWidth;
    QString value;
    double valueWidth;
};

// A pair with an empty label adds only its value cell, so the period label follows the previous
// pair directly. Each line is 6 high.
BandLine pairsLine(const std::vector<Pair>& pairs)
{
    std::vector<Cell> cells;
    for (const Pair& p : pairs) {
        if (!p.label.isEmpty())
            cells.push_back(std::move(Cell::text(p.label, p.labelWidth).bold()));
        cells.push_back(Cell::text(p.value, p.valueWidth));
    }
    return BandLine::of(std::move(cells), 6);
}

// The table name is spliced into the SQL text with arg because a table name cannot be a bound
// value.
QString table(Modality modality)
{
    return modality == Modality::Sonography ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// The file's own row: its patient, insurer and dates.
struct FileHeading {
    QString name, insurer, admitted, discharged;
};

// Reads the file's register row whose bimar_kind is not 1, taking the earliest from_date. Insurer
// and names come from MAX subqueries, so a missing insurer or patient gives a null rather than
// dropping the row. When no row matches, the result is an empty heading, not an error, and run
// then fills the dates from the lines. First name and family name are joined by two spaces.
Result<FileHeading> fileHeading(Database& db, qint64 file)
{
    auto rows = db.query(QStringLiteral("SELECT r.from_date, r.to_date, "
                                        "(SELECT MAX(o.name) FROM organs_m o WHERE o.code = r.ins_code) AS bimeh, "
                                        "(SELECT MAX(b.name) FROM bimar b WHERE b.pid_s = r.pid) AS fname, "
                                        "(SELECT MAX(b.family) FROM bimar b WHERE b.pid_s = r.pid) AS lname "
                                        "FROM register r WHERE r.rid = ? AND r.bimar_kind <> 1 "
                                        "ORDER BY r.from_date LIMIT 1"),
                         {file});
    if (!rows)
        return rows.status();
    FileHeading h;
    if (rows->empty())
        return h;
    const Row r = rows->row(0);
    h.name = r.text("fname").trimmed() + QStringLiteral("  ") + r.text("lname").trimmed();
    h.insurer = r.text("bimeh").trimmed();
    h.admitted = r.text("from_date").trimmed();
    h.discharged = r.text("to_date").trimmed();
    return h;
}

}  // namespace

// Only spaces and slashes count as blank, so both "  /  /  " and "" are blank; a single digit
// anywhere sends the date to checkedDate.
bool isBlankDate(const QString& typed)
{
    for (const QChar c : typed)
        if (c != u' ' && c != u'/')
            return false;
    return true;
}

// Parts are read as two characters at offsets 0, 3 and 6. For example, "02/3 /9 " gives year "02",
// month "03" and day "09", so the result is "02/03/09". "1 /05/10" has a one-digit year and
// becomes "99/05/10".
std::optional<QString> checkedDate(const QString& typed)
{
    auto part = [&typed](int at) { return typed.mid(at, 2).trimmed(); };
    QString year = part(0), month = part(3), day = part(6);
    if (year.size() == 1)
        year = QStringLiteral("99");
    if (month.size() == 1)
        month.prepend(u'0');
    if (day.size() == 1)
        day.prepend(u'0');
    // An empty part passes the digit loop but fails the size check, so a blank part makes the date
    // wrong.
    auto number = [](const QString& p) -> std::optional<int> {
        for (const QChar c : p)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        if (p.size() != 2)
            return std::nullopt;
        return p.toInt();
    };
    const auto y = number(year), m = number(month), d = number(day);
    // The length check refuses text longer than yy/mm/dd, which the fixed offsets would otherwise
    // ignore.
    if (!y || !m || !d || typed.size() > 8)
        return std::nullopt;
    // For example, 02/06/31 passes, 02/07/31 fails and 02/01/32 fails.
    if (*d >= 32 || *m > 12 || (*d > 30 && *m > 6) || *d == 0 || *m == 0)
        return std::nullopt;
    // The result is always eight characters, the same shape as the stored sdate texts it is
    // compared with.
    return year + u'/' + month + u'/' + day;
}

Result<Run> run(Database& db, const Request& request, const QString& letterhead, const QString& printDate,
                const QString& printTime)
{
    // A date given alone narrows nothing, but a wrong one is still refused.
    QString from = request.from, to = request.to;
    // Each date is rewritten in place. The field name goes with the failure so the dialog can
    // point at the wrong box.
    const std::pair<QString*, const char*> dates[] = {{&from, "MaskEdit1"}, {&to, "MaskEdit2"}};
    for (const auto& [date, field] : dates) {
        if (isBlankDate(*date)) {
            date->clear();
            continue;
        }
        const auto checked = checkedDate(*date);
        if (!checked)
            return Status::failure(text::wrongDate, QLatin1String(field));
        *date = *checked;
    }
    const bool period = !from.isEmpty() && !to.isEmpty();
    // yy/mm/dd texts order as dates, for example "02/01/05" > "01/12/30".
    if (period && from > to)
        return Status::failure(reports::text::reversedDates, QStringLiteral("MaskEdit1"));

    // A null tedadgrafi counts as 1. For example, sahmp 50000 with count 3 gives 150000. The rid
    // subquery keeps out lines of register rows of kind 1 even when rid equals the file.
    QString sql = QStringLiteral("SELECT e.radif, e.sdate, "
                                 "(SELECT MAX(s.name) FROM services s WHERE s.code = e.service) AS sname, "
                                 "e.sahmins * COALESCE(e.tedadgrafi, 1) AS sahmins, "
                                 "e.sahmp * COALESCE(e.tedadgrafi, 1) AS sahmp, "
                                 "e.tarefeh * COALESCE(e.tedadgrafi, 1) AS tarefeh, "
                                 "e.pardakhtibimar * COALESCE(e.tedadgrafi, 1) AS pardakhtibimar "
                                 "FROM %1 e WHERE e.rid = ? "
                                 "AND e.rid IN (SELECT r.rid FROM register r WHERE r.bimar_kind <> 1)")
                      .arg(table(request.modality));
    // The file is bound first, then the two dates, matching the order of the ? marks.
    QVariantList values = {request.file};
    if (period) {
        sql += QStringLiteral(" AND e.sdate >= ? AND e.sdate <= ?");
        values << from << to;
    }
    // Ordering by sdate makes the first and last rows the earliest and latest admissions, which
    // the heading falls back on.
    auto rows = db.query(sql + QStringLiteral(" ORDER BY e.sdate, e.radif, e.row"), values);
    if (!rows)
        return rows.status();
    // No lines, whether the file has none, is of kind 1, or has none in the period, is refused
    // instead of printing an empty statement.
    if (rows->empty())
        return Status::failure(text::noService, QStringLiteral("Edit1"));
    auto heading = fileHeading(db, request.file);
    if (!heading)
        return heading.status();
    // Each date is filled separately, so a file with a from_date but no to_date mixes register and
    // line dates.
    if (heading->admitted.isEmpty())
        heading->admitted = rows->value(0, QStringLiteral("sdate")).toString();
    if (heading->discharged.isEmpty())
        heading->discharged = rows->value(rows->size() - 1, QStringLiteral("sdate")).toString();

    // These sums feed only out.totals; the printed sums come from the layout's aggregates.
    double insurer = 0, patient = 0, tariff = 0, paid = 0;
    bool anyPaid = false;
    for (const Row r : *rows) {
        insurer += r["sahmins"].toDouble();
        patient += r["sahmp"].toDouble();
        tariff += r["tarefeh"].toDouble();
        // A null payment is left out of both the sum and anyPaid.
        if (!r.isNull("pardakhtibimar")) {
            anyPaid = true;
            paid += r["pardakhtibimar"].toDouble();
        }
    }
    // No line with a payment at all: free of charge; a payment of 0 reads in words.
    const QVariant paidRials = anyPaid ? QVariant(Pricing::roundHalfEven(paid)) : QVariant();
    const QString paidWords =
        anyPaid ? AmountInWords(paidRials.toLongLong()) + QStringLiteral(" ريال") : text::freeOfCharge;
    // With no period the label is empty, so the third pair of its line prints blank.
    const QString periodLabel =
        period ? QStringLiteral(" از تاريخ: ") + from + QStringLiteral(" تا  ") + to : QString();

    Run out;
    out.title = QStringLiteral("صورتحساب بيماران بستري");
    // listLayout supplies the page setup, column captions and detail line at base size 9; its page
    // header is discarded next.
    ReportLayout layout = listLayout({letterhead, out.title, {}}, columns(), 9);
    // The statement's own heading, on its first page; the columns' captions head every page.
    layout.pageHeader.lines.clear();
    // Pair widths fill the line: 22+40+32+96 = 190 and 22+40+32+30+66 = 190.
    layout.title.lines = {
        BandLine::of({Cell::text(QStringLiteral("بسمه تعالي"), kWidth).align(kCentre).bold().size(10)}, 6),
        BandLine::of({Cell::text(letterhead, kWidth).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(out.title, kWidth).align(kCentre).bold().size(11)}, 7),
        pairsLine({{QStringLiteral("نوع پذيرش:"), 22, QStringLiteral("بستري"), 40},
                   {QStringLiteral("نام و نام خانوادگي :"), 32, heading->name, 96}}),
        pairsLine({{QStringLiteral("بيمه:"), 22, heading->insurer, 40},
                   {QStringLiteral("شماره پرونده بيمار:"), 32, QString::number(request.file), 30},
                   {QString(), 0, periodLabel, 66}}),
        pairsLine({{QStringLiteral("تاريخ پذيرش:"), 22, heading->admitted, 40},
                   {QStringLiteral("تاريخ ترخيص:"), 32, heading->discharged, 30}}),
        pairsLine({{QStringLiteral("تاريخ چاپ:"), 22, printDate, 40},
                   {QStringLiteral("ساعت چاپ:"), 32, printTime, 30}}),
        BandLine::gap(2),
    };
    // 150 blank, then a 22-wide label and an 18-wide page number: 190 in all.
    layout.pageFooter.lines = {BandLine::of({Cell::text(QString(), kWidth - 40),
                                             std::move(Cell::text(QStringLiteral("شماره صفحه:"), 22).align(kLeft)),
                                             Cell::pageNumber(18)},
                                            6)};
    // Each aggregate is named by its field, the same names sumsLine reads for its total cells.
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("sahmins")), Aggregate::sumOf(QStringLiteral("sahmp")),
                         Aggregate::sumOf(QStringLiteral("tarefeh"))};
    // The summary prints once, after the last row.
    layout.summary.lines = {
        sumsLine(QStringLiteral("جمع"), columns(),
                 {QStringLiteral("sahmins"), QStringLiteral("sahmp"), QStringLiteral("tarefeh")}),
        BandLine::gap(2),
        pairsLine({{QStringLiteral("پرداختي بيمار:"), 40, formatAmount(paidRials), 60}}),
        BandLine::of({std::move(Cell::text(QStringLiteral("پرداختي بيمار به حروف :"), 40).bold()),
                      std::move(Cell::text(paidWords, kWidth - 40).wrap())},
                     6),
    };
    out.pages = layOutReport(layout, *rows);
    // pardakhtibimar is in the rows but left out of the CSV; it only reaches the totals as paid.
    out.csvFields = {QStringLiteral("radif"), QStringLiteral("sdate"),  QStringLiteral("sname"),
                     QStringLiteral("sahmins"), QStringLiteral("sahmp"), QStringLiteral("tarefeh")};
    // The first three totals are unrounded doubles; paid is the rounded value, or null when
    // nothing was paid.
    out.totals = {{QStringLiteral("insurer"), insurer},
                  {QStringLiteral("patient_share"), patient},
                  {QStringLiteral("tariff"), tariff},
                  {QStringLiteral("paid"), paidRials},
                  {QStringLiteral("paid_words"), paidWords}};
    // The rows are moved out only after layOutReport and the heading's value reads have used them.
    out.rows = std::move(*rows);
    return out;
}

}  // namespace inpatient_statement
