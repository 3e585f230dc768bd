#pragma once

#include <QValidator>

// Code entries take digits only. Persian and Arabic-Indic digits are taken as the same digits,
// so the keyboard layout does not matter; anything else is refused.
class DigitsOnly : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
