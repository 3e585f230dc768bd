#pragma once

#include "pressure/pressure_checks.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <optional>

class Session;

namespace pressure {

// Starts the desk worker in its crash loop on the database the session is on, kills it with
// SIGKILL at a random moment, and checks what it left: the engine's integrity, no half-written
// admission, no number twice, and everything the worker reported committed read back. The kill
// moments come from the seed.
class CrashRun {
public:
    CrashRun(Session& session, QString worker, QString config, quint32 seed);

    // One start, one kill, one check: the faults found (none: the kill was survived).
    QStringList killOnce();

    int kills() const { return kills_; }
    int survived() const { return survived_; }
    int lost() const { return lost_; }
    int committed() const { return committed_; }
    // "kills: N survived: N lost: N committed: N"
    QString summary() const;

private:
    // On a server, waits until the killed worker's session is gone, so nothing it sent before
    // the kill is committed after the check.
    QStringList waitForSessionsToEnd();

    Session& session_;
    QString worker_, config_;
    QRandomGenerator rng_;
    std::optional<Snapshot> before_;
    int kills_ = 0, survived_ = 0, lost_ = 0, committed_ = 0;
};

}  // namespace pressure
