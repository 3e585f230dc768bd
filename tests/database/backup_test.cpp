/*
 * Tests backup::write, backup::restore and backup::proposedName on each engine. The fixture opens
 * the database and seeds it, and the tests compare the whole content through snapshot() before and
 * after change() and each restore. leftovers() looks in both the database folder and the backup
 * folder for files ending in ".part" or holding "before-restore". After every success or refusal
 * there must be none. Each refusal must also leave the snapshot unchanged and name the data as
 * intact in its message.
 */
#include "database/backup.h"
#include "database/schema_installer.h"
#include "support/backup_data.h"
#include "support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace backup_data;

namespace {

// The fixed words of a message, up to its first placeholder.
QString lead(const QString& text)
{
    // Returns the text before its first '%', or the whole text if it has none, so a message is
    // matched by its fixed words, whatever fills %1. "x %1 y" gives "x ".
    const int mark = text.indexOf(QLatin1Char('%'));
    return mark < 0 ? text : text.left(mark);
}

class BackupTest : public EngineTest {
protected:
    void SetUp() override
    {
        // If the database cannot be opened, SetUp returns before seed(), so nothing is written to
        // a database that did not open.
        if (!openDatabase())
            return;
        seed(db());
    }

    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // A backup of the database as it is now.
    QString backUp(const QString& name = QStringLiteral("good.bak"))
    {
        // On failure the test is marked failed and an empty path is returned, which callers check
        // with ASSERT_FALSE(isEmpty()).
        auto written = backup::write(db(), file(name));
        EXPECT_TRUE(written.ok()) << written.message().toStdString();
        return written.ok() ? written->path : QString();
    }

    // Files the work leaves beside the database: none may stay behind.
    QStringList leftovers() const
    {
        QStringList found;
        // Both the database's folder and the backup folder are scanned, since work files may be
        // made beside either one.
        for (const QString& dir : {t->folder(), folder.path()})
            for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
                if (name.endsWith(QLatin1String(".part")) || name.contains(QLatin1String("before-restore")))
                    found << name;
        return found;
    }

