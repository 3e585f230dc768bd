/*
 * Runs the radiology binary through the radiology() helper and checks its exit code, standard
 * output and standard error. Covered here are the shamsi date command, init on SQLite and
 * PostgreSQL (including creating a database and matching its name by case), refusal of bad ci.cnf
 * files, unknown commands, and user add taking its password from standard input. Tests that need a
 * database build a fresh TestDatabase and run init on it first. The user add test then checks its
 * result by logging in through UserStore on a second connection.
 */
#include "basedata/user_store.h"
#include "support/command_run.h"
#include "support/test_database.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Used only from tests, so an ASSERT failure here leaves just this helper, and the test itself
// goes on. QFile's WriteOnly mode truncates, so calling it again replaces the file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each line shows the ISO date, the two-digit Shamsi form and the four-digit form. The two-digit
// year is the four-digit year modulo 100: 1400 becomes 00, 1399 becomes 99, 1401 becomes 01 and
// 1408 becomes 08.
TEST(ShamsiCommand, PrintsBothFormsForEachDate)
{
    // 2021-03-21 is the first day of 1400, and 2021-03-20 is the last day of 1399. These two dates
    // pin down both sides of the year boundary.
    CommandResult r = radiology({"shamsi", "2021-03-21", "2021-03-20", "2023-01-01", "2029-03-20"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              "2021-03-21 00/01/01 1400/01/01\n"
              "2021-03-20 99/12/30 1399/12/30\n"
              "2023-01-01 01/10/11 1401/10/11\n"
              "2029-03-20 08/01/01 1408/01/01\n");
}

TEST(ShamsiCommand, BadDatesGiveOneLineAndNonZeroExit)
{
    // The bad dates are an impossible day (Feb 30), an impossible month (13), a two-digit year, a
    // letter inside a number, and a word.
    for (const char* bad : {"2021-02-30", "2021-13-01", "21-03-21", "2021-0a-01", "yesterday"}) {
        // A valid date comes before the bad one. Because the output must stay empty, the whole
        // list is checked before anything is printed.
        CommandResult r = radiology({"shamsi", "2021-03-21", bad});
        EXPECT_NE(r.code, 0) << bad;
        EXPECT_TRUE(r.out.isEmpty()) << bad;
        EXPECT_EQ(r.err.count('\n'), 1) << bad;
        EXPECT_TRUE(r.err.contains(bad)) << r.err.toStdString();
    }
}

TEST(ShamsiCommand, TodayComesFromTheDatabaseClock)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    // No date is given, so the command prints today's date, and that line begins with the ISO
    // date.
    CommandResult r = radiology({"shamsi", "--config", t.configPath()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QDate::currentDate().toString(Qt::ISODate))) << r.out.toStdString();
}

// Run once per engine in the list given below.
class InitCommand : public ::testing::TestWithParam<Engine> {};

TEST_P(InitCommand, CreatesThenFindsEverything)
{
    SKIP_WITHOUT_ENGINE(GetParam());
    TestDatabase t(GetParam());
    ASSERT_TRUE(t.ready());
    // On the first run, every table is created and none already exists.
    CommandResult first = radiology({"init", "--config", t.configPath()});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("Created tables")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("eventsradio"));
    EXPECT_TRUE(first.out.contains("Found tables (0)"));

    // Running it a second time finds everything and creates nothing, so init can safely be
    // repeated.
    CommandResult second = radiology({"init", "--config", t.configPath()});
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("Created tables (0)")) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("Created views (0)")) << second.out.toStdString();
}

