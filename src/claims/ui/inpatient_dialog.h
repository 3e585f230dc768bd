#pragma once

#include "claims/claim_store.h"
#include "shell/ui/keyboard_dialog.h"

class MaskEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class Session;

// The inpatient imaging list's dialog (Tp_bimeh_bastari): the clerk chooses insurers (Enter adds
// the typed code, Delete removes the selected one), the period and the date it applies to, and
// "نمايش ليست" previews the list of the inpatients' graphies. It checks the user's right itself.
class Tp_bimeh_bastari : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tp_bimeh_bastari(Session& session, QWidget* parent = nullptr);

    claims::ClaimRequest request() const;

    // The command.
    void showList();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void insurerTyped();
    void addInsurer();
    void insurerLeft();
    void removeInsurer();
    bool dateLeft(MaskEdit* box);
    QStringList insurerNames() const;

    Session& session_;
    QLineEdit* cBimeh_ = nullptr;
    QLineEdit* nBimeh_ = nullptr;
    QListWidget* insurers_ = nullptr;      // film_m: the names
    QListWidget* insurerCodes_ = nullptr;  // c_film_m: the codes, hidden
    MaskEdit* from_ = nullptr;
    MaskEdit* to_ = nullptr;
    QRadioButton* byPrint_ = nullptr;
    QRadioButton* byPrescription_ = nullptr;
    QRadioButton* byAdmission_ = nullptr;
};
