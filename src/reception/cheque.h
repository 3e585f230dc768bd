#pragma once

#include "reception/reception_messages.h"
#include "shell/lookup_query.h"
#include "shell/status.h"

#include <QString>
#include <optional>

class Database;

// The cheque form's boxes as typed: the date in the four-digit-year mask "yyyy/mm/dd", the rest
// as plain text.
struct ChequeEntry {
    QString serial;   // sereial
    QString date;     // date, "    /  /  " when nothing was typed
    QString account;  // sh_hesab
    QString amount;   // mab_chek
    QString bank;     // c_bank
    QString branch;   // shobeh
    QString payee;    // vajh
    QString holder;   // hesab
};

// A cheque whose details passed the checks, as the payment row stores it.
struct ChequeDetails {
    qint64 serial = 0;  // checkno
    QString date;       // checkdate, yy/mm/dd
    QString account;    // sh_hesab
    qint64 amount = 0;
    qint64 bank = 0;    // a code of the bank table
    QString branch;     // shobeh
    QString payee;      // vajh
    QString holder;     // saheb_hesab
};

namespace Cheque {

// The eight checks, in the order the form shows them, each refusing with its own message and the
// box to focus. A serial or bank code that is not a number, a date that is not a real date, and
// an amount that is not a whole number of rials above 0 are refused as missing.
Result<ChequeDetails> check(const ChequeEntry& entry);

// The name of an active bank with the (trimmed) code; nothing for an unknown or inactive one.
Result<std::optional<QString>> activeBankName(Database& db, const QString& code);

// The active banks by name, for PageDown or Insert in the bank box.
LookupRequest bankList();

}  // namespace Cheque
