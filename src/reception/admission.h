#pragma once

#include "reception/insurance_number.h"
#include "reception/service_group.h"

#include <QList>
#include <QString>
#include <optional>

// What the reception screen holds for one admission: the patient's file and prescription header
// and one service line. Every value but the group is the text of its field as typed, so the logic
// that saves it also checks it; drop-down choices are item indexes.
struct AdmissionForm {
    std::optional<reception::ServiceGroup> group;  // c_tservice; nothing when the box is empty
    QString fileNumber;    // sh_parvandeh; empty for a new patient
    int patientKind = 1;   // Bimar_kind: 0 inpatient, 1 outpatient, 2 emergency
    QString prescription;  // radif; empty to draw a new prescription number
    QString insurerCode;   // c_bimeh; "0" for a patient without insurance
    InsuranceNumber::Parts insNo;  // sh_bimeh
    QString bookletPage;   // sh_daftar
    QString validityDate;  // etebar_date, mask text ("  /  /  " when blank)
    QString name;          // first name
    QString family;
    int diseaseKind = 0;         // noe_bimary
    QString prescriptionDate;    // tarikh_noskheh (daten)
    QString printDate;           // tarikh_print (datep)
    QString answerDate;          // tarikh_pasokh (stored in tozih)
    QString age;                 // sen
    int sexIndex = 1;            // sex: 0 man, 1 woman
    int prescriptionKind = -1;   // noe_noskhe; -1 when none is chosen
    QString doctorCode;          // c_pezeshk
    QString doctorName;          // n_pezeshk
    QString councilNumber;       // nezam_p
    QString specialty;           // code_takhasos
    int doctorGroupIndex = -1;   // group; -1 when none
    QString executor;            // c_g_aks
    QString reporter;            // c_p_p
    QString exposures;           // t_expose
    QString mobile;              // tozihat
    QString handNo;              // hand_No
    QString ward;                // c_place
    bool previousMammo = false;  // mamo_gh
    QString months;              // mah
    bool cancerHistory = false;  // saratan
    QString address;
    QString tel;
    QString admissionDate;       // tarikh_paziresh: the date coverage is looked up on

    // The service line.
    QString serviceCode;     // c_geraphy
    QString count;           // edtTedadGraf; empty counts as 1
    QString discountGiver;   // c_takhfif_d
    QString discountAmount;  // m_takhfif
    QString discountPercent; // d_takhfif
    QList<qint64> films;     // c_film_m: film codes used by the line

    // The line selected in the grid (its identity), for edit and delete.
    std::optional<qint64> selectedRow;
};

// What a save, an edit or a delete reports. Several refusals can be reported by one command (the
// screen shows them in order); a patient created before the line was refused stays created, and
// its file number is given back.
struct AdmissionOutcome {
    QList<Status> errors;        // in the order they are shown; the last one's field takes focus
    QString confirmation;        // shown in the confirmation strip when not empty
    QString plainMessage;        // shown in a plain message box (a refused change of patient kind)
    QString fileNumber;          // the file number after the command (a new patient's number)
    std::optional<qint64> prescription;  // the prescription number the line was saved under
    bool lineWritten = false;
    QString admissionClock;      // HH:MM taken at the save, for saat_paziresh
    // Whether the line was priced; its discount then says what the discount boxes hold: both
    // parts when one of them was given, nothing when none was.
    bool priced = false;
    struct Discount {
        qint64 amount = 0;   // m_takhfif
        qint64 percent = 0;  // d_takhfif
    };
    std::optional<Discount> discount;
    QString focus;               // control to focus after success (c_geraphy), or of the last error

    bool ok() const { return errors.isEmpty() && plainMessage.isEmpty(); }
};
