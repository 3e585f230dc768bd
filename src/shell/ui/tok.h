#pragma once

#include "shell/ui/message_strip.h"

// The confirmation strip, shown after an action has been carried out.
class Tok : public MessageStrip {
    Q_OBJECT
public:
    explicit Tok(QWidget* parent = nullptr) : MessageStrip(Kind::Confirmation, parent) {}

    // Shows the message modally and returns when the strip is closed.
    static void showConfirmation(QWidget* parent, const QString& message) { Tok(parent).showModally(message); }
};
