/*
 * Three money lists over a modality's service lines for a period: income grouped by insurer,
 * discounted lines, and prescriptions whose patient share differs from what was paid. Each list
 * checks the period against the session's century and, where a person is given, resolves the code
 * to a name for the title. It then queries with bound values, fixes the result's column names and
 * rounds the amount columns to whole rials. The pages, CSV fields and totals are all built from
 * those rounded rows, so printed sums and returned totals agree.
 */
#include "reports/income_lists.h"

#include "printing/layout_pass.h"
#include "reports/code_names.h"
#include "shell/session.h"

#include <cmath>

using namespace report;
using namespace reports;

namespace income_lists {

namespace {

// The lines of a modality: mammography's lines are kept with radiology's.
QString linesTable(Modality m)
{
    // Mammography lines live in eventsradio, so Radiology covers both.
    return m == Modality::Sonography ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// The tservice of a modality's payment rows.
int paymentService(Modality m)
{
    // Payment rows carry tservice 1 for radiology and mammography and 2 for sonography; debtors
    // matches d_pardakht on this value.
    return m == Modality::Sonography ? 2 : 1;
}

QString modalityWords(Modality m)
{
    return m == Modality::Sonography ? QStringLiteral("سونوگرافي") : QStringLiteral("راديولوژي و ماموگرافي");
}

// The patient's name as one text; a file without a patient row reads as an empty name.
const QString kPatientName = QStringLiteral("TRIM(COALESCE(p.name, '') || ' ' || COALESCE(p.family, ''))");

// Amounts as whole rials, whatever type the engine summed them in (a unit times a coefficient
// may carry a fraction; it is rounded half to even). A null stays null: "nothing paid" prints
// empty, not 0.
void wholeRials(Rows& rows, const QStringList& amounts)
{
    // A name that is not a column (index below 0) is skipped. Under the default rounding mode, 2.5
    // becomes 2 and 3.5 becomes 4.
    QList<int> at;
    for (const QString& a : amounts)
        at << rows.column(a);
    for (QVariantList& row : rows.data)
        for (int i : at)
            if (i >= 0 && !row[i].isNull())
                row[i] = qint64(std::nearbyint(row[i].toDouble()));
}

qint64 sumOf(const Rows& rows, const QString& field)
{
    // A field that is not a column gives -1, and value(-1) returns an invalid QVariant that reads
    // as 0, as a null does, so the sum is 0.
    const int i = rows.column(field);
    qint64 s = 0;
    for (const QVariantList& row : rows.data)
        s += row.value(i).toLongLong();
    return s;
}

// The name of the person a list is narrowed to, refused at the code box when unknown or no
// longer active.
Result<QString> personFor(Database& db, People people, qint64 code)
{
    // Inactive::Unknown makes an inactive person fail like an unknown code. Any failure that is
    // not a system failure is reissued with the same message and c_g_aks; system failures pass
    // through unchanged.
    auto name = personName(db, people, code, Inactive::Unknown);
    if (!name && !name.status().isSystemFailure())
        return Status::failure(name.message(), QStringLiteral("c_g_aks"));
    return name;
}

Heading headingFor(const Session& session, const QString& title)
{
    return {session.LetterheadTitle, title, session.Today};
}

// A year's list of prescriptions runs past 100,000 rows: room for a six-digit row number.
constexpr double kRowNumberWidth = 14;

Cell grandSum(const QString& name)
{
    return std::move(Cell::total(name, Scope::Grand).amount());
}

}  // namespace

QString incomeTitle(const Request& request, const QString& name)
{
    QString t = QStringLiteral("ليست درامد %1 بيماران از تاريخ ").arg(modalityWords(request.modality)) +
                periodWords(request.period);
    if (!name.isEmpty())
        t += QStringLiteral("   پزشك : ") + name;
    return t;
}

QString discountsTitle(const Request& request, const QString& name)
{
    QString t = QStringLiteral("ليست تخفيفات %1 بيماران از تاريخ ").arg(modalityWords(request.modality)) +
                periodWords(request.period);
    if (!name.isEmpty())
        t += QStringLiteral("   تخفيف دهنده : ") + name;
    return t;
}

QString debtorsTitle(const Request& request)
{
    return QStringLiteral("ليست بدهكاران %1  از تاريخ ").arg(modalityWords(request.modality)) +
           periodWords(request.period);
}

// ---------------------------------------------------------------------------------------------
// Income by insurer.

Result<Run> income(Session& session, const Request& request)
{
    Database& db = session.db();
    if (Status s = checkPeriod(request.period, session.century()); !s)
        return s;
    QString doctor;
    if (request.person) {
        // Radiology narrows to the answering doctors and sonography to its staff; both compare
        // against pezeshk_p.
        auto name = personFor(db,
                              request.modality == Modality::Sonography ? People::SonographyStaff
                                                                       : People::RadiologyDoctors,
                              *request.person);
        if (!name)
            return name.status();
        doctor = *name;
    }

    const QString date = QStringLiteral("a.") + basisColumn(request.period.basis);
    // The values follow the placeholders: the two coefficients in the outer select first, then the
    // period, then the doctor. The inner joins keep only lines that have a register row and a
    // matching RVU row. The result is ordered by line count, highest first, then by insurer code.
    QVariantList values = {session.ProK, session.TechK, request.period.from, request.period.to};
    QString byDoctor;
    if (request.person) {
        byDoctor = QStringLiteral(" AND a.pezeshk_p = ?");
        values << *request.person;
    }
    // Units and shares are per unit of the line and weigh by its count; the discount is the
    // line's own amount. The patient's share is already net of the discount.
    auto rows = db.query(
        QStringLiteral("SELECT t.ins_code, (SELECT max(m.name) FROM organs_m m WHERE m.code = t.ins_code) AS name_bimeh, "
                       "t.c, t.quantity, t.s_tarefeh, t.pro_unit * ? AS pro_unit, t.tech_unit * ? AS tech_unit, "
                       "t.s_pardakhtibimeh, t.s_sahmp, t.s_takhfifmab "
                       "FROM (SELECT b.ins_code, count(*) AS c, sum(COALESCE(a.tedadgrafi, 1)) AS quantity, "
                       "sum(a.tarefeh * COALESCE(a.tedadgrafi, 1)) AS s_tarefeh, "
                       "sum(r.prounit * COALESCE(a.tedadgrafi, 1)) AS pro_unit, "
                       "sum(r.techunit * COALESCE(a.tedadgrafi, 1)) AS tech_unit, "
                       "sum(a.pardakhtibimeh * COALESCE(a.tedadgrafi, 1)) AS s_pardakhtibimeh, "
                       "sum(a.pardakhtibimar * COALESCE(a.tedadgrafi, 1)) AS s_sahmp, "
                       "sum(a.takhfifmab) AS s_takhfifmab "
                       "FROM %1 a JOIN register b ON b.rid = a.rid "
                       "JOIN tbl_rvu_total r ON r.rvu_code = a.rvucode AND r.rvuverjen = a.rvuverjen "
                       "WHERE %2 >= ? AND %2 <= ?%3 GROUP BY b.ins_code) t "
                       "ORDER BY t.c DESC, t.ins_code")
            .arg(linesTable(request.modality), date, byDoctor),
        values);
    if (!rows)
        return rows.status();
    // The names are set in select order, whatever the engine reports; pro_unit and tech_unit
    // become ProUnit and TechUnit, the names the layout and CSV use.
    rows->columns = {QStringLiteral("ins_code"),      QStringLiteral("name_bimeh"),       QStringLiteral("c"),
                     QStringLiteral("quantity"),      QStringLiteral("s_tarefeh"),        QStringLiteral("ProUnit"),
                     QStringLiteral("TechUnit"),      QStringLiteral("s_pardakhtibimeh"), QStringLiteral("s_sahmp"),
                     QStringLiteral("s_takhfifmab")};
    // Every column from c onward is rounded, the counts included, after the coefficient products
    // are taken.
    wholeRials(*rows, rows->columns.mid(2));

    const std::vector<Column> columns = {
        {QStringLiteral("سطر"), QStringLiteral("#"), 10},
        {QStringLiteral("بيمه"), QStringLiteral("name_bimeh"), 36},
        {QStringLiteral("تعداد"), QStringLiteral("c"), 13},
        {QStringLiteral("تعداد كل"), QStringLiteral("quantity"), 13},
        {QStringLiteral("تعرفه"), QStringLiteral("s_tarefeh"), 20, true},
        {QStringLiteral("چزء حرفه اي "), QStringLiteral("ProUnit"), 19, true},
        {QStringLiteral("جزء فني"), QStringLiteral("TechUnit"), 19, true},
        {QStringLiteral("سهم سازمان"), QStringLiteral("s_pardakhtibimeh"), 20, true},
        {QStringLiteral("سهم پرداختي بيمار"), QStringLiteral("s_sahmp"), 21, true},
        {QStringLiteral("مبلغ تخفيف"), QStringLiteral("s_takhfifmab"), 19, true},
    };
    Run out;
    out.title = incomeTitle(request, doctor);
    ReportLayout layout = listLayout(headingFor(session, out.title), columns);
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("s_tarefeh")),
                         Aggregate::sumOf(QStringLiteral("s_pardakhtibimeh")),
                         Aggregate::sumOf(QStringLiteral("s_sahmp")),
                         Aggregate::sumOf(QStringLiteral("s_takhfifmab")),
                         Aggregate::sumOf(QStringLiteral("ProUnit")),
                         // What the centre takes in: the patients' payments and the insurers' shares.
                         Aggregate::sum(QStringLiteral("grand"), [](const ReportContext& c) {
                             // Each row adds its patient share and its insurer share; e.g. 40,000
                             // and 160,000 give 200,000 towards the grand total.
                             return QVariant(c.field(QStringLiteral("s_sahmp")).toLongLong() +
                                             c.field(QStringLiteral("s_pardakhtibimeh")).toLongLong());
                         })};
    layout.summary.lines = {
        BandLine::gap(3),
        labelledLine({{QStringLiteral("مجموع تعرفه:"), grandSum(QStringLiteral("s_tarefeh"))},
                      {QStringLiteral("مجموع سهم سازمان:"), grandSum(QStringLiteral("s_pardakhtibimeh"))}}),
        labelledLine({{QStringLiteral("مجموع سهم بيمار:"), grandSum(QStringLiteral("s_sahmp"))},
                      {QStringLiteral("مجموع تخفيف ها:"), grandSum(QStringLiteral("s_takhfifmab"))}}),
        labelledLine({{QStringLiteral("مجموع جزء حرفه اي:"), grandSum(QStringLiteral("ProUnit"))},
                      {QStringLiteral("سرجمع:"), grandSum(QStringLiteral("grand"))}}),
    };
    out.pages = layOutReport(layout, *rows);
    out.rows = std::move(*rows);
    out.csvFields = {QStringLiteral("ins_code"),  QStringLiteral("name_bimeh"),      QStringLiteral("c"),
                     QStringLiteral("quantity"),  QStringLiteral("s_tarefeh"),       QStringLiteral("ProUnit"),
                     QStringLiteral("TechUnit"),  QStringLiteral("s_pardakhtibimeh"), QStringLiteral("s_sahmp"),
                     QStringLiteral("s_takhfifmab")};
    // grand is patient + insurer computed from the same rounded rows, so it matches the layout's
    // grand sum.
    const qint64 patient = sumOf(out.rows, QStringLiteral("s_sahmp"));
    const qint64 insurer = sumOf(out.rows, QStringLiteral("s_pardakhtibimeh"));
    // lines sums the per-insurer counts c, not the number of insurer rows.
    out.totals = {{QStringLiteral("lines"), sumOf(out.rows, QStringLiteral("c"))},
                  {QStringLiteral("quantity"), sumOf(out.rows, QStringLiteral("quantity"))},
                  {QStringLiteral("tariff"), sumOf(out.rows, QStringLiteral("s_tarefeh"))},
                  {QStringLiteral("professional"), sumOf(out.rows, QStringLiteral("ProUnit"))},
                  {QStringLiteral("technical"), sumOf(out.rows, QStringLiteral("TechUnit"))},
                  {QStringLiteral("insurer"), insurer},
                  {QStringLiteral("patient"), patient},
                  {QStringLiteral("discount"), sumOf(out.rows, QStringLiteral("s_takhfifmab"))},
                  {QStringLiteral("grand"), patient + insurer}};
    return out;
}

