/*
 * Reprices one insurer's stored lines of a period in one of three line tables. checkInputs
 * validates the request; readPlan reads the insurer, its cover percent and the line count. plan
 * and reprice both use readPlan, so the count shown in confirmation is the one reprice checks
 * again. reprice runs inside a transaction, rejects a changed count, prices each line through
 * repriceLine with one lookup per code, writes it back, and counts only lines whose prices
 * actually changed. Table names always come from linesTable, so only values are bound.
 */
#include "claims/repricing.h"

#include "claims/claim_store.h"
#include "shell/database.h"
#include "shell/menu_tree.h"
#include "shell/shamsi_date.h"

#include <QHash>
#include <iterator>

namespace claims {

namespace {

// The statement after the switch covers a value outside the enum and falls back to the radiology
// table.
QString linesTable(RepriceTable t)
{
    switch (t) {
    case RepriceTable::Radiology:
        return QStringLiteral("eventsradio");
    case RepriceTable::Sonography:
        return QStringLiteral("eventssono");
    case RepriceTable::Echo:
        return QStringLiteral("eventsecho");
    }
    return QStringLiteral("eventsradio");
}

// The inputs alone: an insurer and a real period in order.
Status checkInputs(const RepriceRequest& r, QString& from, QString& to)
{
    // The dates are filled first, so the checks and the later queries all use the filled form. The
    // first failing check names its field: insurer, then from, then to, then validity with an
    // 8-character length, then order.
    from = FillMaskDate(r.from);
    to = FillMaskDate(r.to);
    if (!r.insurer)
        return Status::failure(reprice_text::incomplete, QStringLiteral("c_bimeh"));
    if (from.isEmpty())
        return Status::failure(reprice_text::incomplete, QStringLiteral("MEdit1"));
    if (to.isEmpty())
        return Status::failure(reprice_text::incomplete, QStringLiteral("MEdit2"));
    if (!IsValidShamsiDate(from) || from.size() != 8)
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit1"));
    if (!IsValidShamsiDate(to) || to.size() != 8)
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit2"));
    // Filled 8-character yy/mm/dd dates compare as strings in date order: "03/01/15" > "02/12/30".
    if (from > to)
        return Status::failure(claim_text::reversedDates, QStringLiteral("MEdit1"));
    return Status::success();
}

// The insurer, the cover and the number of lines, read on the session given (inside the
// repricing's transaction when it runs).
Result<RepricePlan> readPlan(Database& db, const RepriceRequest& r)
{
    RepricePlan p;
    if (Status s = checkInputs(r, p.from, p.to); !s)
        return s;
    p.insurer = *r.insurer;
    auto insurer = db.query(QStringLiteral("SELECT name, active FROM organs_m WHERE code = ?"), {p.insurer});
    if (!insurer)
        return insurer.status();
    if (insurer->empty())
        return Status::failure(reprice_text::unknownInsurer, QStringLiteral("c_bimeh"));
    const Row found = insurer->row(0);
    // A null active counts as active; only an explicit 0 rejects the insurer.
    if (!found.isNull("active") && found["active"].toInt() == 0)
        return Status::failure(claim_text::inactiveInsurer, QStringLiteral("c_bimeh"));
    p.insurerName = found.text("name");

    // The coverage period overlapping the range; where several do, the one begun last.
    auto deduct = db.scalar(QStringLiteral("SELECT deduct FROM organs_s WHERE from_d <= ? AND to_d > ? AND code = ? "
                                           "ORDER BY from_d DESC, row DESC"),
                            {p.to, p.from, p.insurer});
    if (!deduct)
        return deduct.status();
    // A missing cover gives 0 %. Rounding is half to even: 12.5 becomes 12 and 13.5 becomes 14.
    p.percent = deduct->isNull() ? 0 : int(Pricing::roundHalfEven(deduct->toDouble()));

    // The condition matches the select in reprice, so within one transaction lines equals the
    // number of rows reprice rewrites.
    auto lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE sdate >= ? AND sdate <= ? AND ins_code = ?")
                               .arg(linesTable(r.table)),
                           {p.from, p.to, p.insurer});
    if (!lines)
        return lines.status();
    p.lines = int(lines->toLongLong());
    return p;
}

// The columns a repricing writes, in the order of its values.
const char* const kWrittenColumns[] = {"tarefeh", "ntarefeh",       "mazad",   "nmazad", "sahmp",
                                       "sahmins", "pardakhtibimeh", "raftari", "darsad", "rvuverjen"};

// Whether the line as read holds other prices than the given ones (an empty column differs).
bool differs(const Row& line, const double (&values)[std::size(kWrittenColumns)])
{
    // An empty column or any inexact match counts as differing, so a line with a null share is
    // always counted as changed.
    for (std::size_t i = 0; i < std::size(kWrittenColumns); ++i) {
        const char* column = kWrittenColumns[i];
        if (line.isNull(column) || line[column].toDouble() != values[i])
            return true;
    }
    return false;
}

}  // namespace

