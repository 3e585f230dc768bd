#pragma once

#include "reception/admission.h"
#include "reception/admission_checks.h"
#include "reception/admission_line.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// A patient file as stored: its kind and whether it was discharged.
struct StoredFile {
    qint64 pid = 0;
    std::optional<int> patientKind;
    bool discharged = false;
};

// The line of a file the grid has selected, as stored.
struct StoredLine {
    qint64 row = 0;
    qint64 service = 0;
    std::optional<qint64> doctor;  // code_pezeshk: the referring doctor whose letterhead it used
};

// What a written line carries besides its place: the form's prescription header and line, the
// values checked from it, the price, and who writes it.
struct LineContent {
    const AdmissionForm& form;
    const CheckedAdmission& checked;
    const PricedLine& priced;
    qint64 user = 0;  // opid
};

// The statements that write admissions: patient files, service lines, their films and the
// doctors' letterheads.
//
// Every transaction that writes admissions takes the admissions lock first (lockAdmissions),
// before it reads a number to draw or changes any row, so two desks saving at once always take
// their locks in the same order and never wait on each other in a circle, however many saves one
// transaction holds.
namespace AdmissionWriter {

Status lockAdmissions(Database& tx);

// The file, or nothing when there is none with the number.
Result<std::optional<StoredFile>> readFile(Database& db, qint64 file);
// The file a command may change: an unknown or discharged one is refused (focus sh_parvandeh).
Result<StoredFile> usableFile(Database& db, qint64 file);

// Opens a new file (register and bimar) under the next file number, stamped with the date and
// time, and gives the number. The caller holds the admissions lock, which keeps the number from
// being drawn twice.
Result<qint64> openFile(Database& tx, const AdmissionForm& form, const CheckedAdmission& checked,
                        const QString& date, const QString& time);
// Rewrites the insurer, the insurance number and the names of an existing patient, in its own
// transaction, or in the caller's, who then holds the admissions lock already.
Status updatePatient(Database& db, qint64 file, qint64 pid, const AdmissionForm& form,
                     const CheckedAdmission& checked);

// One letterhead of the referring doctor is used up (never below 0, never for a doctor without
// a count).
Status takeLetterhead(Database& tx, qint64 doctor);
// An edited line's letterhead moves from the doctor it used to the one now given.
Status moveLetterhead(Database& tx, std::optional<qint64> doctor, std::optional<qint64> before);

// The next prescription number of the group: the serial counter, or the sonography sequence.
Result<qint64> drawPrescription(Database& tx, reception::ServiceGroup group);
// A mammography line marks the whole prescription of its file as mammography; another
// radiology line clears the mark.
Status markMammography(Database& tx, qint64 file, qint64 prescription, bool mammography);

// Appends the line to the group's table, dated with today and the admission clock.
Status insertLine(Database& tx, reception::ServiceGroup group, qint64 file, qint64 prescription, const LineContent& line,
                  const QString& today, const QString& clock, int rvuVersion);
// Rewrites the selected line with the form's service, price and prescription header.
Status rewriteLine(Database& tx, reception::ServiceGroup group, qint64 row, const LineContent& line);

// The films a radiology line used, dated with the line's admission date and clock.
Status writeFilms(Database& tx, qint64 prescription, const LineContent& line, const QString& clock);
// Removes the films of a prescription's services.
Status removeFilms(Database& tx, qint64 prescription, const QList<qint64>& services);

// The selected line of the file and prescription within the group's reach, if it is there.
Result<std::optional<StoredLine>> findLine(Database& db, reception::ServiceGroup group, qint64 file, qint64 prescription,
                                           qint64 row);
Status deleteLine(Database& tx, reception::ServiceGroup group, qint64 row);

}  // namespace AdmissionWriter
