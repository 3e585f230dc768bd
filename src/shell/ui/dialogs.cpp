#include "shell/ui/dialogs.h"

#include "shell/shown_paths.h"
#include "shell/status.h"

#include "shell/ui/above_form.h"
#include "shell/ui/dialog_look.h"

#include <QMessageBox>
#include <QPushButton>

void showSystemError(QWidget* parent, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("خطا"), isolatePaths(reason), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("systemError"));
    keepAboveForm(&box);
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
    // take its title and font from. A page hosted in a tab has no title of its own: its window's.
    QString title;
    for (QWidget* w = form; w && title.isEmpty(); w = w->parentWidget())
        title = w->windowTitle();
    if (title.isEmpty())
        title = QStringLiteral("پيام");
    QMessageBox box(QMessageBox::NoIcon, title, isolatePaths(message), QMessageBox::Ok, form);
    box.setObjectName(QStringLiteral("message"));
    keepAboveForm(&box);
    box.setLayoutDirection(Qt::RightToLeft);
    if (form)
        box.setFont(form->font());
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    ok->setText(QStringLiteral("تاييد"));
    // Measured in the box's own font, so a large form font does not clip the caption.
    ok->setMinimumWidth(ok->fontMetrics().horizontalAdvance(ok->text()) + 40);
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
