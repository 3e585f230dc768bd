/*
 * Reads claimed prescriptions and their service lines from the database into the claim records,
 * for the tag files and the printed lists. Each claim reader (viewClaim, generalClaim,
 * sonographyList) runs one query for the prescription rows, built from the request with every
 * value bound through ? marks. It turns each row into a ClaimPrescription with prescriptionOf,
 * then calls attachServices, which reads all the period's service lines in one query and gives
 * each to the matching prescriptions. The other methods check a request, look up insurers,
 * doctors, services and names, and build the list titles. Every query shown here is a SELECT.
 */
#include "claims/claim_store.h"

#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/shamsi_date.h"

#include <QHash>

namespace claims {

namespace {

// The claim view of each modality: one row per outpatient prescription, shares summed times the
// count of each line.
QString claimView(Modality m)
{
    switch (m) {
    case Modality::Radiology:
        return QStringLiteral("veventsradio");
    case Modality::Mammography:
        return QStringLiteral("veventsmamo");
    case Modality::Both:
        return QStringLiteral("veventsradiomamo");
    case Modality::Sonography:
        return QStringLiteral("veventssono");
    }
    // A value outside the four cases falls back to the combined radiology and mammography view.
    return QStringLiteral("veventsradiomamo");
}

QString linesTable(const ClaimRequest& r)
{
    // Sonography lines are in eventssono. Radiology, mammography and both share eventsradio, so
    // for them the modality only chooses the claim view.
    return r.sonography() ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// The column of a service line the period applies to, and the claim view's name for it.
// "column IN (?, ?, ...)" for the insurers chosen (a code chosen twice counts once).
QString insurerCondition(const QString& column, const QList<qint64>& insurers, QVariantList& values)
{
    // One bound mark per code, each appended to values in the same order, so the marks line up
    // with the values already bound before them. With codes 5 and 9 the text is "ins_code IN (?,
    // ?)" and values grows by 5 and 9. Every caller adds the condition only when insurers were
    // chosen.
    QStringList marks;
    for (qint64 code : insurers) {
        marks << QStringLiteral("?");
        values << code;
    }
    return QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

// Null and a value that does not convert to a number both become nullopt, so an empty share stays
// apart from a share of 0.
std::optional<double> real(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Tries an integer first. A value that does not convert as an integer but does as a number, such
// as the text "2.5", is rounded with qRound64, giving 3.
std::optional<qint64> whole(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<qint64>(qRound64(d)) : std::nullopt;
}

// The prescription-level values every claim query reads, by their claim-view names.
ClaimPrescription prescriptionOf(const Row& r)
{
    // radif and rid are read without a null check, so a null there becomes 0 through QVariant's
    // toLongLong. The other values keep null as nullopt or empty text. The names are the claim
    // views' names, which is why the general query renames its columns with AS to match them.
    ClaimPrescription p;
    p.prescription = r["radif"].toLongLong();
    p.file = r["rid"].toLongLong();
    p.insurer = whole(r["ins_code"]);
    p.deliveryDate = r.text("deliv_date");
    p.visitDate = r.text("visit_date");
    p.admissionDate = r.text("sdate");
    p.validityDate = r.text("etebar_date");
    p.insuranceNumber = r.text("no_bimeh");
    p.diseaseKind = whole(r["noe_bimary"]);
    p.doctorGroup = real(r["gorooh"]);
    p.pageNumber = real(r["page_nos"]);
    p.councilNumber = r.text("doc_id_no");
    p.doctor = r.text("pezeshk");
    p.name = r.text("name");
    p.family = r.text("family");
    // shm_s and shm_b become the insurer and patient shares; viewClaim also copies them into
    // wholeShares.
    p.insurerShare = real(r["shm_s"]);
    p.patientShare = real(r["shm_b"]);
    p.totalPrice = real(r["tot_price"]);
    p.accountYear = r.text("acc_year");
    p.accountMonth = r.text("acc_moon");
    p.listNumber = real(r["list_no"]);
    p.box = real(r["box"]);
    p.sex = real(r["sex"]);
    p.age = real(r["age"]);
    p.doctorName = r.text("name_doc");
    p.doctorFamily = r.text("famil_doc");
    return p;
}

// A service line by the names the line queries give its columns.
ClaimService serviceOf(const Row& r)
{
    // Fed by the line queries of attachServices and of the combined claim, both of which alias
    // services.name as service_name.
    ClaimService s;
    s.service = whole(r["service"]);
    s.serviceName = r.text("service_name");
    s.nationalCode = whole(r["num"]);
    s.kindName = r.text("str_bimeh");
    s.tariff = real(r["tarefeh"]);
    s.insurerShare = real(r["pardakhtibimeh"]);
    s.patientShare = real(r["sahmp"]);
    s.count = whole(r["tedadgrafi"]);
    s.doctor = r.text("pezeshk");
    s.councilNumber = r.text("nezam_p");
    s.prescriptionDate = r.text("daten");
    return s;
}

// Opening words of a list title for each modality, ending in spaces so the start date that title
// appends follows them. An unknown value gives an empty opening.
QString modalityTitle(Modality m)
{
    switch (m) {
    case Modality::Radiology:
        return QStringLiteral("گزارش راديولوژي بيماران سرپايي از تاريخ :     ");
    case Modality::Mammography:
        return QStringLiteral("گزارش  مامو گرافي بيماران سرپايي از تاريخ :     ");
    case Modality::Both:
        return QStringLiteral("گزارش راديولوژي و مامو گرافي بيماران سرپايي از تاريخ :     ");
    case Modality::Sonography:
        return QStringLiteral("گزارش سونو گرافي بيماران سرپايي از تاريخ :     ");
    }
    return QString();
}

}  // namespace

// Entry points for the other claim readers that select the same column names, so every reader maps
// a row the same way.
ClaimPrescription claimPrescriptionOf(const Row& row) { return prescriptionOf(row); }
ClaimService claimServiceOf(const Row& row) { return serviceOf(row); }

// Column names of a service line, for queries on eventsradio, eventssono or v_radisono. The three
// cases match viewDateColumn's in order, and an unknown value falls back to the print date.
QString lineDateColumn(DateBasis b)
{
    switch (b) {
    case DateBasis::Print:
        return QStringLiteral("datep");
    case DateBasis::Admission:
        return QStringLiteral("sdate");
    case DateBasis::Prescription:
        return QStringLiteral("daten");
    }
    return QStringLiteral("datep");
}

// The same choices by the claim views' names. Admission is sdate in both, so only the print and
// prescription dates are renamed.
QString viewDateColumn(DateBasis b)
{
    switch (b) {
    case DateBasis::Print:
        return QStringLiteral("deliv_date");
    case DateBasis::Admission:
        return QStringLiteral("sdate");
    case DateBasis::Prescription:
        return QStringLiteral("visit_date");
    }
    return QStringLiteral("deliv_date");
}

Status ClaimStore::check(const ClaimRequest& r, bool insurerRequired)
{
    // Both dates go through FillMaskDate first. An empty result reports incomplete input on that
    // date's field, the start date first. A valid date must also be eight characters, the yy/mm/dd
    // form the queries compare as text. That fixed width is what lets from > to compare strings:
    // "03/01/15" > "03/01/09" holds as it does for the dates.
    const QString from = FillMaskDate(r.from), to = FillMaskDate(r.to);
    if (from.isEmpty())
        return Status::failure(claim_text::incomplete, QStringLiteral("MEdit1"));
    if (to.isEmpty())
        return Status::failure(claim_text::incomplete, QStringLiteral("MEdit2"));
    if (!IsValidShamsiDate(from) || from.size() != 8)
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit1"));
    if (!IsValidShamsiDate(to) || to.size() != 8)
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit2"));
    if (from > to)
        return Status::failure(claim_text::reversedDates, QStringLiteral("MEdit1"));
    // The insurer list is checked last, so a bad period is reported before a missing insurer.
    if (insurerRequired && r.insurers.isEmpty())
        return Status::failure(claim_text::incomplete, QStringLiteral("c_bimeh"));
    return Status::success();
}

// An unknown code fails with unknownInsurer on c_bimeh. An inactive insurer is still returned,
// with active false, for the caller to judge.
Result<ClaimInsurer> ClaimStore::insurer(qint64 code)
{
    // The query groups by code, so at most one row comes back for the code, and only row 0 is
    // read.
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM organs_m WHERE code = ? GROUP BY code")
                              .arg(code_values::highest({QStringLiteral("name"), QStringLiteral("active"),
                                                         QStringLiteral("pathname"), QStringLiteral("rcode_bimeh"),
                                                         QStringLiteral("mcode_bimeh"), QStringLiteral("scode_bimeh")})),
                          {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(claim_text::unknownInsurer, QStringLiteral("c_bimeh"));
    const Row r = rows->row(0);
    ClaimInsurer i;
    i.code = code;
    i.name = r.text("name");
    // A null active counts as active; only a stored zero marks the insurer inactive.
    i.active = r.isNull("active") || r["active"].toInt() != 0;
    // The codes and the path are trimmed, so a value of spaces only counts as missing in
    // centreCode and in the callers' path checks.
    i.pathName = r.text("pathname").trimmed();
    i.radiologyCode = r.text("rcode_bimeh").trimmed();
    i.mammographyCode = r.text("mcode_bimeh").trimmed();
    i.sonographyCode = r.text("scode_bimeh").trimmed();
    return i;
}

Result<QString> ClaimStore::centreCode(const ClaimInsurer& i, Modality m)
{
    // All three codes must be present even though only one is used, so an insurer without its
    // sonography code also refuses a radiology claim. Both (radiology and mammography together)
    // goes under the radiology code.
    if (i.radiologyCode.isEmpty() || i.mammographyCode.isEmpty() || i.sonographyCode.isEmpty())
        return Status::failure(claim_text::noInsurerCodes);
    switch (m) {
    case Modality::Sonography:
        return i.sonographyCode;
    case Modality::Mammography:
        return i.mammographyCode;
    case Modality::Radiology:
    case Modality::Both:
        return i.radiologyCode;
    }
    return i.radiologyCode;
}

Result<TagFileHeader> ClaimStore::tagHeader(const ClaimRequest& request, const ClaimInsurer& insurer)
{
    auto code = centreCode(insurer, request.modality);
    if (!code)
        return code.status();
    // Only the first r_s_properties row is used. With no row, the centre name and technical order
    // stay empty instead of failing. century is left empty here; the caller sets it, as prepare
    // does.
    auto props = db_.query(QStringLiteral("SELECT sarbarg, techorder FROM r_s_properties"));
    if (!props)
        return props.status();
    // A null code_software gives empty text; a failed query ends the header with its status.
    auto software = db_.scalar(QStringLiteral("SELECT code_software FROM ts_s"));
    if (!software)
        return software.status();
    TagFileHeader h;
    h.centreCode = *code;
    if (!props->empty()) {
        h.centreName = props->row(0).text("sarbarg");
        h.techOrder = props->row(0).text("techorder");
    }
    h.softwareCode = software->isNull() ? QString() : software->toString();
    h.from = FillMaskDate(request.from);
    h.to = FillMaskDate(request.to);
    return h;
}

Result<std::vector<ClaimPrescription>> ClaimStore::viewClaim(const ClaimRequest& request, const ClaimProgress& progress)
{
    QVariantList values;
    const QString date = viewDateColumn(request.basis);
    // The date column appears twice through %1, compared with the two bound dates. The insurer
    // codes follow them in values, in the order of their marks.
    QString where = QStringLiteral("%1 >= ? AND %1 <= ?").arg(date);
    values << FillMaskDate(request.from) << FillMaskDate(request.to);
    if (!request.insurers.isEmpty())
        where += QStringLiteral(" AND ") + insurerCondition(QStringLiteral("ins_code"), request.insurers, values);
    // The rows come in the claim's order: disease kind, doctor group, the chosen date column, then
    // number.
    auto rows = db_.query(QStringLiteral("SELECT radif, rid, ins_code, deliv_date, visit_date, sdate, etebar_date, "
                                         "no_bimeh, noe_bimary, gorooh, page_nos, doc_id_no, pezeshk, name, family, "
                                         "shm_s, shm_b, tot_price, acc_year, acc_moon, list_no, box, sex, age, "
                                         "kind_sick, name_doc, famil_doc FROM %1 WHERE %2 "
                                         "ORDER BY noe_bimary, gorooh, %3, radif")
                              .arg(claimView(request.modality), where, date),
                          values);
    if (!rows)
        return rows.status();
    std::vector<ClaimPrescription> out;
    out.reserve(size_t(rows->size()));
    for (const Row r : *rows) {
        ClaimPrescription p = prescriptionOf(r);
        // The view sums every line of the prescription, those of other periods too: the file
        // claims these, while only the period's lines are attached below.
        p.wholeShares = ClaimPrescription::Shares{p.patientShare.value_or(0), p.insurerShare.value_or(0)};
        out.push_back(std::move(p));
    }
    // Lines are attached only after all prescriptions are read, because attachServices matches
    // them in one pass. A stop asked through progress fails the whole read.
    if (Status s = attachServices(request, out, progress); !s)
        return s;
    return out;
}

Result<std::vector<ClaimPrescription>> ClaimStore::generalClaim(const ClaimRequest& request,
                                                               const ClaimProgress& progress)
{
    // Reads the lines table itself rather than a claim view. Rows are grouped per prescription and
    // its prescription-level columns, and the sums become tot_price and shm_s. Columns are aliased
    // to the claim views' names so prescriptionOf can read them. wholeShares stays empty, so the
    // attached lines are taken as all the prescription's lines.
    const QString t = linesTable(request);
    const QString date = QStringLiteral("e.") + lineDateColumn(request.basis);
    QVariantList values;
    QString where = QStringLiteral("%1 >= ? AND %1 <= ?").arg(date);
    values << FillMaskDate(request.from) << FillMaskDate(request.to);
    // For sonography only rows with r.bimar_kind = 1 are kept. The prefix has no bound mark, so
    // putting it before the date condition leaves the values' order right.
    if (request.sonography())
        where = QStringLiteral("r.bimar_kind = 1 AND ") + where;
    if (!request.insurers.isEmpty())
        where += QStringLiteral(" AND ") + insurerCondition(QStringLiteral("e.ins_code"), request.insurers, values);
    // The doctor and service filters apply only to sonography; for the other modalities they are
    // ignored even when set.
    if (request.sonography() && request.doctor) {
        where += QStringLiteral(" AND e.pezeshk_p = ?");
        values << *request.doctor;
    }
    if (request.sonography() && request.service) {
        where += QStringLiteral(" AND e.service = ?");
        values << *request.service;
    }
    // The group list repeats every column of the select that is not summed, the two SUBSTR
    // expressions included, so one row comes per prescription with its joined names. acc_year and
    // acc_moon are characters 1-2 and 4-5 of the print date: "03/07/21" gives "03" and "07".
    const QString grouped = QStringLiteral(
        "SUBSTR(e.datep, 1, 2), SUBSTR(e.datep, 4, 2), o.list_no, o.box, e.sh_daftar, e.sex, e.sen, e.noe_bimary, "
        "e.nezam_p, e.pezeshk, e.radif, e.rid, e.daten, e.datep, b.name, b.family, r.ins_no, d.family, d.name_khali");
    auto rows = db_.query(
        QStringLiteral("SELECT SUBSTR(e.datep, 1, 2) AS acc_year, SUBSTR(e.datep, 4, 2) AS acc_moon, o.list_no, o.box, "
                       "e.sh_daftar AS page_nos, e.sex, e.sen AS age, e.noe_bimary AS kind_sick, "
                       "e.noe_bimary, e.nezam_p AS doc_id_no, e.pezeshk, e.radif, e.rid, e.daten AS visit_date, "
                       "e.datep AS deliv_date, b.name, b.family, r.ins_no AS no_bimeh, "
                       "SUM(e.tarefeh) AS tot_price, SUM(e.pardakhtibimeh) AS shm_s, d.family AS famil_doc, "
                       "d.name_khali AS name_doc "
                       "FROM %1 e LEFT JOIN %4 o ON o.code = e.ins_code "
                       "LEFT JOIN %5 d ON d.code = e.code_pezeshk "
                       "LEFT JOIN register r ON r.rid = e.rid "
                       "LEFT JOIN bimar b ON b.pid_s = r.pid "
                       "WHERE %2 GROUP BY %3 ORDER BY o.list_no, e.daten, e.radif")
            .arg(t, where, grouped,
                 code_values::perCode(QStringLiteral("organs_m"), {QStringLiteral("list_no"), QStringLiteral("box")}),
                 code_values::perCode(QStringLiteral("rs_doctors"),
                                      {QStringLiteral("family"), QStringLiteral("name_khali")})),
        values);
    if (!rows)
        return rows.status();
    std::vector<ClaimPrescription> out;
    out.reserve(size_t(rows->size()));
    for (const Row r : *rows)
        out.push_back(prescriptionOf(r));
    if (Status s = attachServices(request, out, progress); !s)
        return s;
    return out;
}

// Always reads eventssono, and only rows with bimar_kind 1, whatever the request's modality. The
// doctor and service filters apply whenever they are set. Only the number, file, date, patient
// names and insurance number are selected for the list.
Result<std::vector<ClaimPrescription>> ClaimStore::sonographyList(const ClaimRequest& request,
                                                                 const ClaimProgress& progress)
{
    const QString date = QStringLiteral("e.") + lineDateColumn(request.basis);
    QVariantList values;
    QString where = QStringLiteral("r.bimar_kind = 1 AND %1 >= ? AND %1 <= ?").arg(date);
    values << FillMaskDate(request.from) << FillMaskDate(request.to);
    if (!request.insurers.isEmpty())
        where += QStringLiteral(" AND ") + insurerCondition(QStringLiteral("e.ins_code"), request.insurers, values);
    if (request.doctor) {
        where += QStringLiteral(" AND e.pezeshk_p = ?");
        values << *request.doctor;
    }
    if (request.service) {
        where += QStringLiteral(" AND e.service = ?");
        values << *request.service;
    }
    auto rows = db_.query(QStringLiteral("SELECT r.bimar_kind, e.radif, e.rid, e.daten AS visit_date, b.name, b.family, "
                                         "r.ins_no AS no_bimeh FROM eventssono e "
                                         "LEFT JOIN register r ON r.rid = e.rid LEFT JOIN bimar b ON b.pid_s = r.pid "
                                         "WHERE %1 GROUP BY r.bimar_kind, e.radif, e.rid, e.daten, b.name, b.family, "
                                         "r.ins_no ORDER BY e.daten, e.radif")
                              .arg(where),
                          values);
    if (!rows)
        return rows.status();
    std::vector<ClaimPrescription> out;
    for (const Row r : *rows)
        out.push_back(prescriptionOf(r));
    // A copy forced to Sonography, so attachServices reads eventssono like the query above even
    // when the caller's request names another modality.
    ClaimRequest sono = request;
    sono.modality = Modality::Sonography;
    if (Status s = attachServices(sono, out, progress); !s)
        return s;
    return out;
}

// Each prescription's service lines: those of its file and number whose own date lies in the
// period, read in one pass over the period rather than one statement per prescription.
Status ClaimStore::attachServices(const ClaimRequest& request, std::vector<ClaimPrescription>& prescriptions,
                                  const ClaimProgress& progress)
{
    // With nothing to match, the line query is skipped.
    if (prescriptions.empty())
        return Status::success();
    // Keys are (file, number). A key maps to several indices when the same prescription appears
    // more than once, and each of those gets a copy of every matching line.
    QHash<QPair<qint64, qint64>, std::vector<size_t>> at;
    for (size_t i = 0; i < prescriptions.size(); ++i)
        at[{prescriptions[i].file, prescriptions[i].prescription}].push_back(i);
    const QString date = QStringLiteral("e.") + lineDateColumn(request.basis);
    // The line query filters only by the period, not by insurer, doctor or service, so lines of
    // prescriptions not in the list are read and then skipped. Ordering by e.row keeps each
    // prescription's lines in entry order.
    auto rows = db_.query(QStringLiteral("SELECT e.rid, e.radif, e.service, s.name AS service_name, s.num, "
                                         "t.str_bimeh, e.tarefeh, e.pardakhtibimeh, e.sahmp, e.tedadgrafi, e.pezeshk, "
                                         "e.nezam_p, e.daten FROM %1 e LEFT JOIN %3 s ON s.code = e.service "
                                         "LEFT JOIN %4 t ON t.code = e.tservice "
                                         "WHERE %2 >= ? AND %2 <= ? ORDER BY e.rid, e.radif, e.row")
                              .arg(linesTable(request), date,
                                   code_values::perCode(QStringLiteral("services"),
                                                        {QStringLiteral("name"), QStringLiteral("num")}),
                                   code_values::perCode(QStringLiteral("tservices"), {QStringLiteral("str_bimeh")})),
                          {FillMaskDate(request.from), FillMaskDate(request.to)});
    if (!rows)
        return rows.status();
    const qint64 total = rows->size();
    qint64 done = 0;
    for (const Row r : *rows) {
        // progress is asked on every 1000th row. A false answer stops with a failure, and the
        // prescriptions keep the lines attached so far. With 2500 rows it is called at 1000 and
        // 2000, then once more with (2500, 2500) at the end, and that last answer is ignored.
        if (progress && ++done % 1000 == 0 && !progress(done, total))
            return Status::failure(QStringLiteral("كار متوقف شد"));
        // A line matching no listed prescription is skipped, for example one of another insurer,
        // or, in sonography lists, one of a patient whose bimar_kind is not 1.
        const auto found = at.constFind({r["rid"].toLongLong(), r["radif"].toLongLong()});
        if (found == at.constEnd())
            continue;
        const ClaimService s = serviceOf(r);
        for (size_t i : *found)
            prescriptions[i].services.push_back(s);
    }
    if (progress)
        progress(total, total);
    return Status::success();
}

QString ClaimStore::title(const ClaimRequest& request, const QStringList& insurerNames, const QString& doctorName)
{
    // Each part appears only when given: the insurer names joined by commas, then the doctor. Two
    // insurers and no doctor give the opening, the period and the two names with a comma between
    // them.
    QString t = modalityTitle(request.modality) + FillMaskDate(request.from) + QStringLiteral("   لغايت  :  ") +
                FillMaskDate(request.to);
    if (!insurerNames.isEmpty())
        t += QStringLiteral("   مربوط به بيمه شدگان ") + insurerNames.join(QLatin1Char(','));
    if (!doctorName.isEmpty())
        t += QStringLiteral(" پزشک:") + doctorName;
    return t;
}

QString ClaimStore::sonographyListTitle(const ClaimRequest& request, const QStringList& insurerNames,
                                       const QString& doctorName)
{
    // Without insurers this is the ordinary title. With them, the doctor comes before the insurer
    // names, and the names end the title.
    if (insurerNames.isEmpty())
        return title(request, insurerNames, doctorName);
    QString t = QStringLiteral("گزارش سونوگرافي بيماران سرپايي از تاريخ :     ") + FillMaskDate(request.from) +
                QStringLiteral("   لغايت  :  ") + FillMaskDate(request.to) + QStringLiteral("   مربوط به بيمه شدگان ");
    if (!doctorName.isEmpty())
        t += QStringLiteral(" پزشک:") + doctorName;
    return t + insurerNames.join(QLatin1Char(','));
}

Result<QString> ClaimStore::doctorName(bool sonography, qint64 code)
{
    // Sonologists are looked up in g_aks2 by code alone; radiologists in g_aks, limited to t_or_d
    // = 1. A null activ reads as 0 and is refused like an inactive code.
    auto rows = db_.query(sonography ? QStringLiteral("SELECT name, activ FROM g_aks2 WHERE code = ?")
                                     : QStringLiteral("SELECT name, activ FROM g_aks WHERE t_or_d = 1 AND code = ?"),
                          {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(QStringLiteral(". اين كد موجود نمي باشد"), QStringLiteral("c_g_aks"));
    if (rows->row(0)["activ"].toInt() == 0)
        return Status::failure(QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد"), QStringLiteral("c_g_aks"));
    return rows->row(0).text("name");
}

Result<QString> ClaimStore::sonographyServiceName(qint64 code)
{
    // Only services with tcode = 2 qualify. MAX collapses several rows of the code into one, and a
    // null active reads as 0, so it is refused as inactive.
    auto rows = db_.query(QStringLiteral("SELECT MAX(name) AS name, MAX(active) AS active FROM services "
                                         "WHERE tcode = 2 AND code = ? GROUP BY code"),
                          {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(QStringLiteral(". گرافي اي با اين كد موجود نمي باشد"), QStringLiteral("c_geraphy2"));
    if (rows->row(0)["active"].toInt() == 0)
        return Status::failure(QStringLiteral(". اين گرافي در حال حاضر قابل انجام نمي باشد"), QStringLiteral("c_geraphy2"));
    return rows->row(0).text("name");
}

Result<QStringList> ClaimStore::insurerNames(const QList<qint64>& codes)
{
    QStringList names;
    for (qint64 code : codes) {
        // One query per code, in the given order, so a code given twice is named twice. A code
        // without a name is shown as its number, and the first failed query ends the list.
        auto name = db_.scalar(QStringLiteral("SELECT MAX(name) FROM organs_m WHERE code = ?"), {code});
        if (!name)
            return name.status();
        names << (name->isNull() ? QString::number(code) : name->toString());
    }
    return names;
}

}  // namespace claims
