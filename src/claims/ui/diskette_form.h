#pragma once

#include "claims/claim_list_report.h"
#include "claims/claim_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <vector>

class DisketteView;
class Session;

// The claim list of a claim, previewed (and from there printed or saved as PDF).
void previewClaimList(QWidget* parent, const claim_list::ListTitle& title,
                      const std::vector<claims::ClaimPrescription>& prescriptions);

// The diskette form (Tp_disket): the claim's prescriptions, the service lines of the one
// selected and the two control totals; Shift+D writes the insurer's tag claim file, "ساخت ديسکت"
// the three general files (general mode), Shift+L previews the claim list. The output folder is
// asked on the form and remembered for the desk.
class Tp_disket : public KeyboardDialog {
    Q_OBJECT
public:
    enum class Mode { Tag, General };
    Tp_disket(Session& session, claims::ClaimRequest request, std::vector<claims::ClaimPrescription> prescriptions,
              Mode mode, QString title, QWidget* parent = nullptr);

    void writeTagFile();
    void writeGeneralFiles();
    void showList();

    // The desk's claim folder: where files named for another machine's drive go. Until one is
    // saved (or when the saved one is gone) the user's documents folder, made when missing.
    static QString deskFolder();
    static void setDeskFolder(const QString& folder);

private:
    void build();
    QString folder() const;

    Session& session_;
    claims::ClaimRequest request_;
    std::vector<claims::ClaimPrescription> prescriptions_;
    Mode mode_;
    QString title_;
    DisketteView* view_ = nullptr;
    bool running_ = false;
};
