/*
 * Builds the per-service performance report. run checks the period, looks up the optional doctor's
 * name for the title, and builds a WHERE clause whose bound values follow its ? marks in order. It
 * groups the chosen table's lines by service and lays out the rows through the shared list layout.
 * The columns and the summed field list are shared by the aggregates, the sums line and the
 * totals. The totals read the layout's grand sums rather than summing again.
 */
#include "reports/performance.h"

#include "printing/layout_pass.h"
#include "reports/code_names.h"

using namespace report;
using namespace reports;

namespace performance {

namespace {

bool sonography(Modality m)
{
    return m == Modality::Sonography;
}

// Widths add up to 10+44+12+14+20+20+20+20+14+16 = 190, the full line, so no inset is applied.
const std::vector<Column>& columns()
{
    static const std::vector<Column> c = {
        {QStringLiteral("رديف"), QStringLiteral("#"), 10},
        {QStringLiteral("نام گرافي"), QStringLiteral("name_geraphy"), 44},
        {QStringLiteral("تعداد"), QStringLiteral("c"), 12},
        {QStringLiteral("جمع تعداد"), QStringLiteral("quantity"), 14},
        {QStringLiteral("تعرفه"), QStringLiteral("s_tarefeh"), 20, true},
        {QStringLiteral("پرداختي بيمار"), QStringLiteral("s_par_bimar"), 20, true},
        {QStringLiteral("پرداختي بيمه"), QStringLiteral("s_par_bimeh"), 20, true},
        {QStringLiteral("پ بيمار+بيمه"), QStringLiteral("s_par_bimeh_bimar"), 20, true},
        {QStringLiteral("مبلغ آزاد"), QStringLiteral("mab_azad"), 14, true},
        {QStringLiteral("جمع آزاد"), QStringLiteral("azad_total"), 16, true},
    };
    return c;
}

// Every column but the row number and the name. One aggregate is made per entry, so sumsLine and
// grandSums find the same names.
const QStringList& summed()
{
    static const QStringList s = {QStringLiteral("c"),           QStringLiteral("quantity"),
                                  QStringLiteral("s_tarefeh"),   QStringLiteral("s_par_bimar"),
                                  QStringLiteral("s_par_bimeh"), QStringLiteral("s_par_bimeh_bimar"),
                                  QStringLiteral("mab_azad"),    QStringLiteral("azad_total")};
    return s;
}

}  // namespace

// The modality picks the department words; periodWords then appends both dates.
QString title(const Request& request, const QString& doctorName)
{
    QString who;
    switch (request.modality) {
    case Modality::RadiologyAndMammography:
        who = QStringLiteral("راديولوژي و ماموگرافي");
        break;
    case Modality::Radiology:
        who = QStringLiteral("راديولوژي");
        break;
    case Modality::Mammography:
        who = QStringLiteral("ماموگرافي");
        break;
    case Modality::Sonography:
        who = QStringLiteral("سونوگرافي");
        break;
    }
    QString t = QStringLiteral("گزارش كاركرد پزشكان %1 براي بيماران سرپايي از تاريخ :  ").arg(who) +
                periodWords(request.period);
    if (!doctorName.isEmpty())
        t += QStringLiteral("   نام پزشك  :   ") + doctorName;
    return t;
}

Result<Run> run(Database& db, const Request& request, const QString& letterhead, int century)
{
    // The period is checked before any query; century goes to the date validation.
    if (Status s = checkPeriod(request.period, century); !s)
        return s;
    QString doctorName;
    if (request.doctor) {
        // The doctor is looked up among sonography staff for sonography and among radiology staff
        // for the three other modalities.
        const People staff = sonography(request.modality) ? People::SonographyStaff : People::RadiologyStaff;
        // A doctor who has left still did the lines of the period.
        auto name = personName(db, staff, *request.doctor, Inactive::Accepted);
        if (!name)
            return name.status();
        doctorName = *name;
    }

    // The request's basis picks the date column, for example Print gives e.datep.
    const QString date = QStringLiteral("e.") + basisColumn(request.period.basis);
    // Values start with the two dates; later fragments append theirs in the same order as their ?
    // marks.
    QVariantList values{request.period.from, request.period.to};
    QString where = QStringLiteral("%1 >= ? and %1 <= ?").arg(date);
    // For example, services {5, 8} adds "and e.service in (?, ?)" and binds 5 then 8.
    if (!request.services.isEmpty()) {
        where += QStringLiteral(" and e.service in (%1)").arg(placeholders(int(request.services.size())));
        for (qint64 s : request.services)
            values << s;
    }
    if (!request.insurers.isEmpty()) {
        where += QStringLiteral(" and e.ins_code in (%1)").arg(placeholders(int(request.insurers.size())));
        for (qint64 i : request.insurers)
            values << i;
    }
    if (request.doctor) {
        where += QStringLiteral(" and e.pezeshk_p = ?");
        values << *request.doctor;
    }
    // Radiology binds tcode 1 and Mammography binds 0; RadiologyAndMammography and Sonography take
    // every service of their table.
    if (request.modality == Modality::Radiology || request.modality == Modality::Mammography) {
        where += QStringLiteral(" and e.service in (select code from services where tcode = ?)");
        values << (request.modality == Modality::Radiology ? 1 : 0);
    }
    // Amounts are per unit: each line counts as many times as its count. The private price is
    // the service's price for the private patients' insurer (code 1); one price per service, so
    // a service is never listed twice.
    const QString sql = QStringLiteral(
        "select t.service, (select max(s.name) from services s where s.code = t.service) as name_geraphy, "
        "t.c, t.quantity, t.s_tarefeh, t.s_par_bimar, t.s_par_bimeh, t.s_par_bimeh_bimar, t.t_max, t.mab_azad, "
        "t.quantity * COALESCE(t.mab_azad, 0) as azad_total from ("
        "select e.service, count(*) as c, sum(COALESCE(e.tedadgrafi, 1)) as quantity, "
        "sum(e.tarefeh * COALESCE(e.tedadgrafi, 1)) as s_tarefeh, "
        "sum(e.pardakhtibimar * COALESCE(e.tedadgrafi, 1)) as s_par_bimar, "
        "sum(e.pardakhtibimeh * COALESCE(e.tedadgrafi, 1)) as s_par_bimeh, "
        "sum((COALESCE(e.pardakhtibimar, 0) + COALESCE(e.pardakhtibimeh, 0)) * COALESCE(e.tedadgrafi, 1)) "
        "as s_par_bimeh_bimar, max(e.tarefeh) as t_max, max(p.bimar) as mab_azad "
        "from %1 e left join (select sercode, max(bimar) as bimar from raftar where bimehcode = 1 "
        "group by sercode) p on p.sercode = e.service where %2 group by e.service) t order by t.service")
                            .arg(sonography(request.modality) ? QStringLiteral("eventssono")
                                                              : QStringLiteral("eventsradio"),
                                 where);
    // In each service's group, c counts lines and quantity adds the counts. For example, tarefeh
    // 20000 with count 2 adds 40000. s_par_bimeh_bimar takes a null share as 0, so the other share
    // still counts. azad_total is quantity times the private price, 0 when there is none: 5 ×
    // 30000 = 150000.
    auto rows = db.query(sql, values);
    if (!rows)
        return rows.status();

    Run out;
    out.title = title(request, doctorName);
    // The default base point size is used.
    ReportLayout layout = listLayout({letterhead, out.title, {}}, columns());
    for (const QString& f : summed())
        layout.aggregates.push_back(Aggregate::sumOf(f));
    layout.summary.lines = {BandLine::gap(1), sumsLine(QStringLiteral("مجموع:"), columns(), summed())};
    out.pages = layOutReport(layout, *rows);
    out.rows = std::move(*rows);
    // The CSV keeps the service code but drops t_max.
    out.csvFields = {QStringLiteral("service"),   QStringLiteral("name_geraphy"), QStringLiteral("c"),
                     QStringLiteral("quantity"),  QStringLiteral("s_tarefeh"),    QStringLiteral("s_par_bimar"),
                     QStringLiteral("s_par_bimeh"), QStringLiteral("s_par_bimeh_bimar"), QStringLiteral("mab_azad"),
                     QStringLiteral("azad_total")};
    const struct {
        const char* name;
        const char* field;
    } totals[] = {{"lines", "c"},
                  {"quantity", "quantity"},
                  {"tariff", "s_tarefeh"},
                  {"patient_share", "s_par_bimar"},
                  {"insurer_share", "s_par_bimeh"},
                  {"patient_and_insurer", "s_par_bimeh_bimar"},
                  {"private_total", "azad_total"}};
    // A field with no grand sum gives 0, as in an empty period.
    for (const auto& t : totals)
        out.totals.push_back({QLatin1String(t.name), out.pages.grandSums.value(QLatin1String(t.field), 0)});
    return out;
}

}  // namespace performance
