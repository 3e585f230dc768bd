#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace tariffs {

// The two service groups (services.tcode) that have a fixed yearly raise.
enum class RaiseGroup { Radiology = 1, Sonography = 2 };

// Which one-time marker guards a fixed raise: the menu's own, or the re-apply form's. Each is
// written once, so each raise can be applied once under it.
enum class RaiseGuard { Menu, Reapply };

// What a fixed raise wrote.
struct FixedRaiseOutcome {
    RaiseGroup group = RaiseGroup::Radiology;
    int percent = 0;
    QString markerColumn;  // the ts column that now holds the marker
    QString marker;        // the value written there
    int services = 0;      // services of the group whose tariff was raised
    bool markerColumnAdded = false;  // the re-apply marker's column was missing and was added
    bool markerRowAdded = false;     // ts had no row: one was added to hold the marker
};

// What a percentage change of service groups wrote.
struct GroupRaiseOutcome {
    QString year;                // the year mark written to the changed groups
    QStringList changedGroups;   // names of the groups raised now, in the order chosen
    QStringList skippedGroups;   // names of the groups already changed in that year, left alone
    int services = 0;            // services whose tariff was raised
    bool yearColumnAdded = false;
};

// A tariff raised by percent: old x percent / 100 + old, rounded to whole rials, then to the
// nearest 100 rials, both halves away from zero, in that order (820 raised by 28 % is 1049.6,
// then 1050, then 1100). Exact integer arithmetic; nothing when the result would not fit.
std::optional<qint64> raisedTariff(qint64 old, int percent);

// The year a group's percentage change is recorded under: the century of todayFull (yyyy/mm/dd)
// and the two-digit year of serverDate (yy/mm/dd), "14" and "02" giving "1402".
QString ServiceGroupYearMark(const QString& todayFull, const QString& serverDate);

// The bulk tariff raises. Every command is one transaction that also writes its guard (the
// marker or the year mark), so it is applied whole or not at all, and a raise that has been
// applied cannot be applied again. The commands of two desks run one after the other.
class TariffRaises {
public:
    explicit TariffRaises(Database& db) : db_(db) {}

    static constexpr int kRadiologyPercent = 15;
    static constexpr int kSonographyPercent = 10;
    static constexpr int kMaxPercent = 999;

    static int fixedPercent(RaiseGroup group);
    static QString marker(RaiseGroup group);  // "Radio_Tarefe88", "Sono_tarefe88"
    static QString markerColumn(RaiseGroup group, RaiseGuard guard);
    static QString raisedMessage(RaiseGroup group);

    // The fixed raise of the group under the guard's marker. Refused with tariff_text::alreadyApplied
    // when the marker is already written; from the menu also when ts lacks the marker's column
    // (tariff_text::structureFirst), while the re-apply form adds its column.
    Result<FixedRaiseOutcome> applyFixed(RaiseGroup group, RaiseGuard guard);

    // The checks of a percentage change before the user is asked: refused as raiseGroups refuses.
    static Status checkGroups(const std::vector<qint64>& groups, int percent);

    // Raises the services of each chosen group (Tservices codes, each taken once) by percent, except
    // the groups whose ChangeService already holds the year, which are named in the outcome. The
    // refusals name the control to focus: "btnSearch" without a group, "edtDarsad" without a
    // percentage (0 counts as none) or with one above kMaxPercent.
    Result<GroupRaiseOutcome> raiseGroups(const std::vector<qint64>& groups, int percent, const QString& year);

private:
    // Raises the tariff of every service of the group; gives how many there were.
    Result<int> raiseServices(Database& tx, qint64 group, int percent);

    Database& db_;
};

}  // namespace tariffs
