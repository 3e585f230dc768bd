#pragma once

#include "reports/ui/report_dialog.h"

class MaskEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Session;

// The statement of one inpatient's file: the file number, optionally a period (both dates, or
// none), the radiology or the sonography lines; "چاپ" previews it (or prints it straight away
// when "پيش نمايش چاپ" is not ticked).
class Tr_sorathesab : public ReportDialog {
    Q_OBJECT
public:
    Tr_sorathesab(Session& session, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    // A date left typed: rewritten in its whole form, or refused with the focus back on it.
    void dateLeft(MaskEdit* box);

    QLineEdit* file_;
    QRadioButton* radiology_;
    QRadioButton* sonography_;
    QCheckBox* preview_;
    QPushButton* printButton_ = nullptr;
};
