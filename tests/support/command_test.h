#pragma once

#include "support/command_run.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

// The program's commands run on a new database of each engine, made by `init` and then filled by
// the test's own statements. A test's SetUp calls initWith and returns when it did not succeed:
//   initWith({...}); if (HasFatalFailure() || IsSkipped()) return;
class CommandTest : public ::testing::TestWithParam<Engine> {
protected:
    void initWith(std::initializer_list<const char*> seed)
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    }
    // `radiology COMMAND [JOB] --config ci.cnf ARGS...`
    CommandResult run(const QString& command, const QString& job, const QStringList& args)
    {
        QStringList all{command};
        if (!job.isEmpty())
            all << job;
        all << "--config" << t->configPath() << args;
        return radiology(all);
    }

    std::unique_ptr<TestDatabase> t;
    QTemporaryDir files;  // a folder for what the commands write
};
