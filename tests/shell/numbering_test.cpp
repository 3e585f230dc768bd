/*
 * Exercises the numbers Session and Numbering draw from the database, on both engines. One is a
 * serial counter kept in ts_s. The others are next numbers taken from the highest value already in
 * the event and answer tables. The last test runs two worker processes at once against one
 * database and checks that between them no number was drawn twice.
 */
#include "database/schema_installer.h"
#include "shell/numbering.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <set>

namespace {

class NumberingTest : public EngineTest {};

TEST_P(NumberingTest, EmptyTablesAndNullCounterStartAtOne)
{
    Database& db = t->db();
    // A NULL counter acts as zero, so the first serial drawn is 1.
    ASSERT_TRUE(db.exec("UPDATE ts_s SET tserial = NULL").ok());
    Session s(db);
    EXPECT_EQ(*s.AllocateSerial(), 1);
    // AllocateSerial also fills NextRadif, which is 1 while eventsradio is empty.
    EXPECT_EQ(s.NextRadif, 1);
    EXPECT_EQ(*s.AllocateSerial(), 2);
    EXPECT_EQ(*s.ComputeNextRadif(), 1);
    EXPECT_EQ(*s.ComputeNextSonoRadif(), 1);
    EXPECT_EQ(*s.ComputeNextNormalCode(), 1);
    EXPECT_EQ(*s.ComputeNextNormalCode2(), 1);

    ASSERT_TRUE(db.exec("INSERT INTO eventsradio (rid, radif, tservice) VALUES (1, 41, 1)").ok());
    // Only sonography lines count for the sonography number.
    ASSERT_TRUE(db.exec("INSERT INTO eventssono (rid, radif, tservice) VALUES (1, 7, 2)").ok());
    // With tservice 20 this row is left out, so the sonography number comes from radif 7 and is 8,
    // not 91.
    ASSERT_TRUE(db.exec("INSERT INTO eventssono (rid, radif, tservice) VALUES (1, 90, 20)").ok());
    ASSERT_TRUE(db.exec("INSERT INTO pasokh_n (code) VALUES (12)").ok());
    ASSERT_TRUE(db.exec("INSERT INTO pasokh_n2 (code) VALUES (5)").ok());
    // Each next number is the highest stored value plus one: 41 gives 42, 12 gives 13, 5 gives 6.
    EXPECT_EQ(*s.ComputeNextRadif(), 42);
    EXPECT_EQ(*s.ComputeNextSonoRadif(), 8);
    // ComputeNextSonoRadif also stores its result in NextSonoRadif.
    EXPECT_EQ(s.NextSonoRadif, 8);
    EXPECT_EQ(*s.ComputeNextNormalCode(), 13);
    EXPECT_EQ(*s.ComputeNextNormalCode2(), 6);
}

TEST_P(NumberingTest, MissingSettingsRowIsReported)
{
    Database& db = t->db();
    ASSERT_TRUE(db.exec("DELETE FROM ts_s").ok());
    // With the row deleted there is no counter to increment, and the error message must name ts_s.
    auto r = Numbering::AllocateSerial(db);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains("ts_s"));
}

TEST_P(NumberingTest, TwoDesksDrawingAtOnceNeverShareANumber)
{
    constexpr int perWorker = 60;
    QProcess a, b;
    const QStringList args{t->configPath(), QString::number(perWorker)};
    // Each worker gets the test database's config path and a draw count, and must print one line
    // per draw: a serial, then a sonography number.
    a.start(NUMBERING_WORKER, args);
    b.start(NUMBERING_WORKER, args);
    ASSERT_TRUE(a.waitForFinished(240000));
    ASSERT_TRUE(b.waitForFinished(240000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    std::set<qint64> serials, sono;
    for (QProcess* p : {&a, &b}) {
        const QStringList lines = QString::fromLatin1(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), perWorker);
        for (const QString& line : lines) {
            const QStringList parts = line.split(' ');
            EXPECT_TRUE(serials.insert(parts.at(0).toLongLong()).second) << "serial drawn twice: " << line.toStdString();
            EXPECT_TRUE(sono.insert(parts.at(1).toLongLong()).second) << "sonography number drawn twice: " << line.toStdString();
        }
    }
    // Every number from 1 up was drawn exactly once.
    EXPECT_EQ(*serials.begin(), 1);
    // 120 distinct serials running from 1 to 120 can only be every number from 1 to 120, with no
    // gap.
    EXPECT_EQ(*serials.rbegin(), 2 * perWorker);
    EXPECT_EQ(*sono.rbegin(), 2 * perWorker);
    // The stored counter ends at the last serial handed out.
    EXPECT_EQ(t->db().scalar("SELECT tserial FROM ts_s")->toLongLong(), 2 * perWorker);
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberingTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
