/*
 * Prints the combined claim list. `rows` flattens the combined prescriptions into a table with one
 * row per service line, `layout` describes the bands that print it, and `build` hands both to the
 * report engine; `writePdf` saves that as a PDF. Rows of one prescription share an entry number,
 * and the layout groups on it, so the name and insurance number print once above that
 * prescription's lines. Each amount goes through `printed`, in the detail cells and in every sum,
 * so page, carried-forward, running and grand totals agree with what the lines show.
 */
#include "claims/combined_claim_list.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "printing/report_output.h"

using namespace report;
using list_layout::caption;
using list_layout::Column;
using list_layout::in;
using list_layout::kCentre;
using list_layout::kLeft;

namespace combined_claim_list {

namespace {

// A missing amount becomes a null value, so its cell prints empty rather than as 0.
QVariant amount(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// An insurance number as it prints: left to right even where it breaks over lines, as a
// social-security number does in its column. It may break after a dash, and every line starts
// its own left-to-right embedding; otherwise the dash ending a line would print on its left.
QString leftToRight(const QString& number)
{
    if (number.isEmpty())
        return number;
    const QChar embed(0x202A);  // left-to-right embedding
    QString text = number;
    // For 1234-5678 the result is the embedding, 1234-, a zero-width space, a second embedding,
    // then 5678. The part after a possible break starts left to right again.
    text.replace(QLatin1Char('-'), QStringLiteral("-") + QChar(0x200B) + embed);  // a zero-width break
    return embed + text;
}

// The columns sit edge to edge, each starting where the one before ends, from 0 up to 195.
// Changing one width means moving every later start.
constexpr Column kRow{0, 9};
constexpr Column kName{9, 17};
constexpr Column kFamily{26, 20};
constexpr Column kInsuranceNumber{46, 22};
constexpr Column kDoctor{68, 29};  // the doctor's name, then the council number
// In the detail line the doctor column is split: its first 19 hold the name and the remaining 10
// the council number.
constexpr double kDoctorName = 19;
constexpr Column kDate{97, 14};
constexpr Column kService{111, 30};
constexpr Column kCount{141, 9};
constexpr Column kTariff{150, 16};
constexpr Column kInsurerShare{166, 15};
constexpr Column kPatientShare{181, 14};

// These are column names of the row table. The three amount names double as the names of the
// aggregates that the totals print, while lines and units name only aggregates.
const QString kCountColumn = QStringLiteral("tedadgrafi");
const QString kTariffTotal = QStringLiteral("tarefeh");
const QString kInsurerTotal = QStringLiteral("pardakhtibimeh");
const QString kPatientTotal = QStringLiteral("sahmp");
const QString kLines = QStringLiteral("lines");
const QString kUnits = QStringLiteral("units");

// The amount of a line as it prints and as every sum adds it.
RowValue printed(const QString& amountColumn)
{
    return amountTimesCount(amountColumn, kCountColumn);
}

// Yields one total cell for each amount column, placed under that column, for the given scope. The
// group footer and the page footer both use it.
std::vector<Cell> sumsUnderAmounts(Scope scope, bool boxed)
{
    std::vector<Cell> cells;
    for (const auto& [name, column] :
         {std::pair{kTariffTotal, kTariff}, std::pair{kInsurerTotal, kInsurerShare},
          std::pair{kPatientTotal, kPatientShare}})
        cells.push_back(in(Cell::total(name, scope), column).boxed(boxed).bold().align(kCentre).amount());
    return cells;
}

// "label: value" three times across the line, after an optional heading.
BandLine labelledSums(const QString& heading, const QStringList& labels, Scope scope, bool boldValues = false)
{
    // Widths are an optional heading of 28, then three pairs of a 29 label and a 26 value: 193 in
    // all with the heading, 165 without.
    std::vector<Cell> cells;
    if (!heading.isEmpty())
        cells.push_back(Cell::text(heading, 28).bold());
    const QString names[] = {kTariffTotal, kInsurerTotal, kPatientTotal};
    for (int i = 0; i < 3; ++i) {
        cells.push_back(Cell::text(labels.value(i), 29).bold().align(kLeft));
        cells.push_back(Cell::total(names[i], scope, 26).bold(boldValues).amount());
    }
    return BandLine::of(std::move(cells), 6);
}

// The carried labels head the carried-forward line at the top of each page; the total labels serve
// the running and grand lines.
const QStringList kCarriedLabels = {QStringLiteral("جمع كل مبلغ :"), QStringLiteral("جمع كل سهم سازمان:"),
                                    QStringLiteral("جمع كل سهم بيمار:")};
const QStringList kTotalLabels = {QStringLiteral("جمع كل مبلغ كل:"), QStringLiteral("جمع كل سهم سازمان:"),
                                  QStringLiteral("جمع كل سهم بيمار:")};

}  // namespace

Rows rows(const std::vector<claims::CombinedPrescription>& prescriptions)
{
    // This list must stay in step with the values appended below: six head values, then nine line
    // values, fifteen in all.
    Rows out;
    out.columns = {QStringLiteral("entry"),   QStringLiteral("radif"),   QStringLiteral("r_s"),
                   QStringLiteral("name"),    QStringLiteral("family"),  QStringLiteral("no_bimeh"),
                   QStringLiteral("line"),    QStringLiteral("pezeshk"), QStringLiteral("nezam_p"),
                   QStringLiteral("daten"),   QStringLiteral("geraphy_name"), kCountColumn,
                   kTariffTotal,              kInsurerTotal,             kPatientTotal};
    // Prescriptions are numbered here rather than grouped by their own number, because radiology
    // and sonography number apart and two neighbouring rows could share a number.
    qint64 entry = 0;
    for (const claims::CombinedPrescription& c : prescriptions) {
        const claims::ClaimPrescription& p = c.claim;
        ++entry;
        // The section prints as 3 or 4, the enum's values.
        const QVariantList head = {entry, p.prescription, int(c.section), p.name, p.family,
                                   leftToRight(p.insuranceNumber)};
        // A prescription without service lines still yields one row padded with nulls, so its
        // header prints. Its line column is null rather than 1.
        if (p.services.empty()) {
            QVariantList row = head;
            for (int i = head.size(); i < out.columns.size(); ++i)
                row << QVariant();
            out.data.push_back(std::move(row));
            continue;
        }
        for (const claims::ClaimService& s : p.services) {
            QVariantList row = head;
            // Line is 1 on every real service line. A missing count stays null here rather than
            // being written as 1.
            row << qint64(1) << s.doctor << s.councilNumber << s.prescriptionDate << s.serviceName
                << (s.count ? QVariant(*s.count) : QVariant()) << amount(s.tariff) << amount(s.insurerShare)
                << amount(s.patientShare);
            out.data.push_back(std::move(row));
        }
    }
    return out;
}

ReportLayout layout(const claim_list::ListTitle& title)
{
    ReportLayout l;
    l.page.paper = Paper::Letter;
    l.page.orientation = QPageLayout::Portrait;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = 8;
    // An empty list is still printed rather than skipped.
    l.whenEmpty = WhenEmpty::Print;
    // The amount sums add each line's printed value, so they match the detail cells. Units adds
    // the raw counts, and lines counts the line column.
    l.aggregates = {Aggregate::sum(kTariffTotal, printed(kTariffTotal)),
                    Aggregate::sum(kInsurerTotal, printed(kInsurerTotal)),
                    Aggregate::sum(kPatientTotal, printed(kPatientTotal)),
                    Aggregate::sum(kUnits, column(kCountColumn)),
                    Aggregate::count(kLines, column(QStringLiteral("line")))};

    const double width = l.page.printableMm().width();
    const QString pageLabel = QStringLiteral("شماره صفحه:");
    // The first line fills the width: 40 blank, the heading over the width minus 80, then 25 for
    // the page label and 15 for the number. The carried-forward sums sit in this header, so each
    // page opens with what the pages before it added.
    l.columnHeader.lines = {
        BandLine::of({Cell::text(QString(), 40),
                      Cell::text(QStringLiteral("هوالشافي"), width - 80).align(kCentre).bold().size(10),
                      Cell::text(pageLabel, 25).align(kLeft).size(9), Cell::pageNumber(15).size(9)},
                     6),
        BandLine::of({Cell::text(title.letterhead, width).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(title.title, width).align(kCentre).bold().size(10).wrap()}, 7),
        BandLine::gap(1),
        labelledSums(QStringLiteral("نقل از صفحه قبل:"), kCarriedLabels, Scope::CarriedForward),
        BandLine::gap(1),
        BandLine::of({caption(QStringLiteral("سطر"), kRow), caption(QStringLiteral("نام"), kName),
                      caption(QStringLiteral("نام خانوادگي"), kFamily),
                      caption(QStringLiteral("شماره بيمه شده"), kInsuranceNumber),
                      caption(QStringLiteral("پزشك مربوطه"), kDoctor), caption(QStringLiteral("تاريخ"), kDate),
                      caption(QStringLiteral("نام گرافي"), kService), caption(QStringLiteral("تعداد"), kCount),
                      caption(QStringLiteral("مبلغ كل"), kTariff), caption(QStringLiteral("سهم سازمان"), kInsurerShare),
                      caption(QStringLiteral("سهم بيمار"), kPatientShare)},
                     7),
    };

    Group prescription;
    // The group key is the entry number from rows, which changes with each prescription.
    prescription.key = column(QStringLiteral("entry"));
    prescription.header.lines = {BandLine::of(
        {in(Cell::groupNumber(), kRow).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("name")), kName).boxed().wrap(),
         in(Cell::field(QStringLiteral("family")), kFamily).boxed().wrap(),
         in(Cell::field(QStringLiteral("no_bimeh")), kInsuranceNumber).boxed().align(kCentre).wrap()},
        6)};
    // The name line is not left alone at a page foot without that prescription's first line.
    prescription.keepHeaderWithFirstRow = true;
    // The prescription's total line, with its lines and its units, only under several lines.
    prescription.footerOnlyWhenSeveralRows = true;
    // The label spans from the doctor column up to the service column (68 to 111), so the line
    // count falls under the service name and the units under the count.
    std::vector<Cell> footer = {
        in(Cell::text(QStringLiteral("مجموع:")), Column{kDoctor.at, kService.at - kDoctor.at}).bold().align(kLeft),
        in(Cell::total(kLines, Scope::Group), kService).bold(),
        in(Cell::total(kUnits, Scope::Group), kCount).boxed().bold().align(kCentre)};
    for (Cell& cell : sumsUnderAmounts(Scope::Group, true))
        footer.push_back(std::move(cell));
    prescription.footer.lines = {BandLine::of(std::move(footer), 6), BandLine::gap(1)};
    l.groups = {prescription};

