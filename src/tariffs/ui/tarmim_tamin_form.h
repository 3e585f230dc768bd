#pragma once

#include "tariffs/ui/code_choice_dialog.h"

class QLabel;

// The social-security settings: the insurers picked here become the social-security insurers,
// and the stored insurance numbers of files and lines are prepared for them (see
// tariffs::SocialSecuritySetup). The form closes when it is done.
class TfrmTarmimTamin : public CodeChoiceDialog {
    Q_OBJECT
public:
    explicit TfrmTarmimTamin(Session& session, QWidget* parent = nullptr);

    void tarmim() override;

protected:
    void clearFields() override;

private:
    QLabel* wait_;
};
