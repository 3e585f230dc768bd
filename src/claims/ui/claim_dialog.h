#pragma once

#include "claims/claim_store.h"
#include "claims/ui/claim_dialog_base.h"

class QLineEdit;
class QRadioButton;
class Session;

// The claim dialogs: Tp_bimeh (radiology and mammography) and Tp_bimeh_s (sonography). The clerk
// chooses insurers (Enter adds the typed code to the list, Delete removes the selected one), a
// period and the date it applies to, and for radiology the modality; the diskette command opens
// the diskette form on the claim view's prescriptions (tag mode), the insurance-diskette command
// on the grouped claim (general mode), and the list command previews the claim list (the claim
// view's for radiology, the sonography list's own for sonography). Every command checks the report right itself.
class ClaimDialog : public ClaimDialogBase {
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
    void clearOnShow() override;

private:
    void build();
    void serviceLeft();
    bool ready(bool insurerRequired, bool plainMessage);
    QString disketteTitle(const claims::ClaimRequest& request);

    Kind kind_;
    QLineEdit* cService_ = nullptr;
    QLineEdit* nService_ = nullptr;
    QLineEdit* radif1_ = nullptr;  // from / to prescription number, for the web-service queue only
    QLineEdit* radif2_ = nullptr;
    QRadioButton* byPrint_ = nullptr;
    QRadioButton* byAdmission_ = nullptr;
    QRadioButton* byPrescription_ = nullptr;
    QRadioButton* radiology_ = nullptr;
    QRadioButton* mammography_ = nullptr;
    QRadioButton* both_ = nullptr;
};
