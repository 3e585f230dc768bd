/*
 * Builds a dialog that offers radiology, sonography and mammography as three exclusive radio
 * buttons and previews the services list of the chosen one. The print button, its context-menu
 * item and the Enter key all call printList. printList asks a ServiceListReport on the session's
 * database to lay out the list under the session's letterhead title, then opens the result in the
 * report preview. The exit button, its menu item and Esc reject the dialog.
 */
#include "basedata/ui/tp_chap_service.h"

#include "printing/ui/report_preview.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/title_width.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tp_chap_service::Tp_chap_service(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tp_chap_service"));
    setWindowTitle(QStringLiteral(" چاپ سرويسها و كدهاي مربوط به آنها"));
    fitWidthToTitle(this);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    auto radio = [this](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    radiology_ = radio("RadioButton1", QStringLiteral("راديولوژي"));
    sonography_ = radio("RadioButton2", QStringLiteral("سونوگرافي"));
    mammography_ = radio("RadioButton3", QStringLiteral("ماموگرافي"));
    // Radiology starts checked, so exactly one choice is always set, and chosen() also falls back
    // to it.
    radiology_->setChecked(true);
    auto* choices = new QGroupBox(this);
    choices->setObjectName(QStringLiteral("GroupBox1"));
    auto* choiceLayout = new QVBoxLayout(choices);
    choiceLayout->addWidget(radiology_);
    choiceLayout->addWidget(sonography_);
    choiceLayout->addWidget(mammography_);

    auto* print = new QPushButton(QStringLiteral("چاپ Enter"), this);
    print->setObjectName(QStringLiteral("printButton"));
    // With auto-default off, a focused button ignores Enter, so the key reaches keyPressEvent and
    // prints even when the exit button has the focus.
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, &Tp_chap_service::printList);
    auto* exit = new QPushButton(QStringLiteral("خروج ESC"), this);
    exit->setObjectName(QStringLiteral("exitButton"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exit);

    // The right-click menu carries the two commands as well.
    auto* printItem = new QAction(QStringLiteral("چاپ"), this);
    printItem->setObjectName(QStringLiteral("printItem"));
    connect(printItem, &QAction::triggered, this, &Tp_chap_service::printList);
    auto* exitItem = new QAction(QStringLiteral("خروج"), this);
    exitItem->setObjectName(QStringLiteral("exitItem"));
    connect(exitItem, &QAction::triggered, this, &QDialog::reject);
    addAction(printItem);
    addAction(exitItem);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addLayout(buttons);
    radiology_->setFocus(Qt::OtherFocusReason);
}

// Sonography is tested first, then mammography. Any other state, including radiology, yields
// Radiology.
ServiceListReport::Modality Tp_chap_service::chosen() const
{
    if (sonography_->isChecked())
        return ServiceListReport::Modality::Sonography;
    if (mammography_->isChecked())
        return ServiceListReport::Modality::Mammography;
    return ServiceListReport::Modality::Radiology;
}

// A new report object is built on each call, so every preview reads the services as they stand in
// the database at that moment.
void Tp_chap_service::printList()
{
    const ServiceListReport::Modality modality = chosen();
    Result<report::LaidOutReport> list =
        ServiceListReport(session_.db()).build(modality, session_.LetterheadTitle);
    // On failure nothing is previewed and the dialog stays open for another choice.
    if (!list) {
        showFailure(this, list.status());
        return;
    }
    report::previewReport(this, *list, ServiceListReport::title(modality));
}

void Tp_chap_service::keyPressEvent(QKeyEvent* event)
{
    // Enter prints whatever has the focus; Esc closes (the dialog's own reject).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        printList();
        return;
    }
    QDialog::keyPressEvent(event);
}
