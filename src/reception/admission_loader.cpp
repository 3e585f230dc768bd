/*
 * Reads admissions back for the reception screen through the session's database: a patient file
 * with its insurer and names, a file's lines for the grid, the file a prescription number belongs
 * to, and the films recorded under a line. serviceLine converts line rows field by field; a NULL
 * column becomes nothing rather than zero, and a flag is on only at 1. The group picks the lines
 * table through LineTables and decides which tservice values count. Every method passes a database
 * failure through unchanged.
 */
#include "reception/admission_store.h"

#include "reception/admission_checks.h"
#include "reception/line_tables.h"
#include "reception/reception_messages.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/session.h"

using reception::ServiceGroup;

// Reading admissions back: a patient file, the lines of a file, the file of a prescription and
// the films of a line.

namespace {

std::optional<qint64> numberOrNothing(const QVariant& v)
{
    // NULL becomes nothing, so a stored 0 and a missing value stay apart.
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

std::optional<int> smallOrNothing(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

std::optional<double> amountOrNothing(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

bool flagOn(const QVariant& v)
{
    // NULL and any value other than 1, such as 2, read as off.
    return !v.isNull() && v.toInt() == 1;
}

ServiceLine serviceLine(const Row r)
{
    ServiceLine l;
    l.row = r["row"].toLongLong();
    l.file = r["rid"].toLongLong();
    l.prescription = numberOrNothing(r["radif"]);
    l.service = numberOrNothing(r["service"]);
    l.serviceName = r.text("geraphy_name");
    l.date = r.text("sdate");
    l.time = r.text("stime");
    l.count = numberOrNothing(r["tedadgrafi"]);
    l.lineGroup = numberOrNothing(r["tservice"]);
    l.mammography = flagOn(r["r_s_m"]);
    l.insurer = numberOrNothing(r["ins_code"]);
    // When insnotamin is NULL the field keeps its default from ServiceLine.
    if (!r.isNull("insnotamin"))
        l.insNoTamin = r["insnotamin"].toString();
    l.validityDate = r.text("etebar_date");
    l.executor = numberOrNothing(r["dcode"]);
    l.reporter = numberOrNothing(r["pezeshk_p"]);
    l.discountGiver = numberOrNothing(r["takhfifcode"]);
    l.ward = numberOrNothing(r["wcode"]);
    l.handNo = r.text("hand_no");
    l.age = numberOrNothing(r["sen"]);
    l.sex = smallOrNothing(r["sex"]);
    l.doctorGroup = smallOrNothing(r["group"]);
    l.bookletPage = numberOrNothing(r["sh_daftar"]);
    l.diseaseKind = smallOrNothing(r["noe_bimary"]);
    l.prescriptionKind = smallOrNothing(r["noe_noskhe"]);
    l.previousMammo = flagOn(r["mamo_gh"]);
    l.months = numberOrNothing(r["mah"]);
    l.cancerHistory = flagOn(r["saratan"]);
    l.address = r.text("address");
    l.tel = r.text("tel");
    l.prescriptionDate = r.text("daten");
    // The answer date is read from tozih, the column the form writes it to.
    l.answerDate = r.text("tozih");
    l.printDate = r.text("datep");
    l.exposures = numberOrNothing(r["t_expose"]);
    l.mobile = r.text("tozihat");
    l.doctorName = r.text("pezeshk");
    l.doctorCode = numberOrNothing(r["code_pezeshk"]);
    l.councilNumber = r.text("nezam_p");
    l.tariff = amountOrNothing(r["tarefeh"]);
    l.insurerPays = amountOrNothing(r["pardakhtibimeh"]);
    l.patientPays = amountOrNothing(r["pardakhtibimar"]);
    l.patientShare = amountOrNothing(r["sahmp"]);
    l.subsidy = amountOrNothing(r["sahmsalamat"]);
    l.discountAmount = amountOrNothing(r["takhfifmab"]);
    l.discountPercent = amountOrNothing(r["takhfifzar"]);
    return l;
}

// The lines the grid lists for a file.
QString gridFilter(ServiceGroup group)
{
    // Sonography groups list only tservice 2; every other group lists 0, 1 and 2 from its table.
    return LineTables::isSono(group) ? QStringLiteral("e.tservice = 2") : QStringLiteral("e.tservice IN (0, 1, 2)");
}

// The lines whose prescription number finds their file: a radiology prescription is one of groups
// 0 and 1, every other group's one of the whole radiology table.
QString prescriptionFilter(ServiceGroup group)
{
    // A radiology prescription matches lines of tservice 0 and 1; any value outside the enum falls
    // through to all three.
    switch (group) {
    case ServiceGroup::Radiology:
        return QStringLiteral("tservice IN (0, 1)");
    case ServiceGroup::Sonography:
        return QStringLiteral("tservice = 2");
    case ServiceGroup::Mammography:
    case ServiceGroup::Other:
        break;
    }
    return QStringLiteral("tservice IN (0, 1, 2)");
}

}  // namespace

Result<PatientFileView> AdmissionStore::LoadAdmission(const QString& fileNumber)
{
    Database& db = session_.db();
    // A number that is not digits and a number with no register row get the same refusal, focused
    // on the group box.
    const Status unknown = Status::failure(reception_text::unknownFile, QStringLiteral("c_tservice"));
    const auto file = AdmissionChecks::digits(fileNumber);
    if (!file)
        return unknown;
    auto reg = db.query(QStringLiteral("SELECT pid, ins_code, insnotamin, bimar_kind, tarkhis FROM register "
                                       "WHERE rid = ?"),
                        {*file});
    if (!reg)
        return reg.status();
    if (reg->empty())
        return unknown;
    const Row r = reg->row(0);
    // A file with tarkhis 1 counts as discharged and is refused; NULL or any other value leaves it
    // open.
    if (!r.isNull("tarkhis") && r["tarkhis"].toInt() == 1)
        return Status::failure(reception_text::discharged, QStringLiteral("c_tservice"));
    PatientFileView v;
    v.fileNumber = *file;
    v.insurerCode = r.text("ins_code");
    // tamin is decided from the stored insurer code, so the number is split the same way it was
    // stored.
    v.insNo = InsuranceNumber::fromStored(r["insnotamin"],
                                          InsuranceNumber::IsTaminInsurer(v.insurerCode, session_.TaminCodes));
    v.patientKind = smallOrNothing(r["bimar_kind"]);
    // A NULL pid falls back to the file number as the patient key.
    const qint64 pid = r.isNull("pid") ? *file : r["pid"].toLongLong();
    auto patient = db.query(QStringLiteral("SELECT name, family FROM bimar WHERE pid_s = ?"), {pid});
    if (!patient)
        return patient.status();
    // A missing bimar row leaves both names empty rather than failing the load.
    if (!patient->empty()) {
        v.name = patient->row(0).text("name");
        v.family = patient->row(0).text("family");
    }
    return v;
}

Result<std::vector<ServiceLine>> AdmissionStore::fileLines(ServiceGroup group, qint64 fileNumber)
{
    auto rows = session_.db().query(
        QStringLiteral("SELECT e.*, s.name AS geraphy_name FROM %1 e LEFT JOIN %3 s ON s.code = e.service "
                       "WHERE %2 AND e.rid = ? ORDER BY e.radif, e.row")
            .arg(LineTables::linesTable(group), gridFilter(group),
                 code_values::perCode(QStringLiteral("services"), {QStringLiteral("name")})),
        {fileNumber});
    if (!rows)
        return rows.status();
    std::vector<ServiceLine> lines;
    lines.reserve(size_t(rows->size()));
    for (const Row r : *rows)
        lines.push_back(serviceLine(r));
    return lines;
}

Result<std::optional<qint64>> AdmissionStore::fileOfPrescription(ServiceGroup group, qint64 prescription)
{
    // The rows are ordered by row, so the first one returned is the earliest line that carries the
    // number.
    auto rid = session_.db().scalar(QStringLiteral("SELECT rid FROM %1 WHERE %2 AND radif = ? ORDER BY row")
                                        .arg(LineTables::linesTable(group), prescriptionFilter(group)),
                                    {prescription});
    if (!rid)
        return rid.status();
    // A null result is reported as no file, not as an error.
    if (rid->isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(rid->toLongLong());
}

Result<QList<std::pair<qint64, QString>>> AdmissionStore::lineFilms(qint64 prescription, qint64 service)
{
    // The LEFT JOIN keeps films whose code has no row in film; they are ordered by their own row.
    auto rows = session_.db().query(QStringLiteral("SELECT f.code_film, m.name FROM film_ezafeh_r f "
                                                   "LEFT JOIN film m ON m.code = f.code_film "
                                                   "WHERE f.radif = ? AND f.code_service = ? ORDER BY f.row"),
                                    {prescription, service});
    if (!rows)
        return rows.status();
    QList<std::pair<qint64, QString>> films;
    for (const Row r : *rows)
        films << std::make_pair(r["code_film"].toLongLong(), r.isNull("name") ? QStringLiteral("  ") : r.text("name"));
    return films;
}
