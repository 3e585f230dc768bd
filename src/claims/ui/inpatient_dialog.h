#pragma once

#include "claims/claim_store.h"
#include "claims/ui/claim_dialog_base.h"

class MaskEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class Session;

// The inpatient imaging list's dialog (Tp_bimeh_bastari): the clerk chooses insurers (Enter adds
// the typed code, Delete removes the selected one), the period and the date it applies to, and
// "نمايش ليست" previews the list of the inpatients' graphies. It checks the user's right itself.
class Tp_bimeh_bastari : public ClaimDialogBase {
    Q_OBJECT
public:
    explicit Tp_bimeh_bastari(Session& session, QWidget* parent = nullptr);

    claims::ClaimRequest request() const;

    // The command.
    void showList();

private:
    void build();

    QRadioButton* byPrint_ = nullptr;
    QRadioButton* byPrescription_ = nullptr;
    QRadioButton* byAdmission_ = nullptr;
};
