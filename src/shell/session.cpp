/*
 * Keeps the clock value last read from the server so one action sees a single moment: only
 * readClock, and so ServerTime, refreshes it, while ServerDate reuses it. The numbering wrappers
 * copy each allocated number into its public field.
 */
#include "shell/session.h"

#include "shell/database.h"
#include "shell/numbering.h"
#include "shell/server_clock.h"
#include "shell/shamsi_date.h"

Result<QDateTime> Session::readClock()
{
    auto now = ServerClock::read(db_);
    // A failed read leaves the earlier cached moment in place.
    if (now)
        clock_ = *now;
    return now;
}

Result<QDateTime> Session::ServerMoment()
{
    if (clock_)
        return *clock_;
    return readClock();
}

Result<QString> Session::ServerDate()
{
    auto now = ServerMoment();
    if (!now)
        return now.status();
    // Filling TodayFull here is what century() later reads.
    return MiladiToShamsi(now->date(), QLatin1Char('/'), &TodayFull);
}

Result<QString> Session::ServerTime()
{
    auto now = readClock();
    if (!now)
        return now.status();
    return now->toString(QStringLiteral("HH:mm"));
}

int Session::century() const { return ShamsiCentury(TodayFull); }

namespace {
// Copies the number into the field only on success, so a failed allocation keeps the previous
// number.
Result<qint64> store(Result<qint64> r, qint64& field)
{
    if (r)
        field = *r;
    return r;
}
}  // namespace

Result<qint64> Session::AllocateSerial() { return store(Numbering::AllocateSerial(db_), NextRadif); }
Result<qint64> Session::ComputeNextRadif() { return store(Numbering::ComputeNextRadif(db_), NextRadif); }
Result<qint64> Session::ComputeNextSonoRadif() { return store(Numbering::ComputeNextSonoRadif(db_), NextSonoRadif); }
Result<qint64> Session::ComputeNextNormalCode() { return store(Numbering::ComputeNextNormalCode(db_), NextNormalCode); }
Result<qint64> Session::ComputeNextNormalCode2() { return store(Numbering::ComputeNextNormalCode2(db_), NextNormalCode2); }