// ---------------------------------------------------------------------------------------------
// Discounts.

Result<Run> discounts(Session& session, const Request& request)
{
    Database& db = session.db();
    if (Status s = checkPeriod(request.period, session.century()); !s)
        return s;
    QString giver;
    if (request.person) {
        // Discount givers are resolved in the takhfif table and compared with takhfifcode.
        auto name = personFor(db, People::DiscountGivers, *request.person);
        if (!name)
            return name.status();
        giver = *name;
    }

    const QString date = QStringLiteral("e.") + basisColumn(request.period.basis);
    QVariantList values = {request.period.from, request.period.to};
    QString byGiver;
    if (request.person) {
        byGiver = QStringLiteral(" AND e.takhfifcode = ?");
        values << *request.person;
    }
    // Every discounted line stays, with or without its file, patient or giver.
    auto rows = db.query(QStringLiteral("SELECT e.radif, e.rid, %1 AS name_bimar, t.name AS takhfif_d, e.takhfifmab, "
                                        "e.takhfifzar FROM %2 e LEFT JOIN register g ON g.rid = e.rid "
                                        "LEFT JOIN bimar p ON p.pid_s = g.pid "
                                        "LEFT JOIN takhfif t ON t.code = e.takhfifcode "
                                        "WHERE e.takhfifmab <> 0 AND %3 >= ? AND %3 <= ?%4 ORDER BY e.radif, e.row")
                             .arg(kPatientName, linesTable(request.modality), date, byGiver),
                         values);
    if (!rows)
        return rows.status();
    // Only takhfifmab is rounded; takhfifzar is kept as read.
    rows->columns = {QStringLiteral("radif"),     QStringLiteral("rid"),        QStringLiteral("name_bimar"),
                     QStringLiteral("takhfif_d"), QStringLiteral("takhfifmab"), QStringLiteral("takhfifzar")};
    wholeRials(*rows, {QStringLiteral("takhfifmab")});

    const std::vector<Column> columns = {
        {QStringLiteral("سطر"), QStringLiteral("#"), kRowNumberWidth},
        {QStringLiteral("شماره نسخه"), QStringLiteral("radif"), 20},
        {QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 20},
        {QStringLiteral("بيمار"), QStringLiteral("name_bimar"), 50},
        {QStringLiteral("تخفيف دهنده"), QStringLiteral("takhfif_d"), 36},
        {QStringLiteral("مبلغ تخفيف"), QStringLiteral("takhfifmab"), 25, true},
        {QStringLiteral("درصد تخفيف"), QStringLiteral("takhfifzar"), 20},
    };
    Run out;
    out.title = discountsTitle(request, giver);
    ReportLayout layout = listLayout(headingFor(session, out.title), columns, 9);
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("takhfifmab"))};
    layout.summary.lines = {sumsLine(QStringLiteral("مجموع:"), columns, {QStringLiteral("takhfifmab")})};
    out.pages = layOutReport(layout, *rows);
    out.rows = std::move(*rows);
    // The CSV follows the renamed columns exactly, rid included.
    out.csvFields = out.rows.columns;
    out.totals = {{QStringLiteral("discount"), sumOf(out.rows, QStringLiteral("takhfifmab"))}};
    return out;
}

