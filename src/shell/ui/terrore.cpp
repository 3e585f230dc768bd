/*
 * Builds the error strip with a fixed colour and default text, and shows a given message in it
 * modally until it is closed.
 */
#include "shell/ui/terrore.h"

#include "shell/ui/dialog_look.h"

Terrore::Terrore(QWidget* parent)
    : MessageStrip(dialog_look::fromTColor(3015890), QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"),
                   parent)
{
    setObjectName(QStringLiteral("errore"));
}

void Terrore::showError(QWidget* parent, const QString& message)
{
    Terrore strip(parent);
    strip.setMessage(message);
    strip.exec();
}
