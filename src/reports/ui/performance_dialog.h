#pragma once

#include "reports/ui/report_dialog.h"

class QCheckBox;
class QLineEdit;

// The range of the personnel performance of one desk (radiology with mammography, or
// sonography): the period and the date it is read on, the performing doctor, the services (the
// list narrowed by kind and by name) and the insurers. No service or insurer checked: all.
class Tp_karkerd : public ReportDialog {
    Q_OBJECT
public:
    enum class Desk { Radiology, Sonography };
    Tp_karkerd(Session& session, Desk desk, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    // Fills the service list again from the kinds checked and the name typed.
    void refillServices();

    Desk desk_;
    CodeField doctor_;
    QCheckBox* radiology_;
    QCheckBox* mammography_;
    QLineEdit* nameFilter_;
    ChoiceList* services_;
    ChoiceList* insurers_;
    bool filling_ = false;
};

// The two menu commands' forms.
class RadiologyPerformanceDialog : public Tp_karkerd {
public:
    RadiologyPerformanceDialog(Session& session, QWidget* parent = nullptr)
        : Tp_karkerd(session, Desk::Radiology, parent)
    {
    }
};
class SonographyPerformanceDialog : public Tp_karkerd {
public:
    SonographyPerformanceDialog(Session& session, QWidget* parent = nullptr)
        : Tp_karkerd(session, Desk::Sonography, parent)
    {
    }
};
