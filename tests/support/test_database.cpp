/*
 * Builds a throwaway database for each test. For SQLite only a config file is needed; for
 * PostgreSQL a new database is also created, and later dropped, on the server named by the
 * environment, through short-lived admin connections to its "postgres" database. The constructor
 * writes ci.cnf into the temporary folder, loads it with ConnectionConfig and opens a Database
 * from it. Any step that fails leaves db_ empty, so ready() reports false.
 * EngineTest::openDatabase builds on this for parameterized tests and can install the schema
 * afterwards.
 */
#include "support/test_database.h"

#include "database/schema_installer.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QString pgHost() { return qEnvironmentVariable("RADIOLOGY_TEST_PGHOST"); }
QString pgPort() { return qEnvironmentVariable("RADIOLOGY_TEST_PGPORT", "5432"); }
QString pgUser() { return qEnvironmentVariable("RADIOLOGY_TEST_PGUSER", "postgres"); }

// Runs one statement over its own uniquely named connection, so admin calls never share a
// connection name with each other or with the tests. Errors become non-fatal test failures and the
// result is false.
bool adminExec(const QString& sql)
{
    const QString name = "test-admin-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", name);
        admin.setHostName(pgHost());
        admin.setPort(pgPort().toInt());
        admin.setUserName(pgUser());
        admin.setDatabaseName("postgres");
        if (admin.open()) {
            QSqlQuery q(admin);
            ok = q.exec(sql);
            if (!ok)
                ADD_FAILURE() << q.lastError().text().toStdString();
        } else {
            ADD_FAILURE() << admin.lastError().text().toStdString();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
}  // namespace

bool TestDatabase::postgresAvailable() { return !pgHost().isEmpty(); }

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Engine engine)
{
    QString text;
    if (engine == Engine::Sqlite) {
        text = "0-sqlite-- -test*";
    } else {
        if (!postgresAvailable())
            return;
        // A random 64-bit number in hex after "t_" gives each instance a database of its own, so
        // test processes running side by side don't meet.
        pgDatabase_ = QString("t_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        // template0 lets the new database take UTF8 whatever encoding template1 has.
        if (!adminExec("CREATE DATABASE " + pgDatabase_ + " ENCODING 'UTF8' TEMPLATE template0"))
            return;
        // Fills the host, port, user and the new database's name into the config text.
        text = QString("1-%1:%2-%3--%4*").arg(pgHost(), pgPort(), pgUser(), pgDatabase_);
    }
    configPath_ = dir_.filePath("ci.cnf");
    QFile f(configPath_);
    // A file that can't be written ends construction with no failure reported; db_ stays null, so
    // ready() is false.
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(text.toUtf8());
    f.close();
    auto cfg = ConnectionConfig::load(configPath_);
    if (!cfg) {
        ADD_FAILURE() << cfg.message().toStdString();
        return;
    }
    config_ = *cfg;
    auto db = Database::open(config_, Database::OpenMode::CreateIfMissing);
    if (!db) {
        ADD_FAILURE() << db.message().toStdString();
        return;
    }
    db_ = std::move(*db);
}

TestDatabase::~TestDatabase()
{
    // The session is closed before the drop. WITH (FORCE) also ends sessions still open from
    // openAnother, so they don't block the drop.
    db_.reset();
    if (!pgDatabase_.isEmpty())
        adminExec("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
}

std::unique_ptr<Database> TestDatabase::openAnother() const
{
    // Uses the same loaded config, so it reaches the same database. On error it returns null
    // rather than failing the test.
    auto db = Database::open(config_, Database::OpenMode::CreateIfMissing);
    if (!db)
        return nullptr;
    return std::move(*db);
}

bool EngineTest::openDatabase(bool withSchema)
{
    if (GetParam() == Engine::Postgres && !TestDatabase::postgresAvailable()) {
        // GTEST_SKIP and FAIL return from the function they are written in, which must return
        // void. Wrapping them in a lambda lets this bool function record them, and returning false
        // tells the caller's SetUp to stop.
        [] { GTEST_SKIP() << "no PostgreSQL server (run the test command to start one)"; }();
        return false;
    }
    t = std::make_unique<TestDatabase>(GetParam());
    // Fatal failures, so the test body never runs without its database.
    if (!t->ready()) {
        [] { FAIL() << "no test database"; }();
        return false;
    }
    if (withSchema) {
        auto installed = SchemaInstaller::install(t->db());
        if (!installed) {
            [&] { FAIL() << installed.message().toStdString(); }();
            return false;
        }
    }
    return true;
}
