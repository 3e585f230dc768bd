/*
 * One dialog serves four money lists. From the List value given at construction, wordingOf picks
 * the caption and menu right, and peopleOf picks the kind of person the code field looks up. The
 * debtors list hides the person field, and only discounts and debtors show the
 * radiology-or-sonography choice. run checks the period and takes the modality from the list or
 * from that choice. It adds the typed person code, calls the list's own income_lists function and
 * previews the result.
 */
#include "reports/ui/income_dialog.h"

#include "reports/income_lists.h"
#include "shell/session.h"
#include "shell/ui/mask_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

using namespace reports;

namespace {

struct Wording {
    const char* menuItem;
    const char* caption;
};

Wording wordingOf(Tp_daramad::List list)
{
    switch (list) {
    case Tp_daramad::List::SonographyIncome:
        return {"p10", "تعيين محدوده ليست درامد سونوگرافي"};
    case Tp_daramad::List::Discounts:
        return {"p16", "تعيين محدوده ليست تخفيفات"};
    case Tp_daramad::List::Debtors:
        return {"p15", "تعيين محدوده ليست بدهكاران"};
    case Tp_daramad::List::RadiologyIncome:
        // RadiologyIncome falls through to the return after the switch, and so does any value that
        // matches no case.
        break;
    }
    return {"p9", "تعيين محدوده ليست درامد راديولوژي و ماموگرافي"};
}

People peopleOf(Tp_daramad::List list)
{
    switch (list) {
    case Tp_daramad::List::SonographyIncome:
        return People::SonographyStaff;
    case Tp_daramad::List::Discounts:
        return People::DiscountGivers;
    case Tp_daramad::List::RadiologyIncome:
    case Tp_daramad::List::Debtors:
        // Radiology income and debtors both look up radiology doctors; for debtors the field is
        // hidden anyway.
        break;
    }
    return People::RadiologyDoctors;
}

}  // namespace

Tp_daramad::Tp_daramad(Session& session, List list, QWidget* parent)
    : ReportDialog(session, "Tp_daramad", QString::fromUtf8(wordingOf(list).caption), wordingOf(list).menuItem,
                   parent),
      list_(list)
{
    auto* grid = new QGridLayout;
    int row = addPeriodRow(grid, 0);
    row = addBasisRow(grid, row,
                      {{Basis::Admission, QStringLiteral("تاريخ پذيرش")},
                       {Basis::Print, QStringLiteral("تاريخ پرينت")},
                       {Basis::Answer, QStringLiteral("تاريخ پاسخ")}});
    person_ = addCodeField(grid, row++,
                           list == List::Discounts ? QStringLiteral("تخفيف دهنده:") : QStringLiteral("پزشك :"),
                           "c_g_aks", "n_g_aks", peopleOf(list), Inactive::Unknown);
    person_.label->setObjectName(QStringLiteral("Label4"));
    // byPerson is false only for debtors, which are listed without a doctor.
    const bool byPerson = list != List::Debtors;
    for (QWidget* w : {static_cast<QWidget*>(person_.label), static_cast<QWidget*>(person_.code),
                       static_cast<QWidget*>(person_.name)})
        w->setVisible(byPerson);

    // Each income list is of its own modality; the other two lists ask for one.
    modality_ = new QGroupBox(this);
    modality_->setObjectName(QStringLiteral("GroupBox2"));
    auto* line = new QHBoxLayout(modality_);
    radiology_ = new QRadioButton(QStringLiteral("راديولوژي"), modality_);
    radiology_->setObjectName(QStringLiteral("R"));
    sonography_ = new QRadioButton(QStringLiteral("سونوگرافي"), modality_);
    sonography_->setObjectName(QStringLiteral("S"));
    line->addWidget(radiology_);
    line->addWidget(sonography_);
    // Radiology is checked once, at construction, and showEvent never resets it, so the last
    // choice carries over between openings.
    radiology_->setChecked(true);
    grid->addWidget(modality_, row, 0, 1, 3);
    modality_->setVisible(list == List::Discounts || list == List::Debtors);
    finish(grid);
    resize(480, 240);
}

void Tp_daramad::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    person_.code->clear();
    person_.name->clear();
    from_->setFocus(Qt::OtherFocusReason);
}

void Tp_daramad::run()
{
    if (!periodChecked(true))
        return;
    income_lists::Request request;
    request.period = period();
    // For discounts or debtors with sonography ticked, the modality is sonography. Radiology
    // income always reads as radiology, whatever the hidden buttons hold.
    const bool sonography = list_ == List::SonographyIncome ||
                            ((list_ == List::Discounts || list_ == List::Debtors) && sonography_->isChecked());
    request.modality = sonography ? income_lists::Modality::Sonography : income_lists::Modality::Radiology;
    // A code typed but not yet looked up is looked up by the list itself, and refused there.
    const QString code = person_.code->text().trimmed();
    // Debtors never send a person, even when the hidden box holds text. toLongLong gives 0 for
    // text it cannot read.
    if (list_ != List::Debtors && !code.isEmpty())
        request.person = code.toLongLong();

    Result<Run> report = list_ == List::Discounts ? income_lists::discounts(session_, request)
                         : list_ == List::Debtors ? income_lists::debtors(session_, request)
                                                  : income_lists::income(session_, request);
    if (!report) {
        showStatus(report.status());
        return;
    }
    preview(*report);
}
