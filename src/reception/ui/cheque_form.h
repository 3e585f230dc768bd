#pragma once

#include "reception/cheque.h"
#include "shell/ui/keyboard_dialog.h"

#include <optional>

class MaskEdit;
class QLineEdit;
class QPushButton;
class Session;

// The cheque's details, asked for when the payments form is given a cheque amount. On showing,
// every box is emptied but the amount and the date (today), and the serial takes the focus.
// "ذخيره" checks the eight boxes in order and keeps the details; "انصراف" forgets them. The bank
// box looks its code up as it is typed; PageDown or Insert there lists the active banks.
// Enter moves on like Tab; F10 and Esc close as "انصراف" does.
class Tchek : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tchek(Session& session, QWidget* parent = nullptr);

    // The amount box, as the payments form last gave it or the user changed it, in plain digits
    // (the box shows it grouped by thousands while it is not being typed in).
    QString amount() const;
    void setAmount(const QString& amount);

    // The details kept by the last "ذخيره"; nothing after "انصراف" or forget().
    const std::optional<ChequeDetails>& kept() const { return kept_; }
    void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void save();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    static constexpr int kAmountDigits = 11;
    void showAmountGrouped();

    void bankTyped();
    void bankLeft();
    void pickBank();
    ChequeEntry typed() const;

    Session& session_;
    QLineEdit* serial_;
    MaskEdit* date_;
    QLineEdit* account_;
    QLineEdit* amount_;
    QLineEdit* bank_;
    QLineEdit* bankName_;
    QLineEdit* branch_;
    QLineEdit* payee_;
    QLineEdit* holder_;
    QPushButton* saveButton_;
    QPushButton* cancelButton_;
    std::optional<ChequeDetails> kept_;
};
