#pragma once

#include "reports/ui/report_dialog.h"

class QRadioButton;

// The range of the cash box: the period, optionally from a time on its first day to a time on
// its last, the cashier, and the full list or its totals only.
class Tp_karkerd_sandogh : public ReportDialog {
    Q_OBJECT
public:
    Tp_karkerd_sandogh(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    MaskEdit* fromTime_;
    MaskEdit* toTime_;
    CodeField cashier_;
    QRadioButton* full_;
    QRadioButton* totals_;
};
