#pragma once

#include "shell/connection_config.h"
#include "shell/database.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh, empty database on one engine, with a ci.cnf naming it in a temporary folder.
// PostgreSQL comes from the throwaway cluster the test command starts (RADIOLOGY_TEST_PGHOST,
// RADIOLOGY_TEST_PGPORT, RADIOLOGY_TEST_PGUSER); each instance creates its own database there.
class TestDatabase {
public:
    explicit TestDatabase(Engine engine);
    ~TestDatabase();

    static bool postgresAvailable();

    bool ready() const { return db_ != nullptr; }
    Database& db() { return *db_; }
    const ConnectionConfig& config() const { return config_; }
    QString configPath() const { return configPath_; }  // the ci.cnf
    QString folder() const { return dir_.path(); }
    // Opens a second, independent session on the same database.
    std::unique_ptr<Database> openAnother() const;

private:
    QTemporaryDir dir_;
    ConnectionConfig config_;
    QString configPath_;
    QString pgDatabase_;
    std::unique_ptr<Database> db_;
};

// A test run on each engine with its own fresh database (the schema installed unless a fixture
// asks for an empty database). Skipped on PostgreSQL when no server was started.
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { openDatabase(); }
    // False when the test was skipped or the database could not be made; SetUp then stops.
    bool openDatabase(bool withSchema = true);
    Database& db() { return t->db(); }

    std::unique_ptr<TestDatabase> t;
};

// Parameter name printer for tests run on both engines.
std::string engineName(const ::testing::TestParamInfo<Engine>& info);

// Skips the current test when the engine is PostgreSQL and no server was started.
#define SKIP_WITHOUT_ENGINE(engine)                                                        \
    do {                                                                                   \
        if ((engine) == Engine::Postgres && !TestDatabase::postgresAvailable())            \
            GTEST_SKIP() << "no PostgreSQL server (run the test command to start one)";  \
    } while (0)
