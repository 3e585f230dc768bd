#include "shell/ui/dialogs.h"

#include "shell/status.h"

#include "shell/ui/dialog_look.h"

#include <QMessageBox>
#include <QPushButton>

void showSystemError(QWidget* parent, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("خطا"), reason, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("systemError"));
    // A server's text may hold '<' or '&'; it is shown as it came.
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setFont(dialog_look::persianFont(11));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("تاييد"));
    box.exec();
}

void showPlainMessage(QWidget* form, const QString& message)
{
    // A message raised before any form is up (or from a command's own dialog) has no form to
    // take its title and font from.
    QMessageBox box(QMessageBox::NoIcon, form ? form->windowTitle() : QString(), message, QMessageBox::Ok, form);
    box.setObjectName(QStringLiteral("message"));
    box.setLayoutDirection(Qt::RightToLeft);
    if (form)
        box.setFont(form->font());
    box.exec();
}

void showFailure(QWidget* form, const Status& status, RefusalShown shown)
{
    if (status.isSystemFailure()) {
        showSystemError(form, status.message());
        return;
    }
    if (shown == RefusalShown::InPlainMessage)
        showPlainMessage(form, status.message());
    else
        Terrore::showError(form, status.message());
    if (!status.field().isEmpty())
        if (auto* field = form->findChild<QWidget*>(status.field()))
            field->setFocus(Qt::OtherFocusReason);
}
