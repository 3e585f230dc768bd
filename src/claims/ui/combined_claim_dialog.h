#pragma once

#include "claims/combined_claim.h"
#include "claims/ui/claim_dialog_base.h"

class QRadioButton;
class Session;

// The combined claim dialog (Tfrmp_bimeh_rs): the outpatient radiology, mammography and
// sonography prescriptions of the chosen insurers and period together. Besides the insurers, the
// doctor (looked up, read by no claim) and the period, the clerk chooses the date the period
// applies to, the date (or the number) the rows are ordered by, and whether the special patients
// come last; the one command opens the combined diskette form. It checks the report right itself.
class Tfrmp_bimeh_rs : public ClaimDialogBase {
    Q_OBJECT
public:
    explicit Tfrmp_bimeh_rs(Session& session, QWidget* parent = nullptr);

    // The claim the dialog describes.
    claims::CombinedRequest request() const;

    // The command: the combined rows, and the diskette form on them.
    void openDiskette();

private:
    void build();

    QRadioButton* limitPrint_ = nullptr;
    QRadioButton* limitPrescription_ = nullptr;
    QRadioButton* limitAdmission_ = nullptr;
    QRadioButton* sortPrint_ = nullptr;
    QRadioButton* sortPrescription_ = nullptr;
    QRadioButton* sortAdmission_ = nullptr;
    QRadioButton* sortNumber_ = nullptr;
    QRadioButton* specialLast_ = nullptr;
    QRadioButton* specialMixed_ = nullptr;
};
