#include "shell/database.h"
#include "shell/server_clock.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class DatabaseTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (openDatabase(false)) {
            ASSERT_TRUE(db().exec("CREATE TABLE notes (code integer, body varchar(100))").ok());
        }
    }
};

TEST_P(DatabaseTest, BoundValuesAreTakenLiterally)
{
    Database& db = t->db();
    const QString tricky = QStringLiteral("O'Brien'; DROP TABLE notes; -- %_\\ ی ک");
    ASSERT_TRUE(db.exec("INSERT INTO notes (code, body) VALUES (?, ?)", {1, tricky}).ok());
    auto rows = db.query("SELECT code, body FROM notes WHERE body = ?", {tricky});
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->value(0, "BODY").toString(), tricky);
    EXPECT_EQ(rows->value(0, "code").toInt(), 1);
}

// Every other character is kept as it came, control characters and direction marks included; a
// NUL or half a surrogate pair, which no engine can keep as typed, is refused with the text and
// nothing is written. A whole pair (an emoji) is a letter like any other.
TEST_P(DatabaseTest, TextAnEngineCannotKeepIsRefusedNotAltered)
{
    Database& db = t->db();
    const QString kept = QStringLiteral("a\tb\r\n\x1b[2J \u200F\u202B\u202C ۱۲ ١٢ ") + QString::fromUcs4(U"\U0001F600");
    ASSERT_TRUE(db.exec("INSERT INTO notes (code, body) VALUES (?, ?)", {1, kept}).ok());
    EXPECT_EQ(db.scalar("SELECT body FROM notes WHERE code = 1")->toString(), kept);
    for (const QString& bad : {QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"),
                               QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"),
                               QStringLiteral("ab") + QChar(0xDC00)}) {
        auto written = db.exec("INSERT INTO notes (code, body) VALUES (?, ?)", {2, bad});
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(written.message().contains(QStringLiteral("نگه داشته نمي شود"))) << written.message().toStdString();
        EXPECT_FALSE(db.query("SELECT body FROM notes WHERE body = ?", {bad}).ok());
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM notes")->toInt(), 1);
}

// On a server, statements are kept prepared for the session; another desk changing the table
// meanwhile (an upgrade adding a column) must not break them.
TEST_P(DatabaseTest, KeptStatementsFollowATableChangedByAnotherDesk)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "the embedded engine keeps no statements and serves one desk";
    ASSERT_TRUE(db().exec("INSERT INTO notes (code, body) VALUES (?, ?)", {1, "a"}).ok());
    auto before = db().query("SELECT * FROM notes WHERE code = ?", {1});
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(before->columns.size(), 2);

    auto other = t->openAnother();
    ASSERT_TRUE(other->exec("ALTER TABLE notes ADD COLUMN extra integer").ok());
    ASSERT_TRUE(other->exec("UPDATE notes SET extra = 7").ok());

    auto after = db().query("SELECT * FROM notes WHERE code = ?", {1});
    ASSERT_TRUE(after.ok()) << after.message().toStdString();
    EXPECT_EQ(after->columns.size(), 3);
    EXPECT_EQ(after->value(0, "extra").toInt(), 7);
}

TEST_P(DatabaseTest, TransactionCommitsOrRollsBackAsAWhole)
{
    Database& db = t->db();
    Status failed = db.transaction([](Database& d) {
        d.exec("INSERT INTO notes (code) VALUES (1)");
        d.exec("INSERT INTO notes (code) VALUES (2)");
        return Status::failure("stop");
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), "stop");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes")->toInt(), 0);

    // A failing statement inside the block abandons the whole block.
    Status broken = db.transaction([](Database& d) {
        d.exec("INSERT INTO notes (code) VALUES (1)");
        auto r = d.exec("INSERT INTO no_such_table VALUES (1)");
        return r ? Status::success() : r.status();
    });
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.message().isEmpty());
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes")->toInt(), 0);

    Status ok = db.transaction([](Database& d) {
        d.exec("INSERT INTO notes (code) VALUES (1)");
        // A nested block joins the outer transaction.
        return d.transaction([](Database& inner) {
            auto r = inner.exec("INSERT INTO notes (code) VALUES (2)");
            return r ? Status::success() : r.status();
        });
    });
    EXPECT_TRUE(ok.ok()) << ok.message().toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes")->toInt(), 2);
    EXPECT_FALSE(db.inTransaction());
}

