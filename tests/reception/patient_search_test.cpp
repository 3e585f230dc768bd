#include "reception/patient_search.h"

#include "database/schema_installer.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

class PatientSearchTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase())
            return;
        exec("INSERT INTO organs_m (code, name, active) VALUES (1, ?, 1), (2, ?, 1)",
             {QStringLiteral("تامين"), QStringLiteral("سلامت")});
        // Old rows typed with Arabic yeh and kaf; one name with a literal percent sign.
        file(1, QStringLiteral("علي"), QStringLiteral("كريمي"), 1, "03/01/10", 1, "1234567890-0001-02-03");
        file(2, QStringLiteral("مريم"), QStringLiteral("کریمی"), 1, "03/02/20", 2, "55");
        file(3, QStringLiteral("رضا"), QStringLiteral("كريمي"), 0, "03/02/20", 2, "66");   // inpatient
        file(4, QStringLiteral("سارا"), QStringLiteral("كريمي"), 2, "03/02/20", 2, "77");  // emergency
        file(5, QStringLiteral("نرگس"), QStringLiteral("100% احمدی"), 1, "02/12/01", 1, "1234567890-0009-01-01");
        file(6, QStringLiteral("حسين"), QStringLiteral("رضايي"), 1, "02/01/01", 2, "1234567890");
        // File 5 has a radiology line on 03/02/20, file 6 a sonography line that day.
        exec("INSERT INTO eventsradio (rid, radif, tservice, service, sdate) VALUES (5, 1, 1, 1, '03/02/20')");
        exec("INSERT INTO eventssono (rid, radif, tservice, service, sdate) VALUES (6, 1, 2, 2, '03/02/20')");
    }
    void exec(const char* sql, const QVariantList& values = {})
    {
        auto r = db().exec(QString::fromUtf8(sql), values);
        ASSERT_TRUE(r) << r.message().toStdString();
    }
    void file(int rid, const QString& name, const QString& family, int kind, const char* opened, int insurer,
              const char* number)
    {
        exec("INSERT INTO register (rid, pid, from_date, ins_code, ins_no, insnotamin, bimar_kind, tarkhis) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
             {rid, rid, opened, insurer, QString::fromLatin1(number).remove(u'-'), number, kind});
        exec("INSERT INTO bimar (pid_s, name, family, paznum) VALUES (?, ?, ?, 1)", {rid, name, family});
    }
    QStringList files(const Result<std::vector<FoundPatient>>& rows)
    {
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList f;
        for (size_t r = 0; rows && r < rows->size(); ++r)
            f << QString::number(rows->at(r).file);
        return f;
    }
    PatientSearch search() { return PatientSearch(db()); }
};

TEST_P(PatientSearchTest, NamesMatchInEitherLettersAndOnlyOutpatientsAreListed)
{
    const struct {
        QString family, name;
        int sort;
        QStringList files;
    } cases[] = {
        // Today's keyboard types ی and ک; the rows hold ي and ك, or a mix.
        {QStringLiteral("کریمی"), {}, 2, {"1", "2"}},
        {QStringLiteral("كريمي"), {}, 2, {"1", "2"}},
        {QStringLiteral("ریم"), QStringLiteral("مری"), 0, {"2"}},
        {QStringLiteral("%"), {}, 0, {"5"}},       // a percent sign typed matches only itself
        {QStringLiteral("_"), {}, 0, {}},
        {QStringLiteral("' OR 1=1 --"), {}, 0, {}},
        {{}, {}, 1, {"6", "1", "2", "5"}},          // every outpatient, by first name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        PatientSearch::ByName request;
        request.family = c.family;
        request.name = c.name;
        request.fromDate = QStringLiteral("  /  /  ");
        request.toDate = QStringLiteral("  /  /  ");
        request.sortIndex = c.sort;
        EXPECT_EQ(files(search().byName(request)), c.files);
    }
}

TEST_P(PatientSearchTest, ADateRangeKeepsFilesOpenedOrServedThen)
{
    PatientSearch::ByName request;
    request.fromDate = QStringLiteral("03/02/20");
    request.toDate = QStringLiteral("03/02/20");
    request.sortIndex = 2;
    // File 2 was opened that day, file 5 has a radiology line then; inpatients never show.
    EXPECT_EQ(files(search().byName(request)), (QStringList{"2", "5"}));
    request.group = reception::ServiceGroup::Sonography;  // sonography lines decide instead
    EXPECT_EQ(files(search().byName(request)), (QStringList{"2", "6"}));
    request.fromDate = QStringLiteral("03/ 1/  ");  // filled with zeros: from 03/01/00
    request.toDate = QStringLiteral("  /  /  ");
    request.group = reception::ServiceGroup::Radiology;
    EXPECT_EQ(files(search().byName(request)), (QStringList{"1", "2", "5"}));

    // The list's columns, with the insurer's name.
    auto rows = search().byName(request);
    ASSERT_TRUE(rows);
    EXPECT_EQ(PatientSearch::cells(rows->at(0)).size(), PatientSearch::captions().size());
    EXPECT_EQ(rows->at(0).insurerName, QStringLiteral("تامين"));
    EXPECT_EQ(rows->at(0).insuranceNumber, QStringLiteral("123456789000010203"));
}

