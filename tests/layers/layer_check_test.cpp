// The floor rule of the layer check, run by both of its tools (the configure-time CMake script and
// the shell script) on a small source tree of one include.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* file;
    const char* include;
    bool allowed;
};

// Writes src/<file> including <include> and the included header, plus a copy of the shell script
// beside it, as the tools expect.
bool writeTree(const QString& root, const Case& c)
{
    const auto write = [&](const QString& relative, const QByteArray& text) {
        const QString path = root + QStringLiteral("/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const QString script = root + QStringLiteral("/scripts/check-layers.sh");
    QDir().mkpath(root + QStringLiteral("/scripts"));
    return write(QStringLiteral("src/") + QLatin1String(c.file),
                 QByteArray("#include \"") + c.include + "\"\n") &&
           write(QStringLiteral("src/") + QLatin1String(c.include), "#pragma once\n") &&
           QFile::copy(QStringLiteral(LAYER_CHECK_SHELL_SCRIPT), script) &&
           QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
}

int run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

TEST(LayerCheck, SubsystemsIncludeOnlyLowerFloors)
{
    const Case cases[] = {
        {"database/schema_upgrade.cpp", "basedata/user_store.h", false},
        {"basedata/tariff_import.h", "reception/pricing.h", false},
        {"reception/ui/reception_form.cpp", "claims/web_queue.h", false},
        {"shell/session.cpp", "printing/page.h", false},
        {"reception/desk.cpp", "worklist/order.h", false},   // the same floor
        {"claims/queue.cpp", "answers/answer.h", false},     // the same floor
        {"app/screens.cpp", "cli/command_line.h", false},    // the same floor
        {"reports/day_book.cpp", "tariffs/book.h", false},   // the same floor
        {"printing/page.cpp", "database/backup.h", false},   // the same floor
        {"database/backup.cpp", "shell/database.h", true},
        {"basedata/user_store.cpp", "database/user_table_upgrade.h", true},
        {"reception/pricing.h", "basedata/tariff_limits.h", true},
        {"reports/report_kit.cpp", "claims/claim_export.h", true},
        {"app/screens.cpp", "tariffs/ui/tariff_screens.h", true},
        {"cli/command_line.cpp", "worklist/order.h", true},
        {"claims/queue.cpp", "claims/store.h", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(writeTree(root.path(), c));
        const int cmake = run(QStringLiteral(LAYER_CHECK_CMAKE),
                              {QStringLiteral("-DLAYER_CHECK_SOURCE_DIR=") + root.path() + QStringLiteral("/src"),
                               QStringLiteral("-DRADIOLOGY_LAYER_RULES_STRICT=ON"), QStringLiteral("-P"),
                               QStringLiteral(LAYER_CHECK_CMAKE_SCRIPT)});
        EXPECT_EQ(cmake, c.allowed ? 0 : 1);
        const int shell = run(QStringLiteral("bash"), {root.path() + QStringLiteral("/scripts/check-layers.sh")});
        EXPECT_EQ(shell, c.allowed ? 0 : 1);
    }
}

}  // namespace
