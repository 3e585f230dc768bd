#pragma once

#include "reports/day_book.h"
#include "reports/ui/report_dialog.h"

class QComboBox;

// The range of the day-book of one modality: the period and the date it is read on, the
// services (radiology: of the service groups ticked), the executor or doctor, the answering
// doctor (radiology), the referring doctor, and the order of the lines.
class DayBookDialog : public ReportDialog {
    Q_OBJECT
protected:
    DayBookDialog(Session& session, day_book::Modality modality, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    // Fills the service list again from the groups ticked and the name typed.
    void refillServices();

    day_book::Modality modality_;
    QCheckBox* radiology_ = nullptr;    // CheckBox3
    QCheckBox* mammography_ = nullptr;  // CheckBox2
    QCheckBox* sonography_ = nullptr;   // CheckBox4
    QLineEdit* nameFilter_ = nullptr;   // Edit1
    ChoiceList* services_ = nullptr;
    CodeField executor_;   // c_g_aks: the executor (radiology) or the doctor (sonography)
    CodeField responder_;  // c_g_aks2: the answering doctor, radiology only
    CodeField referrer_;   // c_pezeshk_m
    QComboBox* sort_ = nullptr;
};

// The day-book of radiology and mammography lines.
class Tm_g_geraphy : public DayBookDialog {
    Q_OBJECT
public:
    Tm_g_geraphy(Session& session, QWidget* parent = nullptr);
};

// The day-book of sonography lines.
class Tm_g_sono : public DayBookDialog {
    Q_OBJECT
public:
    Tm_g_sono(Session& session, QWidget* parent = nullptr);
};
