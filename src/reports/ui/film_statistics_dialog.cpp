/*
 * Lays out and drives the film-statistics range dialog: the period row and a three-way choice of
 * outpatients, inpatients or both. Each show made by the program clears the dates and selects
 * outpatients. run refuses an invalid period, maps the checked button to a Patients value, and
 * then previews what film_statistics::run returns or shows its failure.
 */
#include "reports/ui/film_statistics_dialog.h"

#include "reports/film_statistics.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/mask_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QShowEvent>

using namespace film_statistics;

Tp_amar_g::Tp_amar_g(Session& session, QWidget* parent)
    : ReportDialog(session, "Tp_amar_g", QStringLiteral("تعيين محدوده آماري از فيلمهاي مصرفي"), "p8", parent)
{
    auto* grid = new QGridLayout;
    int row = addPeriodRow(grid, 0);
    auto* kind = new QGroupBox(this);
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    auto* line = new QHBoxLayout(kind);
    outpatients_ = new QRadioButton(QStringLiteral("بيماران سرپايي"), kind);
    outpatients_->setObjectName(QStringLiteral("Radio2"));
    inpatients_ = new QRadioButton(QStringLiteral("بيماران بستري"), kind);
    inpatients_->setObjectName(QStringLiteral("Radio3"));
    both_ = new QRadioButton(QStringLiteral("بيماران بستري و سرپايي"), kind);
    both_->setObjectName(QStringLiteral("Radio1"));
    for (QRadioButton* b : {outpatients_, inpatients_, both_})
        line->addWidget(b);
    grid->addWidget(kind, row, 0, 1, 3);
    finish(grid);
    resize(460, 200);
}

void Tp_amar_g::showEvent(QShowEvent* event)
{
    ReportDialog::showEvent(event);
    // A spontaneous show keeps what the user typed.
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    outpatients_->setChecked(true);
    from_->setFocus(Qt::OtherFocusReason);
}

void Tp_amar_g::run()
{
    if (!periodChecked(true))
        return;
    Request request;
    request.from = from_->text();
    request.to = to_->text();
    // The buttons share one group box, so at most one is checked. Inpatients is tested first, then
    // both, so outpatients is the fallback, and it also covers the case where no button is
    // checked.
    request.patients = inpatients_->isChecked() ? Patients::Inpatients
                       : both_->isChecked()     ? Patients::All
                                                : Patients::Outpatients;
    auto report = film_statistics::run(session_.db(), request, session_.LetterheadTitle, session_.century());
    if (!report) {
        showStatus(report.status());
        return;
    }
    preview(*report);
}
