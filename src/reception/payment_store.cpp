/*
 * Handles a payment entered on a patient file. PaymentRules keeps the amount boxes consistent
 * while the user types: received is the sum of cash, voucher and cheque, and a received amount and
 * a refund exclude each other. PaymentStore reads the patient, account, payments and lines for a
 * typed file number, and save writes one d_pardakht row. save recounts the boxes, checks the
 * amounts, and reads the server time and then the date. It then locks for numbering in a
 * transaction, checks the refund against earlier rows, and inserts. recordPayment builds a
 * PaymentEntry from a request and goes through the same save.
 */
#include "reception/payment_store.h"

#include "reception/admission_store.h"
#include "reception/line_tables.h"
#include "reception/pricing.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"

#include <limits>

using reception::ServiceGroup;

namespace PaymentRules {

std::optional<qint64> parseAmount(const QString& text)
{
    const QString t = text.trimmed();
    // An empty box counts as 0, not as a failure, so an untouched box adds nothing.
    if (t.isEmpty())
        return 0;
    // 18 digits always fit; anything longer is not an amount anybody typed on purpose.
    if (t.size() > 18)
        return std::nullopt;
    return typedNumber(t);
}

namespace {
QString& boxOf(AmountFields& f, ReceivedField which)
{
    switch (which) {
    case ReceivedField::Cash:
        return f.cash;
    case ReceivedField::Voucher:
        return f.voucher;
    case ReceivedField::Cheque:
        return f.cheque;
    }
    // Every enum value returns above; this marks the fall-through of a function that must return a
    // reference.
    Q_UNREACHABLE();
}
}  // namespace

AmountFields receivedLeft(AmountFields f)
{
    const auto cash = parseAmount(f.cash);
    const auto voucher = parseAmount(f.voucher);
    const auto cheque = parseAmount(f.cheque);
    // Example: cash "50000", voucher "0" and cheque "20000" give 70000. If any box is not a
    // number, received is nullopt, which save refuses as badReceived.
    if (cash && voucher && cheque)
        f.received = *cash + *voucher + *cheque;
    else
        f.received = std::nullopt;
    return f;
}

AmountFields receivedEdited(AmountFields f, ReceivedField which, const QString& text)
{
    // Clearing a box writes "0" and leaves the refund alone. Typing anything, "0" included, resets
    // the refund, so a received amount and a refund are not kept together.
    if (text.isEmpty()) {
        boxOf(f, which) = QStringLiteral("0");
    } else {
        boxOf(f, which) = text;
        f.refund = QStringLiteral("0");
        f.refunded = 0;
    }
    return receivedLeft(std::move(f));
}

AmountFields refundEdited(AmountFields f, const QString& text)
{
    f.refund = text.isEmpty() ? QStringLiteral("0") : text;
    f.refunded = parseAmount(f.refund);
    // Any refund other than 0 empties the three received boxes, including one that is not a
    // number, since nullopt compares unequal to 0.
    if (f.refunded != 0) {
        f.cash = f.voucher = f.cheque = QStringLiteral("0");
        f.received = 0;
    }
    return f;
}

AmountFields settle(qint64 debt, qint64 credit)
{
    // The debt goes into cash and the credit into the refund. A nonzero credit then zeroes the
    // cash, so only one of them remains.
    AmountFields f = receivedEdited(AmountFields{}, ReceivedField::Cash, QString::number(debt));
    return refundEdited(std::move(f), QString::number(credit));
}

}  // namespace PaymentRules

namespace {

using PaymentRules::parseAmount;

// A file or prescription number as typed; nothing when it is empty or not a number.
std::optional<qint64> numberOf(const QString& text, qint64 limit = std::numeric_limits<qint64>::max())
{
    // Unlike parseAmount, an empty text is no number here, not 0, so an empty file box never looks
    // up file 0.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto n = parseAmount(text);
    // Prescriptions pass the qint32 maximum as the limit; anything above it counts as no number.
    if (!n || *n > limit)
        return std::nullopt;
    return n;
}

}  // namespace

Result<PaymentPatient> PaymentStore::loadPatient(const QString& fileNumber)
{
    const auto file = numberOf(fileNumber);
    // A text that is not a number and a file that is not found give the same failure, focused on
    // sh_p.
    if (!file)
        return Status::failure(payment_text::unknownPatient, QStringLiteral("sh_p"));
    auto rows = session_.db().query(QStringLiteral("SELECT r.rid, r.pid, b.name, b.family FROM register r "
                                                   "LEFT OUTER JOIN bimar b ON r.pid = b.pid_s WHERE r.rid = ?"),
                                    {*file});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(payment_text::unknownPatient, QStringLiteral("sh_p"));
    PaymentPatient p;
    p.fileNumber = *file;
    const Row r = rows->row(0);
    p.pid = r["pid"].toLongLong();
    p.name = r.text("name") + QLatin1Char(' ') + r.text("family");
    return p;
}

