#pragma once

#include "shell/ui/keyboard_dialog.h"

class ChosenCodes;
class QLabel;
class QPushButton;
class Session;

// The social-security settings: the insurers picked here become the social-security insurers,
// and the stored insurance numbers of files and lines are prepared for them (see
// tariffs::SocialSecuritySetup). The form closes when it is done.
class TfrmTarmimTamin : public KeyboardDialog {
    Q_OBJECT
public:
    explicit TfrmTarmimTamin(Session& session, QWidget* parent = nullptr);

    void search();
    void removeSelected();
    void tarmim();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    ChosenCodes* chosen_;
    QPushButton* search_;
    QPushButton* delete_;
    QPushButton* tarmim_;
    QPushButton* cancel_;
    QLabel* wait_;
};
