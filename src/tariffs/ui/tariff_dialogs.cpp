#include "tariffs/ui/tariff_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

// Asks a yes/no question in a right-to-left box with Persian button texts and the parent's font.
// No is the default, so Enter, Esc or closing the box all count as no; only "بله" returns true.
bool askTariffQuestion(QWidget* parent, const QString& caption, const QString& question)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("question"));
    box.setLayoutDirection(Qt::RightToLeft);
    if (parent)
        box.setFont(parent->font());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("بله"));
    box.button(QMessageBox::No)->setText(QStringLiteral("خير"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
