/*
 * Rewrites each Unicode decimal digit to ASCII in place; any other character fails.
 */
#include "shell/ui/digits_only.h"

QValidator::State DigitsOnly::validate(QString& input, int&) const
{
    for (QChar& c : input) {
        if (!c.isDigit())
            return Invalid;
        c = QChar(u'0' + c.digitValue());
    }
    return Acceptable;
}