RepricedLine repriceLine(const Pricing::TariffUnits& units, const Pricing::Coefficients& k, int insurerPercent)
{
    // The reception's split (a starred service uncovered, 0 % and 100 % exact), brought to whole
    // rials here without the 500-rial rule the reception applies to what the patient pays.
    const Pricing::LinePrice p = Pricing::ComputeRvuShares(units, k, insurerPercent);
    RepricedLine line;
    line.tariff = p.lineTariff;
    line.patientShare = Pricing::roundHalfEven(p.patientShare);
    // The insurer takes the rest of the tariff, so the two shares always add up exactly: tariff
    // 100000 with a patient share of 30000.4 gives 30000 and 70000.
    line.insurerShare = line.tariff - line.patientShare;
    line.percent = p.percentApplied;
    return line;
}

bool Repricing::mayRun(const UserRights& rights) { return rightsAllow(QStringLiteral("N22"), rights); }

Result<RepricePlan> Repricing::plan(const RepriceRequest& request) { return readPlan(db_, request); }

Result<int> Repricing::reprice(const RepriceRequest& request, std::optional<int> expectedLines)
{
    const QString table = linesTable(request.table);
    int changed = 0;
    // Any failure Status returned by the lambda leaves no line written; changed is read only after
    // the transaction succeeds.
    Status s = db_.transaction([&](Database& tx) -> Status {
        changed = 0;
        // The plan is read again on the transaction's session, so the cover and the count belong
        // to the same state as the writes.
        auto plan = readPlan(tx, request);
        if (!plan)
            return plan.status();
        // The check runs before any row is read, so a mismatch writes nothing.
        if (expectedLines && *expectedLines != plan->lines)
            return Status::failure(reprice_text::changedMeanwhile);
        auto rows = tx.query(QStringLiteral("SELECT row, rvucode, tarefeh, ntarefeh, mazad, nmazad, sahmp, sahmins, "
                                            "pardakhtibimeh, raftari, darsad, rvuverjen FROM %1 "
                                            "WHERE sdate >= ? AND sdate <= ? "
                                            "AND ins_code = ? ORDER BY %1.row")
                                 .arg(table),
                             {plan->from, plan->to, plan->insurer});
        if (!rows)
            return rows.status();
        const QString update = QStringLiteral("UPDATE %1 SET tarefeh = ?, ntarefeh = ?, mazad = 0, nmazad = 0, "
                                              "sahmp = ?, sahmins = ?, pardakhtibimeh = ?, raftari = 0, darsad = ?, "
                                              "rvuverjen = ? WHERE row = ?")
                                   .arg(table);
        // Most lines of a period share a handful of codes: each is looked up once.
        QHash<QString, RepricedLine> priced;
        for (const Row r : *rows) {
            // A blank code is priced as code "0".
            QString code = r.text("rvucode").trimmed();
            if (code.isEmpty())
                code = QStringLiteral("0");
            auto found = priced.constFind(code);
            if (found == priced.constEnd()) {
                // A failed tariff lookup aborts the whole transaction, including lines already
                // written.
                auto units = Pricing::tariffUnits(tx, rvuVersion_, code);
                if (!units)
                    return units.status();
                found = priced.insert(code, repriceLine(*units, k_, plan->percent));
            }
            const RepricedLine& line = *found;
            // The tariff fills both tarefeh and ntarefeh, and the insurer share fills both sahmins
            // and pardakhtibimeh. mazad, nmazad and raftari are set to 0 in the statement itself.
            auto done = tx.exec(update, {line.tariff, double(line.tariff), double(line.patientShare),
                                         double(line.insurerShare), double(line.insurerShare), double(line.percent),
                                         rvuVersion_, r["row"]});
            if (!done)
                return done.status();
            // Every line is written, but only a line whose prices differ counts as changed: a
            // second repricing of the same period changes nothing and says so.
            const double written[] = {double(line.tariff),       double(line.tariff),       0, 0,
                                      double(line.patientShare), double(line.insurerShare), double(line.insurerShare),
                                      0,                         double(line.percent),      double(rvuVersion_)};
            // Only a line the update actually reached and whose stored prices differed is counted.
            if (*done > 0 && differs(r, written))
                ++changed;
        }
        return Status::success();
    });
    if (!s)
        return s;
    return changed;
}

QString Repricing::confirmation(const RepricePlan& p)
{
    // The insurer's name is trimmed; the line count, code and percent are shown as plain numbers.
    return QStringLiteral("قيمت %1 سطر بيمه %2 (كد %3) از تاريخ %4 تا %5 با تعرفه فعلي و %6 درصد سهم بيمه دوباره "
                          "محاسبه و جايگزين مي شود. آيا ادامه مي دهيد؟")
        .arg(QString::number(p.lines), p.insurerName.trimmed(), QString::number(p.insurer), p.from, p.to,
             QString::number(p.percent));
}

}  // namespace claims
