/*
 * Drives the program's import-tariffs and demo commands through radiology() and checks each run by
 * exit code, standard output, standard error and the rows left in tbl_rvu_total. The parameterised
 * tests run once per engine named at the instantiation, and each builds its own TestDatabase and
 * runs init first. The last test uses SQLite only and skips init, so one of its commands meets a
 * database without tables. Every refusal is checked through expectOneLineReason, which sets the
 * shape a refusal must have.
 */
#include "support/command_run.h"
#include "support/fixture_path.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Hands fixturePath this source file's own path together with the fixture name.
QString fixture(const char* name)
{
    return fixturePath(__FILE__, name);
}

// A refusal must exit non-zero and write exactly one newline to standard error, so the reason is a
// single line, and that line must contain the given words; the error text is printed when a check
// fails.
void expectOneLineReason(const CommandResult& r, const char* words)
{
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(words))) << r.err.toStdString();
}

class BaseDataCommands : public ::testing::TestWithParam<Engine> {};

TEST_P(BaseDataCommands, ImportTariffsReportsCountsAndRefusedLines)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    // Each parameterised test runs init before any other command; without tables, demo refuses
    // with a reason naming init, as the last case of the SQLite-only test expects.
    ASSERT_EQ(radiology({"init", "--config", t.configPath()}).code, 0);

    // The spreadsheet fixture loads all four of its rows under version 3.
    CommandResult good = radiology({"import-tariffs", fixture("tariffs.xlsx"), "--version", "3", "--config", t.configPath()});
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains("4 rows read, 4 loaded, 0 refused")) << good.out.toStdString();

    QTemporaryDir dir;
    const QString mixed = dir.filePath("mixed.csv");
    QFile f(mixed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,title,pro,tech,star\n1,a,1,1,0\n2,b,x,1,0\n");
    f.close();
    CommandResult partly = radiology({"import-tariffs", mixed, "--version=7", "--config", t.configPath()});
    ASSERT_EQ(partly.code, 0) << partly.err.toStdString();
    EXPECT_TRUE(partly.out.contains("2 rows read, 1 loaded, 1 refused")) << partly.out.toStdString();
    EXPECT_TRUE(partly.out.contains("line 3:")) << partly.out.toStdString();
    EXPECT_TRUE(partly.out.contains("version in force")) << partly.out.toStdString();

    auto db = t.openAnother();
    ASSERT_NE(db, nullptr);
    // Each import keeps its own version: 4 rows under 3 and the single good row under 7.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM tbl_rvu_total WHERE rvuverjen = 3")->toInt(), 4);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM tbl_rvu_total WHERE rvuverjen = 7")->toInt(), 1);

    const QString noStar = dir.filePath("nostar.csv");
    QFile g(noStar);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // Without the star column the whole file is refused with a reason naming it, and the count
    // check after it confirms that version 3 still holds its 4 rows.
    g.write("code,title,pro,tech\n1,a,1,1\n");
    g.close();
    expectOneLineReason(radiology({"import-tariffs", noStar, "--version", "3", "--config", t.configPath()}),
                        "starred");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM tbl_rvu_total WHERE rvuverjen = 3")->toInt(), 4);
}

