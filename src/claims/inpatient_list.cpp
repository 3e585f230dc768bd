/*
 * Reads the inpatient imaging lines of a period for a set of insurers, keeps each prescription's
 * lines together with a label of its extra films, and lays them out as a Letter portrait list with
 * page, running and grand sums. read stops on a request that ClaimStore::check rejects, then runs
 * two queries built from the same condition: the service lines from the view veventsbastari, and
 * the film counts of the prescriptions that view selects, keyed by prescription number. rows
 * flattens the lines into the report's columns, putting the film label on a prescription's first
 * line only. layout describes the bands and sums, and build and writePdf pass rows through layout.
 */
#include "claims/inpatient_list.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "printing/report_output.h"
#include "shell/menu_tree.h"
#include "shell/shamsi_date.h"

#include <QHash>

using namespace report;
using list_layout::Column;
using list_layout::in;
using list_layout::kCentre;
using list_layout::kLeft;
using claims::ClaimRequest;
using claims::DateBasis;

namespace inpatient_list {

namespace {

// The view's column the period applies to.
QString dateColumn(DateBasis basis)
{
    // The statement after the switch covers a value outside the enum and falls back to the Print
    // column.
    switch (basis) {
    case DateBasis::Print:
        return QStringLiteral("deliv_date");
    case DateBasis::Admission:
        return QStringLiteral("sdate");
    case DateBasis::Prescription:
        return QStringLiteral("visit_date");
    }
    return QStringLiteral("deliv_date");
}

// The condition on the view (aliased v) and its values: the period and the insurers.
QString condition(const ClaimRequest& r, QVariantList& values)
{
    // The same column fills both bounds, so both ends of the period are included. The column name
    // comes from dateColumn, never from the request; the dates and codes are bound in placeholder
    // order: from, to, then one value per insurer.
    QString where = QStringLiteral("v.%1 >= ? AND v.%1 <= ?").arg(dateColumn(r.basis));
    values << FillMaskDate(r.from) << FillMaskDate(r.to);
    QStringList marks;
    // One placeholder per insurer: insurers {3, 7} give "v.ins_code IN (?, ?)" with values [from,
    // to, 3, 7].
    for (qint64 code : r.insurers) {
        marks << QStringLiteral("?");
        values << code;
    }
    return where + QStringLiteral(" AND v.ins_code IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

// A null value and one that does not convert to a double both become empty, so the cell prints
// blank rather than 0.
std::optional<double> real(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<qint64> whole(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::optional<qint64>(qRound64(v.toDouble()));
}

// An empty optional becomes a null QVariant, so the report sees a missing value rather than 0.
QVariant value(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }
QVariant value(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

// Each column starts where the previous one ends (0+8=8, 8+16=24, …), and the last ends at
// 171+24=195, the full width of the title cells below.
constexpr Column kRow{0, 8};
constexpr Column kName{8, 16};
constexpr Column kFamily{24, 20};
constexpr Column kWard{44, 18};
constexpr Column kExecutor{62, 26};  // a technician's name with the title the centre gives it
constexpr Column kDate{88, 14};
constexpr Column kService{102, 30};
constexpr Column kCount{132, 8};
constexpr Column kAmount{140, 17};
constexpr Column kHandNumber{157, 14};
constexpr Column kFilms{171, 24};

// Aggregate names shared by the layout's sums and the footer and summary total cells; a rename
// must reach both.
const QString kAmountTotal = QStringLiteral("amount");
const QString kInsurerTotal = QStringLiteral("insurer_share");
const QString kPatientTotal = QStringLiteral("patient_share");

// A column's heading that breaks over lines where the column is narrow for it.
Cell heading(const QString& text, const Column& column)
{
    return in(Cell::text(text), column).boxed().bold().align(kCentre).wrap();
}

// "label: value" for each total of a scope across the line.
BandLine labelledSums(const QStringList& labels, const QStringList& totals, Scope scope, bool boldValues = false)
{
    // Each total takes a 30-wide bold label and a 30-wide amount, so three totals fill 180 of the
    // 195 width. A missing label prints empty because QStringList::value returns an empty string
    // past the end. boldValues affects only the amounts.
    std::vector<Cell> cells;
    for (int i = 0; i < totals.size(); ++i) {
        cells.push_back(Cell::text(labels.value(i), 30).bold().align(kLeft));
        cells.push_back(Cell::total(totals.at(i), scope, 30).bold(boldValues).amount());
    }
    return BandLine::of(std::move(cells), 6);
}

}  // namespace

// The right is the one of the menu command that opens the list.
bool mayList(const UserRights& rights) { return rightsAllow(QStringLiteral("N1211"), rights); }

// Films are concatenated with only the trailing "***" between them; one film named A with count 2
// gives "فيلم:Aتعداد:2***".
QString filmLabel(const std::vector<FilmCount>& films)
{
    QString label;
    for (const FilmCount& f : films)
        label += QStringLiteral("فيلم:") + f.name + QStringLiteral("تعداد:") + QString::number(f.count) +
                 QStringLiteral("***");
    return label;
}

Result<std::vector<InpatientLine>> read(Database& db, const ClaimRequest& request)
{
    if (Status s = claims::ClaimStore::check(request, true); !s)
        return s;
    QVariantList values;
    const QString where = condition(request, values);
    // The ordering by date column, radif, rid and row decides where each prescription's first line
    // falls, and so the order of the grouped output below.
    auto rows = db.query(QStringLiteral("SELECT v.radif, v.rid, v.name, v.family, v.n_place, v.n_mojri, v.deliv_date, "
                                        "v.geraphy_name, v.hand_no, v.tedadgrafi, v.tarefeh, v.pardakhtibimeh, "
                                        "v.sahmp FROM veventsbastari v WHERE %1 ORDER BY v.%2, v.radif, v.rid, v.row")
                             .arg(where, dateColumn(request.basis)),
                         values);
    if (!rows)
        return rows.status();

    // The extra films of the listed prescriptions, by prescription number.
    QVariantList filmValues;
    // A separate value list is needed because condition appends to the list it is given. The
    // subquery repeats the same period and insurers, so only films of listed prescriptions with
    // bastary other than 0 are counted, one row per prescription and film code.
    const QString filmWhere = condition(request, filmValues);
    auto films = db.query(QStringLiteral("SELECT f.radif, f.code_film, MAX(film.name) AS n_film, COUNT(*) AS count_film "
                                         "FROM film_ezafeh_r f LEFT JOIN film ON film.code = f.code_film "
                                         "WHERE f.bastary <> 0 AND f.radif IN "
                                         "(SELECT v.radif FROM veventsbastari v WHERE %1) "
                                         "GROUP BY f.radif, f.code_film ORDER BY f.radif, f.code_film")
                              .arg(filmWhere),
                          filmValues);
    if (!films)
        return films.status();
    QHash<qint64, std::vector<FilmCount>> filmsOf;
    for (const Row f : *films) {
        // A film code with no match in film (left join) is shown by its code.
        const QString name = f.isNull("n_film") ? f.text("code_film") : f.text("n_film");
        // Films are keyed by prescription number alone, while the lines below are grouped by file
        // and prescription number.
        filmsOf[f["radif"].toLongLong()].push_back({name, f["count_film"].toLongLong()});
    }

    // A prescription's lines stay together, where its first line falls.
    std::vector<InpatientLine> ordered;
    // order records each (file, prescription) key the first time it appears, and its lines are
    // appended under that key. Rows arriving as P1, P2, P1 come out as P1, P1, P2, so a
    // prescription whose lines have different dates stays together at its earliest place.
    QHash<QPair<qint64, qint64>, std::vector<InpatientLine>> byPrescription;
    QList<QPair<qint64, qint64>> order;
    for (const Row r : *rows) {
        InpatientLine l;
        l.prescription = r["radif"].toLongLong();
        l.file = r["rid"].toLongLong();
        l.name = r.text("name");
        l.family = r.text("family");
        l.ward = r.text("n_place");
        l.executor = r.text("n_mojri");
        l.deliveryDate = r.text("deliv_date");
        l.serviceName = r.text("geraphy_name");
        l.handNumber = r.text("hand_no");
        l.count = whole(r["tedadgrafi"]);
        l.tariff = real(r["tarefeh"]);
        l.insurerShare = real(r["pardakhtibimeh"]);
        l.patientShare = real(r["sahmp"]);
        // A prescription without films gets an empty vector from value(), and so an empty label.
        l.filmLabel = filmLabel(filmsOf.value(l.prescription));
        const QPair<qint64, qint64> key{l.file, l.prescription};
        if (!byPrescription.contains(key))
            order << key;
        byPrescription[key].push_back(std::move(l));
    }
    // Lines are moved out of the hash; byPrescription is not read after this.
    for (const auto& key : order)
        for (InpatientLine& l : byPrescription[key])
            ordered.push_back(std::move(l));
    return ordered;
}

QString title(const ClaimRequest& request, const QStringList& insurerNames)
{
    // The insurer names are added only when some are given, joined by bare commas.
    QString t = kCaption + QStringLiteral("   از تاريخ :  ") + FillMaskDate(request.from) +
                QStringLiteral("   لغايت  :  ") + FillMaskDate(request.to);
    if (!insurerNames.isEmpty())
        t += QStringLiteral("   مربوط به بيمه شدگان ") + insurerNames.join(QLatin1Char(','));
    return t;
}

Rows rows(const std::vector<InpatientLine>& lines)
{
    Rows out;
    out.columns = {QStringLiteral("radif"),        QStringLiteral("rid"),        QStringLiteral("name"),
                   QStringLiteral("family"),       QStringLiteral("n_place"),    QStringLiteral("n_mojri"),
                   QStringLiteral("deliv_date"),   QStringLiteral("geraphy_name"), QStringLiteral("tedadgrafi"),
                   QStringLiteral("tarefeh"),      QStringLiteral("pardakhtibimeh"), QStringLiteral("sahmp"),
                   QStringLiteral("hand_no"),      QStringLiteral("film_label")};
    // A line counts as first when its file or prescription differs from the line before. This
    // relies on read having made each prescription's lines adjacent; otherwise the label would
    // repeat on each separate run.
    const InpatientLine* previous = nullptr;
    for (const InpatientLine& l : lines) {
        const bool first = !previous || previous->file != l.file || previous->prescription != l.prescription;
        // Values follow the order of out.columns. The film label is blank on a prescription's
        // later lines, so it prints once per prescription.
        out.data.push_back({l.prescription, l.file, l.name, l.family, l.ward, l.executor, l.deliveryDate,
                            l.serviceName, value(l.count), value(l.tariff), value(l.insurerShare),
                            value(l.patientShare), l.handNumber, first ? l.filmLabel : QString()});
        previous = &l;
    }
    return out;
}

ReportLayout layout(const ListTitle& title)
{
    ReportLayout l;
    l.page.paper = Paper::Letter;
    l.page.orientation = QPageLayout::Portrait;
    l.page.margins = QMarginsF(10, 10, 10, 10);
    l.basePointSize = 8;
    // The list prints even when no line matches.
    l.whenEmpty = WhenEmpty::Print;
    const QString count = QStringLiteral("tedadgrafi");
    // Each sum adds the line's amount times its count. As the header states, the amount alone
    // counts when that product is 0: tariff 120000 with count 2 adds 240000, and with an empty or
    // zero count adds 120000. The insurer and patient sums appear only in the footer and summary.
    l.aggregates = {Aggregate::sum(kAmountTotal, amountTimesCount(QStringLiteral("tarefeh"), count)),
                    Aggregate::sum(kInsurerTotal, amountTimesCount(QStringLiteral("pardakhtibimeh"), count)),
                    Aggregate::sum(kPatientTotal, amountTimesCount(QStringLiteral("sahmp"), count))};

    const QString pageLabel = QStringLiteral("شماره صفحه:");
    // The widths of each header line add up to 195 (40+115+25+15), the same as the column spans.
    l.columnHeader.lines = {
        BandLine::of({Cell::text(QString(), 40),
                      Cell::text(QStringLiteral("هوالشافي"), 115).align(kCentre).bold().size(10),
                      Cell::text(pageLabel, 25).align(kLeft).size(9), Cell::pageNumber(15).size(9)},
                     6),
        BandLine::of({Cell::text(title.letterhead, 195).align(kCentre).bold().size(13).wrap()}, 8),
        BandLine::of({Cell::text(title.title, 195).align(kCentre).bold().size(10).wrap()}, 7),
        BandLine::gap(2),
        BandLine::of({heading(QStringLiteral("سطر"), kRow), heading(QStringLiteral("نام"), kName),
                      heading(QStringLiteral("نام خانوادگي"), kFamily), heading(QStringLiteral("بخش"), kWard),
                      heading(QStringLiteral("مجري سرويس"), kExecutor), heading(QStringLiteral("تاريخ"), kDate),
                      heading(QStringLiteral("نام گرافي"), kService), heading(QStringLiteral("تعداد"), kCount),
                      heading(QStringLiteral("مبلغ كل"), kAmount), heading(QStringLiteral("شماره پرونده"), kHandNumber),
                      heading(QStringLiteral("فيلم مصرفي"), kFilms)},
                     7),
    };

    // The amount cell uses the same expression as the kAmountTotal sum, so the page and grand sums
    // add exactly the amounts printed in the column.
    l.detail.lines = {BandLine::of(
        {in(Cell::rowNumber(), kRow).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("name")), kName).boxed().wrap(),
         in(Cell::field(QStringLiteral("family")), kFamily).boxed().wrap(),
         in(Cell::field(QStringLiteral("n_place")), kWard).boxed().wrap(),
         in(Cell::field(QStringLiteral("n_mojri")), kExecutor).boxed().wrap(),
         in(Cell::field(QStringLiteral("deliv_date")), kDate).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("geraphy_name")), kService).boxed().wrap(),
         in(Cell::field(count), kCount).boxed().align(kCentre),
         in(Cell::computed(amountTimesCount(QStringLiteral("tarefeh"), count)), kAmount).boxed().align(kCentre).amount(),
         in(Cell::field(QStringLiteral("hand_no")), kHandNumber).boxed().align(kCentre),
         in(Cell::field(QStringLiteral("film_label")), kFilms).boxed().size(7).wrap()},
        6)};

