#include "database/backup.h"
#include "database/restored_schema.h"
#include "database/schema_catalogue.h"
#include "support/backup_data.h"
#include "support/old_layout.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

using namespace backup_data;

namespace {

// What a restore may leave in the database besides tables and rows.
class RestoreSchemaTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        seed(db());
    }

    bool postgres() const { return GetParam() == Engine::Postgres; }
    QString file(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Every trigger, view, index, rule, policy, event trigger and function outside an extension,
    // "kind name" each.
    std::set<std::string> objects()
    {
        const QString sql =
            postgres()
                ? QStringLiteral(
                      "SELECT 'trigger ' || tgname FROM pg_trigger WHERE NOT tgisinternal "
                      "UNION ALL SELECT 'rule ' || rulename FROM pg_rules WHERE schemaname = current_schema() "
                      "UNION ALL SELECT 'view ' || viewname FROM pg_views WHERE schemaname = current_schema() "
                      "UNION ALL SELECT 'index ' || indexname FROM pg_indexes WHERE schemaname = current_schema() "
                      "UNION ALL SELECT 'policy ' || policyname FROM pg_policies "
                      "UNION ALL SELECT 'row security ' || relname FROM pg_class WHERE relrowsecurity "
                      "UNION ALL SELECT 'event trigger ' || evtname FROM pg_event_trigger "
                      "UNION ALL SELECT 'function ' || p.proname FROM pg_proc p "
                      "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = current_schema() "
                      "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass "
                      "AND d.objid = p.oid AND d.deptype = 'e')")
                : QStringLiteral("SELECT type || ' ' || name FROM sqlite_master "
                                 "WHERE type IN ('trigger', 'view', 'index') AND sql IS NOT NULL");
        std::set<std::string> found;
        auto rows = db().query(sql);
        EXPECT_TRUE(rows.ok()) << rows.message().toStdString();
        if (rows.ok())
            for (const QVariantList& row : rows->data)
                found.insert(row.value(0).toString().toStdString());
        return found;
    }

    qint64 count(const QString& sql)
    {
        auto n = db().scalar(sql);
        EXPECT_TRUE(n.ok()) << sql.toStdString() << ": " << n.message().toStdString();
        return n.ok() ? n->toLongLong() : -1;
    }

    // A view of the program's name and columns that shows nothing.
    QString emptyView(const QString& name)
    {
        const schema::View* v = schema::SchemaCatalogue::view(name);
        QStringList columns, nulls;
        for (const QString& c : v->columns) {
            columns << schema::SchemaCatalogue::quoteName(c);
            nulls << (postgres() ? QStringLiteral("NULL::text") : QStringLiteral("NULL"));
        }
        return QStringLiteral("CREATE VIEW %1 (%2) AS SELECT %3 FROM film WHERE 1 = 0")
            .arg(name, columns.join(QStringLiteral(", ")), nulls.join(QStringLiteral(", ")));
    }

    QTemporaryDir folder;
};