TEST_P(BaseDataCommands, ImportTariffsAsksBeforeReplacingTheVersionInForce)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    ASSERT_EQ(radiology({"init", "--config", t.configPath()}).code, 0);
    auto db = t.openAnother();
    ASSERT_NE(db, nullptr);
    // Setting ts_s.rvuverjen makes version 5 the one in force before anything is imported into it.
    ASSERT_TRUE(db->exec("UPDATE ts_s SET rvuverjen = 5"));
    // The fixture's encoding is detected and reported; version 5 is still empty, so 0 rows are
    // removed and 4 are added.
    CommandResult book = radiology({"import-tariffs", fixture("tariffs-cp1256.csv"), "--version", "5", "--config",
                                    t.configPath()});
    ASSERT_EQ(book.code, 0) << book.err.toStdString();
    EXPECT_TRUE(book.out.contains("read as Windows-1256 text")) << book.out.toStdString();
    EXPECT_TRUE(book.out.contains("removed 0 earlier rows of the version, added 4")) << book.out.toStdString();

    // Two rows would have replaced the whole book in force, pricing every other service at 0.
    QTemporaryDir dir;
    const QString two = dir.filePath("two.csv");
    QFile f(two);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,title,pro,tech,star\n700005,a,1,1,0\n900000,b,1,1,0\n");
    f.close();
    // This two-row import into the version in force is refused without --replace. The reason names
    // --replace and counts the codes in force, and version 5 keeps its 4 rows.
    CommandResult asked = radiology({"import-tariffs", two, "--version", "5", "--config", t.configPath()});
    expectOneLineReason(asked, "--replace");
    EXPECT_TRUE(asked.err.contains("3 codes in force")) << asked.err.toStdString();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM tbl_rvu_total WHERE rvuverjen = 5")->toInt(), 4);

    // With --replace, the 4 earlier rows of version 5 are deleted and the 2 new ones added,
    // leaving 2.
    CommandResult replaced =
        radiology({"import-tariffs", two, "--version", "5", "--replace", "--config", t.configPath()});
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.contains("read as UTF-8 text")) << replaced.out.toStdString();
    EXPECT_TRUE(replaced.out.contains("removed 4 earlier rows of the version, added 2")) << replaced.out.toStdString();
    EXPECT_TRUE(replaced.out.contains("3 codes of the version in force")) << replaced.out.toStdString();
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM tbl_rvu_total WHERE rvuverjen = 5")->toInt(), 2);

    // When no row is good, every refused line is still listed, each with its reason.
    const QString bad = dir.filePath("bad.csv");
    QFile g(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("code,title,pro,tech,star\n1,a,1e308,1,0\n,b,1,1,0\n");
    g.close();
    CommandResult none = radiology({"import-tariffs", bad, "--version", "6", "--config", t.configPath()});
    expectOneLineReason(none, "هيچ سطري از فايل خوانده نشد");
    EXPECT_TRUE(none.out.contains("line 2: professional units of code 1 are not a number from 0 to 1000000"))
        << none.out.toStdString();
    EXPECT_TRUE(none.out.contains("line 3: empty code")) << none.out.toStdString();
}

TEST_P(BaseDataCommands, DemoFillsOnceThenRefuses)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    ASSERT_EQ(radiology({"init", "--config", t.configPath()}).code, 0);

    // The first demo run fills the initialised database and reports 60 services; the second finds
    // data and refuses.
    CommandResult first = radiology({"demo", "--config", t.configPath()});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("services 60;")) << first.out.toStdString();
    expectOneLineReason(radiology({"demo", "--config", t.configPath()}), "already holds data");
}

// Runs every TEST_P above once for SQLite and once for PostgreSQL, naming each instance with
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BaseDataCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(BaseDataCommands, BadArgumentsGiveOneLineReasons)
{
    // SQLite only and no init, so the final demo case finds a database without tables.
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    const QString cnf = t.configPath();
    const QString xlsx = fixture("tariffs.xlsx");
    struct Case {
        QStringList args;
        const char* words;
    };
    // Covers a missing --version, a missing file argument, a non-numeric version echoed in the
    // reason, version 0, an absent file named in the reason, a device read up to the size cap, a
    // stray argument and a non-number for --admissions.
    const Case cases[] = {
        {{"import-tariffs", xlsx, "--config", cnf}, "usage"},
        {{"import-tariffs", "--version", "3", "--config", cnf}, "usage"},
        {{"import-tariffs", xlsx, "--version", "three", "--config", cnf}, "three"},
        {{"import-tariffs", xlsx, "--version", "0", "--config", cnf}, "positive"},
        {{"import-tariffs", "/nonexistent/book.xlsx", "--version", "3", "--config", cnf}, "book.xlsx"},
        // A device has no size to check: reading stops at the cap (it once ran out of memory).
        {{"import-tariffs", "/dev/zero", "--version", "3", "--config", cnf}, "بزرگتر از 64 مگابايت"},
        {{"demo", "extra", "--config", cnf}, "unknown option"},
        {{"demo", "--admissions", "x", "--config", cnf}, "whole number"},
        // A database without tables yet.
        {{"demo", "--config", cnf}, "init"},
    };
    for (const Case& c : cases) {
        // Tags any failure with the full argument list, so the failing case can be told apart.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        expectOneLineReason(radiology(c.args), c.words);
    }
}

}  // namespace
