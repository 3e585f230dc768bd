#pragma once

#include "reception/admission.h"
#include "reception/pricing.h"
#include "shell/database.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Session;

// The totals panel of the reception screen. Row "line" describes the line selected in the grid
// (or the whole prescription right after a save), row "prescription" the whole prescription.
struct TotalsRow {
    qint64 tariff = 0;        // mablagh_kol: sum of tarefeh x count
    qint64 insurer = 0;       // sahm_bimeh: sum of pardakhtibimeh x count
    qint64 patientShare = 0;  // darsad_bimar: sum of sahmp x count
    qint64 subsidy = 0;       // edtSalamat: sum of sahmsalamat x count
    qint64 discount = 0;      // sahm_bimar: sum of takhfifmab
    qint64 patientPays = 0;   // pardakhty: sum of pardakhtibimar x count
};
struct TotalsPanel {
    TotalsRow line;
    TotalsRow prescription;
    qint64 debt = 0;    // bedehi
    qint64 credit = 0;  // talabi
    qint64 paid = 0;    // par_vaghee: cash + vouchers + cheques - refunds of the prescription
};

// A patient file as the reception screen shows it.
struct PatientFileView {
    qint64 fileNumber = 0;
    QString insurerCode;           // empty when null
    InsuranceNumber::Parts insNo;  // as the frame shows it
    std::optional<int> patientKind;
    QString name;
    QString family;
};

// One line of the open file as its fields show it (empty texts for nulls).
struct ServiceLineView {
    qint64 row = 0;
    QString prescription;   // radif
    QString serviceCode;    // c_geraphy
    QString count;          // edtTedadGraf ("1" when null)
    QString group;          // "3" for a mammography line of the radiology table, else empty
    QString insurerCode;
    QVariant insNoTamin;
    QString validityDate;   // blank mask when null
    QString lineGroup;      // ETcode: the line's tservice
    QString executor, reporter, discountGiver, discountAmount, discountPercent;  // empty for 0
    QString ward, handNo;
    QString age;
    int sexIndex = 0;
    int doctorGroupIndex = -1;
    QString bookletPage;    // "0" when null
    int diseaseKind = 0;
    int prescriptionKind = 0;
    bool previousMammo = false;
    QString months;
    bool cancerHistory = false;
    QString address, tel;
    QString prescriptionDate, answerDate, printDate;  // blank mask when null
    QString exposures, mobile;
    QString doctorName, doctorCode, councilNumber;
    QString sdate, stime;
};

// Writes and reads admissions: patient files, prescriptions, service lines and their films.
// Every command checks the form in a fixed order and reports the first refusal with the control
// to focus. The patient rows are written in one transaction and the line with its films in
// another, so a refused line keeps the patient saved and a failure leaves nothing half-written.
class AdmissionStore {
public:
    explicit AdmissionStore(Session& session) : session_(session) {}

    // The most units one line may count: no prescription asks for more, and a line's totals stay
    // far inside the amount columns.
    static constexpr qint64 kMaxCount = 999;

    // Prices one line of a group as save would, after the checks save makes of the line's group,
    // service, count, insurer and discount (refused with save's message and field); writes
    // nothing. An empty group stands for the service's own group.
    Result<Pricing::Quote> quote(const QString& group, const Pricing::QuoteRequest& request);

    // F1: creates the file when needed, updates the patient, prices and appends one line.
    AdmissionOutcome save(const AdmissionForm& form);
    // F2: rewrites the patient and the selected line.
    AdmissionOutcome edit(const AdmissionForm& form);
    // Ctrl+F3: removes the selected line and its films.
    AdmissionOutcome remove(const AdmissionForm& form);

    // Reads a file; refuses an unknown or discharged one (focus c_tservice).
    Result<PatientFileView> LoadAdmission(const QString& fileNumber);
    // The lines of a file as the grid lists them (group "2": sonography), ordered by prescription,
    // each with the service name (geraphy_name) and tarefeh x count (grafi).
    Result<Rows> fileLines(const QString& group, qint64 fileNumber);
    // The file holding a prescription number in the group's table, if any (leaving radif).
    Result<std::optional<qint64>> fileOfPrescription(const QString& group, qint64 prescription);
    // One row of fileLines as the form's fields show it.
    static ServiceLineView ShowServiceLine(const Rows& lines, int index);
    // The films stored for a prescription and service: (code, name; "  " for a film without one).
    Result<QList<std::pair<qint64, QString>>> lineFilms(qint64 prescription, qint64 service);

    // Totals of a prescription (both rows the same), its paid amount, debt and credit.
    Result<TotalsPanel> RefreshTotals(const QString& group, const QString& fileNumber,
                                      const QString& prescription);
    // Row 1 for one line of fileLines with the prescription's paid amount, debt and credit.
    Result<TotalsPanel> lineTotals(const QString& group, const Rows& lines, int index);

private:
    Session& session_;
};