    const QStringList totals = {kAmountTotal, kInsurerTotal, kPatientTotal};
    // Each page ends with that page's three sums, then the running sums from the first page, then
    // the page number (155+25+15=195).
    l.pageFooter.lines = {
        BandLine::gap(1),
        BandLine::ruleLine(0.4),
        labelledSums({QStringLiteral("مجموع اين صفحه:"), QStringLiteral("سهم سازمان:"), QStringLiteral("سهم بيمار:")},
                     totals, Scope::Page),
        labelledSums({QStringLiteral("جمع كل مبلغ كل:"), QStringLiteral("جمع كل سهم سازمان:"),
                      QStringLiteral("جمع كل سهم بيمار:")},
                     totals, Scope::Running),
        BandLine::of({Cell::text(QString(), 155), Cell::text(pageLabel, 25).align(kLeft).size(9),
                      Cell::pageNumber(15).size(9)},
                     6),
    };
    // The closing summary shows only the grand total of the amount, with its value in bold.
    l.summary.lines = {BandLine::gap(2), BandLine::ruleLine(0.8),
                       labelledSums({QStringLiteral("جمع كل مبلغ كل:")}, {kAmountTotal}, Scope::Grand, true)};
    return l;
}

LaidOutReport build(const ListTitle& title, const std::vector<InpatientLine>& lines)
{
    return layOutReport(layout(title), rows(lines));
}

Status writePdf(const ListTitle& title, const std::vector<InpatientLine>& lines, const QString& path)
{
    return report::writePdf(build(title, lines), path, title.title);
}

}  // namespace inpatient_list
