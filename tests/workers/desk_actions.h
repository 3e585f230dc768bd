#pragma once

#include "pressure/pressure_checks.h"
#include "reception/admission.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Database;
class Session;

// What a desk worker does, each through the logic the reception, payment and answer screens
// call: the worker is a desk without its screens.
namespace desk {

// A desk logged in with every right on the database (user 1), its settings read as at log-in.
Result<std::unique_ptr<Session>> logIn(Database& db);

// The demo centre's services, films, insurers and staff the admissions are drawn from.
struct Catalogue {
    std::map<reception::ServiceGroup, std::vector<qint64>> services;
    QHash<qint64, QList<qint64>> films;  // the default films of a service
    std::vector<qint64> technicians, radiologists, sonographers;
    QString doctor, doctorName, council, specialty;  // the referring doctor (the first one)
    int doctorGroup = 1;
};
Result<Catalogue> readCatalogue(Database& db);

// One desk's commands, each giving the prescription it touched; a refusal of the form (not a
// fault) is a failed Status without the system flag.
class Desk {
public:
    Desk(Session& session, Catalogue catalogue, quint32 seed);

    // A new patient with one line of the group, under a new prescription number.
    Result<pressure::PrescriptionKey> admitNewPatient(reception::ServiceGroup group);
    // A returning patient (the file given) with one line under a new prescription number.
    Result<pressure::PrescriptionKey> admitReturning(qint64 file, reception::ServiceGroup group);
    // Another line on a prescription of the radiology table, under the group given (a
    // mammography line marks the whole prescription, another clears the mark); refused when
    // every service of the group is on it already.
    Result<pressure::PrescriptionKey> addLine(const pressure::PrescriptionKey& key, reception::ServiceGroup group);
    // The line of the row edited: another service of its group and another count.
    Result<pressure::PrescriptionKey> editLine(const pressure::PrescriptionKey& key, qint64 row);
    Result<pressure::PrescriptionKey> deleteLine(const pressure::PrescriptionKey& key, qint64 row);
    // Pays what the prescription's totals panel says is owed (or a small amount when nothing is).
    Result<qint64> pay(const pressure::PrescriptionKey& key);
    // Writes an answer to every line of the prescription; gives its body.
    Result<QString> answer(const pressure::PrescriptionKey& key);
    // Prints the prescription's receipt; gives how many were printed for it, this one included.
    Result<int> printReceipt(const pressure::PrescriptionKey& key);
    // The tag claim file of insurer 2 for today, to the file given; gives its prescriptions.
    Result<qint64> writeClaim(const QString& path);

    // The group a line of the radiology table is edited and added under so that its prescription
    // keeps one mark: mammography when the prescription is marked.
    Result<reception::ServiceGroup> groupOfPrescription(const pressure::PrescriptionKey& key);

    QRandomGenerator& random() { return rng_; }

private:
    AdmissionForm patientForm(reception::ServiceGroup group);
    Status fillFromFile(AdmissionForm& form, qint64 file);
    Result<QList<qint64>> servicesOn(const pressure::PrescriptionKey& key);
    Result<pressure::PrescriptionKey> saved(const AdmissionOutcome& out, reception::ServiceGroup group);
    std::optional<qint64> freeService(reception::ServiceGroup group, const QList<qint64>& taken);
    void fillLine(AdmissionForm& form, qint64 service);

    Session& session_;
    Catalogue cat_;
    QRandomGenerator rng_;
    QString today_;
};

// The outcome's first refusal as a status.
Status refusal(const AdmissionOutcome& out);

}  // namespace desk
