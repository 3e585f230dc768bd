/*
 * Builds the admission ticket and the patient receipt of one prescription from the numbers on the
 * reception screen and the database, and keeps the count of receipts printed. ticket and
 * printReceipt pass checkScreen first, then read the prescription's lines through
 * prescriptionLines, which picks the sonography or radiology table by group. ticket then adds the
 * payments from d_pardakht, while printReceipt raises the counter in radio_resid inside a locked
 * transaction. ticketData and receiptData turn the results into template fields, with amounts
 * grouped by thousands.
 */
#include "reception/ticket.h"

#include "reception/line_tables.h"
#include "reception/payment_store.h"
#include "reception/pricing.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/session.h"

#include <QLocale>
#include <limits>

using reception::ServiceGroup;

namespace {

// Blank text gives nothing, as does text PaymentRules::parseAmount cannot read or a value above
// limit; callers treat nothing as a missing number.
std::optional<qint64> numberOf(const QString& text, qint64 limit)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto n = PaymentRules::parseAmount(text);
    if (!n || *n > limit)
        return std::nullopt;
    return n;
}

std::optional<qint64> fileOf(const TicketScreenValues& v)
{
    return numberOf(v.fileNumber, std::numeric_limits<qint64>::max());
}
std::optional<qint64> prescriptionOf(const TicketScreenValues& v)
{
    // The prescription number must fit a 32-bit integer, so "2147483648" gives nothing and
    // checkScreen refuses it; the file number may take any qint64.
    return numberOf(v.prescription, std::numeric_limits<qint32>::max());
}

// A NULL column, such as a sum over no payments, counts as zero.
double realOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Amounts print grouped by thousands, as the cashier reads them.
QString money(qint64 amount) { return groupedAmount(amount); }

}  // namespace

Status TicketStore::checkScreen(const TicketScreenValues& values)
{
    if (!fileOf(values) || !prescriptionOf(values))
        return Status::failure(ticket_text::noPrescription);
    return Status::success();
}

Result<TicketStore::Lines> TicketStore::prescriptionLines(ServiceGroup group, qint64 file, qint64 prescription)
{
    // The lines the reception grid shows for the group, of this prescription, in the order saved.
    const QString sql = (LineTables::isSono(group)
                             ? QStringLiteral("SELECT s.name AS service_name, e.tedadgrafi, e.tarefeh, e.pardakhtibimeh, "
                                              "e.pardakhtibimar, e.sdate, e.stime FROM eventssono e "
                                              "LEFT OUTER JOIN %1 s ON s.code = e.service "
                                              "WHERE e.tservice = 2 AND e.rid = ? AND e.radif = ? ORDER BY e.row")
                             : QStringLiteral("SELECT s.name AS service_name, e.tedadgrafi, e.tarefeh, e.pardakhtibimeh, "
                                              "e.pardakhtibimar, e.sdate, e.stime FROM eventsradio e "
                                              "LEFT OUTER JOIN %1 s ON s.code = e.service "
                                              "WHERE e.tservice IN (0, 1, 2) AND e.rid = ? AND e.radif = ? "
                                              "ORDER BY e.row"))
                            .arg(code_values::perCode(QStringLiteral("services"), {QStringLiteral("name")}));
    // %1 is the services source named by code_values::perCode. The outer join keeps lines whose
    // service is unknown, with an empty name. Sonography keeps only tservice 2; radiology keeps 0,
    // 1 and 2.
    auto rows = session_.db().query(sql, {file, prescription});
    if (!rows)
        return rows.status();
    Lines out;
    QStringList names;
    for (const Row r : *rows) {
        TicketLine line;
        line.name = r.text("service_name");
        // A line without a count counts once. Each stored amount is per unit, so it is multiplied
        // by the count and rounded by Pricing::roundHalfEven: tarefeh 1500 with a count of 3 gives
        // a tariff of 4500.
        line.count = r.isNull("tedadgrafi") ? 1 : r["tedadgrafi"].toLongLong();
        line.tariff = Pricing::roundHalfEven(realOf(r["tarefeh"]) * double(line.count));
        line.insurer = Pricing::roundHalfEven(realOf(r["pardakhtibimeh"]) * double(line.count));
        line.patient = Pricing::roundHalfEven(realOf(r["pardakhtibimar"]) * double(line.count));
        names << line.name;
        // These are overwritten on every row, so the date and time are those of the last line in
        // row order. They stay empty when the prescription has no lines.
        out.date = r.text("sdate");
        out.time = r.text("stime");
        out.lines.push_back(std::move(line));
    }
    // Names join in row order; a line whose service is unknown adds an empty name.
    out.services = names.join(QStringLiteral("، "));
    return out;
}

