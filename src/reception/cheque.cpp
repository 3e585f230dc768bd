/*
 * Validates a typed cheque form into the stored cheque details, and looks up banks for the bank
 * box. check walks the eight boxes in form order and stops at the first failure, returning that
 * box's message with the field name to focus. Each accepted value is trimmed or parsed before it
 * is stored. activeBankName and bankList both read only bank rows whose active flag is 1: the
 * first for one code, the second as a lookup ordered by name.
 */
#include "reception/cheque.h"

#include "reception/payment_store.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/shamsi_date.h"

#include <limits>

namespace {

// Whitespace-only text counts as blank, so a box holding just spaces fails the same check as an
// empty one.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// A whole number typed with ASCII or Persian digits; nothing for anything else.
std::optional<qint64> number(const QString& text)
{
    // A blank box is refused here, before parseAmount, so missing text always yields nothing.
    if (blank(text))
        return std::nullopt;
    return PaymentRules::parseAmount(text);
}

// The typed yyyy/mm/dd when it is a whole, real date; the date mask leaves blanks in the slots
// nobody typed.
std::optional<QString> fullDate(const QString& typed)
{
    // Persian digits are normalized first so the length and validity checks see ten
    // ASCII-comparable characters. A half-typed mask such as "1402/05/  " trims to eight
    // characters and fails the size check.
    const QString t = normalizePersian(typed).trimmed();
    if (t.size() != 10 || t.contains(QLatin1Char(' ')) || !IsValidShamsiDate(t))
        return std::nullopt;
    return t;
}

}  // namespace

namespace Cheque {

Result<ChequeDetails> check(const ChequeEntry& e)
{
    ChequeDetails d;
    const auto serial = number(e.serial);
    if (!serial)
        return Status::failure(cheque_text::noSerial, QStringLiteral("sereial"));
    d.serial = *serial;

    const auto date = fullDate(e.date);
    if (!date)
        return Status::failure(cheque_text::noDate, QStringLiteral("date"));
    // Dropping the first two characters removes the century, e.g. "1402/05/17" is stored as
    // "02/05/17".
    d.date = date->mid(2);  // the payment row keeps yy/mm/dd

    if (blank(e.account))
        return Status::failure(cheque_text::noAccount, QStringLiteral("sh_hesab"));
    d.account = e.account.trimmed();

    const auto amount = number(e.amount);
    // Zero, negative and over-limit amounts all get the same message as a missing amount.
    if (!amount || *amount <= 0 || *amount > PaymentRules::kMaxAmount)
        return Status::failure(cheque_text::noAmount, QStringLiteral("mab_chek"));
    d.amount = *amount;

    const auto bank = number(e.bank);
    // Only an upper bound is checked here: the code must fit a signed 32-bit integer.
    if (!bank || *bank > std::numeric_limits<qint32>::max())
        return Status::failure(cheque_text::noBank, QStringLiteral("c_bank"));
    d.bank = *bank;

    // Branch, payee and holder only need to be non-blank, and each is stored trimmed.
    if (blank(e.branch))
        return Status::failure(cheque_text::noBranch, QStringLiteral("shobeh"));
    d.branch = e.branch.trimmed();
    if (blank(e.payee))
        return Status::failure(cheque_text::noPayee, QStringLiteral("vajh"));
    d.payee = e.payee.trimmed();
    if (blank(e.holder))
        return Status::failure(cheque_text::noHolder, QStringLiteral("hesab"));
    d.holder = e.holder.trimmed();
    return d;
}

// A code that does not parse gives no name without any query. A query failure is passed up as its
// status, and an empty result means an unknown or inactive bank.
Result<std::optional<QString>> activeBankName(Database& db, const QString& code)
{
    const auto c = number(code);
    if (!c)
        return std::optional<QString>();
    auto rows = db.query(QStringLiteral("SELECT name FROM bank WHERE active = 1 AND code = ?"), {*c});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<QString>();
    return std::optional<QString>(rows->first().toString());
}

// Only the request is built here. It restricts the bank table to rows with active = 1 and orders
// them by name.
LookupRequest bankList()
{
    LookupRequest r;
    r.table = QStringLiteral("bank");
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    r.orderBy = {QStringLiteral("name")};
    return r;
}

}  // namespace Cheque
