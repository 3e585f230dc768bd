/*
 * Builds the confirmation strip with a fixed colour and default text, and shows a given message in
 * it modally.
 */
#include "shell/ui/tok.h"

#include "shell/ui/dialog_look.h"

Tok::Tok(QWidget* parent)
    : MessageStrip(dialog_look::fromTColor(4293120), QStringLiteral("اطلاعات مورد نظر شما ثبت گرديد"),
                   parent)
{
    setObjectName(QStringLiteral("ok"));
}

void Tok::showConfirmation(QWidget* parent, const QString& message)
{
    Tok strip(parent);
    strip.setMessage(message);
    strip.exec();
}
