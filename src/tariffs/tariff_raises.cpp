/*
 * Raises service tariffs by a percentage, rounded to whole hundreds of rials, along one of two
 * paths. A fixed raise applies once per group and is guarded by a marker value in ts. A group
 * raise applies to chosen service groups at most once a year, recorded in tservices.changeservice.
 * Both paths lock under the same name, check their guard, rewrite each tariff of a group through
 * raiseServices, and record the guard, all in one transaction callback. An error or a tariff too
 * large to raise returns a failure from that callback before the callback's success.
 */
#include "tariffs/tariff_raises.h"

#include "shell/database.h"
#include "tariffs/catalogue_columns.h"
#include "tariffs/tariff_messages.h"

#include <algorithm>

namespace tariffs {

namespace {

// The name every tariff command locks under, so two desks never raise at the same moment and the
// second sees the first one's marker.
const QString kLock = QStringLiteral("tariff maintenance");

// n / d rounded to the nearest whole number, halves away from zero (d > 0).
qint64 roundedQuotient(qint64 n, qint64 d)
{
    // C++ division truncates toward zero, and the remainder decides the correction. Example: 250 /
    // 100 gives q 2 and r 50; since 2 * 50 >= 100 the result is 3. Likewise -250 gives -3.
    qint64 q = n / d;
    const qint64 r = n % d;  // takes the sign of n
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return q;
}

}  // namespace

std::optional<qint64> raisedTariff(qint64 old, int percent)
{
    // In hundredths of a rial the raised tariff is exactly old x (100 + percent).
    qint64 hundredths = 0;
    // An overflowing product returns nothing, which raiseServices turns into a refusal naming the
    // service.
    if (__builtin_mul_overflow(old, qint64(100) + percent, &hundredths))
        return std::nullopt;
    // Rounds twice: first to whole rials, then to hundreds. Example: old 12345 at 15 % is 1419675
    // hundredths. That rounds to 14197 rials, and 141.97 rounds to 142, giving 14200.
    const qint64 rials = roundedQuotient(hundredths, 100);
    return roundedQuotient(rials, 100) * 100;
}

QString ServiceGroupYearMark(const QString& todayFull, const QString& serverDate)
{
    // Joins the first two characters of each argument, so "AB..." and "CD..." give "ABCD", the
    // four characters raiseGroups requires.
    return todayFull.left(2) + serverDate.left(2);
}

int TariffRaises::fixedPercent(RaiseGroup group)
{
    return group == RaiseGroup::Radiology ? kRadiologyPercent : kSonographyPercent;
}

QString TariffRaises::marker(RaiseGroup group)
{
    return group == RaiseGroup::Radiology ? QStringLiteral("Radio_Tarefe88") : QStringLiteral("Sono_tarefe88");
}

QString TariffRaises::markerColumn(RaiseGroup group, RaiseGuard guard)
{
    // The menu guard uses radio_tarefe or sono_tarefe, which must already exist. The other guard
    // uses tarefehradio or tarefehsono, which are added when missing.
    if (guard == RaiseGuard::Menu)
        return group == RaiseGroup::Radiology ? QStringLiteral("radio_tarefe") : QStringLiteral("sono_tarefe");
    return group == RaiseGroup::Radiology ? QStringLiteral("tarefehradio") : QStringLiteral("tarefehsono");
}

QString TariffRaises::raisedMessage(RaiseGroup group)
{
    return group == RaiseGroup::Radiology ? tariff_text::radiologyRaised : tariff_text::sonographyRaised;
}

Result<int> TariffRaises::raiseServices(Database& tx, qint64 group, int percent)
{
    // Read and written under the rows' locks on a server, so an edit of a tariff made at another
    // desk meanwhile is neither lost nor raised from its old value.
    QString sql = QStringLiteral("SELECT row, code, tarefeh FROM services WHERE tcode = ? AND tarefeh IS NOT NULL "
                                 "ORDER BY row");
    if (tx.isPostgres())
        sql += QStringLiteral(" FOR UPDATE");
    auto rows = tx.query(sql, {group});
    if (!rows)
        return rows.status();
    // Each row is written back by its row key. One tariff too large to raise fails the whole call,
    // and the message carries that service's code and old tariff.
    for (const Row r : *rows) {
        const qint64 old = r["tarefeh"].toLongLong();
        const auto raised = raisedTariff(old, percent);
        if (!raised)
            return Status::failure(tariff_text::tariffTooLarge.arg(r.text("code")).arg(old));
        auto written = tx.exec(QStringLiteral("UPDATE services SET tarefeh = ? WHERE row = ?"), {*raised, r["row"]});
        if (!written)
            return written.status();
    }
    // The count is of rows read, so services with a null tarefeh are not included.
    return rows->size();
}

Result<FixedRaiseOutcome> TariffRaises::applyFixed(RaiseGroup group, RaiseGuard guard)
{
    FixedRaiseOutcome out;
    out.group = group;
    out.percent = fixedPercent(group);
    out.markerColumn = markerColumn(group, guard);
    out.marker = marker(group);
    Status done = db_.transaction([&](Database& tx) -> Status {
        // Reset at each run of the callback, so a repeated run does not keep an earlier run's
        // flags or count.
        out.markerColumnAdded = out.markerRowAdded = false;
        out.services = 0;
        if (Status locked = tx.lockForNumbering(kLock); !locked)
            return locked;
        // Under the menu guard a missing column refuses the raise instead of adding the column,
        // asking first for the table structure to be restored.
        if (guard == RaiseGuard::Menu) {
            auto there = hasColumn(tx, QStringLiteral("ts"), out.markerColumn);
            if (!there)
                return there.status();
            if (!*there)
                return Status::failure(tariff_text::structureFirst);
        } else {
            auto added = addMissingColumn(tx, QStringLiteral("ts"), out.markerColumn);
            if (!added)
                return added.status();
            out.markerColumnAdded = *added;
        }
        // The column's name comes from the fixed list above, never from outside.
        auto applied = tx.scalar(QStringLiteral("SELECT COUNT(*) FROM ts WHERE %1 = ?").arg(out.markerColumn),
                                 {out.marker});
        if (!applied)
            return applied.status();
        // Any ts row already holding the marker refuses the raise before any tariff changes.
        if (applied->toLongLong() > 0)
            return Status::failure(tariff_text::alreadyApplied);
        auto raised = raiseServices(tx, qint64(group), out.percent);
        if (!raised)
            return raised.status();
        out.services = *raised;
        // The marker is written to every row of ts.
        auto marked = tx.exec(QStringLiteral("UPDATE ts SET %1 = ?").arg(out.markerColumn), {out.marker});
        if (!marked)
            return marked.status();
        if (*marked == 0) {
            // Without a row the marker would be written nowhere and the raise could be applied
            // again: the row is made to hold it.
            auto inserted =
                tx.exec(QStringLiteral("INSERT INTO ts (%1) VALUES (?)").arg(out.markerColumn), {out.marker});
            if (!inserted)
                return inserted.status();
            out.markerRowAdded = true;
        }
        return Status::success();
    });
    if (!done)
        return done;
    return out;
}

Status TariffRaises::checkGroups(const std::vector<qint64>& groups, int percent)
{
    // Each refusal carries the name of the control to focus.
    if (groups.empty())
        return Status::failure(tariff_text::chooseService, QStringLiteral("btnSearch"));
    // A change of 0 % would only round the tariffs, yet mark the groups as changed for the year.
    if (percent <= 0)
        return Status::failure(tariff_text::enterPercent, QStringLiteral("edtDarsad"));
    if (percent > kMaxPercent)
        return Status::failure(tariff_text::percentTooLarge.arg(kMaxPercent), QStringLiteral("edtDarsad"));
    return Status::success();
}

Result<GroupRaiseOutcome> TariffRaises::raiseGroups(const std::vector<qint64>& groups, int percent,
                                                    const QString& year)
{
    if (Status checked = checkGroups(groups, percent); !checked)
        return checked;
    // The year is compared as text with changeservice, so it must be the four characters the mark
    // is made of.
    if (year.size() != 4)
        return Status::systemFailure(QStringLiteral("no year to record the change under: \"%1\"").arg(year));
    std::vector<qint64> chosen;
    // Duplicates are dropped in first-seen order, so a group given twice is raised once.
    for (qint64 g : groups)
        if (std::find(chosen.begin(), chosen.end(), g) == chosen.end())
            chosen.push_back(g);

    GroupRaiseOutcome out;
    out.year = year;
    Status done = db_.transaction([&](Database& tx) -> Status {
        out = GroupRaiseOutcome();
        out.year = year;
        if (Status locked = tx.lockForNumbering(kLock); !locked)
            return locked;
        auto added = addMissingColumn(tx, QStringLiteral("tservices"), QStringLiteral("changeservice"));
        if (!added)
            return added.status();
        out.yearColumnAdded = *added;
        QStringList marks;
        QVariantList codes;
        for (qint64 g : chosen) {
            marks << QStringLiteral("?");
            codes << g;
        }
        auto rows = tx.query(QStringLiteral("SELECT code, name, changeservice FROM tservices WHERE code IN (%1)")
                                 .arg(marks.join(QLatin1Char(','))),
                             codes);
        if (!rows)
            return rows.status();
        // Looping over chosen keeps the given order in the outcome lists. A chosen code with no
        // tservices row appears in neither list, and its services are left untouched.
        for (qint64 g : chosen) {
            for (const Row r : *rows) {
                if (r["code"].toLongLong() != g)
                    continue;
                const QString name = r.text("name").trimmed();
                // A group already marked with this year is skipped, so each group is raised at
                // most once for a given year.
                if (r.text("changeservice").trimmed() == year) {
                    out.skippedGroups << name;
                    break;
                }
                // The mark is written before the raise. An error in either returns from the
                // callback at once.
                auto marked =
                    tx.exec(QStringLiteral("UPDATE tservices SET changeservice = ? WHERE code = ?"), {year, g});
                if (!marked)
                    return marked.status();
                auto raised = raiseServices(tx, g, percent);
                if (!raised)
                    return raised.status();
                out.services += *raised;
                out.changedGroups << name;
                break;
            }
        }
        return Status::success();
    });
    if (!done)
        return done;
    return out;
}

}  // namespace tariffs
