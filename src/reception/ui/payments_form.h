#pragma once

#include "reception/payment_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Session;
class Tchek;
class Ttakhfif_par;

// What the payments form leaves behind for the reception screen: the account's debt and credit
// as the form last showed them (bedehi_kol, talab_kol).
struct PaymentsClosed {
    qint64 debt = 0;
    qint64 credit = 0;
};

// Opens the payments form modally for the reception screen's group (sonography pays sonography
// lines, any other group radiology), file and prescription numbers, and returns when the cashier
// closes it. The reception screen then puts the debt and credit in bedehi and talabi (when a file
// is open there) and refreshes its totals.
PaymentsClosed openPayments(Session& session, QWidget* parent, reception::ServiceGroup group, const QString& fileNumber,
                            const QString& prescription);

// The payments of one patient file. Showing it with a file number loads the patient and the
// file's account and puts the debt in the cash box (or the credit in the refund box), so the
// account can be settled with one key; without one the file number takes the focus.
//
// Cash, voucher and cheque add up to what is received; giving any of them a value clears the
// refund, and a refund zeroes them. Leaving the cheque box with an amount asks for the cheque's
// details (Tchek), and the cheque amount counted is the one the cheque form confirmed.
// F2 or "(F2) ثبت " saves one payment row after the checks; F4 opens the file's discount ledger;
// F10, "F10   خروج" or Esc close. Enter moves on like Tab. PageDown in the prescription box lists
// the file's lines to take a prescription number from.
class Tpar_kol : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tpar_kol(Session& session, QWidget* parent = nullptr);

    // Sets the group and the two numbers for the next show.
    void prepare(reception::ServiceGroup group, const QString& fileNumber, const QString& prescription);

    void save();
    void openDiscounts();

    PaymentsClosed closed() const;
    Tchek* chequeForm() const { return cheque_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void clearForm();
    bool loadPatient();
    void refreshAccount();
    void reloadGrid();
    void showAmounts();
    void receivedEdited(PaymentRules::ReceivedField which, const QString& text);
    void refundEdited(const QString& text);
    void receivedLeft();
    void chequeLeft();
    void pickPrescription();
    void refuse(const Status& status);

    Session& session_;
    PaymentStore store_;
    reception::ServiceGroup group_ = reception::ServiceGroup::Radiology;
    bool patientLoaded_ = false;
    PaymentRules::AmountFields amounts_;
    PatientAccount account_;

    QLineEdit* file_;
    QLineEdit* prescription_;
    QLineEdit* name_;
    QLineEdit* cash_;
    QLineEdit* voucher_;
    QLineEdit* chequeBox_;
    QLineEdit* refund_;
    QLineEdit* cost_;
    QLineEdit* received_;
    QLineEdit* refunded_;
    QLineEdit* discounts_;
    QLineEdit* debt_;
    QLineEdit* credit_;
    QTableView* grid_;
    QStandardItemModel* model_;
    QLabel* dateLabel_;
    QLabel* timeLabel_;
    QPushButton* saveButton_;
    QPushButton* discountsButton_;
    QPushButton* exitButton_;
    Tchek* cheque_;
    Ttakhfif_par* ledger_;
};