Result<PatientAccount> PaymentStore::account(ServiceGroup group, const QString& fileNumber)
{
    const auto file = numberOf(fileNumber);
    // A file box that is not a number gives an empty account, not a failure; payments and
    // fileLines likewise give empty lists.
    if (!file)
        return PatientAccount{};
    return RefreshPatientAccount(session_.db(), group, *file);
}

Result<std::vector<PaymentRow>> PaymentStore::payments(const QString& fileNumber)
{
    std::vector<PaymentRow> out;
    const auto file = numberOf(fileNumber);
    if (!file)
        return out;
    auto rows = session_.db().query(QStringLiteral("SELECT radif, pardate, par_time, mab_naghd, mab_bon, mab_check, "
                                                   "barghasht FROM d_pardakht WHERE rid = ? "
                                                   "ORDER BY pardate, par_time"),
                                    {*file});
    if (!rows)
        return rows.status();
    using Pricing::wholeRials;
    for (const Row r : *rows)
        out.push_back({r.text("radif"), r.text("pardate"), r.text("par_time"), wholeRials(r["mab_naghd"]),
                       wholeRials(r["mab_bon"]), wholeRials(r["mab_check"]), wholeRials(r["barghasht"])});
    return out;
}

Result<std::vector<ServiceLine>> PaymentStore::fileLines(ServiceGroup group, const QString& fileNumber)
{
    const auto file = numberOf(fileNumber);
    if (!file)
        return std::vector<ServiceLine>{};
    return AdmissionStore(session_).fileLines(group, *file);
}

bool PaymentStore::shownInMessageBox(const Status& status)
{
    const QString& m = status.message();
    // Only these four amount failures go to a message box; system failures and every other message
    // do not.
    return !status.ok() && !status.isSystemFailure() &&
           (m == payment_text::badReceived || m == payment_text::badRefund ||
            m == payment_text::refundAboveReceived || m == payment_text::badValue);
}