// A transaction the server gives up on for a deadlock or a serialization failure runs again from
// the start, a bounded number of times; any other failure is reported at once. The server's own
// codes are raised here, as a deadlock between two desks would raise them.
TEST_P(DatabaseTest, ATransactionTheServerGaveUpOnRunsAgainFromTheStart)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "the embedded engine has one writer at a time; busy desks are run by the concurrent demo test";
    auto raise = [](Database& d, const char* code) {
        auto r = d.exec(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'given up' USING ERRCODE = '%1'; END $$")
                            .arg(QLatin1String(code)));
        return r ? Status::success() : r.status();
    };
    const struct {
        const char* what;
        const char* code;  // raised by every attempt up to failingAttempts
        int failingAttempts;
        int attempts;      // how often the block runs
        bool committed;
    } cases[] = {
        {"deadlock once", "40P01", 1, 2, true},
        {"serialization failure twice", "40001", 2, 3, true},
        {"deadlock every time", "40P01", 99, Database::kAttempts, false},
        {"unique violation", "23505", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db().exec("DELETE FROM notes").ok());
        int attempts = 0;
        Status s = db().transaction([&](Database& d) -> Status {
            ++attempts;
            auto written = d.exec("INSERT INTO notes (code) VALUES (?)", {attempts});
            if (!written)
                return written.status();
            return attempts <= c.failingAttempts ? raise(d, c.code) : Status::success();
        });
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(s.ok(), c.committed) << s.message().toStdString();
        if (!c.committed) {
            EXPECT_TRUE(s.message().contains("given up")) << s.message().toStdString();
        }
        // Only the attempt that committed left its row.
        EXPECT_EQ(db().scalar("SELECT count(*) FROM notes")->toInt(), c.committed ? 1 : 0);
        EXPECT_FALSE(db().inTransaction());
    }

    // A nested block joins its outer transaction and never runs again on its own.
    int inner = 0;
    Status outer = db().transaction([&](Database& d) {
        return d.transaction([&](Database& nested) {
            ++inner;
            return inner == 1 ? raise(nested, "40P01") : Status::success();
        });
    });
    EXPECT_TRUE(outer.ok()) << outer.message().toStdString();
    EXPECT_EQ(inner, 2);
}

// A kept statement that fails inside a transaction is set aside until the transaction ends: freeing
// it at once would be refused by the spoilt transaction, and the driver would complain on the
// terminal.
TEST_P(DatabaseTest, AKeptStatementFailingInATransactionIsFreedQuietly)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "the embedded engine keeps no statements";
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    ASSERT_TRUE(db().exec("CREATE UNIQUE INDEX notes_code ON notes (code)").ok());
    const QString insert = QStringLiteral("INSERT INTO notes (code, body) VALUES (?, ?)");
    ASSERT_TRUE(db().exec(insert, {1, "kept"}).ok());
    Status s = db().transaction([&](Database& d) {
        auto r = d.exec(insert, {1, "again"});
        return r ? Status::success() : r.status();
    });
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(db().exec(insert, {2, "after"}).ok());
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.filter("Unable to free statement"), QStringList{}) << warnings.join('\n').toStdString();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM notes")->toInt(), 2);
}

TEST_P(DatabaseTest, ServerDateKeepsTheClockUntilServerTimeReadsItAgain)
{
    Session session(t->db());
    auto date = session.ServerDate();
    ASSERT_TRUE(date.ok()) << date.message().toStdString();
    auto first = session.ServerMoment();
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(*date, MiladiToShamsi(first->date()));
    EXPECT_EQ(session.TodayFull.mid(2), *date);
    EXPECT_LT(std::abs(first->secsTo(QDateTime::currentDateTime())), 300);

    // Without ServerTime the same clock value serves every ServerDate call, even once the server's
    // clock has moved on.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto now = ServerClock::read(t->db());
        ASSERT_TRUE(now.ok());
        if (*now > *first || waited.elapsed() > 5000)
            break;
        QThread::msleep(20);
    }
    session.ServerDate();
    EXPECT_EQ(*session.ServerMoment(), *first);

    auto time = session.ServerTime();
    ASSERT_TRUE(time.ok());
    EXPECT_EQ(time->size(), 5);
    EXPECT_EQ(time->at(2), QLatin1Char(':'));
    EXPECT_GT(*session.ServerMoment(), *first);
}

