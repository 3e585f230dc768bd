#pragma once

#include "claims/claim_files.h"
#include "claims/claim_store.h"
#include "shell/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class Database;

// The combined claim: one claim for all the outpatient imaging of a period, radiology and
// mammography together with sonography. Radiology and sonography number their prescriptions
// apart, so a combined row is known by its number, its file and its section together.
namespace claims {

// The section a combined row is claimed under (R_S).
enum class ClaimSection { Radiology = 3, Sonography = 4 };

// How the combined rows are ordered: by one of the three dates or by the prescription number.
enum class CombinedSort { PrintDate, PrescriptionDate, AdmissionDate, Number };

// What the combined dialog or command asks for. The claim's modality is not read: every
// outpatient service of both tables is claimed.
struct CombinedRequest {
    ClaimRequest claim;  // the period, the date it applies to, the insurers
    CombinedSort sort = CombinedSort::PrintDate;
    // Ordinary patients (disease kind 0) first and the special ones after them; otherwise one
    // list in the order of the sort.
    bool specialLast = true;
};

// One combined row: a claim-view prescription of either table with its service lines in the
// period, and the shares the combined file claims for it.
struct CombinedPrescription {
    ClaimPrescription claim;
    ClaimSection section = ClaimSection::Radiology;
    // The lines of its table with its file, number and admission date, each share per unit times
    // the line's count (no count counts as 1), summed; 0 when no line has the share.
    double patientShares = 0;
    double insurerShares = 0;
};

// Reads the combined rows.
class CombinedClaimStore {
public:
    explicit CombinedClaimStore(Database& db) : db_(db) {}

    // Both claim views' prescriptions of the period and insurers, in the request's order, each
    // with its lines and its combined shares.
    Result<std::vector<CombinedPrescription>> rows(const CombinedRequest& request,
                                                   const ClaimProgress& progress = {});

    // The combined list's title: the period and the chosen insurers' names.
    static QString title(const ClaimRequest& request, const QStringList& insurerNames);

private:
    Status attachLines(const ClaimRequest& request, std::vector<CombinedPrescription>& rows,
                       const ClaimProgress& progress);
    Status attachShares(std::vector<CombinedPrescription>& rows);

    Database& db_;
};

namespace combined_text {
// %1: how many prescriptions; %2: the insurer's share the file claims.
inline const QString combinedFileWritten = QStringLiteral("ديسکت بيمه تهيه گرديدتعداد: %1 جمع سازمان:%2");
}  // namespace combined_text

}  // namespace claims

// The two files written from the combined rows, as bytes; every byte rule (numbers, dates,
// Windows-1256, CR LF) is the tag file's.
namespace combined_files {

// The combined file's control totals: the list's insurer share (the combined insurer shares
// summed, as they are), the file's (each line's insurer share times its count, rounded to a whole
// number, summed) and how many prescriptions were written.
struct CombinedTotals {
    double listInsurerShare = 0;
    qint64 fileInsurerShare = 0;
    int prescriptions = 0;
};

// The combined tag file: the centre's code as the insurer holds it, the header's lines in the
// combined order, each prescription under its section (<SG>3 or 4) with its combined shares, and
// each service line's amounts times its count. A line without a count is claimed as one unit,
// as its shares count it. A social-security insurer's number (one of `socialSecurityCodes`) is
// claimed in its parts.
QByteArray combinedTagFile(const claims::TagFileHeader& header,
                           const std::vector<claims::CombinedPrescription>& rows,
                           const QStringList& socialSecurityCodes, CombinedTotals* totals = nullptr);

// The social-security tag file of the same rows: the tag file's header (the centre's code padded
// to ten), the number as stored, <SG>2, the claim view's shares, and per-unit amounts with counts
// of one.
QByteArray socialSecurityTagFile(const claims::TagFileHeader& header,
                                 const std::vector<claims::CombinedPrescription>& rows,
                                 claim_files::TagTotals* totals = nullptr);

// A stored social-security number (national code-item-booklet-page, cut at the characters 1-10,
// 12-15, 17-18 and 20-21) as the combined file claims it: the four parts joined, or only the
// national code when the item is empty or 0000.
QString socialSecurityNumber(const QString& stored);

}  // namespace combined_files

// The combined jobs, the same for the diskette form and the command line: every check made and
// every row read before the file is touched, and the file replaced in one step.
namespace combined_export {

struct CombinedExport {
    QString path;
    combined_files::CombinedTotals totals;
};
// The combined tag file of the first chosen insurer, to `out` (the desk asks for it, proposing
// the insurer's path; refused when the insurer has none).
Result<CombinedExport> writeCombinedFile(Database& db, const claims::CombinedRequest& request,
                                         const QStringList& socialSecurityCodes, const QString& century,
                                         const QString& out, const claims::ClaimProgress& progress = {});

struct SocialSecurityExport {
    QString path;
    claim_files::TagTotals totals;
};
// The social-security tag file: to `out` when given, otherwise to the insurer's path resolved
// against `folder`.
Result<SocialSecurityExport> writeSocialSecurityFile(Database& db, const claims::CombinedRequest& request,
                                                     const QString& century, const QString& out,
                                                     const QString& folder,
                                                     const claims::ClaimProgress& progress = {});

// Where the combined file is proposed: the insurer's path resolved against `folder`; refused
// with the desk's message when the insurer has no path.
Result<QString> proposedPath(Database& db, const claims::CombinedRequest& request, const QString& folder);

}  // namespace combined_export