// ---------------------------------------------------------------------------------------------
// Debtors.

Result<Run> debtors(Session& session, const Request& request)
{
    Database& db = session.db();
    if (Status s = checkPeriod(request.period, session.century()); !s)
        return s;

    // The service lines are narrowed on the basis column and the payments on pardate, with the
    // same two ends, so the period is bound twice around the payment tservice.
    const QString date = basisColumn(request.period.basis);
    // The share of a prescription weighs each line by its count, as its totals panel does. A
    // payment column left empty counts as nothing rather than voiding the row's other columns.
    auto rows = db.query(
        QStringLiteral("SELECT a.radif, a.rid, %1 AS name_bimar, a.par_bimar, b.par_vaghei_bimar, "
                       "a.par_bimar - COALESCE(b.par_vaghei_bimar, 0) AS balance "
                       "FROM (SELECT radif, rid, sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) AS par_bimar "
                       "FROM %2 WHERE %3 >= ? AND %3 <= ? GROUP BY radif, rid) a "
                       "LEFT JOIN (SELECT radif, sum(COALESCE(mab_check, 0) + COALESCE(mab_bon, 0) + "
                       "COALESCE(mab_naghd, 0) - COALESCE(barghasht, 0)) AS par_vaghei_bimar FROM d_pardakht "
                       "WHERE tservice = ? AND pardate >= ? AND pardate <= ? GROUP BY radif) b ON b.radif = a.radif "
                       "LEFT JOIN register g ON g.rid = a.rid LEFT JOIN bimar p ON p.pid_s = g.pid "
                       "WHERE a.par_bimar <> 0 AND (b.par_vaghei_bimar IS NULL OR a.par_bimar <> b.par_vaghei_bimar) "
                       "ORDER BY a.radif, a.rid")
            .arg(kPatientName, linesTable(request.modality), date),
        {request.period.from, request.period.to, paymentService(request.modality), request.period.from,
         request.period.to});
    if (!rows)
        return rows.status();
    rows->columns = {QStringLiteral("radif"),     QStringLiteral("rid"),
                     QStringLiteral("name_bimar"), QStringLiteral("par_bimar"),
                     QStringLiteral("par_vaghei_bimar"), QStringLiteral("balance")};
    // Only the money columns from par_bimar onward are rounded. A prescription with no payment row
    // keeps a null paid amount, which prints empty.
    wholeRials(*rows, rows->columns.mid(3));

    // A prescription owing 500,000 with 300,000 paid lists a balance of 200,000. One paid exactly
    // is left out. One with no payment lists its full share as the balance, and an overpaid one
    // shows a negative balance.
    const std::vector<Column> columns = {
        {QStringLiteral("سطر"), QStringLiteral("#"), kRowNumberWidth},
        {QStringLiteral("شماره نسخه"), QStringLiteral("radif"), 20},
        {QStringLiteral("شماره پرونده"), QStringLiteral("rid"), 20},
        {QStringLiteral("نام بيمار"), QStringLiteral("name_bimar"), 50},
        {QStringLiteral("مبلغ"), QStringLiteral("par_bimar"), 26, true},
        {QStringLiteral("مبلغ پرداخت شده"), QStringLiteral("par_vaghei_bimar"), 26, true},
        {QStringLiteral("بدهي يا طلبي"), QStringLiteral("balance"), 26, true},
    };
    Run out;
    out.title = debtorsTitle(request);
    ReportLayout layout = listLayout(headingFor(session, out.title), columns, 9);
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("par_bimar")),
                         Aggregate::sumOf(QStringLiteral("par_vaghei_bimar")),
                         Aggregate::sumOf(QStringLiteral("balance"))};
    layout.summary.lines = {sumsLine(QStringLiteral("مجموع:"), columns,
                                     {QStringLiteral("par_bimar"), QStringLiteral("par_vaghei_bimar"),
                                      QStringLiteral("balance")})};
    out.pages = layOutReport(layout, *rows);
    out.rows = std::move(*rows);
    out.csvFields = out.rows.columns;
    // sumOf reads a null paid amount as 0, so paid totals only the payments found.
    out.totals = {{QStringLiteral("owed"), sumOf(out.rows, QStringLiteral("par_bimar"))},
                  {QStringLiteral("paid"), sumOf(out.rows, QStringLiteral("par_vaghei_bimar"))},
                  {QStringLiteral("balance"), sumOf(out.rows, QStringLiteral("balance"))}};
    return out;
}

}  // namespace income_lists