// A backup made by hand with objects of its own: each would run, or show other rows, once the data
// is back. The restore must put back the rows and only what the program makes.
TEST_P(RestoreSchemaTest, ObjectsTheProgramNeverMakesDoNotComeBackWithTheData)
{
    const std::set<std::string> own = objects();
    const qint64 lines = count(QStringLiteral("SELECT count(*) FROM v_radisono"));
    ASSERT_GT(lines, 0);
    const auto before = snapshot(db());

    // Each planted object and the name the restore must report it by.
    struct Planted {
        QStringList sql;
        QString name;
    };
    const std::vector<Planted> planted =
        postgres()
            ? std::vector<Planted>{
                  {{"CREATE FUNCTION planted_rights() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN UPDATE film SET activ = 9; RETURN NEW; END $$",
                    "CREATE TRIGGER planted_trigger AFTER INSERT ON register FOR EACH ROW "
                    "EXECUTE FUNCTION planted_rights()"},
                   "planted_trigger"},
                  {{"CREATE RULE planted_rule AS ON UPDATE TO ts_s DO ALSO UPDATE film SET activ = 8"}, "planted_rule"},
                  {{"CREATE VIEW planted_view AS SELECT * FROM t_user"}, "planted_view"},
                  {{"CREATE INDEX planted_index ON register (pid)"}, "planted_index"},
                  {{"CREATE POLICY planted_policy ON film USING (activ = 1)",
                    "ALTER TABLE film ENABLE ROW LEVEL SECURITY"},
                   "planted_policy"},
                  {{"CREATE FUNCTION planted_event() RETURNS event_trigger LANGUAGE plpgsql AS "
                    "$$ BEGIN RAISE NOTICE 'ddl'; END $$",
                    "CREATE EVENT TRIGGER planted_event ON ddl_command_start EXECUTE FUNCTION planted_event()"},
                   "planted_event"},
                  {{"DROP VIEW v_radisono", emptyView("v_radisono")}, QString()},
              }
            : std::vector<Planted>{
                  {{"CREATE TRIGGER planted_trigger AFTER INSERT ON register BEGIN UPDATE film SET activ = 9; END"},
                   "trigger planted_trigger"},
                  {{"CREATE VIEW planted_view AS SELECT * FROM t_user"}, "view planted_view"},
                  {{"CREATE INDEX planted_index ON register (pid)"}, "index planted_index"},
                  // The program's own names with other bodies: the name index's trigger and a view.
                  {{"DROP TRIGGER bimar_search_delete",
                    "CREATE TRIGGER bimar_search_delete AFTER DELETE ON bimar BEGIN UPDATE film SET activ = 7; END"},
                   QString()},
                  {{"DROP VIEW v_radisono", emptyView("v_radisono")}, QString()},
              };
    for (const Planted& p : planted)
        for (const QString& sql : p.sql)
            run(db(), sql);
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM v_radisono")), 0);
    auto written = backup::write(db(), file(QStringLiteral("planted.bak")));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();

    // The live database is cleaned up first, so that only the file can bring them back.
    if (postgres()) {
        run(db(), QStringLiteral("DROP EVENT TRIGGER planted_event"));
        run(db(), QStringLiteral("DROP VIEW planted_view"));
        run(db(), QStringLiteral("DROP FUNCTION planted_rights() CASCADE"));
        run(db(), QStringLiteral("DROP FUNCTION planted_event() CASCADE"));
        run(db(), QStringLiteral("DROP RULE planted_rule ON ts_s"));
        run(db(), QStringLiteral("DROP INDEX planted_index"));
        run(db(), QStringLiteral("DROP POLICY planted_policy ON film"));
        run(db(), QStringLiteral("ALTER TABLE film DISABLE ROW LEVEL SECURITY"));
    }
    change(db());

    auto restored = backup::restore(db(), written->path, folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    const QString dropped = restored->dropped.join(QLatin1Char('|'));
    for (const Planted& p : planted) {
        if (p.name.isEmpty())
            continue;
        EXPECT_TRUE(dropped.contains(p.name)) << p.name.toStdString() << " not in " << dropped.toStdString();
    }
    if (!postgres()) {
        EXPECT_TRUE(restored->replaced.contains(QStringLiteral("trigger bimar_search_delete")))
            << restored->replaced.join(' ').toStdString();
        EXPECT_TRUE(restored->replaced.contains(QStringLiteral("view v_radisono")))
            << restored->replaced.join(' ').toStdString();
    }
    EXPECT_FALSE(restored->upgraded);

    // Exactly the program's objects, the rows as they were backed up, and the program's view.
    EXPECT_EQ(objects(), own);
    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM v_radisono")), lines);

    // Nothing planted runs: an admission, a settings change and a patient removed leave the films
    // alone, and the name index still follows the patients.
    run(db(), QStringLiteral("INSERT INTO register (rid, pid, from_date, from_hour, ins_code, bimar_kind, tarkhis) "
                             "VALUES (9, 1, '03/05/09', '09:00', 1, 1, 0)"));
    run(db(), QStringLiteral("UPDATE ts_s SET tserial = 12"));
    run(db(), QStringLiteral("DELETE FROM bimar WHERE pid = 3"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM film WHERE activ > 1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM film")), 2);
    if (!postgres()) {
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bimar_search")), 2);
    }
}

// A backup of an older layout: the restore brings it up to date, so every command finds the
// views and columns it reads.
TEST_P(RestoreSchemaTest, AnOlderLayoutIsBroughtUpToDate)
{
    QString path;
    {
        TestDatabase old(GetParam());
        ASSERT_TRUE(old.ready());
        ASSERT_TRUE(buildOldLayout(old.db()));
        run(old.db(), QStringLiteral("CREATE TABLE register (rid BIGINT, pid BIGINT, from_date VARCHAR(10))"));
        run(old.db(), QStringLiteral("INSERT INTO register (rid, pid, from_date) VALUES (1, 1, '02/01/05')"));
        auto written = backup::write(old.db(), file(QStringLiteral("old.bak")));
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
        path = written->path;
    }
    auto restored = backup::restore(db(), path, folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_TRUE(restored->upgraded);
    EXPECT_TRUE(restored->dropped.isEmpty()) << restored->dropped.join(' ').toStdString();

    // Both service tables through the view: four radiology lines and three sonography lines.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM v_radisono WHERE r_s = 3")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM v_radisono WHERE r_s = 4")), 3);
    for (const QString& view : schema::SchemaCatalogue::viewNames()) {
        EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM ") + view), 0) << view.toStdString();
    }
    // The centre's data, upgraded: its name kept, the clear-text password hashed, codes filled.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT name FROM ts_s"))->toString(), QStringLiteral("مرکز قديمي"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM t_user WHERE pass = 'it''s 1'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM services WHERE rvucode = '-1'")), 0);
}

// Views of the current database that read the tables being replaced do not stop the restore,
// and go with the data they showed.
TEST_P(RestoreSchemaTest, ViewsOfTheCurrentDatabaseDoNotStandInTheWay)
{
    const std::set<std::string> own = objects();
    const auto before = snapshot(db());
    auto written = backup::write(db(), file(QStringLiteral("good.bak")));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    change(db());
    run(db(), QStringLiteral("CREATE VIEW live_users AS SELECT * FROM t_user"));
    if (postgres())
        run(db(), QStringLiteral("CREATE MATERIALIZED VIEW live_films AS SELECT * FROM film"));

    auto restored = backup::restore(db(), written->path, folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(snapshot(db()), before);
    EXPECT_EQ(objects(), own);
    if (postgres()) {
        EXPECT_EQ(restored->dropped, (QStringList{"materialized view live_films", "view live_users"}));
    }
}

// A restore killed half-way leaves its hidden copy beside the database (or beside the safety
// backup); the next restore removes the ones nobody is writing, and only those.
TEST_P(RestoreSchemaTest, CopiesLeftByAKilledRestoreAreRemovedByTheNextOne)
{
    const QString good = [&] {
        auto w = backup::write(db(), file(QStringLiteral("good.bak")));
        EXPECT_TRUE(w.ok()) << w.message().toStdString();
        return w.ok() ? w->path : QString();
    }();
    ASSERT_FALSE(good.isEmpty());
    // Where the restore writes its own copies: beside the database file, or for a server beside
    // the safety backup.
    auto name = backup::proposedName(db());
    ASSERT_TRUE(name.ok());
    const QFileInfo target(postgres() ? file(*name) : t->config().sqliteFile);
    const QDir dir(target.absolutePath());
    auto part = [&](const QString& final, const char* tag) {
        return dir.filePath(QStringLiteral(".%1.%2.part").arg(final, QLatin1String(tag)));
    };
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const struct {
        const char* what;
        QString path;
        bool old;
        bool locked;
        bool stays;
    } cases[] = {
        {"killed long ago", part(target.fileName(), "0a1b2c3d"), true, false, false},
        {"another one", part(target.fileName(), "ffffffff"), true, false, false},
        {"still being written", part(target.fileName(), "12345678"), true, true, true},
        {"just made", part(target.fileName(), "87654321"), false, false, true},
        {"another file's", part(QStringLiteral("other.db"), "0a1b2c3d"), true, false, true},
        {"not our pattern", part(target.fileName(), "notours"), true, false, true},
        {"a journal of a copy that is gone", part(target.fileName(), "0a1b2c3e") + "-wal", true, false, false},
        {"a journal of a copy being written", part(target.fileName(), "12345678") + "-wal", true, false, true},
        // The old file's second name, left by a restore killed while it swapped the files in.
        {"a second name of the replaced file", postgres() ? QString() : target.absoluteFilePath() + ".before-restore-0a1b2c3d",
         true, false, false},
        {"a second name just made", postgres() ? QString() : target.absoluteFilePath() + ".before-restore-0a1b2c3e",
         false, false, true},
    };
    std::vector<int> locks;
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue;
        writeFile(c.path, QByteArray(4096, 'x'));
        QFile f(c.path);
        if (c.old) {
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        if (c.locked) {
            const int fd = ::open(QFile::encodeName(c.path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            locks.push_back(fd);
        }
    }
    auto restored = backup::restore(db(), good, folder.path());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue;
        EXPECT_EQ(QFileInfo::exists(c.path), c.stays) << c.what;
    }
    for (int fd : locks)
        ::close(fd);
}

// Which entries of a dump's table of contents are restored: only kinds the program makes, in its
// schema, under its names; the program's views never, since the program makes them itself.
TEST(ArchiveSelection, RestoresOnlyWhatTheProgramMakes)
{
    const struct {
        const char* entry;
        bool restored;
    } cases[] = {
        {"215; 1259 16470 TABLE public register postgres", true},
        {"3400; 0 16470 TABLE DATA public register postgres", true},
        {"3252; 2606 16476 CONSTRAINT public register register_pkey postgres", true},
        {"220; 1259 16480 SEQUENCE public film_code_seq postgres", true},
        {"3409; 0 0 COMMENT public TABLE register postgres", true},
        {"3410; 0 0 ACL public TABLE register postgres", true},
        {"2; 3079 16389 EXTENSION - pg_trgm ", true},
        {"3407; 0 0 COMMENT - EXTENSION pg_trgm ", true},
        {"3250; 1259 16477 INDEX public bimar_family_trgm_idx postgres", true},
        // The program's views come back with the tables, in the one transaction, and are made
        // again from the program's definitions right after.
        {"216; 1259 16478 VIEW public v_radisono postgres", true},
        {"3411; 0 0 ACL public VIEW v_radisono postgres", true},
        {"3251; 1259 16479 INDEX public planted_index postgres", false},
        {"248; 1255 16482 FUNCTION public planted() postgres", false},
        {"3408; 0 0 COMMENT public FUNCTION planted() postgres", false},
        {"3253; 2620 16483 TRIGGER public register planted postgres", false},
        {"3397; 2618 16484 RULE public register planted postgres", false},
        {"3399; 3256 16485 POLICY public register planted postgres", false},
        {"3398; 0 16470 ROW SECURITY public register postgres", false},
        {"3420; 3466 16490 EVENT TRIGGER - planted postgres", false},
        {"217; 1259 16491 VIEW public planted_view postgres", false},
        {"218; 1259 16492 MATERIALIZED VIEW public planted_view postgres", false},
        {"3421; 826 16493 DEFAULT ACL public DEFAULT PRIVILEGES FOR TABLES postgres", false},
        {"5; 3079 16394 EXTENSION - plpython3u ", false},
        {"6; 2615 16395 SCHEMA - evil postgres", false},
        {"219; 1259 16496 TABLE evil register postgres", false},
        {"221; 1247 16497 TYPE public planted postgres", false},
    };
    for (const auto& c : cases) {
        const QByteArray line(c.entry);
        const restored_schema::ArchiveSelection s =
            restored_schema::selectArchive(";\n; Selected TOC Entries:\n;\n" + line + "\n", QStringLiteral("public"));
        const bool kept = s.list.split('\n').contains(line);
        EXPECT_EQ(kept, c.restored) << c.entry;
        EXPECT_EQ(s.list.split('\n').contains(';' + line), !c.restored) << c.entry;
        // What is left out is named.
        EXPECT_EQ(s.left.size(), c.restored ? 0 : 1) << c.entry;
        EXPECT_EQ(s.views, line.startsWith("216;") ? QStringList{"v_radisono"} : QStringList()) << c.entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RestoreSchemaTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
