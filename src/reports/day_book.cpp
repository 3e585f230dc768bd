/*
 * Builds the outpatient day-book of service lines for one modality. run checks the period, then
 * turns the chosen services and each chosen person into where clauses with bound values, adding
 * each person's name to the heading, and reads the lines with patient, service and staff names
 * from correlated subqueries. patientsCount separately counts distinct outpatient files of the
 * period, ignoring the service and person narrowings. The page header and the summary use grand
 * totals of the laid-out rows. The returned Run carries the pages, the rows, the CSV field order
 * and totals computed in C++ from the same rows.
 */
#include "reports/day_book.h"

#include "printing/layout_pass.h"
#include "printing/list_columns.h"
#include "reports/code_names.h"
#include "shell/persian_text.h"

using namespace report;
using list_layout::kLeft;
using namespace reports;

namespace day_book {

namespace {

// Radiology and mammography lines share eventsradio; only Sonography reads eventssono.
QString table(Modality modality)
{
    return modality == Modality::Sonography ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// A line is an outpatient's when its file was opened as an outpatient's (register.bimar_kind 1).
const QString kOutpatient = QStringLiteral("e.rid IN (SELECT r.rid FROM register r WHERE r.bimar_kind = 1)");

// The name of a person of the line's code column, in the staff list of the line's kind: the
// sonography staff for the sonography table and for a sonography service (tservice 2) admitted
// in the radiology table, the radiology staff otherwise.
QString staffName(Modality modality, const char* codeColumn)
{
    // MAX reduces a code listed more than once in the staff table to a single value for the scalar
    // subquery.
    const QString name = QStringLiteral("(SELECT MAX(x.name) FROM %1 x WHERE x.code = e.%2)");
    const QString sono = name.arg(QStringLiteral("g_aks2"), QLatin1String(codeColumn));
    if (modality == Modality::Sonography)
        return sono;
    const QString radio = name.arg(QStringLiteral("g_aks"), QLatin1String(codeColumn));
    // For radiology and dcode, a line with tservice 2 takes its name from g_aks2, and any other
    // line from g_aks.
    return QStringLiteral("CASE WHEN e.tservice = 2 THEN %1 ELSE %2 END").arg(sono, radio);
}

QString orderBy(Modality modality, SortBy sort)
{
    // Every order ends on the prescription and the line, so equal keys keep one order on both
    // engines.
    const QString tail = QStringLiteral("e.radif, e.row");
    switch (sort) {
    case SortBy::Executor:
        // Executor sorts on the modality's executor column, dcode for radiology and pezeshk_p for
        // sonography; COALESCE sorts lines without an executor as code 0.
        return (modality == Modality::Sonography ? QStringLiteral("COALESCE(e.pezeshk_p, 0), ")
                                                 : QStringLiteral("COALESCE(e.dcode, 0), ")) +
               QStringLiteral("e.sdate, e.stime, ") + tail;
    case SortBy::Service:
        return QStringLiteral("e.service, e.sdate, e.stime, ") + tail;
    case SortBy::AdmissionDate:
        return QStringLiteral("e.sdate, e.stime, ") + tail;
    case SortBy::Radif:
    // Radif and None fall through to the tail alone, so both list lines by prescription and then
    // by line.
    case SortBy::None:
        break;
    }
    return tail;
}

// Built once on the first call and shared by listLayout and sumsLine, so the page columns and the
// sums line see the same widths.
const std::vector<Column>& columns()
{
    static const std::vector<Column> c = {
        {QStringLiteral("سطر"), QStringLiteral("#"), 9},
        {QStringLiteral("ش نسخه"), QStringLiteral("radif"), 12},
        {QStringLiteral("تاريخ پذيرش"), QStringLiteral("sdate"), 15},
        {QStringLiteral("ساعت پذيرش"), QStringLiteral("stime"), 12},
        {QStringLiteral("بيمار"), QStringLiteral("name_bimar"), 28},
        {QStringLiteral("نام گرافي"), QStringLiteral("geraphy_name"), 36},
        {QStringLiteral("مجري سرويس"), QStringLiteral("executor"), 28},
        {QStringLiteral("پزشك پاسخ دهنده"), QStringLiteral("name_peaeshk"), 32},
        {QStringLiteral("سهم بيمار"), QStringLiteral("pardakhtibimar"), 18, true},
    };
    return c;
}

// A label and its value from the right margin of a summary line.
BandLine countLine(const QString& label, Cell value)
{
    return BandLine::of({std::move(Cell::text(label, 55).bold().at(0)), std::move(value.bold())}, 6);
}

}  // namespace

QString title(Modality modality, const Period& period)
{
    const QString what =
        modality == Modality::Sonography ? QStringLiteral("سونوگرافي هاي") : QStringLiteral("گرافي هاي");
    return QStringLiteral("گزارشي از %1 بيماران از تاريخ :  ").arg(what) + periodWords(period);
}

// Counting DISTINCT rid makes a patient with several lines, or lines on several days, count once.
// For radiology, tservice 0 and 1 are counted, which leaves out sonography services admitted in
// the radiology table.
Result<qint64> patientsCount(Database& db, Modality modality, const Period& period)
{
    const QString date = basisColumn(period.basis);
    const QString kind =
        modality == Modality::Sonography ? QStringLiteral("e.tservice = 2") : QStringLiteral("e.tservice IN (0, 1)");
    auto n = db.scalar(
        QStringLiteral("SELECT COUNT(DISTINCT e.rid) FROM %1 e WHERE %2 AND %3 AND e.%4 >= ? AND e.%4 <= ?")
            .arg(table(modality), kOutpatient, kind, date),
        {period.from, period.to});
    if (!n)
        return n.status();
    return n->toLongLong();
}

Result<Run> run(Database& db, const Request& request, const QString& letterhead, const QString& printDate, int century)
{
    // A period that fails checkPeriod returns its status before any query runs.
    if (Status s = checkPeriod(request.period, century); !s)
        return s;
    const bool sono = request.modality == Modality::Sonography;
    const QString date = basisColumn(request.period.basis);

    // The period's two ends are bound first, so each later clause must append its values in the
    // same order as its placeholders.
    QString where = QStringLiteral("%1 AND e.%2 >= ? AND e.%2 <= ?").arg(kOutpatient, date);
    QVariantList values = {request.period.from, request.period.to};
    // An empty list adds no clause. Otherwise there is one placeholder per code, and the codes are
    // appended in the same order; e.g. three codes bind three values after the period.
    if (!request.services.isEmpty()) {
        where += QStringLiteral(" AND e.service IN (%1)").arg(placeholders(int(request.services.size())));
        for (qint64 code : request.services)
            values << code;
    }

    // Each person narrows the list and is named in the title, in this order.
    QString heading = title(request.modality, request.period);
    // code refers into request, so these entries must not outlive it; column is the line column
    // the code is compared with.
    struct Narrowing {
        const std::optional<qint64>& code;
        People people;
        const char* column;
        QString words;
    };
    std::vector<Narrowing> narrowings;
    // Sonography narrows only by its doctor in pezeshk_p, so request.responder is not read for it.
    // Radiology narrows by dcode, then by pezeshk_p.
    if (sono)
        narrowings.push_back({request.executor, People::SonographyStaff, "pezeshk_p", QStringLiteral("   پزشک  :   ")});
    else {
        narrowings.push_back({request.executor, People::RadiologyStaff, "dcode", QStringLiteral("   مجري س  :   ")});
        narrowings.push_back(
            {request.responder, People::RadiologyDoctors, "pezeshk_p", QStringLiteral("   پزشک  :   ")});
    }
    narrowings.push_back({request.referrer, People::Referrers, "code_pezeshk", QStringLiteral("   پزشک معرف :  ")});
    for (const Narrowing& n : narrowings) {
        if (!n.code)
            continue;
        // Inactive::Refused: an unknown or inactive code fails the whole report, with personName's
        // message, before any line is read.
        auto name = personName(db, n.people, *n.code, Inactive::Refused);
        if (!name)
            return name.status();
        heading += n.words + *name;
        where += QStringLiteral(" AND e.%1 = ?").arg(QLatin1String(n.column));
        values << *n.code;
    }

    // The patient name joins the file to its patient through register. A null first or family name
    // reads as empty. The share is multiplied by the line's count, and a null count reads as 1.
    const QString sql =
        QStringLiteral("SELECT e.radif, e.sdate, e.stime, "
                       "(SELECT MAX(COALESCE(b.name, '') || ' ' || COALESCE(b.family, '')) FROM register r "
                       "JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = e.rid) AS name_bimar, "
                       "(SELECT MAX(s.name) FROM services s WHERE s.code = e.service) AS geraphy_name, "
                       "%1 AS executor, %2 AS name_peaeshk, "
                       "e.pardakhtibimar * COALESCE(e.tedadgrafi, 1) AS pardakhtibimar "
                       "FROM %3 e WHERE %4 ORDER BY %5")
            .arg(staffName(request.modality, "dcode"), staffName(request.modality, "pezeshk_p"),
                 table(request.modality), where, orderBy(request.modality, request.sort));
    auto rows = db.query(sql, values);
    if (!rows)
        return rows.status();
    // Counted after the lines query, by its own query, so it is not narrowed by services or
    // people.
    auto patients = patientsCount(db, request.modality, request.period);
    if (!patients)
        return patients.status();

    // The patient-share total is summed here from the rows themselves, not from the layout's
    // aggregate.
    double share = 0;
    for (const Row r : *rows)
        share += r["pardakhtibimar"].toDouble();

    Run out;
    out.title = heading;
    ReportLayout layout = listLayout({letterhead, heading, printDate}, columns());
    // The number of lines at the left of the heading, under the print date.
    layout.pageHeader.lines.insert(
        layout.pageHeader.lines.end() - 1,
        BandLine::of({Cell::text(QString(), 150),
                      std::move(Cell::text(QStringLiteral("تعداد کل سطرها:"), 22).align(kLeft).size(9)),
                      std::move(Cell::total(QStringLiteral("lines"), Scope::Grand, 18).size(9))},
                     6));
    // The lines count feeds both the page-header cell and the summary's count of lines; the sum of
    // pardakhtibimar feeds the sums line.
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("pardakhtibimar")), Aggregate::count(QStringLiteral("lines"))};
    // The patient count goes in as plain text because it counts distinct files, which a total over
    // lines cannot give.
    layout.summary.lines = {
        BandLine::gap(2),
        sumsLine(QStringLiteral("مجموع:"), columns(), {QStringLiteral("pardakhtibimar")}),
        countLine(QStringLiteral("تعداد بيماراني که مراجعه نموده اند:"), Cell::text(QString::number(*patients), 30)),
        countLine(QStringLiteral("تعداد گرافي ها:"), Cell::total(QStringLiteral("lines"), Scope::Grand, 30)),
    };
    // Pages are laid out even when the query returned no line.
    out.pages = layOutReport(layout, *rows);
    out.csvFields = {QStringLiteral("radif"),        QStringLiteral("sdate"),    QStringLiteral("stime"),
                     QStringLiteral("name_bimar"),   QStringLiteral("geraphy_name"), QStringLiteral("executor"),
                     QStringLiteral("name_peaeshk"), QStringLiteral("pardakhtibimar")};
    out.totals = {{QStringLiteral("patients"), *patients},
                  {QStringLiteral("lines"), qint64(rows->size())},
                  {QStringLiteral("patient_share"), share}};
    // The rows are moved only after the layout and the totals have read them; moving them earlier
    // would leave both with an empty set.
    out.rows = std::move(*rows);
    return out;
}

}  // namespace day_book
