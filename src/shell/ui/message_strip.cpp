/*
 * Builds a frameless modal dialog with a coloured, word-wrapping message panel and a default close
 * button, in one of two looks picked by Kind. lookOf gives the object name, panel colour and
 * initial panel text for the kind. The constructor paints the dialog and the panel with that
 * colour and hands the dialog to keepAboveForm. showModally sets the message and runs exec.
 * setMessage stores the text after isolatePaths and widens the panel to fit, and message() reads
 * the panel back through withoutIsolates.
 */
#include "shell/ui/message_strip.h"

#include "shell/shown_paths.h"
#include "shell/ui/above_form.h"
#include "shell/ui/dialog_look.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

struct KindLook {
    const char* objectName;
    quint32 tColor;  // the panel's colour as the forms' designs give it
    QString designText;
};

KindLook lookOf(MessageStrip::Kind kind)
{
    // Any kind other than Error gets the confirmation look.
    if (kind == MessageStrip::Kind::Error)
        return {"errore", 3015890, QStringLiteral("اطلاعات ورودي شما ناقص مي باشد")};
    return {"ok", 4293120, QStringLiteral("اطلاعات مورد نظر شما ثبت گرديد")};
}

}  // namespace

MessageStrip::MessageStrip(Kind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), kind_(kind)
{
    const KindLook look = lookOf(kind);
    // The colour number is converted by dialog_look::fromTColor and used for both the dialog and
    // the panel.
    const QColor panelColor = dialog_look::fromTColor(look.tColor);
    const QString& designText = look.designText;
    setObjectName(QLatin1String(look.objectName));
    dialog_look::paint(this, panelColor, Qt::white);
    setModal(true);
    keepAboveForm(this);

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
    // As the default button it is clicked by Enter, which accepts the strip.
    closeButton_->setDefault(true);
    // The button sits on the strip's colour; give it the ordinary button colours back.
    closeButton_->setPalette(QPalette());
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel_, 1);
    layout->addWidget(closeButton_, 0, Qt::AlignVCenter);
}

void MessageStrip::showModally(const QString& message)
{
    setMessage(message);
    exec();
}

void MessageStrip::setMessage(const QString& message)
{
    // The panel shows the isolatePaths form of the text; message() reverses it with
    // withoutIsolates.
    const QString shown = isolatePaths(message);
    panel_->setText(shown);
    // A long message (one with a path) widens the strip up to most of the screen before it wraps,
    // so it stays on one line where it can.
    const int oneLine = panel_->fontMetrics().horizontalAdvance(shown) + 24;
    panel_->setMinimumWidth(qBound(420, oneLine, 900));
    adjustSize();
}

QString MessageStrip::message() const
{
    return withoutIsolates(panel_->text());
}

void MessageStrip::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F10 closes here; Esc and other keys go to QDialog, which rejects on Esc.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageStrip::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the button so Enter and Space act on it as soon as the strip appears.
    closeButton_->setFocus(Qt::ActiveWindowFocusReason);
}
