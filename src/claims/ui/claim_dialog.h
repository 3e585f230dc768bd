#pragma once

#include "claims/claim_store.h"
#include "shell/ui/keyboard_dialog.h"

class MaskEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class Session;

// The claim dialogs: Tp_bimeh (radiology and mammography) and Tp_bimeh_s (sonography). The clerk
// chooses insurers (Enter adds the typed code to the list, Delete removes the selected one), a
// period and the date it applies to, and for radiology the modality; the diskette command opens
// the diskette form on the claim view's prescriptions (tag mode), the insurance-diskette command
// on the grouped claim (general mode), and the sonography dialog's list command previews the
// claim list. Every command checks the report right itself.
class ClaimDialog : public KeyboardDialog {
    Q_OBJECT
public:
    enum class Kind { Radiology, Sonography };
    ClaimDialog(Session& session, Kind kind, QWidget* parent = nullptr);

    // The claim the dialog describes.
    claims::ClaimRequest request() const;

    // The commands.
    void openTagDiskette();
    void openGeneralDiskette();
    void showList();
    // Queues the first chosen insurer's prescriptions for the electronic-prescription sender (by the
    // prescription numbers and print dates given) and starts the sender; the other command only
    // starts it.
    void queueForWebSite();
    void openWebSender();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void insurerTyped();
    void addInsurer();
    void insurerLeft();
    void removeInsurer();
    void doctorLeft();
    void serviceLeft();
    bool dateLeft(MaskEdit* box);
    bool ready(bool insurerRequired, bool plainMessage);
    bool mayReport();
    QStringList insurerNames() const;
    QString disketteTitle(const claims::ClaimRequest& request);

    Session& session_;
    Kind kind_;
    QLineEdit* cBimeh_ = nullptr;
    QLineEdit* nBimeh_ = nullptr;
    QListWidget* insurers_ = nullptr;      // film_m: the names
    QListWidget* insurerCodes_ = nullptr;  // c_film_m: the codes, hidden
    QLineEdit* cDoctor_ = nullptr;
    QLineEdit* nDoctor_ = nullptr;
    QLineEdit* cService_ = nullptr;
    QLineEdit* nService_ = nullptr;
    QLineEdit* radif1_ = nullptr;  // from / to prescription number, for the web-service queue only
    QLineEdit* radif2_ = nullptr;
    MaskEdit* from_ = nullptr;
    MaskEdit* to_ = nullptr;
    QRadioButton* byPrint_ = nullptr;
    QRadioButton* byAdmission_ = nullptr;
    QRadioButton* byPrescription_ = nullptr;
    QRadioButton* radiology_ = nullptr;
    QRadioButton* mammography_ = nullptr;
    QRadioButton* both_ = nullptr;
};