    // Each service line prints the doctor, date, service and count as stored, and the three
    // amounts through printed.
    l.detail.lines = {BandLine::of(
        {in(Cell::field(QStringLiteral("pezeshk")), Column{kDoctor.at, kDoctorName}).boxed().wrap(),
         in(Cell::field(QStringLiteral("nezam_p")), Column{kDoctor.at + kDoctorName, kDoctor.width - kDoctorName})
             .boxed()
             .align(kCentre)
             .wrap(),
         in(Cell::field(QStringLiteral("daten")), kDate).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("geraphy_name")), kService).boxed().wrap(),
         in(Cell::field(kCountColumn), kCount).boxed().align(kCentre),
         in(Cell::computed(printed(kTariffTotal)), kTariff).boxed().align(kCentre).amount(),
         in(Cell::computed(printed(kInsurerTotal)), kInsurerShare).boxed().align(kCentre).amount(),
         in(Cell::computed(printed(kPatientTotal)), kPatientShare).boxed().align(kCentre).amount()},
        6)};

    std::vector<Cell> pageSums = {
        in(Cell::text(QStringLiteral("مجموع اين صفحه:")), Column{kDoctor.at, kTariff.at - kDoctor.at})
            .bold()
            .align(kLeft)};
    for (Cell& cell : sumsUnderAmounts(Scope::Page, true))
        pageSums.push_back(std::move(cell));
    // Below the page sums come the running totals so far, then the page number pushed to the far
    // end by a blank of the width minus 40.
    l.pageFooter.lines = {
        BandLine::gap(1),
        BandLine::ruleLine(0.4),
        BandLine::of(std::move(pageSums), 6),
        labelledSums(QString(), kTotalLabels, Scope::Running),
        BandLine::of({Cell::text(QString(), width - 40), Cell::text(pageLabel, 25).align(kLeft).size(9),
                      Cell::pageNumber(15).size(9)},
                     6),
    };

    // The summary repeats the total labels with the grand sums, values in bold, after a heavier
    // rule than the page footer's.
    l.summary.lines = {BandLine::gap(2), BandLine::ruleLine(0.8),
                       labelledSums(QString(), kTotalLabels, Scope::Grand, true)};
    return l;
}

LaidOutReport build(const claim_list::ListTitle& title, const std::vector<claims::CombinedPrescription>& prescriptions)
{
    // The layout is rebuilt on each call from the given title, then laid out over the flattened
    // rows.
    return layOutReport(combined_claim_list::layout(title), combined_claim_list::rows(prescriptions));
}

Status writePdf(const claim_list::ListTitle& title, const std::vector<claims::CombinedPrescription>& prescriptions,
                const QString& path)
{
    // The title's title line is also passed to the PDF writer along with the laid-out list.
    return report::writePdf(build(title, prescriptions), path, title.title);
}

}  // namespace combined_claim_list