Status PaymentStore::save(const PaymentEntry& entry)
{
    using namespace PaymentRules;
    // What is received is counted from the boxes themselves, so the row always adds up.
    const AmountFields a = receivedLeft(entry.amounts);
    const std::optional<qint64> refund = parseAmount(a.refund);

    const auto file = numberOf(entry.fileNumber);
    const auto prescription = numberOf(entry.prescription, std::numeric_limits<qint32>::max());
    // A refund that is not a number is not 0, and neither is a missing received amount, so those
    // cases fall through to the specific checks below rather than notEnough.
    if ((a.received == 0 && refund == 0) || !file || !entry.patientLoaded || !prescription)
        return Status::failure(payment_text::notEnough, QStringLiteral("sh_p"));
    if (!a.received || *a.received < 0 || *a.received > kMaxAmount)
        return Status::failure(payment_text::badReceived, QStringLiteral("mab_naghd"));
    if (!refund || *refund < 0 || *refund > kMaxAmount)
        return Status::failure(payment_text::badRefund, QStringLiteral("barghast"));
    // A received amount that is set means all three boxes parsed, so each of these has a value.
    const qint64 cash = *parseAmount(a.cash);
    const qint64 voucher = *parseAmount(a.voucher);
    const qint64 cheque = *parseAmount(a.cheque);

    // The time first: it reads the clock, and the date then comes from the same reading.
    auto time = session_.ServerTime();
    if (!time)
        return time.status();
    auto date = session_.ServerDate();
    if (!date)
        return date.status();
    const int tservice = LineTables::paymentService(entry.group);

    return session_.db().transaction([&](Database& db) -> Status {
        // The lock is taken first, before the sums that the refund check reads in the same
        // transaction.
        if (Status locked = db.lockForNumbering(QStringLiteral("d_pardakht")); !locked)
            return locked;
        auto sums = db.query(QStringLiteral("SELECT sum(par_shodeh) AS paid, sum(barghasht) AS refunded "
                                            "FROM d_pardakht WHERE rid = ? AND tservice = ?"),
                             {*file, tservice});
        if (!sums)
            return sums.status();
        const qint64 paidSoFar = Pricing::wholeRials(sums->row(0)["paid"]);
        const qint64 refundedSoFar = Pricing::wholeRials(sums->row(0)["refunded"]);
        // The sums cover earlier rows only. Example: 300000 paid and 100000 refunded refuse a
        // refund of 250000, since 300000 < 350000.
        if (paidSoFar < refundedSoFar + *refund)
            return Status::failure(payment_text::refundAboveReceived, QStringLiteral("barghast"));

        // A cheque amount counts only with the cheque's details; the amount written is the one
        // counted as received, whatever the cheque form was last given.
        const bool withCheque = cheque != 0;
        if (withCheque) {
            if (!entry.cheque)
                return Status::failure(payment_text::badValue, QStringLiteral("mab_naghd"));
            // The cheque details are checked again through Cheque::check, with the amount from the
            // box and the date normalised with the session century. Any failure is badValue,
            // focused on mab_naghd.
            ChequeEntry again;
            again.serial = QString::number(entry.cheque->serial);
            again.date = NormalizeShamsi(entry.cheque->date, QLatin1Char('/'), session_.century());
            again.account = entry.cheque->account;
            again.amount = QString::number(cheque);
            again.bank = QString::number(entry.cheque->bank);
            again.branch = entry.cheque->branch;
            again.payee = entry.cheque->payee;
            again.holder = entry.cheque->holder;
            if (!Cheque::check(again))
                return Status::failure(payment_text::badValue, QStringLiteral("mab_naghd"));
        }

        QStringList columns{QStringLiteral("rid"),       QStringLiteral("radif"),     QStringLiteral("tservice"),
                            QStringLiteral("opr"),       QStringLiteral("mab_naghd"), QStringLiteral("mab_bon"),
                            QStringLiteral("mab_check"), QStringLiteral("pardate"),   QStringLiteral("par_time"),
                            QStringLiteral("par_shodeh"), QStringLiteral("barghasht"), QStringLiteral("bedehi"),
                            QStringLiteral("talab")};
        // Values follow the column order. Debt and credit are written as the entry carries them;
        // recordPayment takes them from the account read before this payment.
        QVariantList values{*file,   *prescription, tservice,     session_.CurrentUserCode, cash,         voucher,
                            cheque,  *date,         *time,        *a.received,              *refund,      entry.debt,
                            entry.credit};
        if (withCheque) {
            // The cheque columns are added only when a cheque amount is present; the row stores
            // the cheque date as the entry gives it.
            columns << QStringLiteral("checkno") << QStringLiteral("checkdate") << QStringLiteral("sh_hesab")
                    << QStringLiteral("bank") << QStringLiteral("shobeh") << QStringLiteral("vajh")
                    << QStringLiteral("saheb_hesab") << QStringLiteral("check_pas");
            values << entry.cheque->serial << entry.cheque->date << entry.cheque->account << entry.cheque->bank
                   << entry.cheque->branch << entry.cheque->payee << entry.cheque->holder << 2;
        }
        QStringList marks;
        // One placeholder per column, so the statement matches however many columns are listed.
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        auto inserted = db.exec(QStringLiteral("INSERT INTO d_pardakht (%1) VALUES (%2)")
                                    .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                values);
        return inserted ? Status::success() : inserted.status();
    });
}

Status recordPayment(Session& session, const PaymentRequest& request)
{
    PaymentStore store(session);
    // The request's numbers become text so they go through the same parsing as typed boxes.
    const QString file = QString::number(request.fileNumber);
    auto patient = store.loadPatient(file);
    if (!patient)
        return patient.status();
    auto account = store.account(request.group, file);
    if (!account)
        return account.status();

    PaymentEntry e;
    e.group = request.group;
    e.fileNumber = file;
    e.prescription = QString::number(request.prescription);
    e.patientLoaded = true;
    e.amounts.cash = QString::number(request.cash);
    e.amounts.voucher = QString::number(request.voucher);
    // With no cheque, the cheque box holds "0".
    e.amounts.cheque = QString::number(request.cheque ? request.cheque->amount : 0);
    e.amounts.refund = QString::number(request.refund);
    // Received is counted from the three boxes, while refunded is set straight from the request
    // rather than through refundEdited, so the received amounts stay alongside a refund.
    e.amounts = PaymentRules::receivedLeft(e.amounts);
    e.amounts.refunded = request.refund;
    e.cheque = request.cheque;
    // Debt and credit come from the account computed above, before this payment is written.
    e.debt = account->debt;
    e.credit = account->credit;
    return store.save(e);
}
