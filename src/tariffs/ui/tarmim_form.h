#pragma once

#include "tariffs/ui/code_choice_dialog.h"

class QLineEdit;

// The percentage change of the tariffs of chosen service groups: the groups are picked from the
// active ones (each listed once), the percentage typed, and "ترميــــــــــم " asks once for the
// year and raises every chosen group not yet changed in that year, naming those that were.
class TfrmTarmim : public CodeChoiceDialog {
    Q_OBJECT
public:
    explicit TfrmTarmim(Session& session, QWidget* parent = nullptr);

    void tarmim() override;

protected:
    void clearFields() override;

private:
    QLineEdit* darsad_;
};
