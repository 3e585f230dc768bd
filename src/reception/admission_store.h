#pragma once

#include "reception/admission.h"
#include "reception/admission_checks.h"
#include "reception/pricing.h"
#include "reception/service_group.h"
#include "reception/service_line.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class Database;
class Session;
struct CheckedAdmission;
struct PricedLine;
struct StoredLine;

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

// Writes and reads admissions: patient files, prescriptions, service lines and their films.
// Every command checks the form in a fixed order and reports the first refusal with the control
// to focus. A save checks and prices everything before it writes, then writes the patient, the
// line and its films in one transaction; a line refused by those checks still keeps the patient
// saved, and a failure while writing leaves nothing half-written.
class AdmissionStore {
public:
    explicit AdmissionStore(Session& session) : session_(session) {}

    // The most units one line may count: no prescription asks for more, and a line's totals stay
    // far inside the amount columns.
    static constexpr qint64 kMaxCount = AdmissionChecks::kMaxCount;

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
    // The lines of a file as the grid lists them (sonography lines for the sonography group),
    // ordered by prescription, each with its service's name.
    Result<std::vector<ServiceLine>> fileLines(reception::ServiceGroup group, qint64 fileNumber);
    // The file holding a prescription number in the group's table, if any (leaving radif).
    Result<std::optional<qint64>> fileOfPrescription(reception::ServiceGroup group, qint64 prescription);
    // The films stored for a prescription and service: (code, name; "  " for a film without one).
    Result<QList<std::pair<qint64, QString>>> lineFilms(qint64 prescription, qint64 service);

    // Totals of a prescription (both rows the same), its paid amount, debt and credit; all zero
    // unless both numbers are numbers.
    Result<TotalsPanel> RefreshTotals(reception::ServiceGroup group, const QString& fileNumber, const QString& prescription);
    // Row 1 for one line of fileLines with the prescription's paid amount, debt and credit.
    Result<TotalsPanel> lineTotals(reception::ServiceGroup group, const ServiceLine& line);

private:
    // F1's patient as checked before the save writes: an existing file's patient number, or the
    // date and time a new file is opened with.
    struct PatientToSave {
        std::optional<qint64> pid;
        QString openedOn, openedAt;
    };

    // The steps the commands are made of, in the order they run.
    Result<PatientToSave> patientToSave(const CheckedAdmission& checked, const QString& today);
    Status writePatient(Database& tx, const AdmissionForm& form, CheckedAdmission& checked, const PatientToSave& patient,
                        AdmissionOutcome& out);
    bool editPatient(const AdmissionForm& form, const CheckedAdmission& checked, AdmissionOutcome& out);
    Result<PricedLine> priceLine(const AdmissionForm& form, const CheckedAdmission& checked, const QString& today,
                                 AdmissionOutcome& out);
    Result<qint64> writeNewLine(Database& tx, const AdmissionForm& form, const CheckedAdmission& checked,
                                const PricedLine& line, const QString& today, const QString& clock);
    Result<StoredLine> selectedLine(const AdmissionForm& form, const CheckedAdmission& checked);
    Status rewriteSelectedLine(const AdmissionForm& form, const CheckedAdmission& checked, const PricedLine& line,
                               const StoredLine& stored, const QString& clock);
    Result<TotalsPanel> totalsOf(reception::ServiceGroup group, qint64 file, qint64 prescription);

    Session& session_;
};
