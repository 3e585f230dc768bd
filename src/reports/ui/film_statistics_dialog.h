#pragma once

#include "reports/ui/report_dialog.h"

class QRadioButton;

// The range of the film statistics: the period and the patients (outpatients by default,
// inpatients, or both).
class Tp_amar_g : public ReportDialog {
    Q_OBJECT
public:
    Tp_amar_g(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    QRadioButton* outpatients_;
    QRadioButton* inpatients_;
    QRadioButton* both_;
};