// engineName turns each engine value into the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Engines, InitCommand, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(InitCommand, CreatesAMissingPostgresDatabase)
{
    SKIP_WITHOUT_ENGINE(Engine::Postgres);
    QTemporaryDir dir;
    // The millisecond clock makes a database name that does not exist yet. Repeated runs therefore
    // always exercise the path that creates the database.
    const QString name = QStringLiteral("t_new_%1").arg(QDateTime::currentMSecsSinceEpoch());
    // The fields are filled in order with host, port, user and database name. The port and user
    // fall back to 5432 and postgres when their environment variables are unset.
    writeFile(dir.filePath("ci.cnf"), QStringLiteral("1-%1:%2-%3--%4*")
                                          .arg(qEnvironmentVariable("RADIOLOGY_TEST_PGHOST"),
                                               qEnvironmentVariable("RADIOLOGY_TEST_PGPORT", "5432"),
                                               qEnvironmentVariable("RADIOLOGY_TEST_PGUSER", "postgres"), name)
                                          .toUtf8());
    // No --config is passed, so init reads the ci.cnf in the working folder given here.
    CommandResult r = radiology({"init"}, dir.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(name));
}

// The name in ci.cnf is the database's exact name: init creates it so, finds it again, and
// connects to it; a database whose name differs only in case is named instead of doubled.
TEST(InitCommand, APostgresNameWithCapitalsIsTheSameDatabaseEveryTime)
{
    SKIP_WITHOUT_ENGINE(Engine::Postgres);
    QTemporaryDir dir;
    const QString name = QStringLiteral("Radio_%1").arg(QDateTime::currentMSecsSinceEpoch());
    const auto cnf = [&](const QString& database) {
        writeFile(dir.filePath("ci.cnf"), QStringLiteral("1-%1:%2-%3--%4*")
                                              .arg(qEnvironmentVariable("RADIOLOGY_TEST_PGHOST"),
                                                   qEnvironmentVariable("RADIOLOGY_TEST_PGPORT", "5432"),
                                                   qEnvironmentVariable("RADIOLOGY_TEST_PGUSER", "postgres"), database)
                                              .toUtf8());
    };
    // The first run creates the capitalised database, and the second run must find it and add no
    // tables.
    cnf(name);
    CommandResult first = radiology({"init"}, dir.path());
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("PostgreSQL database " + name)) << first.out.toStdString();
    CommandResult second = radiology({"init"}, dir.path());
    ASSERT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("Created tables (0)")) << second.out.toStdString();

    // A name that differs only in case has to be refused. The error is one line that names the
    // existing database.
    cnf(name.toLower());
    CommandResult folded = radiology({"init"}, dir.path());
    EXPECT_NE(folded.code, 0);
    EXPECT_TRUE(folded.err.contains(name)) << folded.err.toStdString();
    EXPECT_EQ(folded.err.trimmed().count('\n'), 0) << folded.err.toStdString();

    // The test then connects to the postgres database to inspect and remove the one it made.
    cnf(QStringLiteral("postgres"));
    auto admin = ConnectionConfig::load(dir.filePath("ci.cnf"));
    ASSERT_TRUE(admin.ok());
    auto db = Database::open(*admin);
    ASSERT_TRUE(db.ok()) << db.message().toStdString();
    // lower() on both sides counts every database whose name differs only in case. A count of one
    // proves the lowercase run made no second database.
    EXPECT_EQ((*db)->scalar("SELECT count(*) FROM pg_database WHERE lower(datname) = lower(?)", {name})->toInt(), 1);
    // The double quotes keep the capitals in the name, and FORCE drops the database even if a
    // connection is still open.
    EXPECT_TRUE((*db)->exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name)).ok());
}

TEST(InitCommand, BadConfigurationsFailWithAReasonAndWriteNothing)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray cnf;  // empty: no file at all
    };
    // The SQLite cases name radio as the database, so radio.db is the file that must not appear.
    // The last case points at port 1 on localhost, where nothing is expected to listen.
    const Case cases[] = {
        {"missing", {}},
        {"empty", "\n"},
        {"no star", "0-sqlite---radio"},
        {"star after dash", "0-sqlite---radio-*"},
        {"unreachable server", "1-127.0.0.1:1-nobody--radio*"},
    };
    for (const Case& c : cases) {
        // The file from the previous case is removed, so the missing case really has no file.
        QFile::remove(dir.filePath("ci.cnf"));
        if (QByteArray(c.name) != "missing")
            writeFile(dir.filePath("ci.cnf"), c.cnf);
        CommandResult r = radiology({"init"}, dir.path());
        EXPECT_NE(r.code, 0) << c.name;
        // trimmed() lets a trailing newline pass, but the reason must still be a single line.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.name;
        EXPECT_FALSE(QFile::exists(dir.filePath("radio.db"))) << c.name;
    }

    // A file that is not a database is left as it was.
    writeFile(dir.filePath("ci.cnf"), "0-sqlite---notes.txt*");
    // A non-database file of 2048 bytes must come back byte for byte after init refuses it.
    writeFile(dir.filePath("notes.txt"), QByteArray(2048, 'n'));
    CommandResult r = radiology({"init"}, dir.path());
    EXPECT_NE(r.code, 0);
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray(2048, 'n'));
}

