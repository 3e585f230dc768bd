/*
 * Runs the backup and restore commands on a database seeded by backup_data, and checks their
 * output, their refusals and what a restore leaves in place. The command helper closes the test's
 * session before each run and reopens it afterwards, so the restore has the database alone and
 * snapshot can compare data on both sides. Commands run in a temporary folder, and file turns a
 * bare name into the absolute path the commands print.
 */
#include "database/backup.h"
#include "support/backup_data.h"
#include "support/command_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace backup_data;

namespace {

// The commands run in a folder of their own while the test's session stays closed: a restore
// needs the database to itself.
class BackupCommands : public EngineTest {
protected:
    void SetUp() override
    {
        // When openDatabase fails, nothing is seeded and the test body works on whatever state
        // that leaves.
        if (!openDatabase())
            return;
        seed(db());
    }
    CommandResult command(const QStringList& args)
    {
        db().close();
        QStringList all{"--config", t->configPath()};
        all << args;
        // Relative names resolve against work, as the printed paths compared through file show.
        CommandResult r = radiology(all, work.path());
        // Reopening is checked even after a failed command, so later snapshot calls read a live
        // session.
        EXPECT_TRUE(db().reopen().ok());
        return r;
    }
    QString file(const QString& name) const { return QDir(work.path()).filePath(name); }

    QTemporaryDir work;
};

TEST_P(BackupCommands, BackupThenRestorePutsTheDataBack)
{
    const auto before = snapshot(db());
    CommandResult backedUp = command({"backup", "monday.bak"});
    ASSERT_EQ(backedUp.code, 0) << backedUp.err.toStdString();
    const qint64 bytes = QFileInfo(file("monday.bak")).size();
    EXPECT_GT(bytes, 0);
    // Output must be exactly two lines: the absolute path and the file's size in bytes.
    EXPECT_EQ(backedUp.out, QString("backup: %1\nbytes: %2\n").arg(file("monday.bak")).arg(bytes));

    change(db());
    CommandResult restored = command({"restore", "monday.bak"});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    // change ran between the backup and the restore, so equality with before shows those changes
    // were replaced.
    EXPECT_EQ(snapshot(db()), before);
    const QStringList lines = restored.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << restored.out.toStdString();
    EXPECT_EQ(lines[0], "restored: " + file("monday.bak"));
    EXPECT_TRUE(lines[1].startsWith("database: ")) << lines[1].toStdString();
    // The data the restore replaced was backed up first, beside it, under the day's name.
    ASSERT_TRUE(lines[2].startsWith("safety_backup: " + work.path() + "/backup")) << lines[2].toStdString();
    // mid(15) strips the 15-character "safety_backup: " prefix, leaving only the path, which must
    // exist.
    EXPECT_TRUE(QFileInfo::exists(lines[2].mid(15)));
}

TEST_P(BackupCommands, BackupWithoutAFileTakesTheDaysNameInTheCurrentFolder)
{
    // The day's name is asked of the library first, so the command's choice can be compared with
    // it.
    auto name = backup::proposedName(db());
    ASSERT_TRUE(name.ok());
    CommandResult r = command({"backup"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("backup: " + file(*name) + "\n")) << r.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(*name)));
}

TEST_P(BackupCommands, RefusalsSayWhyInOneLineAndChangeNothing)
{
    change(db());
    const auto current = snapshot(db());
    // A zero-byte file gives restore something to open but nothing to read.
    writeFile(file("empty.bak"), {});
    // Wrong argument counts are usage errors with exit 2. The empty file exits 1 with its message
    // followed by the dataIntact text. After every case the data must still equal current.
    const struct {
        QStringList args;
        int code;
        QString err;
    } cases[] = {
        {{"restore"}, 2, "usage: radiology restore FILE\n"},
        {{"restore", "a.bak", "b.bak"}, 2, "usage: radiology restore FILE\n"},
        {{"backup", "a.bak", "b.bak"}, 2, "usage: radiology backup [FILE]\n"},
        {{"restore", "empty.bak"}, 1,
         backup_text::emptyFile.arg(file("empty.bak")) + "؛ " + backup_text::dataIntact + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CommandResult r = command(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(snapshot(db()), current);
    }
}

// A trigger planted in a backup does not come back, and the command names it.
TEST_P(BackupCommands, RestoreNamesWhatItLeftOut)
{
    const bool postgres = GetParam() == Engine::Postgres;
    if (postgres) {
        // On every register insert the planted trigger sets film.activ to 9, a mark that the final
        // query looks for.
        run(db(), "CREATE FUNCTION planted() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN UPDATE film SET activ = 9; RETURN NEW; END $$");
        run(db(), "CREATE TRIGGER planted AFTER INSERT ON register FOR EACH ROW EXECUTE FUNCTION planted()");
    } else {
        run(db(), "CREATE TRIGGER planted AFTER INSERT ON register BEGIN UPDATE film SET activ = 9; END");
    }
    CommandResult backedUp = command({"backup", "planted.bak"});
    ASSERT_EQ(backedUp.code, 0) << backedUp.err.toStdString();
    // Dropping it after the backup leaves the restore as the only way it could come back.
    run(db(), postgres ? "DROP FUNCTION planted() CASCADE" : "DROP TRIGGER planted");

    CommandResult restored = command({"restore", "planted.bak"});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    const QStringList dropped = restored.out.split('\n').filter(QRegularExpression("^dropped: "));
    // Postgres reports the function and the trigger on register; SQLite reports only the trigger.
    const QStringList expected = postgres ? QStringList{"dropped: FUNCTION public planted()",
                                                         "dropped: TRIGGER public register planted"}
                                          : QStringList{"dropped: trigger planted"};
    EXPECT_EQ(dropped, expected) << restored.out.toStdString();
    // Fires the planted trigger's event: since the trigger is gone, no film row may end up with
    // activ 9.
    run(db(), "INSERT INTO register (rid, pid, from_date, from_hour, ins_code, bimar_kind, tarkhis) "
              "VALUES (9, 1, '03/05/09', '09:00', 1, 1, 0)");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM film WHERE activ = 9")->toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
