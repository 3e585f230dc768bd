/*
 * Runs the crash loop declared in the header. Each killOnce call starts the worker with a fresh
 * number from rng_, waits for its ready line and lets it work 1 to 399 ms. It then kills it and
 * checks the database against the snapshot kept from the round before. before_ carries that state
 * across calls, so each kill is judged against what the last one left, and the counters add up for
 * summary().
 */
#include "pressure/crash_run.h"

#include "shell/database.h"
#include "shell/session.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace pressure {

CrashRun::CrashRun(Session& session, QString worker, QString config, quint32 seed)
    : session_(session), worker_(std::move(worker)), config_(std::move(config)), rng_(seed)
{
}

QString CrashRun::summary() const
{
    return QStringLiteral("kills: %1 survived: %2 lost: %3 committed: %4").arg(kills_).arg(survived_).arg(lost_).arg(committed_);
}

QStringList CrashRun::waitForSessionsToEnd()
{
    Database& db = session_.db();
    // Only a server keeps a session that can outlive the killed process, so SQLite needs no wait.
    if (!db.isPostgres())
        return {};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Any other session on this database, not only the worker's, keeps the loop waiting; a
        // failed query is returned as the fault.
        auto others = db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                               "AND pid <> pg_backend_pid()"));
        if (!others)
            return {others.message()};
        if (others->toLongLong() == 0)
            return {};
        if (waited.elapsed() > 30000)
            return {QStringLiteral("the killed worker's session is still on the server after 30 s")};
        QThread::msleep(5);
    }
}

QStringList CrashRun::killOnce()
{
    Database& db = session_.db();
    // The first call only takes the starting snapshot.
    if (!before_) {
        auto first = snapshot(db);
        if (!first)
            return {first.message()};
        before_ = *first;
    }
    QProcess worker;
    worker.start(worker_, {QStringLiteral("crash"), config_, QString::number(rng_.generate())});
    if (!worker.waitForStarted(30000))
        return {QStringLiteral("the worker did not start: ") + worker.errorString()};
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The loop reads until the ready line arrives, the worker exits or 60 s pass.
    while (!out.contains("ready\n") && worker.state() == QProcess::Running && clock.elapsed() < 60000) {
        worker.waitForReadyRead(500);
        out += worker.readAllStandardOutput();
    }
    // Somewhere among the commands: on a loaded machine one takes some milliseconds.
    const int delay = rng_.bounded(1, 400);
    if (out.contains("ready\n") && worker.state() == QProcess::Running)
        worker.waitForFinished(delay);
    // A worker that already exited cannot be killed mid-work, so the round fails with the last 600
    // bytes of its output and of its errors.
    if (worker.state() != QProcess::Running) {
        out += worker.readAllStandardOutput();
        return {QStringLiteral("the worker stopped before the kill: ") +
                QString::fromUtf8(out.right(600) + worker.readAllStandardError().right(600))};
    }
    ::kill(pid_t(worker.processId()), SIGKILL);
    // Waiting after SIGKILL reaps the process and makes its last output readable.
    worker.waitForFinished(30000);
    out += worker.readAllStandardOutput();
    ++kills_;

    QStringList faults = waitForSessionsToEnd();
    const Journal journal = readJournal(out);
    // The journal comes from the output read up to the kill; its done count feeds committed_.
    committed_ += journal.done;
    faults << journal.errors << engineIntact(db) << admissionsWhole(db);
    auto after = snapshot(db);
    if (!after)
        return faults << after.message();
    faults << compareAfterKill(session_, *before_, *after, journal, lost_) << accountsAgree(session_, journal);
    // The new state becomes the baseline even when faults were found.
    before_ = *after;
    if (faults.isEmpty())
        ++survived_;
    return faults;
}

}  // namespace pressure
