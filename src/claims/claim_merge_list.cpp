/*
 * Prints the summary list of a merged claim file. titleFor gathers the heading from the settings
 * table, the insurer store and the merge summary. rows turns each merged prescription into one
 * data row, and layout describes the bands on A4 portrait. build hands both to layOutReport for a
 * preview or a printer, and writePdf sends the result to a file. The shared column constants place
 * the captions, detail cells and sums in the same positions, and the three amount names tie the
 * rows to the aggregates that sum them.
 */
#include "claims/claim_merge_list.h"

#include "claims/claim_store.h"
#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "printing/report_output.h"

using namespace report;
using list_layout::caption;
using list_layout::Column;
using list_layout::in;
using list_layout::kCentre;
using list_layout::kLeft;

namespace claim_merge_list {

namespace {

// The insurance number is as wide as a social-security number with its parts (21 characters).
constexpr Column kNumber{0, 9};
// Each column starts where the previous one ends: kName at 9 plus its width 19 gives kFamily's 28.
// The last one ends at 190, the width of the title cells.
constexpr Column kName{9, 19};
constexpr Column kFamily{28, 22};
constexpr Column kInsuranceNumber{50, 36};
constexpr Column kDoctor{86, 26};
constexpr Column kDate{112, 17};
constexpr Column kTotal{129, 21};
constexpr Column kInsurerShare{150, 20};
constexpr Column kPatientShare{170, 20};

// These names appear in the rows, the aggregates, the detail cells and the sums; all of them must
// change together or a sum finds no column.
const QString kTotalColumn = QStringLiteral("kol");
const QString kInsurerColumn = QStringLiteral("price_bimeh");
const QString kPatientColumn = QStringLiteral("price_bimar");

// An amount the file left empty becomes a null value, so its cell stays blank instead of showing
// 0.
QVariant amount(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// "جمع" and the three sums of a scope under the amount columns.
BandLine sums(Scope scope)
{
    std::vector<Cell> cells = {
        in(Cell::text(QStringLiteral("جمع ")), Column{kDate.at, kDate.width}).bold().align(kLeft)};
    for (const auto& [name, column] : {std::pair{kTotalColumn, kTotal}, std::pair{kInsurerColumn, kInsurerShare},
                                       std::pair{kPatientColumn, kPatientShare}})
        cells.push_back(in(Cell::total(name, scope), column).boxed().bold().align(kCentre).amount());
    return BandLine::of(std::move(cells), 6);
}

}  // namespace

Result<ListTitle> titleFor(Database& db, std::optional<qint64> insurer, const claim_merge::MergeSummary& summary)
{
    ListTitle title;
    title.from = summary.from;
    title.to = summary.to;
    auto centre = db.scalar(QStringLiteral("SELECT name FROM ts_s"));
    // A failed query is passed on. A null or blank name falls back to the DN of the merged file.
    if (!centre)
        return centre.status();
    title.centreName = centre->isNull() ? QString() : centre->toString().trimmed();
    if (title.centreName.isEmpty())
        title.centreName = summary.centreName;
    // Without an insurer the name stays empty, and the caption then reads as every insurer's list.
    if (insurer) {
        auto found = claims::ClaimStore(db).insurer(*insurer);
        // A system failure is passed on as it is; any other failure counts as an unknown insurer.
        if (!found && found.status().isSystemFailure())
            return found.status();
        if (!found)
            return Status::failure(claim_merge::merge_text::unknownInsurer, QStringLiteral("bimeh_c"));
        if (!found->active)
            return Status::failure(claim_merge::merge_text::inactiveInsurer, QStringLiteral("bimeh_c"));
        title.insurer = found->name;
    }
    return title;
}

Rows rows(const claim_merge::MergeSummary& summary)
{
    Rows out;
    // The values pushed below follow this column order one by one, so the two lists must change
    // together.
    out.columns = {QStringLiteral("count"),   QStringLiteral("name_b"),  QStringLiteral("family_b"),
                   QStringLiteral("sh_bimeh"), QStringLiteral("name_p"), QStringLiteral("nezam_p"),
                   QStringLiteral("date_no"), kTotalColumn,             kInsurerColumn,
                   kPatientColumn,            QStringLiteral("services")};
    for (const claim_merge::MergedPrescription& p : summary.prescriptions)
        out.data.push_back({qint64(p.number), p.name, p.family, p.insuranceNumber, p.doctor, p.councilNumber,
                            p.prescriptionDate, amount(p.total), amount(p.insurerShare), amount(p.patientShare),
                            p.services});
    return out;
}

ReportLayout layout(const ListTitle& title)
{
    ReportLayout l;
    l.page.paper = Paper::A4;
    l.page.orientation = QPageLayout::Portrait;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = 8;
    // A list with no prescription is refused with the no-data message instead of printing an empty
    // page.
    l.whenEmpty = WhenEmpty::Refuse;
    l.emptyMessage = claims::claim_text::noData;
    l.aggregates = {Aggregate::sumOf(kTotalColumn), Aggregate::sumOf(kInsurerColumn),
                    Aggregate::sumOf(kPatientColumn)};

    l.title.lines = {
        BandLine::of({Cell::text(QStringLiteral("بسمه تعالي "), 190).align(kCentre).bold().size(10)}, 6),
        BandLine::of({Cell::text(title.centreName, 190).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(title.caption(), 190).align(kCentre).bold().size(11).wrap()},
                     7),
        BandLine::of({Cell::text(QString(), 50), Cell::text(QStringLiteral("از تاريخ ") + title.from, 45).bold(),
                      Cell::text(QStringLiteral("تا تاريخ ") + title.to, 45).bold()},
                     6),
        BandLine::gap(2),
    };

    l.columnHeader.lines = {
        BandLine::of({Cell::text(QString(), 160), Cell::text(QStringLiteral("صفحه"), 15).align(kLeft).size(9),
                      Cell::pageNumber(15).size(9)},
                     5),
        BandLine::of({caption(QStringLiteral("رديف "), kNumber), caption(QStringLiteral("نام بيمار"), kName),
                      caption(QStringLiteral("نام خانوادگي بيمار"), kFamily),
                      caption(QStringLiteral("شماره دفترچه "), kInsuranceNumber),
                      caption(QStringLiteral("نام پزشك "), kDoctor), caption(QStringLiteral("تاريخ نسخه"), kDate),
                      caption(QStringLiteral("جمع كل "), kTotal), caption(QStringLiteral("سهم سازمان "), kInsurerShare),
                      caption(QStringLiteral("سهم بيمار"), kPatientShare)},
                     7),
    };

    l.detail.lines = {
        BandLine::of({in(Cell::field(QStringLiteral("count")), kNumber).boxed().align(kCentre),
                      in(Cell::field(QStringLiteral("name_b")), kName).boxed().wrap(),
                      in(Cell::field(QStringLiteral("family_b")), kFamily).boxed().wrap(),
                      in(Cell::field(QStringLiteral("sh_bimeh")), kInsuranceNumber).boxed().align(kCentre).wrap(),
                      in(Cell::field(QStringLiteral("name_p")), kDoctor).boxed().wrap(),
                      in(Cell::field(QStringLiteral("date_no")), kDate).boxed().align(kCentre),
                      in(Cell::field(kTotalColumn), kTotal).boxed().align(kCentre).amount(),
                      in(Cell::field(kInsurerColumn), kInsurerShare).boxed().align(kCentre).amount(),
                      in(Cell::field(kPatientColumn), kPatientShare).boxed().align(kCentre).amount()},
                     6),
        // The services under the patient and the doctor.
        BandLine::of({in(Cell::computed([](const ReportContext& c) {
                          const QString services = c.field(QStringLiteral("services")).toString();
                          // The prefix is added only when there are services, so a prescription
                          // without services gets an empty line.
                          return QVariant(services.isEmpty() ? services : QStringLiteral("خدمات: ") + services);
                      }),
                         Column{kName.at, kTotal.at - kName.at})
                          .size(7)
                          .wrap()},
                     4.5),
    };

    l.pageFooter.lines = {BandLine::gap(1), BandLine::ruleLine(0.4), sums(Scope::Running)};

    // Five signatures of 38 each fill the 190 width.
    const QStringList signatures = {QStringLiteral("امضاء مسئول فني داروخانه"), QStringLiteral("امضاء مسئول درآمد"),
                                    QStringLiteral("امضاء مدير واحد"), QStringLiteral("امضاء مسئول حسابداري"),
                                    QStringLiteral("امضاء تهيه كننده گزارش")};
    std::vector<Cell> signatureCells;
    for (const QString& s : signatures)
        signatureCells.push_back(Cell::text(s, 38).align(kCentre).bold());
    l.summary.lines = {BandLine::gap(2), BandLine::ruleLine(0.8), sums(Scope::Grand), BandLine::gap(8),
                       BandLine::of(std::move(signatureCells), 6)};
    return l;
}

LaidOutReport build(const ListTitle& title, const claim_merge::MergeSummary& summary)
{
    // Layout and rows are rebuilt on each call, so the result always matches the title and summary
    // passed in.
    return layOutReport(layout(title), rows(summary));
}

Status writePdf(const ListTitle& title, const claim_merge::MergeSummary& summary, const QString& path)
{
    return report::writePdf(build(title, summary), path, title.caption());
}

}  // namespace claim_merge_list
