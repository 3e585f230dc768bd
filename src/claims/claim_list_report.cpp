/*
 * Prints the claim list as a PDF. rows flattens the prescriptions into one data row per service
 * line, and layout describes the bands, columns and totals that read those rows. build passes both
 * to layOutReport, and writePdf saves the result. Rows and layout are tied only by column-name
 * strings, so a renamed column has to change in both. Grouping on "entry" makes each prescription
 * a numbered header with its service lines under it, and the three amount sums are shown per
 * prescription, per page, carried forward, running and in the grand total.
 */
#include "claims/claim_list_report.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "printing/report_output.h"

using namespace report;
using list_layout::caption;
using list_layout::Column;
using list_layout::in;
using list_layout::kCentre;
using list_layout::kLeft;

namespace claim_list {

namespace {

// An absent amount is left as a null QVariant rather than 0.
QVariant amount(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// Each column is {at, width}; the ten columns sit side by side from 0 to 175 + 15 = 190, the same
// width the title lines span.
constexpr Column kRow{0, 9};
constexpr Column kName{9, 17};
constexpr Column kFamily{26, 20};
constexpr Column kInsuranceNumber{46, 22};
constexpr Column kDoctor{68, 30};  // the doctor's name, then the council number
// The doctor column is split: the name takes its first 19 and the council number the remaining 30
// - 19 = 11.
constexpr double kDoctorName = 19;
constexpr Column kDate{98, 14};
constexpr Column kService{112, 32};
constexpr Column kTariff{144, 16};
constexpr Column kInsurerShare{160, 15};
constexpr Column kPatientShare{175, 15};

// These names serve both as row columns and as aggregate names, so total cells find their sums
// through them.
const QString kTariffTotal = QStringLiteral("tarefeh");
const QString kInsurerTotal = QStringLiteral("pardakhtibimeh");
const QString kPatientTotal = QStringLiteral("sahmp");
const QString kLines = QStringLiteral("lines");

// The three sums of a scope under the amount columns.
std::vector<Cell> sumsUnderAmounts(Scope scope, bool boxed)
{
    // Each sum sits exactly under its detail column, so group and page totals line up with the
    // amounts above them.
    std::vector<Cell> cells;
    for (const auto& [name, column] :
         {std::pair{kTariffTotal, kTariff}, std::pair{kInsurerTotal, kInsurerShare},
          std::pair{kPatientTotal, kPatientShare}})
        cells.push_back(in(Cell::total(name, scope), column).boxed(boxed).bold().align(kCentre).amount());
    return cells;
}

// "label: value" three times across the line, after an optional heading: the carried-forward,
// running and grand totals.
BandLine labelledSums(const QString& heading, const QStringList& labels, Scope scope, bool boldValues = false)
{
    std::vector<Cell> cells;
    if (!heading.isEmpty())
        cells.push_back(Cell::text(heading, 28).bold());
    const QString names[] = {kTariffTotal, kInsurerTotal, kPatientTotal};
    for (int i = 0; i < 3; ++i) {
        // labels.value(i) gives an empty label if fewer than three are passed. With a heading the
        // line is 28 + 3 × (28 + 26) = 190 wide.
        cells.push_back(Cell::text(labels.value(i), 28).bold().align(kLeft));
        cells.push_back(Cell::total(names[i], scope, 26).bold(boldValues).amount());
    }
    return BandLine::of(std::move(cells), 6);
}

const QStringList kCarriedLabels = {QStringLiteral("جمع كل مبلغ :"), QStringLiteral("جمع كل سهم سازمان:"),
                                    QStringLiteral("جمع كل سهم بيمار:")};
const QStringList kTotalLabels = {QStringLiteral("جمع كل مبلغ كل:"), QStringLiteral("جمع كل سهم سازمان:"),
                                  QStringLiteral("جمع كل سهم بيمار:")};

}  // namespace

Rows rows(const std::vector<claims::ClaimPrescription>& prescriptions)
{
    Rows out;
    // Thirteen columns. "entry" numbers the prescriptions in list order and is the group key,
    // whatever p.prescription holds. "line" carries 1 on every service row for the line count.
    out.columns = {QStringLiteral("entry"),   QStringLiteral("radif"),        QStringLiteral("name"),
                   QStringLiteral("family"),  QStringLiteral("no_bimeh"),     QStringLiteral("line"),
                   QStringLiteral("pezeshk"), QStringLiteral("nezam_p"),      QStringLiteral("daten"),
                   QStringLiteral("geraphy_name"), kTariffTotal, kInsurerTotal, kPatientTotal};
    qint64 entry = 0;
    for (const claims::ClaimPrescription& p : prescriptions) {
        ++entry;
        const QVariantList head = {entry, p.prescription, p.name, p.family, p.insuranceNumber};
        // A prescription without service lines still gets one row, with every column after the
        // first five null, so it is listed and numbered.
        if (p.services.empty()) {
            QVariantList row = head;
            for (int i = head.size(); i < out.columns.size(); ++i)
                row << QVariant();
            out.data.push_back(std::move(row));
            continue;
        }
        for (const claims::ClaimService& s : p.services) {
            QVariantList row = head;
            // Values must follow the order of out.columns: line, doctor, council number, date,
            // service, then the three amounts.
            row << qint64(1) << s.doctor << s.councilNumber << s.prescriptionDate << s.serviceName
                << amount(s.tariff) << amount(s.insurerShare) << amount(s.patientShare);
            out.data.push_back(std::move(row));
        }
    }
    return out;
}

ReportLayout layout(const ListTitle& title)
{
    ReportLayout l;
    l.page.paper = Paper::A4;
    l.page.orientation = QPageLayout::Portrait;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = 8;
    l.whenEmpty = WhenEmpty::Print;
    // The count over "line" feeds the number of lines shown in each prescription's footer.
    l.aggregates = {Aggregate::sumOf(kTariffTotal), Aggregate::sumOf(kInsurerTotal),
                    Aggregate::sumOf(kPatientTotal), Aggregate::count(kLines, column(QStringLiteral("line")))};

    const QString pageLabel = QStringLiteral("شماره صفحه:");
    // Repeated at the top of every page: the page number, letterhead and title, the sums carried
    // from earlier pages, then captions over the same columns the rows use.
    l.columnHeader.lines = {
        BandLine::of({Cell::text(QString(), 40),
                      Cell::text(QStringLiteral("هوالشافي"), 110).align(kCentre).bold().size(10),
                      Cell::text(pageLabel, 25).align(kLeft).size(9), Cell::pageNumber(15).size(9)},
                     6),
        BandLine::of({Cell::text(title.letterhead, 190).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(title.title, 190).align(kCentre).bold().size(10).wrap()}, 7),
        BandLine::gap(1),
        labelledSums(QStringLiteral("نقل از صفحه قبل:"), kCarriedLabels, Scope::CarriedForward),
        BandLine::gap(1),
        BandLine::of({caption(QStringLiteral("رديف"), kRow), caption(QStringLiteral("نام"), kName),
                      caption(QStringLiteral("نام خانوادگي"), kFamily),
                      caption(QStringLiteral("شماره بيمه شده"), kInsuranceNumber),
                      caption(QStringLiteral("پزشك مربوطه"), kDoctor), caption(QStringLiteral("تاريخ"), kDate),
                      caption(QStringLiteral("نام گرافي"), kService), caption(QStringLiteral("مبلغ كل"), kTariff),
                      caption(QStringLiteral("سهم سازمان"), kInsurerShare),
                      caption(QStringLiteral("سهم بيمار"), kPatientShare)},
                     7),
    };

    // The prescription's own line, numbered in the list's order, and under it its service lines.
    Group prescription;
    // Grouping on entry gives one group per prescription in list order, whatever its radif holds.
    prescription.key = column(QStringLiteral("entry"));
    prescription.header.lines = {BandLine::of(
        {in(Cell::groupNumber(), kRow).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("name")), kName).boxed().wrap(),
         in(Cell::field(QStringLiteral("family")), kFamily).boxed().wrap(),
         in(Cell::field(QStringLiteral("no_bimeh")), kInsuranceNumber).boxed().align(kCentre).wrap()},
        6)};
    prescription.keepHeaderWithFirstRow = true;
    // The prescription's total line only under a prescription of several lines.
    prescription.footerOnlyWhenSeveralRows = true;
    // The label spans from kDoctor.at to kService.at, 112 - 68 = 44 wide. The line count sits in
    // the service column and the three group sums follow it.
    std::vector<Cell> footer = {
        in(Cell::text(QStringLiteral("مجموع:")), Column{kDoctor.at, kService.at - kDoctor.at}).bold().align(kLeft),
        in(Cell::total(kLines, Scope::Group), kService).bold()};
    for (Cell& cell : sumsUnderAmounts(Scope::Group, true))
        footer.push_back(std::move(cell));
    prescription.footer.lines = {BandLine::of(std::move(footer), 6), BandLine::gap(1)};
    l.groups = {prescription};

