/*
 * Builds the combined radiology, mammography and sonography claim and writes it as a tag file,
 * either in a general form or in a social security form. CombinedClaimStore::rows reads the
 * prescriptions of both claim views in one UNION query. attachLines then adds each row's service
 * lines of the period, and attachShares adds the shares of all lines admitted on the row's
 * admission date. The combined_files functions turn those rows and a TagFileHeader into
 * windows-1256 bytes with CRLF line ends. The combined_export writers run prepare (check, insurer,
 * header, rows) first, so nothing is written when any of those steps fails.
 */
#include "claims/combined_claim.h"

#include "claims/claim_export.h"
#include "reception/insurance_number.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/output_file.h"
#include "shell/shamsi_date.h"

#include <map>
#include <set>
#include <tuple>

namespace claims {

namespace {

// The claim views' columns a combined row reads, r_s (3 or 4) last.
const QString kColumns = QStringLiteral(
    "radif, rid, ins_code, deliv_date, visit_date, sdate, etebar_date, no_bimeh, noe_bimary, gorooh, page_nos, "
    "doc_id_no, pezeshk, name, family, shm_s, shm_b, tot_price, acc_year, acc_moon, list_no, box, sex, age, "
    "kind_sick, name_doc, famil_doc, r_s");

// Empty values sort first, as the claim was always ordered, on both engines.
QString nullsFirst(const QString& column)
{
    // The CASE key puts nulls (0) before values (1) whatever the engine's own null order. For
    // deliv_date it gives "CASE WHEN deliv_date IS NULL THEN 0 ELSE 1 END, deliv_date".
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1").arg(column);
}

QString orderBy(const CombinedRequest& r)
{
    QStringList keys;
    // With specialLast the disease kind is the first key, rows without one first, and the chosen
    // date orders within each kind.
    if (r.specialLast)
        keys << nullsFirst(QStringLiteral("noe_bimary"));
    switch (r.sort) {
    case CombinedSort::PrintDate:
        keys << nullsFirst(QStringLiteral("deliv_date"));
        break;
    case CombinedSort::AdmissionDate:
        keys << nullsFirst(QStringLiteral("sdate"));
        break;
    case CombinedSort::PrescriptionDate:
        keys << nullsFirst(QStringLiteral("visit_date"));
        break;
    // Number sorting adds no date key, so radif comes first, after the disease kind when that is
    // asked.
    case CombinedSort::Number:
        break;
    }
    // A radiology and a sonography prescription may share a number: radiology first.
    keys << QStringLiteral("radif") << QStringLiteral("r_s") << QStringLiteral("rid");
    return keys.join(QStringLiteral(", "));
}

using LineKey = std::tuple<int, qint64, qint64>;  // section, file, number

// attachLines and attachShares compare the section's integer value with the lines' r_s. A row
// finds its lines only when int(section) equals that r_s value.
LineKey keyOf(const CombinedPrescription& p)
{
    return {int(p.section), p.claim.file, p.claim.prescription};
}

}  // namespace

Result<std::vector<CombinedPrescription>> CombinedClaimStore::rows(const CombinedRequest& request,
                                                                   const ClaimProgress& progress)
{
    const ClaimRequest& claim = request.claim;
    const QString date = viewDateColumn(claim.basis);
    QString where = QStringLiteral("%1 >= ? AND %1 <= ?").arg(date);
    // The condition holds ? marks and appears in both halves of the UNION, so the query binds this
    // list twice (one + one): the dates and insurers for the radiology view, then the same again
    // for the sonography view.
    QVariantList one{FillMaskDate(claim.from), FillMaskDate(claim.to)};
    if (!claim.insurers.isEmpty()) {
        QStringList marks;
        for (qint64 code : claim.insurers) {
            marks << QStringLiteral("?");
            one << code;
        }
        where += QStringLiteral(" AND ins_code IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    auto found = db_.query(QStringLiteral("SELECT %1 FROM (SELECT %1 FROM veventsradiomamo WHERE %2 "
                                          "UNION ALL SELECT %1 FROM veventssono WHERE %2) c ORDER BY %3")
                               .arg(kColumns, where, orderBy(request)),
                           one + one);
    if (!found)
        return found.status();
    std::vector<CombinedPrescription> out;
    out.reserve(size_t(found->size()));
    for (const Row r : *found) {
        CombinedPrescription p;
        p.claim = claimPrescriptionOf(r);
        // r_s 4 marks the sonography view's rows; any other value is taken as radiology.
        p.section = r["r_s"].toInt() == 4 ? ClaimSection::Sonography : ClaimSection::Radiology;
        out.push_back(std::move(p));
    }
    // Lines come before shares. Either step's failure fails the whole read, and a stop asked
    // through progress ends it in attachLines.
    if (Status s = attachLines(claim, out, progress); !s)
        return s;
    if (Status s = attachShares(out); !s)
        return s;
    return out;
}

// Each row's service lines: those of its table, file and number whose own date lies in the
// period, read from both tables in one pass.
Status CombinedClaimStore::attachLines(const ClaimRequest& request, std::vector<CombinedPrescription>& rows,
                                       const ClaimProgress& progress)
{
    if (rows.empty())
        return Status::success();
    // The std::map key (section, file, number) keeps a radiology and a sonography prescription
    // with the same number apart. Each index under a key gets a copy of every matching line.
    std::map<LineKey, std::vector<size_t>> at;
    for (size_t i = 0; i < rows.size(); ++i)
        at[keyOf(rows[i])].push_back(i);
    const QString date = QStringLiteral("e.") + lineDateColumn(request.basis);
    // v_radisono holds both tables' lines with their r_s. Only the period filters them, so lines
    // of prescriptions not listed are read and skipped at the lookup.
    auto lines = db_.query(QStringLiteral("SELECT e.r_s, e.rid, e.radif, e.service, s.name AS service_name, s.num, "
                                          "t.str_bimeh, e.tarefeh, e.pardakhtibimeh, e.sahmp, e.tedadgrafi, "
                                          "e.pezeshk, e.nezam_p, e.daten FROM v_radisono e "
                                          "LEFT JOIN %2 s ON s.code = e.service "
                                          "LEFT JOIN %3 t ON t.code = e.tservice "
                                          "WHERE %1 >= ? AND %1 <= ? ORDER BY e.r_s, e.rid, e.radif, e.row")
                               .arg(date,
                                    code_values::perCode(QStringLiteral("services"),
                                                         {QStringLiteral("name"), QStringLiteral("num")}),
                                    code_values::perCode(QStringLiteral("tservices"), {QStringLiteral("str_bimeh")})),
                           {FillMaskDate(request.from), FillMaskDate(request.to)});
    if (!lines)
        return lines.status();
    const qint64 total = lines->size();
    qint64 done = 0;
    for (const Row r : *lines) {
        // The same progress rule as the claim store: asked on every 1000th line, a false answer
        // fails with the stop message, and a last call reports (total, total).
        if (progress && ++done % 1000 == 0 && !progress(done, total))
            return Status::failure(QStringLiteral("كار متوقف شد"));
        const auto found = at.find({r["r_s"].toInt(), r["rid"].toLongLong(), r["radif"].toLongLong()});
        if (found == at.end())
            continue;
        const ClaimService s = claimServiceOf(r);
        for (size_t i : found->second)
            rows[i].claim.services.push_back(s);
    }
    if (progress)
        progress(total, total);
    return Status::success();
}

// The combined shares: every line of the row's table with its file and number admitted on the
// row's admission date, whether or not its own date lies in the period. Read by admission date,
// a few hundred dates at a time.
Status CombinedClaimStore::attachShares(std::vector<CombinedPrescription>& rows)
{
    // Distinct admission dates only, so rows sharing a date ask for it once; an empty date is
    // asked like any other.
    std::set<QString> dates;
    for (const CombinedPrescription& p : rows)
        dates.insert(p.claim.admissionDate);
    using ShareKey = std::tuple<int, qint64, qint64, QString>;
    std::map<ShareKey, std::pair<double, double>> shares;  // patient, insurer
    const std::vector<QString> all(dates.begin(), dates.end());
    // Dates go in batches of at most 400 bound marks per query, so 1000 dates give three queries
    // of 400, 400 and 200.
    constexpr size_t kChunk = 400;
    for (size_t first = 0; first < all.size(); first += kChunk) {
        QStringList marks;
        QVariantList values;
        for (size_t i = first; i < std::min(all.size(), first + kChunk); ++i) {
            marks << QStringLiteral("?");
            values << all[i];
        }
        // Each line's per-unit shares are multiplied by its count, a missing count counting as 1,
        // so a line with sahmp 20000 and tedadgrafi 3 adds 60000 to shm_b. The sdate filter, not
        // the period, picks the lines, so lines dated outside the period still count.
        auto sums = db_.query(QStringLiteral("SELECT r_s, rid, radif, sdate, "
                                             "SUM(sahmp * COALESCE(tedadgrafi, 1)) AS shm_b, "
                                             "SUM(pardakhtibimeh * COALESCE(tedadgrafi, 1)) AS shm_s "
                                             "FROM v_radisono WHERE sdate IN (%1) GROUP BY r_s, rid, radif, sdate")
                                  .arg(marks.join(QStringLiteral(", "))),
                              values);
        if (!sums)
            return sums.status();
        for (const Row r : *sums)
            shares[{r["r_s"].toInt(), r["rid"].toLongLong(), r["radif"].toLongLong(), r.text("sdate")}] = {
                r["shm_b"].toDouble(), r["shm_s"].toDouble()};
    }
    for (CombinedPrescription& p : rows) {
        const auto found = shares.find(
            {int(p.section), p.claim.file, p.claim.prescription, p.claim.admissionDate});
        // A row with no matching sum keeps whatever shares it already had.
        if (found == shares.end())
            continue;
        p.patientShares = found->second.first;
        p.insurerShares = found->second.second;
    }
    return Status::success();
}

QString CombinedClaimStore::title(const ClaimRequest& request, const QStringList& insurerNames)
{
    // Unlike ClaimStore::title there is no doctor part, and no spaces separate the opening from
    // the start date.
    QString t = QStringLiteral("گزارش راديولوژي و ماموگرافي و سونوگرافي بيماران سرپايي از تاريخ :") +
                FillMaskDate(request.from) + QStringLiteral("   لغايت  :  ") + FillMaskDate(request.to);
    if (!insurerNames.isEmpty())
        t += QStringLiteral("   مربوط به بيمه شدگان ") + insurerNames.join(QLatin1Char(','));
    return t;
}

}  // namespace claims

namespace combined_files {

using claim_files::claimDate;
using claim_files::number;
using claim_files::windows1256;
using claim_files::wholeNumber;

namespace {

void addLine(QByteArray& out, const QString& line)
{
    // Every line is encoded with windows1256 and ends in CRLF, so the file's bytes do not depend
    // on the platform's line end.
    out += windows1256(line);
    out += "\r\n";
}

// "<NAME>value</NAME>"; an empty value leaves the tag empty.
QString tag(const char* name, const QString& value)
{
    const QString n = QString::fromLatin1(name);
    return QLatin1Char('<') + n + QLatin1Char('>') + value + QLatin1String("</") + n + QLatin1Char('>');
}

// A missing value writes an empty tag, not 0.
QString numberOf(const std::optional<double>& v) { return v ? number(*v) : QString(); }
QString wholeOf(const std::optional<double>& v) { return v ? wholeNumber(*v) : QString(); }

// A whole number of rials for the control totals; a value that is not there counts as 0.
qint64 rounded(double v) { return wholeNumber(v).toLongLong(); }

QString diseaseKindCode(const std::optional<qint64>& kind)
{
    // Disease kind 0 is claimed as "1" and every other kind as "2"; no kind leaves CK empty.
    if (!kind)
        return QString();
    return *kind == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

// The patient's line of a prescription, from its number up to its doctor: what differs between
// the two files is the number claimed, the section and the shares.
QString patientLine(const QString& century, int row, const claims::ClaimPrescription& p, const QString& number,
                    const QString& section, const QString& total, const QString& patient, const QString& insurer)
{
    // Dates go through claimDate with the header's century, PT is always 103, and the page number
    // and doctor group are written whole through wholeOf. The caller writes the opening <PH> line,
    // and this text ends with the closing </PH>.
    return tag("SQ", QString::number(row)) + tag("ND", claimDate(century, p.visitDate)) +
           tag("RD", claimDate(century, p.deliveryDate)) + tag("VD", claimDate(century, p.validityDate)) +
           tag("PT", QStringLiteral("103")) + tag("SN", number) + tag("CK", diseaseKindCode(p.diseaseKind)) +
           tag("RN", wholeOf(p.pageNumber)) + tag("PC", p.councilNumber) + tag("PG", wholeOf(p.doctorGroup)) +
           tag("SG", section) + tag("PP", total) + tag("PS", patient) + tag("IS", insurer) + tag("NE", p.name) +
           tag("FY", p.family) + tag("PN", p.doctor) + QStringLiteral("</PH>");
}

}  // namespace

QString socialSecurityNumber(const QString& stored)
{
    // Takes fixed positions of the stored number and skips the characters at 10, 15 and 18.
    // "1234567890/0005/01/02" gives "1234567890" + "0005" + "01" + "02", that is
    // "123456789000050102". A ten-character number, or item 0000, gives only "1234567890".
    const QString national = stored.mid(0, 10);
    const QString item = stored.mid(11, 4);
    if (item.isEmpty() || item == QLatin1String("0000"))
        return national;
    return national + item + stored.mid(16, 2) + stored.mid(19, 2);
}

QByteArray combinedTagFile(const claims::TagFileHeader& header, const std::vector<claims::CombinedPrescription>& rows,
                           const QStringList& socialSecurityCodes, CombinedTotals* totals)
{
    CombinedTotals sums;
    QByteArray out;
    const QString& century = header.century;

    // The centre's code as the insurer holds it, and the technical order after the period.
    addLine(out, QStringLiteral("<Y>"));
    addLine(out, QStringLiteral("<HR>"));
    addLine(out, tag("DC", header.centreCode));
    addLine(out, tag("DN", header.centreName));
    addLine(out, tag("RT", QStringLiteral("4")));
    addLine(out, tag("CR", header.softwareCode));
    // RC is the number of rows, so it matches the count of X blocks written below.
    addLine(out, tag("RC", QString::number(rows.size())));
    addLine(out, tag("FD", claimDate(century, header.from)));
    addLine(out, tag("TD", claimDate(century, header.to)));
    addLine(out, tag("MC", header.techOrder));
    addLine(out, QStringLiteral("</HR>"));

    int row = 0;
    for (const claims::CombinedPrescription& c : rows) {
        const claims::ClaimPrescription& p = c.claim;
        ++row;
        // Insurers that IsTaminInsurer recognises among the given codes claim the number converted
        // by socialSecurityNumber. Other insurers, and rows without an insurer, keep the stored
        // number.
        const bool socialSecurity =
            p.insurer && InsuranceNumber::IsTaminInsurer(QString::number(*p.insurer), socialSecurityCodes);
        addLine(out, QStringLiteral("<X>"));
        addLine(out, QStringLiteral("<PH>"));
        // SG carries the row's section as its integer value. PP, PS and IS come from the combined
        // shares filled by attachShares, not from the view's shm columns.
        addLine(out, patientLine(century, row, p,
                                 socialSecurity ? socialSecurityNumber(p.insuranceNumber) : p.insuranceNumber,
                                 QString::number(int(c.section)), number(c.patientShares + c.insurerShares),
                                 number(c.patientShares), number(c.insurerShares)));
        // The list total adds the combined insurer share as it is, while the file total below adds
        // each line's rounded amount. The two totals sum different values and are returned apart.
        sums.listInsurerShare += c.insurerShares;

        addLine(out, QStringLiteral("<BY>"));
        for (const claims::ClaimService& line : p.services) {
            // The amounts of all the units; a line without a count is one unit, as in its shares.
            const qint64 units = line.count.value_or(1);
            // For example, a tariff of 150000 with count 3 writes MP as number(450000) and MD and
            // MR as 3; a missing amount leaves its tag empty.
            const auto times = [units](const std::optional<double>& amount) {
                return amount ? number(*amount * double(units)) : QString();
            };
            addLine(out, QStringLiteral("<MH>") +
                             tag("MG", line.nationalCode ? QString::number(*line.nationalCode) : QString()) +
                             tag("MP", times(line.tariff)) + tag("MI", times(line.insurerShare)) +
                             tag("MS", times(line.patientShare)) + tag("MD", QString::number(units)) +
                             tag("MR", QString::number(units)) + QStringLiteral("</MH>"));
            // Each line's insurer amount is rounded before it is added, so the file total is a sum
            // of whole rials.
            if (line.insurerShare)
                sums.fileInsurerShare += rounded(*line.insurerShare * double(units));
        }
        addLine(out, QStringLiteral("</BY>"));
        addLine(out, QStringLiteral("</X>"));
        ++sums.prescriptions;
    }
    addLine(out, QStringLiteral("</Y>"));
    // totals is written only at the end and only when given, so a caller may pass null.
    if (totals)
        *totals = sums;
    return out;
}

QByteArray socialSecurityTagFile(const claims::TagFileHeader& header,
                                 const std::vector<claims::CombinedPrescription>& rows,
                                 claim_files::TagTotals* totals)
{
    claim_files::TagTotals sums;
    QByteArray out;
    const QString& century = header.century;
    const QString& code = header.centreCode;

    addLine(out, QStringLiteral("<Y>"));
    addLine(out, QStringLiteral("<HR>"));
    // The centre code is padded to ten characters with leading zeros, so "4521" becomes
    // "0000004521"; an empty code stays empty instead of becoming zeros.
    addLine(out, tag("DC", code.isEmpty() ? code : code.rightJustified(10, QLatin1Char('0'))));
    addLine(out, tag("DN", header.centreName));
    addLine(out, tag("RT", QStringLiteral("4")));
    addLine(out, tag("CR", header.softwareCode));
    // In this header MC comes before RC, while the combined file writes it after the period.
    addLine(out, tag("MC", header.techOrder));
    addLine(out, tag("RC", QString::number(rows.size())));
    addLine(out, tag("FD", claimDate(century, header.from)));
    addLine(out, tag("TD", claimDate(century, header.to)));
    addLine(out, QStringLiteral("</HR>"));

    int row = 0;
    for (const claims::CombinedPrescription& c : rows) {
        const claims::ClaimPrescription& p = c.claim;
        ++row;
        // The claim view's shares, as they are: a share it left empty is written empty.
        const QString total = p.patientShare || p.insurerShare
                                  ? number(p.patientShare.value_or(0) + p.insurerShare.value_or(0))
                                  : QString();
        addLine(out, QStringLiteral("<X>"));
        addLine(out, QStringLiteral("<PH>"));
        // The section is always 2 here, and the insurance number is written as stored, whatever
        // the row's section or insurer.
        addLine(out, patientLine(century, row, p, p.insuranceNumber, QStringLiteral("2"), total,
                                 numberOf(p.patientShare), numberOf(p.insurerShare)));
        // The list total adds the rounded prescription-level insurer share; a missing share adds
        // nothing.
        if (p.insurerShare)
            sums.listInsurerShare += rounded(*p.insurerShare);

        addLine(out, QStringLiteral("<BY>"));
        for (const claims::ClaimService& line : p.services) {
            const QString national = line.nationalCode ? QString::number(*line.nationalCode) : QString();
            // Per-unit amounts are written as they are, with MD and MR fixed at 1, and a line's
            // national code is padded to seven characters with zeros ("345" becomes "0000345"). No
            // count multiplies the amounts or the totals in this file.
            addLine(out, QStringLiteral("<MH>") +
                             tag("MG", national.isEmpty() ? national : national.rightJustified(7, QLatin1Char('0'))) +
                             tag("MP", numberOf(line.tariff)) + tag("MI", numberOf(line.insurerShare)) +
                             tag("MS", numberOf(line.patientShare)) + tag("MD", QStringLiteral("1")) +
                             tag("MR", QStringLiteral("1")) + QStringLiteral("</MH>"));
            if (line.insurerShare)
                sums.fileInsurerShare += rounded(*line.insurerShare);
        }
        addLine(out, QStringLiteral("</BY>"));
        addLine(out, QStringLiteral("</X>"));
        ++sums.prescriptions;
    }
    addLine(out, QStringLiteral("</Y>"));
    if (totals)
        *totals = sums;
    return out;
}

}  // namespace combined_files

namespace combined_export {

using namespace claims;

namespace {

// Everything the two files need, checked and read before either is written.
struct Prepared {
    ClaimInsurer insurer;
    TagFileHeader header;
    std::vector<CombinedPrescription> rows;
};

// The order matters: the request is checked with an insurer required, and only the first chosen
// insurer is read. With pathNeeded, a missing path is refused before any rows are read.
Result<Prepared> prepare(Database& db, const CombinedRequest& request, const QString& century, bool pathNeeded,
                         const ClaimProgress& progress)
{
    if (Status s = ClaimStore::check(request.claim, true); !s)
        return s;
    ClaimStore store(db);
    auto insurer = store.insurer(request.claim.insurers.first());
    if (!insurer)
        return insurer.status();
    if (pathNeeded && insurer->pathName.isEmpty())
        return Status::failure(claim_text::noPath);
    // The combined claim goes under the centre's radiology code; all three must be known.
    ClaimRequest radiology = request.claim;
    radiology.modality = Modality::Both;
    auto header = store.tagHeader(radiology, *insurer);
    if (!header)
        return header.status();
    // tagHeader leaves century empty; it is set here from the caller so that claimDate can write
    // full dates.
    header->century = century;
    auto rows = CombinedClaimStore(db).rows(request, progress);
    if (!rows)
        return rows.status();
    // No rows is refused, so neither file is ever written empty.
    if (rows->empty())
        return Status::failure(claim_text::noData);
    return Prepared{*insurer, *header, std::move(*rows)};
}

}  // namespace

// Runs the same checks as prepare with a path required, without reading any rows, so a dialog can
// offer the path early. Only the first insurer's path is used.
Result<QString> proposedPath(Database& db, const CombinedRequest& request, const QString& folder)
{
    if (Status s = ClaimStore::check(request.claim, true); !s)
        return s;
    auto insurer = ClaimStore(db).insurer(request.claim.insurers.first());
    if (!insurer)
        return insurer.status();
    if (insurer->pathName.isEmpty())
        return Status::failure(claim_text::noPath);
    return claim_export::resolvePath(insurer->pathName, folder);
}

Result<CombinedExport> writeCombinedFile(Database& db, const CombinedRequest& request,
                                         const QStringList& socialSecurityCodes, const QString& century,
                                         const QString& out, const ClaimProgress& progress)
{
    // The combined file needs an explicit output path; it never falls back to the insurer's path.
    if (out.trimmed().isEmpty())
        return Status::failure(claim_text::noPath);
    auto prepared = prepare(db, request, century, false, progress);
    if (!prepared)
        return prepared.status();
    CombinedExport result;
    result.path = out;
    const QByteArray bytes =
        combined_files::combinedTagFile(prepared->header, prepared->rows, socialSecurityCodes, &result.totals);
    // The bytes are built in full before the write. On a write failure its status is returned
    // instead of a result.
    if (Status s = output_file::write(result.path, bytes); !s)
        return s;
    return result;
}

Result<SocialSecurityExport> writeSocialSecurityFile(Database& db, const CombinedRequest& request,
                                                     const QString& century, const QString& out,
                                                     const QString& folder, const ClaimProgress& progress)
{
    // An empty out sends the file to the insurer's path, so only then does prepare require that
    // path; a given out is used as it is.
    auto prepared = prepare(db, request, century, out.isEmpty(), progress);
    if (!prepared)
        return prepared.status();
    SocialSecurityExport result;
    result.path = out.isEmpty() ? claim_export::resolvePath(prepared->insurer.pathName, folder) : out;
    const QByteArray bytes = combined_files::socialSecurityTagFile(prepared->header, prepared->rows, &result.totals);
    if (Status s = output_file::write(result.path, bytes); !s)
        return s;
    return result;
}

}  // namespace combined_export
