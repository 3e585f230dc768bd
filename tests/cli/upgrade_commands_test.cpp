/*
 * Checks init and upgrade through the counters they print as "name: value" lines; fields() reads
 * those lines into a map. Each command is run twice on the same database, and the second run must
 * report zero for every counter it changed the first time. upgrade starts from the old table
 * layout that buildOldLayout builds. A last test, with no database at all, checks that a missing
 * connection file or an extra argument gives one error line and its exit code.
 */
#include "support/command_run.h"
#include "support/old_layout.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The "name: value" lines of a command's output.
QMap<QString, QString> fields(const QString& out)
{
    // Splits on newlines, skipping empty lines, and cuts each line at its first ": ". Lines
    // without it, or starting with it (colon 0), are dropped. A repeated key keeps its last value,
    // since QMap::insert replaces, and any later ": " stays inside the value.
    QMap<QString, QString> f;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon > 0)
            f.insert(line.left(colon), line.mid(colon + 2));
    }
    return f;
}

class UpgradeCommand : public ::testing::TestWithParam<Engine> {};

TEST_P(UpgradeCommand, InitShipsTheRowsACentreNeedsOnce)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    CommandResult first = radiology({"init", "--config", t.configPath()});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const auto seeded = fields(first.out);
    EXPECT_EQ(seeded.value("seeded_tservices"), "7") << first.out.toStdString();
    EXPECT_EQ(seeded.value("seeded_tbl_takhasos"), "99");
    EXPECT_EQ(seeded.value("seeded_tbl_labdiagnose"), "32");
    EXPECT_EQ(t.db().scalar("SELECT pro_k FROM ts_s")->toInt(), 135900);

    // A second init must add no rows anywhere, and the seven service groups from the first run
    // stay seven.
    CommandResult second = radiology({"init", "--config", t.configPath()});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    for (const char* key : {"seeded_tservices", "seeded_tbl_custservicetype", "seeded_tbl_labtype", "seeded_tbl_partype",
                            "seeded_tbl_labdiagnose", "seeded_tbl_takhasos", "tariff_book_filled"})
        EXPECT_EQ(fields(second.out).value(key), "0") << key << "\n" << second.out.toStdString();
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM tservices")->toInt(), 7);

    // The demo centre goes onto the shipped groups, adding only the one it lacks.
    CommandResult demo = radiology({"demo", "--config", t.configPath()});
    ASSERT_EQ(demo.code, 0) << demo.err.toStdString();
    EXPECT_EQ(t.db().scalar("SELECT COUNT(*) FROM tservices")->toInt(), 7);
}

TEST_P(UpgradeCommand, UpgradePrintsWhatItChanged)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    ASSERT_TRUE(buildOldLayout(t.db()));

    CommandResult first = radiology({"upgrade", "--config", t.configPath()});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const auto changed = fields(first.out);
    EXPECT_EQ(changed.value("passwords_hashed"), "1") << first.out.toStdString();
    EXPECT_EQ(changed.value("services_rvucode"), "3");
    EXPECT_EQ(changed.value("tariff_book"), "1");
    // On the first run added_columns is a list of names, but the second run must print "0".
    EXPECT_TRUE(changed.value("added_columns").contains("ts_s.pro_k"));
    // Standard error is no terminal here: no progress line.
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    EXPECT_EQ(t.db().scalar("SELECT tech_k FROM ts_s")->toInt(), 168000);

    // Running upgrade again on the upgraded database must create, add, hash and fill nothing.
    CommandResult second = radiology({"upgrade", "--config", t.configPath()});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    const auto again = fields(second.out);
    EXPECT_EQ(again.value("created_tables"), "0") << second.out.toStdString();
    EXPECT_EQ(again.value("added_columns"), "0");
    for (const char* key : {"passwords_hashed", "services_rvucode", "eventsradio_rvucode", "eventssono_rvucode",
                            "eventsradio_rvuverjen", "tariff_book", "seeded_tbl_takhasos"})
        EXPECT_EQ(again.value(key), "0") << key;
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeCommand, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// Needs no engine: the connection file does not exist in the empty temporary folder. A missing
// connection gives exit 1 and one line starting with "upgrade: ". The extra word "now" is an
// argument error, exit 2, also on one line.
TEST(UpgradeCommandFailure, ABadConnectionOrArgumentGivesOneLine)
{
    QTemporaryDir dir;
    CommandResult missing = radiology({"upgrade", "--config", dir.filePath("ci.cnf")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err.count(u'\n'), 1) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.startsWith("upgrade: ")) << missing.err.toStdString();

    CommandResult extra = radiology({"upgrade", "now", "--config", dir.filePath("ci.cnf")});
    EXPECT_EQ(extra.code, 2);
    EXPECT_EQ(extra.err.count(u'\n'), 1) << extra.err.toStdString();
}

}  // namespace
