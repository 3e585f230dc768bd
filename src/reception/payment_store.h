#pragma once

#include "reception/cheque.h"
#include "reception/patient_account.h"
#include "reception/reception_messages.h"
#include "reception/service_group.h"
#include "reception/service_line.h"
#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Session;

// The amount boxes of the payments form and how they follow each other. Cash, voucher and cheque
// make up what is received; the refund is what is paid back; a payment is one or the other.
namespace PaymentRules {

// The largest amount one payment may receive or pay back, in rials.
inline constexpr qint64 kMaxAmount = 99'999'999'999;

// An amount box's text: empty (or blank) is 0, digits (ASCII or Persian) are the number; anything
// else, or more digits than a 64-bit amount holds, is no number at all. Text is refused, never
// read as whatever number it starts with.
std::optional<qint64> parseAmount(const QString& text);

enum class ReceivedField { Cash, Voucher, Cheque };

struct AmountFields {
    QString cash = QStringLiteral("0");     // mab_naghd
    QString voucher = QStringLiteral("0");  // mab_bon
    QString cheque = QStringLiteral("0");   // mab_ch
    QString refund = QStringLiteral("0");   // barghast
    // cash + voucher + cheque as last counted; nothing while one of them is not a number.
    std::optional<qint64> received = 0;
    // The refund box's number; nothing while it is not a number.
    std::optional<qint64> refunded = 0;

    bool operator==(const AmountFields&) const = default;
};

// The user changed cash, voucher or cheque: an emptied box becomes "0"; a box given a value
// clears the refund; the received amount is counted again.
AmountFields receivedEdited(AmountFields fields, ReceivedField which, const QString& text);
// The user left one of those boxes: the received amount is counted again.
AmountFields receivedLeft(AmountFields fields);
// The user changed the refund: an emptied box becomes "0"; a refund other than 0 zeroes cash,
// voucher and cheque and what is received.
AmountFields refundEdited(AmountFields fields, const QString& text);
// The boxes as the form opens on a file: cash holds the debt, or the refund holds the credit, so
// the account can be settled at once.
AmountFields settle(qint64 debt, qint64 credit);

}  // namespace PaymentRules

// The patient of a file, as the payments form shows it.
struct PaymentPatient {
    qint64 fileNumber = 0;
    qint64 pid = 0;
    QString name;  // first name, a blank, family name
};

// One payment row of a file, as the grid lists it.
struct PaymentRow {
    QString prescription;  // radif
    QString date;          // pardate
    QString time;          // par_time
    qint64 cash = 0;
    qint64 voucher = 0;
    qint64 cheque = 0;
    qint64 refund = 0;
};

// What the payments form holds when the user saves.
struct PaymentEntry {
    reception::ServiceGroup group = reception::ServiceGroup::Radiology;  // sonography pays sonography lines, any other radiology
    QString fileNumber;    // sh_p
    QString prescription;  // radif
    bool patientLoaded = false;
    PaymentRules::AmountFields amounts;
    std::optional<ChequeDetails> cheque;  // kept by the cheque form; needed when the cheque box is not 0
    qint64 debt = 0;    // bedehi_kol shown at the save
    qint64 credit = 0;  // talab_kol shown at the save
};

// The payments of patient files (d_pardakht).
class PaymentStore {
public:
    explicit PaymentStore(Session& session) : session_(session) {}

    // The file's patient; an unknown file is refused (focus sh_p).
    Result<PaymentPatient> loadPatient(const QString& fileNumber);
    // The account of the file in the group's tables; all zero without a file number.
    Result<PatientAccount> account(reception::ServiceGroup group, const QString& fileNumber);
    // Every payment row of the file, oldest first; none without a file number.
    Result<std::vector<PaymentRow>> payments(const QString& fileNumber);
    // The file's lines as the reception lists them, for picking the prescription a payment is
    // for; none without a file number.
    Result<std::vector<ServiceLine>> fileLines(reception::ServiceGroup group, const QString& fileNumber);

    // Records one payment row after the checks, in this order, each refusing with its message and
    // the box to focus: something to record, a file, its patient and a prescription; what is
    // received within 0..kMaxAmount; the refund within 0..kMaxAmount; what the file's patient has
    // paid in all not falling below what is paid back; a cheque amount with checked details.
    // The last two checks and the write run in one transaction under one lock, so two desks
    // paying back at once cannot both pass. Nothing is written when a check fails.
    Status save(const PaymentEntry& entry);

    // The refusals the form shows in the titled message box rather than the error strip.
    static bool shownInMessageBox(const Status& status);

private:
    Session& session_;
};

// A payment recorded without the form (by the reception or the demo data): the patient of the file
// and the account are read as the form would read them, then the same checks and the same write.
struct PaymentRequest {
    reception::ServiceGroup group = reception::ServiceGroup::Radiology;
    qint64 fileNumber = 0;
    qint64 prescription = 0;
    qint64 cash = 0;
    qint64 voucher = 0;
    std::optional<ChequeDetails> cheque;  // received as a cheque of its amount
    qint64 refund = 0;
};
Status recordPayment(Session& session, const PaymentRequest& request);