TEST_P(DatabaseTest, ColumnsListedInOrder)
{
    auto cols = t->db().columns("notes");
    ASSERT_TRUE(cols.ok());
    EXPECT_EQ(*cols, QStringList({"code", "body"}));
    EXPECT_TRUE(t->db().tables().contains("notes"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(DatabaseOpen, EmbeddedFileProblemsAreReportedAndNothingIsWritten)
{
    QTemporaryDir dir;
    auto missing = ConnectionConfig::parse("0-sqlite---absent*", dir.path());
    ASSERT_TRUE(missing.ok());
    auto notThere = Database::open(*missing);
    EXPECT_FALSE(notThere.ok());
    EXPECT_FALSE(QFile::exists(missing->sqliteFile));

    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    const QByteArray text(4096, 'x');
    junk.write(text);
    junk.close();
    auto cfg = ConnectionConfig::parse("0-sqlite---junk*", dir.path());
    auto opened = Database::open(*cfg, Database::OpenMode::CreateIfMissing);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.message().isEmpty());
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    EXPECT_EQ(junk.readAll(), text);
}

// The embedded database holds patients' names and password hashes: no other account on the
// machine may read it or the -wal and -shm files beside it.
TEST(DatabaseOpen, EmbeddedFilesAreTheOwnersOnly)
{
    const mode_t oldMask = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    struct Case {
        const char* groupAccess;  // RADIOLOGY_DB_GROUP_ACCESS; nullptr: not set
        int mode;
    };
    for (const Case& c : {Case{nullptr, 0600}, Case{"1", 0660}, Case{"0", 0600}}) {
        SCOPED_TRACE(c.groupAccess ? c.groupAccess : "unset");
        if (c.groupAccess)
            qputenv("RADIOLOGY_DB_GROUP_ACCESS", c.groupAccess);
        else
            qunsetenv("RADIOLOGY_DB_GROUP_ACCESS");
        QTemporaryDir dir;
        auto cfg = ConnectionConfig::parse("0-sqlite---centre*", dir.path());
        ASSERT_TRUE(cfg.ok());
        auto db = Database::open(*cfg, Database::OpenMode::CreateIfMissing);
        ASSERT_TRUE(db.ok()) << db.message().toStdString();
        ASSERT_TRUE((*db)->exec("CREATE TABLE t (a integer)").ok());
        ASSERT_TRUE((*db)->exec("INSERT INTO t VALUES (1)").ok());
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(cfg->sqliteFile + suffix), c.mode) << suffix;
    }
    qunsetenv("RADIOLOGY_DB_GROUP_ACCESS");

    // A file an older build left readable by everyone keeps its group's access but loses others'.
    QTemporaryDir dir;
    auto cfg = ConnectionConfig::parse("0-sqlite---old*", dir.path());
    {
        auto db = Database::open(*cfg, Database::OpenMode::CreateIfMissing);
        ASSERT_TRUE(db.ok());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(cfg->sqliteFile).constData(), 0664), 0);
    auto reopened = Database::open(*cfg);
    ASSERT_TRUE(reopened.ok()) << reopened.message().toStdString();
    EXPECT_EQ(modeOf(cfg->sqliteFile), 0660);
    ::umask(oldMask);
}

TEST(DatabaseOpen, AnEmbeddedFileThatCannotBeOpenedIsNamed)
{
    QTemporaryDir dir;
    for (const char* name : {"no/such/folder/centre", "absent"}) {
        SCOPED_TRACE(name);
        auto cfg = ConnectionConfig::parse(QStringLiteral("0-sqlite---%1*").arg(QString::fromLatin1(name)), dir.path());
        ASSERT_TRUE(cfg.ok());
        auto opened = Database::open(*cfg, QByteArray(name) == "absent" ? Database::OpenMode::Existing
                                                                         : Database::OpenMode::CreateIfMissing);
        ASSERT_FALSE(opened.ok());
        EXPECT_TRUE(opened.message().contains(cfg->sqliteFile)) << opened.message().toStdString();
    }
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto cfg = ConnectionConfig::parse("0-sqlite---junk*", dir.path());
    auto opened = Database::open(*cfg);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.message().contains(cfg->sqliteFile)) << opened.message().toStdString();
}

TEST(DatabaseOpen, UnreachableServerIsReported)
{
    auto cfg = ConnectionConfig::parse("1-127.0.0.1:1-nobody-x-radio*", QString());
    ASSERT_TRUE(cfg.ok());
    auto opened = Database::open(*cfg);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.message().isEmpty());
}

}  // namespace