Result<Ticket> TicketStore::ticket(const TicketScreenValues& v)
{
    // checkScreen runs first, so the two dereferences below always find a number.
    if (Status s = checkScreen(v); !s)
        return s;
    const qint64 file = *fileOf(v);
    const qint64 prescription = *prescriptionOf(v);

    Ticket t;
    t.title = session_.LetterheadTitle;
    t.fileNumber = QString::number(file);
    t.prescription = QString::number(prescription);
    t.age = v.age.trimmed();
    t.patient = v.patientName.trimmed();
    t.insurer = v.insurerName.trimmed();
    t.doctor = v.doctorName.trimmed();

    auto lines = prescriptionLines(v.group, file, prescription);
    if (!lines)
        return lines.status();
    t.lines = std::move(lines->lines);
    t.services = lines->services;
    t.date = lines->date;
    t.time = lines->time;
    // The totals add the already rounded line amounts, so they match the sum of the printed lines.
    for (const TicketLine& l : t.lines) {
        t.tariffTotal += l.tariff;
        t.insurerTotal += l.insurer;
        t.amountDue += l.patient;
    }

    // What was paid for the prescription: vouchers, cheques and cash less refunds.
    const int tservice = LineTables::paymentService(v.group);
    // count(*) always yields one row, even when nothing matches. The sums are then NULL, which
    // realOf reads as zero.
    const QString paidSql = QStringLiteral("SELECT count(*) AS payments, sum(mab_bon) AS vouchers, "
                                           "sum(mab_check) AS cheques, sum(mab_naghd) AS cash, "
                                           "sum(barghasht) AS refunds FROM d_pardakht "
                                           "WHERE rid = ? AND radif = ? AND tservice = ?");
    auto all = session_.db().query(paidSql, {file, prescription, tservice});
    if (!all)
        return all.status();
    // The net paid is vouchers plus cheques plus cash, less refunds: 20000, 10000, 5000 and 3000
    // give 32000.
    auto net = [](const Row r) {
        return Pricing::roundHalfEven(realOf(r["vouchers"]) + realOf(r["cheques"]) + realOf(r["cash"]) -
                                      realOf(r["refunds"]));
    };
    // When nothing is paid, paid and paidToday stay 0, the server date is never asked for, and the
    // debt is taken from the screen rather than computed.
    if (all->row(0)["payments"].toLongLong() == 0) {
        // Nothing paid yet: the debt is the one the reception screen shows.
        t.debt = v.debt;
        return t;
    }
    t.paid = net(all->row(0));
    // An amountDue of 50000 and a paid amount of 32000 give a debt of 18000.
    t.debt = t.amountDue - t.paid;

    auto today = session_.ServerDate();
    if (!today)
        return today.status();
    // This is the same query, limited to payments dated on the server's today.
    auto todays = session_.db().query(paidSql + QStringLiteral(" AND pardate = ?"),
                                      {file, prescription, tservice, *today});
    if (!todays)
        return todays.status();
    t.paidToday = todays->row(0)["payments"].toLongLong() == 0 ? 0 : net(todays->row(0));
    return t;
}

Result<std::optional<int>> TicketStore::receiptsPrinted(const TicketScreenValues& v)
{
    // checkScreen does not run here. A number that cannot be read falls back to its trimmed text
    // in the binding below.
    const auto file = fileOf(v);
    const auto prescription = prescriptionOf(v);
    // A box left empty is bound as no value; a counter an older desk kept under an empty number
    // still answers to it.
    auto count = session_.db().query(QStringLiteral("SELECT tedad FROM radio_resid "
                                                    "WHERE rid = COALESCE(?, '') AND radif = COALESCE(?, '')"),
                                     {file ? QString::number(*file) : v.fileNumber.trimmed(),
                                      prescription ? QString::number(*prescription) : v.prescription.trimmed()});
    if (!count)
        return count.status();
    // No counter row means no receipt has been printed yet. This returns an empty optional rather
    // than zero.
    if (count->empty())
        return std::optional<int>();
    return std::optional<int>(count->first().toInt());
}

