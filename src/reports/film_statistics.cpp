/*
 * Counts the film rows of each film code for a period of admission dates and one kind of patient,
 * and lays them out as a list with the counts summed. run checks the period, refuses an empty
 * result, and then fills the pages, rows, CSV fields and a films total from one query.
 */
#include "reports/film_statistics.h"

#include "printing/layout_pass.h"

using namespace report;
using namespace reports;

namespace film_statistics {

QString title(const Request& request)
{
    // Any value other than Inpatients or Outpatients takes the wording for both kinds.
    const QString who = request.patients == Patients::Inpatients    ? QStringLiteral("بيماران بستري")
                        : request.patients == Patients::Outpatients ? QStringLiteral("بيماران سرپايي")
                                                                    : QStringLiteral("بيماران سرپايي و بستري");
    return QStringLiteral("آماري از فيلمهاي مصرفي %1 از تاريخ:    ").arg(who) +
           periodWords({request.from, request.to, Basis::Admission});
}

Result<Run> run(Database& db, const Request& request, const QString& letterhead, int century)
{
    // The period is always read on the admission date; Request carries no basis.
    if (Status s = checkPeriod({request.from, request.to, Basis::Admission}, century); !s)
        return s;
    // A film row not marked as an inpatient's is an outpatient's, so the two kinds add up to
    // "both", which counts every row of the period.
    const QString kind = request.patients == Patients::Inpatients    ? QStringLiteral("f.bastary = 1 and ")
                         : request.patients == Patients::Outpatients ? QStringLiteral("COALESCE(f.bastary, 0) <> 1 and ")
                                                                     : QString();
    // The kind fragment ends in "and " and sits just before f.date, so an empty fragment leaves
    // only the period. The inner query counts rows per code, and the outer query reads the name
    // with max so a film code listed twice gives one name.
    auto rows = db.query(QStringLiteral("select t.c_film, (select max(m.name) from film m where m.code = t.c_film) "
                                        "as name_film, t.c from (select f.code_film as c_film, count(*) as c "
                                        "from film_ezafeh_r f where %1f.date >= ? and f.date <= ? "
                                        "group by f.code_film) t order by t.c_film")
                             .arg(kind),
                         {request.from, request.to});
    if (!rows)
        return rows.status();
    // With no film row the report is refused rather than printed empty.
    if (rows->empty())
        return Status::failure(text::noData);

    const std::vector<Column> columns = {{QStringLiteral("كد فيلم"), QStringLiteral("c_film"), 30},
                                         {QStringLiteral("نام فيلم"), QStringLiteral("name_film"), 100},
                                         {QStringLiteral("تعداد"), QStringLiteral("c"), 30}};
    Run out;
    out.title = title(request);
    ReportLayout layout = listLayout({letterhead, out.title, {}}, columns, 9);
    layout.aggregates = {Aggregate::sumOf(QStringLiteral("c"))};
    out.pages = layOutReport(layout, *rows);
    out.rows = std::move(*rows);
    out.csvFields = {QStringLiteral("c_film"), QStringLiteral("name_film"), QStringLiteral("c")};
    // Index 2 is c in the select order; e.g. counts of 3 and 5 give films = 8, the same as the
    // layout's sum of c.
    qint64 films = 0;
    for (const QVariantList& row : out.rows.data)
        films += row.value(2).toLongLong();
    out.totals = {{QStringLiteral("films"), films}};
    return out;
}

}  // namespace film_statistics
