#pragma once

#include "claims/combined_claim.h"
#include "shell/ui/keyboard_dialog.h"

#include <vector>

class DisketteView;
class Session;

// The combined diskette form (Tfrmp_disket_rs): the combined rows, the service lines of the one
// selected and the two control totals. Shift+D writes the combined tag file where the clerk
// chooses (the insurer's path proposed), "ساخت ديسكت تامين اجتماعي" the social-security tag file
// at the insurer's path, Shift+L previews the combined list.
class Tfrmp_disket_rs : public KeyboardDialog {
    Q_OBJECT
public:
    Tfrmp_disket_rs(Session& session, claims::CombinedRequest request,
                    std::vector<claims::CombinedPrescription> rows, QString title, QWidget* parent = nullptr);

    void writeCombinedFile();
    void writeSocialSecurityFile();
    void showList();

private:
    void build();
    // The file the combined claim goes to, asked with the insurer's path proposed; empty when the
    // clerk cancels or the insurer has no path (told).
    QString chosenPath();

    Session& session_;
    claims::CombinedRequest request_;
    std::vector<claims::CombinedPrescription> rows_;
    QString title_;
    DisketteView* view_ = nullptr;
    bool running_ = false;
};
