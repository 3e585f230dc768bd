#pragma once

#include "shell/ui/message_strip.h"

// The error strip: the program's standard way to refuse an input. The caller puts the focus back
// on the offending field after the strip closes.
class Terrore : public MessageStrip {
    Q_OBJECT
public:
    explicit Terrore(QWidget* parent = nullptr) : MessageStrip(Kind::Error, parent) {}

    // Shows the message modally and returns when the strip is closed.
    static void showError(QWidget* parent, const QString& message) { Terrore(parent).showModally(message); }
};