    // Each service row fills the columns to the right of its prescription's header: doctor name
    // and council number split at kDoctorName, then date, service and the three amounts.
    l.detail.lines = {BandLine::of(
        {in(Cell::field(QStringLiteral("pezeshk")), Column{kDoctor.at, kDoctorName}).boxed().wrap(),
         in(Cell::field(QStringLiteral("nezam_p")), Column{kDoctor.at + kDoctorName, kDoctor.width - kDoctorName})
             .boxed()
             .align(kCentre)
             .wrap(),
         in(Cell::field(QStringLiteral("daten")), kDate).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("geraphy_name")), kService).boxed().wrap(),
         in(Cell::field(kTariffTotal), kTariff).boxed().align(kCentre).amount(),
         in(Cell::field(kInsurerTotal), kInsurerShare).boxed().align(kCentre).amount(),
         in(Cell::field(kPatientTotal), kPatientShare).boxed().align(kCentre).amount()},
        6)};

    // The label spans from the doctor column to the tariff column, 144 - 68 = 76 wide, so the page
    // sums fall under the amount columns.
    std::vector<Cell> pageSums = {
        in(Cell::text(QStringLiteral("مجموع اين صفحه:")), Column{kDoctor.at, kTariff.at - kDoctor.at})
            .bold()
            .align(kLeft)};
    for (Cell& cell : sumsUnderAmounts(Scope::Page, true))
        pageSums.push_back(std::move(cell));
    // Every page ends with its own sums, then the running totals up to that page, then the page
    // number.
    l.pageFooter.lines = {
        BandLine::gap(1),
        BandLine::ruleLine(0.4),
        BandLine::of(std::move(pageSums), 6),
        labelledSums(QString(), kTotalLabels, Scope::Running),
        BandLine::of({Cell::text(QString(), 150), Cell::text(pageLabel, 25).align(kLeft).size(9),
                      Cell::pageNumber(15).size(9)},
                     6),
    };

    // Only the summary shows the grand totals, and only there are the values bold.
    l.summary.lines = {BandLine::gap(2), BandLine::ruleLine(0.8),
                       labelledSums(QString(), kTotalLabels, Scope::Grand, true)};
    return l;
}

LaidOutReport build(const ListTitle& title, const std::vector<claims::ClaimPrescription>& prescriptions)
{
    // Layout and rows are rebuilt on every call, so nothing is shared between reports.
    return layOutReport(layout(title), rows(prescriptions));
}

Status writePdf(const ListTitle& title, const std::vector<claims::ClaimPrescription>& prescriptions,
                const QString& path)
{
    return report::writePdf(build(title, prescriptions), path, title.title);
}

}  // namespace claim_list
