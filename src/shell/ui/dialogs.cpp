#include "shell/ui/dialogs.h"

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