    QTemporaryDir folder;
};

TEST_P(BackupTest, RestorePutsBackEveryRowAsItWasBackedUp)
{
    const auto before = snapshot(db());
    auto written = backup::write(db(), file(QStringLiteral("backup030507.bak")));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    EXPECT_EQ(written->path, file(QStringLiteral("backup030507.bak")));
    EXPECT_EQ(written->bytes, QFileInfo(written->path).size());
    EXPECT_GT(written->bytes, 0);
    // The backup must not be readable by group or others.
    EXPECT_EQ(QFileInfo(written->path).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    const QByteArray backupBytes = bytesOf(written->path);

    change(db());
    const auto changed = snapshot(db());
    ASSERT_NE(changed, before);

    // The safety backup goes into the folder of the file being put back, under the day's name:
    // it must not land on that file.
    auto name = backup::proposedName(db());
    ASSERT_TRUE(name.ok());
    // The file to restore is given the name today's safety backup would get, in the same folder.
    // The restore must pick another name for the safety backup and leave the restored file's bytes
    // untouched.
    ASSERT_TRUE(QFile::copy(written->path, file(*name)));
    auto restored = backup::restore(db(), file(*name), folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(restored->from, file(*name));
    EXPECT_NE(restored->safetyBackup, restored->from);
    EXPECT_EQ(bytesOf(file(*name)), backupBytes);
    EXPECT_TRUE(QFileInfo::exists(restored->safetyBackup));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // The session goes on writing on the restored data.
    run(db(), QStringLiteral("INSERT INTO film (code, name, activ) VALUES (3, ?, 1)"), {QStringLiteral("سوم")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM film"))->toInt(), 3);

    // The safety backup holds the data the restore replaced.
    run(db(), QStringLiteral("DELETE FROM film WHERE code = 3"));
    auto undone = backup::restore(db(), restored->safetyBackup, folder.path());
    ASSERT_TRUE(undone.ok()) << undone.message().toStdString();
    EXPECT_EQ(snapshot(db()), changed);
}

TEST_P(BackupTest, BadFilesAreRefusedAndTheDataStaysAsItWas)
{
    const bool postgres = GetParam() == Engine::Postgres;
    const QString good = backUp();
    ASSERT_FALSE(good.isEmpty());
    change(db());
    const auto current = snapshot(db());

    // A backup of a database of this engine that never held the system's tables.
    auto foreign = [&] {
        TestDatabase other(GetParam());
        EXPECT_TRUE(other.ready());
        if (!other.ready())
            return QString();
        run(other.db(), QStringLiteral("CREATE TABLE notes (id integer, body text)"));
        auto w = backup::write(other.db(), file(QStringLiteral("foreign.bak")));
        EXPECT_TRUE(w.ok()) << w.message().toStdString();
        return w.ok() ? w->path : QString();
    };
    // A backup of the same data made by the other engine, or, where no server runs, a file that
    // starts as its backups do.
    auto otherEngine = [&] {
        const Engine engine = postgres ? Engine::Sqlite : Engine::Postgres;
        if (engine == Engine::Postgres && !TestDatabase::postgresAvailable()) {
            // With no server, a file is faked from the same leading bytes a dump of that engine
            // has, padded to 200 bytes.
            writeFile(file(QStringLiteral("other.bak")), QByteArray("PGDMP\x01\x0f\x00", 8) + QByteArray(200, 'x'));
            return file(QStringLiteral("other.bak"));
        }
        TestDatabase other(engine);
        EXPECT_TRUE(other.ready());
        if (!other.ready())
            return QString();
        EXPECT_TRUE(SchemaInstaller::install(other.db()).ok());
        seed(other.db());
        auto w = backup::write(other.db(), file(QStringLiteral("other.bak")));
        EXPECT_TRUE(w.ok()) << w.message().toStdString();
        return w.ok() ? w->path : QString();
    };
    auto truncated = [&] {
        const QByteArray whole = bytesOf(good);
        writeFile(file(QStringLiteral("cut.bak")), whole.left(whole.size() / 2));
        return file(QStringLiteral("cut.bak"));
    };
    // Cut short by a few bytes: a dump still lists its contents well and fails only while its last
    // table is put back, so the server must take none of what it restored before.
    auto endCut = [&] {
        const QByteArray whole = bytesOf(good);
        writeFile(file(QStringLiteral("end.bak")), whole.left(whole.size() - 40));
        return file(QStringLiteral("end.bak"));
    };
    const struct {
        const char* name;
        std::function<QString()> make;
        QStringList expected;  // the message holds one of these
    } cases[] = {
        {"empty", [&] { writeFile(file("empty.bak"), {}); return file("empty.bak"); }, {lead(backup_text::emptyFile)}},
        {"text", [&] { writeFile(file("notes.txt"), "not a backup at all\n"); return file("notes.txt"); },
         {lead(backup_text::notBackup)}},
        {"missing", [&] { return file(QStringLiteral("nowhere.bak")); }, {lead(backup_text::noFile)}},
        {"cut in half", truncated, {lead(backup_text::damaged)}},
        {"cut at the end", endCut, {postgres ? backup_text::restoreFailed : lead(backup_text::damaged)}},
        {"other engine", otherEngine,
         {lead(postgres ? backup_text::sqliteFileOnPostgres : backup_text::postgresFileOnSqlite)}},
        {"other database", foreign, {lead(backup_text::foreignData)}},
    };
    // Every case must give the expected message, say that the data is intact, keep the snapshot as
    // it was and leave no work files.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        ASSERT_FALSE(path.isEmpty());
        auto restored = backup::restore(db(), path, folder.path());
        ASSERT_FALSE(restored.ok());
        const QString message = restored.message();
        EXPECT_TRUE(std::any_of(c.expected.begin(), c.expected.end(),
                                [&](const QString& e) { return message.contains(e); }))
            << message.toStdString();
        EXPECT_TRUE(message.contains(backup_text::dataIntact)) << message.toStdString();
        EXPECT_EQ(snapshot(db()), current);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
    // Still connected, and writing.
    run(db(), QStringLiteral("UPDATE film SET activ = 1"));
}

TEST_P(BackupTest, RestoreIsRefusedWhileAnotherSessionIsConnected)
{
    const auto before = snapshot(db());
    const QString good = backUp();
    ASSERT_FALSE(good.isEmpty());
    change(db());
    const auto changed = snapshot(db());

    std::unique_ptr<Database> desk = t->openAnother();
    ASSERT_NE(desk, nullptr);
    // The file list is taken before the refused restore, to prove that no safety backup was made
    // of data that did not change.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    auto refused = backup::restore(db(), good, folder.path());
    ASSERT_FALSE(refused.ok());
    // Postgres counts the other sessions, here one; SQLite only says that other programs are
    // connected.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), files) << "a safety backup of unchanged data was left";
    // One other session: the desk.
    const QString expected =
        GetParam() == Engine::Postgres ? backup_text::otherSessions.arg(1) : backup_text::otherPrograms;
    EXPECT_TRUE(refused.message().contains(expected)) << refused.message().toStdString();
    EXPECT_TRUE(refused.message().contains(backup_text::dataIntact));
    EXPECT_EQ(snapshot(db()), changed);
    EXPECT_EQ(snapshot(*desk), changed);

    // Once the other desk has closed, the same file goes back.
    desk.reset();
    auto restored = backup::restore(db(), good, folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(snapshot(db()), before);
}

TEST_P(BackupTest, BackupTargetsThatWouldLoseDataAreRefused)
{
    // No refused target may change the data or leave work files.
    const auto before = snapshot(db());
    writeFile(file(QStringLiteral("old.bak")), "an older backup");
    const struct {
        const char* name;
        QString target;
        QString expected;
    } cases[] = {
        {"missing folder", file(QStringLiteral("no/such/folder/x.bak")), lead(backup_text::noFolder)},
        {"a folder", folder.path(), lead(backup_text::cannotWrite)},
        {"no name", QStringLiteral("  "), backup_text::noPath},
        {"the database itself", GetParam() == Engine::Sqlite ? t->config().sqliteFile : QString(),
         lead(backup_text::theDatabaseItself)},
    };
    for (const auto& c : cases) {
        if (c.target.isNull())
            continue;
        SCOPED_TRACE(c.name);
        auto written = backup::write(db(), c.target);
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(written.message().contains(c.expected)) << written.message().toStdString();
        EXPECT_EQ(snapshot(db()), before);
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // A backup over an older file replaces it whole.
    auto written = backup::write(db(), file(QStringLiteral("old.bak")));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    EXPECT_NE(bytesOf(written->path), QByteArray("an older backup"));
    EXPECT_EQ(written->bytes, QFileInfo(written->path).size());
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// proposedName turns a Gregorian date into a Solar Hijri day, written as two digits each for year,
// month and day. 2024-07-28 is 1403/05/07, giving 030507; 2021-03-21 is 1400/01/01; and
// 2023-03-20, the last day of 1401, is 1401/12/29.
TEST(BackupName, IsTheSolarHijriDayOfTheServerAsSixDigits)
{
    const struct {
        QDate day;
        const char* name;
    } cases[] = {
        {QDate(2024, 7, 28), "backup030507.bak"},
        {QDate(2021, 3, 21), "backup000101.bak"},
        {QDate(2023, 3, 20), "backup011229.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backup::proposedName(c.day), QString::fromLatin1(c.name)) << c.day.toString(Qt::ISODate).toStdString();
}

}  // namespace
