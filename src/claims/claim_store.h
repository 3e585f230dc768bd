#pragma once

#include "claims/claim_records.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Database;
class Row;

namespace claims {

// Which services a claim covers: the radiology dialog's three choices, or sonography.
enum class Modality { Radiology, Mammography, Both, Sonography };
// Which date of a prescription the period applies to.
enum class DateBasis { Print, Admission, Prescription };

// The column a period applies to: of a service line (datep, sdate, daten) and of a claim view
// (deliv_date, sdate, visit_date).
QString lineDateColumn(DateBasis basis);
QString viewDateColumn(DateBasis basis);

// What a claim dialog or command asks for. It is kept as this description, never as SQL text;
// every value reaches the database bound.
struct ClaimRequest {
    Modality modality = Modality::Both;
    DateBasis basis = DateBasis::Print;
    QString from, to;                // yy/mm/dd
    QList<qint64> insurers;          // in the order chosen; empty: every insurer (where allowed)
    std::optional<qint64> doctor;    // sonography lists: the answering doctor (pezeshk_p)
    std::optional<qint64> service;   // sonography lists: one service

    bool sonography() const { return modality == Modality::Sonography; }
};

// An insurer as a claim needs it.
struct ClaimInsurer {
    qint64 code = 0;
    QString name;
    QString pathName;  // where its tag claim file goes
    QString radiologyCode, mammographyCode, sonographyCode;  // the centre's codes at the insurer
    bool active = true;
};

// Called now and then while rows are read: how many of how many (0 when not known yet). Returns
// false to stop.
using ClaimProgress = std::function<bool(qint64 done, qint64 total)>;

// Reads the claimed prescriptions and their service lines for the claim files and the lists.
class ClaimStore {
public:
    explicit ClaimStore(Database& db) : db_(db) {}

    // The period and, where asked, the insurers: refused with the message a desk shows, the
    // field to focus named.
    static Status check(const ClaimRequest& request, bool insurerRequired);

    // The insurer as the claim files need it; refused when unknown.
    Result<ClaimInsurer> insurer(qint64 code);
    // The centre's code at the insurer for this claim: sonography, mammography or radiology;
    // refused ("کدهاي بيمه مشخص نيست!") when the insurer lacks any of its three codes.
    static Result<QString> centreCode(const ClaimInsurer& insurer, Modality modality);
    // The head of a tag claim file for this claim.
    Result<TagFileHeader> tagHeader(const ClaimRequest& request, const ClaimInsurer& insurer);

    // The claim view's prescriptions (tag mode and the claim list), in the claim's order
    // (disease kind, doctor group, date, number), each with its service lines of the period and
    // the shares of all its lines.
    Result<std::vector<ClaimPrescription>> viewClaim(const ClaimRequest& request, const ClaimProgress& progress = {});
    // The grouped claim (general mode): one row per prescription and its prescription-level
    // values, ordered by list number and prescription date, with the service lines.
    Result<std::vector<ClaimPrescription>> generalClaim(const ClaimRequest& request,
                                                        const ClaimProgress& progress = {});
    // The sonography list (the sonography dialog's "show list"): outpatient prescriptions of the
    // period, the doctor and the service when chosen, ordered by prescription date.
    Result<std::vector<ClaimPrescription>> sonographyList(const ClaimRequest& request,
                                                          const ClaimProgress& progress = {});

    // The list's title: the modality's title, the period and the insurers' names.
    static QString title(const ClaimRequest& request, const QStringList& insurerNames,
                         const QString& doctorName = QString());
    // The sonography list's title: with insurers chosen its own heading, the period, the doctor
    // when chosen and then the insurers' names; without, the claim's title.
    static QString sonographyListTitle(const ClaimRequest& request, const QStringList& insurerNames,
                                       const QString& doctorName = QString());
    // The name of a claim's doctor (radiologists of g_aks, or sonologists of g_aks2) and of a
    // sonography service; refused with the desk's message when unknown or inactive.
    Result<QString> doctorName(bool sonography, qint64 code);
    Result<QString> sonographyServiceName(qint64 code);
    // The names of the insurers, in the request's order.
    Result<QStringList> insurerNames(const QList<qint64>& codes);

private:
    Status attachServices(const ClaimRequest& request, std::vector<ClaimPrescription>& prescriptions,
                          const ClaimProgress& progress);

    Database& db_;
};

// A row of a claim view (or of a query naming its columns as the views do) as a claimed
// prescription without its lines, and a service-line row (service, service_name, num, str_bimeh,
// tarefeh, pardakhtibimeh, sahmp, tedadgrafi, pezeshk, nezam_p, daten) as a service line: for the
// other claims that read the same columns.
ClaimPrescription claimPrescriptionOf(const Row& row);
ClaimService claimServiceOf(const Row& row);

namespace claim_text {
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشند");
inline const QString noData = QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد");
inline const QString badDate = QStringLiteral("تاريخ وارد شده نادرست مي باشد");
inline const QString reversedDates = QStringLiteral("تاريخ شروع بعد از تاريخ پايان مي باشد");
inline const QString unknownInsurer = QStringLiteral("اين كد موجود نمي باشد");
inline const QString inactiveInsurer = QStringLiteral("اين كد در حال حاضر غيرفعال مي باشد");
inline const QString noInsurerCodes = QStringLiteral("کدهاي بيمه مشخص نيست!");
inline const QString noPath = QStringLiteral("مسير تهيه ديسکت بيمه مشخص نيست!");
// %1: the path of the file written.
inline const QString tagFileWritten = QStringLiteral("ديسکت بيمه تهيه گرديد%1در مسير ");
}  // namespace claim_text

}  // namespace claims