TEST(CommandLine, UnknownCommandFails)
{
    CommandResult r = radiology({"frobnicate"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("frobnicate"));
}

}  // namespace

namespace {

TEST(UserCommand, AddsAUserWithThePasswordFromStandardInput)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    ASSERT_EQ(radiology({"init", "--config", t.configPath()}).code, 0);

    // Closing the write channel sends end-of-file, so the command never waits for more input. Each
    // run is given up to 60 seconds.
    auto addUser = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.start(RADIOLOGY_BINARY, QStringList{"user", "add", "--config", t.configPath()} + args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    // The password has an inner space and a trailing newline. Logging in later with "pa ss" shows
    // the space is kept and the newline is dropped.
    auto added = addUser({"--code", "4", "--name", "منشي", "--rights", "pazireshr,tpass"}, "pa ss\n");
    ASSERT_EQ(added.first, 0) << added.second.toStdString();
    // A second user with code 4 is refused.
    auto again = addUser({"--code", "4", "--name", "other"}, "x\n");
    EXPECT_NE(again.first, 0);
    // Empty standard input means there is no password, so the command is refused.
    EXPECT_NE(addUser({"--code", "5", "--name", "n"}, "").first, 0);
    EXPECT_NE(addUser({"--code", "x5", "--name", "n"}, "p\n").first, 0);
    // Codes wider than the operator columns of lines and payments are refused, not wrapped.
    auto wide = addUser({"--code", "3000000000", "--name", "n"}, "p\n");
    // Exit code 2 marks a code that is out of range. The message quotes 2147483647, the largest
    // signed 32-bit value.
    EXPECT_EQ(wide.first, 2);
    EXPECT_TRUE(wide.second.contains("2147483647")) << wide.second.toStdString();
    // A right name the command does not know is refused.
    EXPECT_NE(addUser({"--code", "6", "--name", "n", "--rights", "root"}, "p\n").first, 0);
    // When the list mixes known and unknown rights, the error names the unknown one.
    auto bogus = addUser({"--code", "6", "--name", "n", "--rights", "all,bogus"}, "p\n");
    EXPECT_NE(bogus.first, 0);
    EXPECT_TRUE(bogus.second.contains("bogus")) << bogus.second.toStdString();
    // Names wider than the column, or holding escapes a terminal would replay, are refused.
    for (const QString& name : {QString(5000, u'x'), QStringLiteral("a\x1b]0;owned\x07" "b"), QStringLiteral("a\nb")}) {
        auto refused = addUser({"--code", "7", "--name", name}, "p\n");
        EXPECT_EQ(refused.first, 1);
        EXPECT_EQ(refused.second.trimmed().count(u'\n'), 0) << refused.second.toStdString();
        EXPECT_FALSE(refused.second.contains(QChar(0x1b)));
    }

    // A separate connection sees only what the command committed.
    auto db = t.openAnother();
    ASSERT_NE(db, nullptr);
    auto user = UserStore(*db).logIn("4", "pa ss");
    ASSERT_TRUE(user.ok());
    ASSERT_TRUE(user->has_value());
    EXPECT_EQ((*user)->name, QStringLiteral("منشي"));
    EXPECT_TRUE((*user)->rights.pazireshR);
    EXPECT_TRUE((*user)->rights.tpass);
    EXPECT_FALSE((*user)->rights.tuser);
    // One row proves that none of the refused adds wrote a user.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM t_user")->toInt(), 1);
}

}  // namespace