TEST_P(PatientSearchTest, InsuranceNumbersFindTheirFiles)
{
    // The whole number first; for social security the national code alone when nothing matched.
    EXPECT_EQ(files(search().byInsuranceNumber("1", "1234567890-0001-02-03", true)), (QStringList{"1"}));
    EXPECT_EQ(files(search().byInsuranceNumber("1", QStringLiteral("۱۲۳۴۵۶۷۸۹۰"), true)), (QStringList{"1", "5"}));
    EXPECT_EQ(files(search().byInsuranceNumber("2", "1234567890", false)), (QStringList{"6"}));
    EXPECT_EQ(files(search().byInsuranceNumber("2", "123456789", false)), QStringList{});
    EXPECT_EQ(files(search().byInsuranceNumber("1", "1234567890", false)), QStringList{});
    EXPECT_EQ(files(search().byInsuranceNumber("", "1234567890", true)), QStringList{});
    // Inpatients are found by number too: the number belongs to the file, whatever its kind.
    EXPECT_EQ(files(search().byInsuranceNumber("2", "66", false)), (QStringList{"3"}));
}

// The name index only narrows what the names themselves decide: every search finds what it finds
// without the index, after names are added, changed and removed, and after an older database gets
// the index filled from the patients it already holds.
TEST_P(PatientSearchTest, TheNameIndexFindsWhatTheNamesThemselvesSay)
{
    file(7, QStringLiteral("Nancy"), QStringLiteral("O\"Neil_x"), 1, "03/03/01", 1, "88");
    file(8, QStringLiteral("Omid"), QStringLiteral("abc-xyz"), 1, "03/03/01", 1, "99");
    exec("UPDATE bimar SET family = ? WHERE pid_s = 2", {QStringLiteral("نیک‌نام")});  // renamed
    exec("DELETE FROM bimar WHERE pid_s = 6");
    // Older data: a second name row under file 1's patient number.
    exec("INSERT INTO bimar (pid_s, name, family, paznum) VALUES (1, ?, ?, 1)",
         {QStringLiteral("علی"), QStringLiteral("زمانی")});
    const struct {
        QString family, name;
    } cases[] = {
        {QStringLiteral("کریمی"), {}},       // long enough for the index
        {QStringLiteral("ری"), {}},          // too short for it: row by row
        {QStringLiteral("كريم"), QStringLiteral("علي")},
        {QStringLiteral("نیک"), {}},          // the new name
        {QStringLiteral("ريمي"), QStringLiteral("مريم")},  // the old name is gone
        {QStringLiteral("رضای"), {}},         // a removed patient
        {QStringLiteral("زمان"), {}},         // the second row of one patient number
        {QStringLiteral("100%"), {}},
        {QStringLiteral("l_x"), {}},
        {QStringLiteral("lax"), {}},          // _ is no wildcard
        {QStringLiteral("O\"NE"), QStringLiteral("ANC")},  // a quote, and capitals
        {QStringLiteral("\"\" OR"), {}},
        {QStringLiteral("abcxyz"), {}},       // every trigram of it is there, but not the text
        {QStringLiteral("c-x"), {}},
    };
    auto run = [&] {
        QList<QStringList> out;
        for (const auto& c : cases) {
            PatientSearch::ByName request;
            request.family = c.family;
            request.name = c.name;
            request.sortIndex = 2;
            out << files(search().byName(request));
        }
        return out;
    };
    const QList<QStringList> indexed = run();
    // File 1 is listed once for each of its name rows that matches.
    const QList<QStringList> expected{{"1"}, {"1"}, {"1"}, {"2"}, {}, {}, {"1"}, {"5"}, {"7"}, {}, {"7"}, {}, {}, {"8"}};
    EXPECT_EQ(indexed, expected);

    // Without the index (a database not upgraded yet), and with it made again from the rows.
    for (const char* drop : db().isPostgres()
                                ? std::vector<const char*>{"DROP INDEX bimar_family_trgm_idx", "DROP INDEX bimar_name_trgm_idx"}
                                : std::vector<const char*>{"DROP TABLE bimar_search", "DROP TRIGGER bimar_search_insert",
                                                           "DROP TRIGGER bimar_search_update",
                                                           "DROP TRIGGER bimar_search_delete"})
        exec(drop);
    EXPECT_EQ(run(), expected);
    auto installed = SchemaInstaller::install(db());
    ASSERT_TRUE(installed) << installed.message().toStdString();
    EXPECT_EQ(installed->searchIndex, QStringLiteral("created"));
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(SchemaInstaller::install(db())->searchIndex, QStringLiteral("found"));
}

INSTANTIATE_TEST_SUITE_P(Engines, PatientSearchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
