// A desk killed at random moments (SIGKILL) while it admits, edits, deletes, pays and answers:
// after every kill the database is intact, no admission is half-written, no number was drawn
// twice, and everything the desk saw committed reads back as it saw it.
#include "pressure/crash_run.h"
#include "pressure/pressure_checks.h"
#include "support/demo_desk.h"
#include "support/test_database.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class CrashTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase(false))
            return;
        session_ = openDemoDesk(db());
    }
    std::unique_ptr<Session> session_;
};

quint32 seedForRun()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("RADIOLOGY_CRASH_SEED").toUInt(&ok);
    return ok ? given : QRandomGenerator::global()->generate();
}

TEST_P(CrashTest, KilledAtRandomMomentsLosesNothingAndLeavesNothingHalfWritten)
{
    ASSERT_TRUE(session_);
    const quint32 seed = seedForRun();
    bool ok = false;
    int kills = qEnvironmentVariable("RADIOLOGY_CRASH_KILLS").toInt(&ok);
    if (!ok || kills < 1)
        kills = 50;
    std::cout << "crash seed: " << seed << " (RADIOLOGY_CRASH_SEED runs it again)\n";
    RecordProperty("crash_seed", std::to_string(seed));

    pressure::CrashRun run(*session_, DESK_WORKER, t->configPath(), seed);
    for (int k = 0; k < kills; ++k) {
        const QStringList faults = run.killOnce();
        if (!faults.isEmpty()) {
            ADD_FAILURE() << "after kill " << k + 1 << " (seed " << seed << "):\n"
                          << faults.mid(0, 12).join('\n').toStdString();
            break;
        }
    }
    std::cout << run.summary().toStdString() << "\n";
    EXPECT_EQ(run.survived(), kills);
    EXPECT_EQ(run.lost(), 0);
    // The kills fell among commands, not all before the first one.
    EXPECT_GT(run.committed(), kills);
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