Result<Receipt> TicketStore::printReceipt(const TicketScreenValues& v)
{
    if (Status s = checkScreen(v); !s)
        return s;
    const qint64 file = *fileOf(v);
    const qint64 prescription = *prescriptionOf(v);
    const QString rid = QString::number(file);
    const QString radif = QString::number(prescription);

    Receipt r;
    r.title = session_.LetterheadTitle;
    r.fileNumber = rid;
    r.prescription = radif;
    r.patient = v.patientName.trimmed();
    // The amount is the paid figure on the screen, not a sum read from d_pardakht.
    r.amount = v.paid;
    auto lines = prescriptionLines(v.group, file, prescription);
    if (!lines)
        return lines.status();
    r.services = lines->services;
    r.date = lines->date;

    // The server time and date are read before the transaction, so a failure there leaves the
    // counter untouched.
    auto time = session_.ServerTime();
    if (!time)
        return time.status();
    auto date = session_.ServerDate();
    if (!date)
        return date.status();
    // Two desks printing the same receipt at once both count.
    Status counted = session_.db().transaction([&](Database& db) -> Status {
        // The lock makes the read and the write of the counter one step; without it, two desks
        // could both read 2 and both write 3.
        if (Status locked = db.lockForNumbering(QStringLiteral("radio_resid")); !locked)
            return locked;
        auto printed = db.query(QStringLiteral("SELECT tedad FROM radio_resid "
                                                    "WHERE rid = COALESCE(?, '') AND radif = COALESCE(?, '')"),
                                {rid, radif});
        if (!printed)
            return printed.status();
        Result<int> written = 0;
        // The first receipt inserts the row with tedad 1 and records when it was printed. Later
        // receipts only raise tedad, so a stored 2 gives printCount 3, and sdate and stime keep
        // the first print.
        if (printed->empty()) {
            r.printCount = 1;
            written = db.exec(QStringLiteral("INSERT INTO radio_resid (rid, radif, tedad, sdate, stime) "
                                             "VALUES (?, ?, 1, ?, ?)"),
                              {rid, radif, *date, *time});
        } else {
            r.printCount = printed->first().toInt() + 1;
            written = db.exec(QStringLiteral("UPDATE radio_resid SET tedad = ? WHERE rid = ? AND radif = ?"),
                              {r.printCount, rid, radif});
        }
        // A failure of the lock, the read or the write returns its status, and printReceipt
        // returns that status instead of the receipt.
        return written ? Status::success() : written.status();
    });
    if (!counted)
        return counted;
    return r;
}

QString TicketStore::reprintQuestion(int printed)
{
    // With printed at 2, the question is reprintBefore, then "2", then reprintAfter, run together
    // with no separator added.
    return ticket_text::reprintBefore + QString::number(printed) + ticket_text::reprintAfter;
}

TemplateData TicketStore::ticketData(const Ticket& t)
{
    TemplateData d;
    // The keys are the field names the templates print; every amount passes through money.
    d.fields = {
        {QStringLiteral("title"), t.title},
        {QStringLiteral("sh_parvandeh"), t.fileNumber},
        {QStringLiteral("radif"), t.prescription},
        {QStringLiteral("sdate"), t.date},
        {QStringLiteral("stime"), t.time},
        {QStringLiteral("bimar"), t.patient},
        {QStringLiteral("sen"), t.age},
        {QStringLiteral("bimeh"), t.insurer},
        {QStringLiteral("pezeshk_m"), t.doctor},
        {QStringLiteral("service"), t.services},
        {QStringLiteral("jam"), money(t.tariffTotal)},
        {QStringLiteral("sahm_bimeh"), money(t.insurerTotal)},
        {QStringLiteral("mab_kol"), money(t.amountDue)},
        {QStringLiteral("pardakhty"), money(t.paid)},
        {QStringLiteral("par_emruz"), money(t.paidToday)},
        {QStringLiteral("bedehi"), money(t.debt)},
    };
    // operator[] creates the "services" list, so it exists even for a prescription without lines.
    // Each line adds its name, its count and its patient amount.
    QList<TemplateRecord>& services = d.lists[QStringLiteral("services")];
    for (const TicketLine& l : t.lines)
        services.append({{QStringLiteral("name"), l.name},
                         {QStringLiteral("tedad"), QString::number(l.count)},
                         {QStringLiteral("mablagh"), money(l.patient)}});
    return d;
}

TemplateData TicketStore::receiptData(const Receipt& r)
{
    TemplateData d;
    // tedad carries this receipt's place in the count, 1 for the first print.
    d.fields = {
        {QStringLiteral("title"), r.title},
        {QStringLiteral("bimar"), r.patient},
        {QStringLiteral("service"), r.services},
        {QStringLiteral("mab_kol"), money(r.amount)},
        {QStringLiteral("sdate"), r.date},
        {QStringLiteral("sh_parvandeh"), r.fileNumber},
        {QStringLiteral("radif"), r.prescription},
        {QStringLiteral("tedad"), QString::number(r.printCount)},
    };
    return d;
}
