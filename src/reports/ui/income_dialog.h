#pragma once

#include "reports/ui/report_dialog.h"

class QGroupBox;
class QRadioButton;

// The range of the money lists: one dialog, worded by the list it asks for. The period and the
// date it is read on; the performing doctor (income) or the discount giver (discounts), none for
// the debtors; and, for the discounts and the debtors, radiology or sonography (each income list
// is of one modality already).
class Tp_daramad : public ReportDialog {
    Q_OBJECT
public:
    enum class List { RadiologyIncome, SonographyIncome, Discounts, Debtors };

    Tp_daramad(Session& session, List list, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void run() override;

private:
    List list_;
    CodeField person_;
    QGroupBox* modality_;
    QRadioButton* radiology_;
    QRadioButton* sonography_;
};

// The dialog of one list, as a menu command opens it.
template <Tp_daramad::List L>
class Tp_daramadOf : public Tp_daramad {
public:
    explicit Tp_daramadOf(Session& session, QWidget* parent = nullptr) : Tp_daramad(session, L, parent) {}
};
