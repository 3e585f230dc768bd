#include "shell/ui/message_strip.h"

#include "shell/ui/dialog_look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

MessageStrip::MessageStrip(const QColor& panelColor, const QString& designText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    dialog_look::paint(this, panelColor, Qt::white);
    setModal(true);

    panel_ = new QLabel(designText, this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFont(dialog_look::persianFont(14, true));
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setWordWrap(true);
    panel_->setMinimumSize(420, 56);
    dialog_look::paint(panel_, panelColor, Qt::white);

    closeButton_ = new QPushButton(QStringLiteral("بستن"), this);
    closeButton_->setObjectName(QStringLiteral("BitBtn1"));
    closeButton_->setFont(dialog_look::persianFont(11));
    closeButton_->setMinimumWidth(90);
    closeButton_->setDefault(true);
    // The button sits on the strip's colour; give it the ordinary button colours back.
    closeButton_->setPalette(QPalette());
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel_, 1);
    layout->addWidget(closeButton_, 0, Qt::AlignVCenter);
}

void MessageStrip::setMessage(const QString& message)
{
    panel_->setText(message);
}

QString MessageStrip::message() const
{
    return panel_->text();
}

void MessageStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageStrip::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    closeButton_->setFocus(Qt::ActiveWindowFocusReason);
}
