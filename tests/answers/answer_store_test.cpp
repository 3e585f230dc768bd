/*
 * Checks AnswerStore, PregnancyStore and answer_document, running each store test once per engine
 * through the parameterized suite. SetUp seeds services, patients, files, doctors and lines. It
 * then makes a Session for user 9 with both answer rights and builds the AnswerStore from it. The
 * tests save answers through the store and verify the stored rows with count(), which runs one
 * scalar query. The last test uses no database and checks how answer document names are built, and
 * that an existing document is kept.
 */
#include "answers/answer_document.h"
#include "answers/answer_store.h"
#include "answers/pregnancy_store.h"
#include "printing/template_store.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <QDir>
#include <array>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reception::ServiceGroup;

namespace {

// Two patients. File 1 has prescription 10 with two radiology lines (services 101, 102) and
// sonography prescription 20 (service 201); file 2 is an older admission that holds prescription
// number 10 too. Answering doctors: 1 in g_aks, 2 in g_aks2.
class AnswerStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Nothing is seeded, and no session or store is made, when openDatabase() fails.
        if (!openDatabase())
            return;
        // File 2 is discharged (tarkhis 1) and its line already holds an answer; the lines of file
        // 1 start unanswered. Stored dates use two-digit years.
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (102, 'Skull', 1, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (201, 'Abdomen', 2, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Leila', 'Sadeghi')",
            "INSERT INTO register (rid, pid, tarkhis) VALUES (1, 1, 0)",
            "INSERT INTO register (rid, pid, tarkhis) VALUES (2, 2, 1)",
            "INSERT INTO rs_doctors (code, name, onvan, active) VALUES (11, 'Dr A', 'Internist', 1)",
            "INSERT INTO g_aks (code, name, activ, t_or_d) VALUES (1, 'Radiologist One', 1, 1)",
            "INSERT INTO g_aks2 (code, name, activ) VALUES (2, 'Sonologist Two', 1)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, pezeshk, code_pezeshk) "
            "VALUES (1, 10, 101, 1, 0, '03/05/07', '09:30', 34, 'Dr A', 11)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, pezeshk, code_pezeshk) "
            "VALUES (1, 10, 102, 1, 0, '03/05/07', '09:30', 34, 'Dr A', 11)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, pasokh) "
            "VALUES (2, 10, 101, 1, 0, '01/01/01', '08:00', 50, '  older answer')",
            "INSERT INTO eventssono (rid, radif, service, tservice, sdate, stime, sen, pezeshk, code_pezeshk) "
            "VALUES (1, 20, 201, 2, '03/05/08', '10:00', 34, 'Dr A', 11)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session = std::make_unique<Session>(db());
        // The user code is what the checks expect saving to record, in sabt_k_p and in
        // hamelegi.opr.
        session->CurrentUserCode = 9;
        session->CurrentRights.pasokhR = true;
        session->CurrentRights.pasokhS = true;
        // The letterhead comes back as the print field "title".
        session->LetterheadTitle = QStringLiteral("مركز نمونه");
        // The rights are set before the store is made, but later tests change them afterwards and
        // expect saving to follow the change.
        store = std::make_unique<AnswerStore>(*session);
    }

    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        // A failed query records a failure and counts -1, so a broken check can never pass as a
        // count of zero.
        auto v = db().scalar(sql, values);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v ? v->toLongLong() : -1;
    }

    // The header is left right-to-left and the footer is always left-to-right. Saving prefixes the
    // body with two spaces, which is why the checks look for "  body".
    static AnswerText text(const QString& body, bool bodyLeftToRight = false)
    {
        AnswerText t;
        t.header = QStringLiteral("همكار محترم");
        t.body = body;
        t.footer = QStringLiteral("Regards");
        t.bodyLeftToRight = bodyLeftToRight;
        t.footerLeftToRight = true;
        return t;
    }

    std::unique_ptr<Session> session;
    std::unique_ptr<AnswerStore> store;
};

TEST_P(AnswerStoreTest, AnAnswerIsWrittenToTheLinesItTargets)
{
    // For a whole prescription pasokh_single stays NULL; for one service it is '1'. align_p 0 and
    // align_p_f 1 record the right-to-left body and the left-to-right footer that text() gives.
    struct Case {
        const char* what;
        AnswerTarget target;
        int written;        // lines written; 0: refused
        const char* check;  // counts 1 when the answer landed where it should
    } cases[] = {
        {"the whole prescription of the file",
         {ServiceGroup::Radiology, 1, 10, std::nullopt},
         2,
         "SELECT count(*) = 2 FROM eventsradio WHERE rid = 1 AND pasokh = '  body' AND pasokh_single IS NULL "
         "AND pezeshk_p = 1 AND sabt_k_p = 9 AND align_p = 0 AND align_p_f = 1 AND all_graphy = 'Chest ، Skull'"},
        {"one service of it", {ServiceGroup::Radiology, 1, 10, 102}, 1,
         "SELECT count(*) = 1 FROM eventsradio WHERE rid = 1 AND service = 102 AND pasokh = '  body' "
         "AND pasokh_single = '1'"},
        {"a mammography answer stays in the radiology table", {ServiceGroup::Mammography, 1, 10, 101}, 1,
         "SELECT count(*) = 1 FROM eventsradio WHERE rid = 1 AND service = 101 AND pasokh = '  body'"},
        {"a sonography prescription", {ServiceGroup::Sonography, 1, 20, std::nullopt}, 1,
         "SELECT count(*) = 1 FROM eventssono WHERE radif = 20 AND pasokh = '  body'"},
        {"a prescription that is not there", {ServiceGroup::Radiology, 1, 99, std::nullopt}, 0, nullptr},
        {"a service not on the prescription", {ServiceGroup::Radiology, 1, 10, 201}, 0, nullptr},
        {"a radiology number in the sonography table", {ServiceGroup::Sonography, 1, 10, std::nullopt}, 0, nullptr},
    };
    // Each case starts from unanswered lines in both tables, so one case's answer cannot satisfy
    // the next case's check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db().exec("UPDATE eventsradio SET pasokh = NULL, pasokh_single = NULL WHERE rid = 1"));
        ASSERT_TRUE(db().exec("UPDATE eventssono SET pasokh = NULL"));
        // Doctor 1 and the service list go into pezeshk_p and all_graphy, as the first case
        // checks.
        auto written = store->save(c.target, text(QStringLiteral("body")), 1, QStringLiteral("Chest ، Skull"));
        // All three refused targets give the same message and write nothing to either table.
        if (c.written == 0) {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.message(), QStringLiteral("اين شماره رديف در ليست بيماران سرپايي موجود نمي باشد"));
            EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 1 AND pasokh IS NOT NULL") +
                          count("SELECT count(*) FROM eventssono WHERE pasokh IS NOT NULL"),
                      0);
        } else {
            ASSERT_TRUE(written) << written.message().toStdString();
            EXPECT_EQ(*written, c.written);
            EXPECT_EQ(count(QString::fromUtf8(c.check)), 1);
        }
        // The other patient holding the same number in older data is never touched.
        EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 2 AND pasokh = '  older answer'"), 1);
    }
}

TEST_P(AnswerStoreTest, ALoadedAnswerSavedAgainKeepsItsTextAndAnEmptyDoctorIsZero)
{
    // No doctor and an empty service list; the body starts with its own two spaces and runs
    // left-to-right.
    ASSERT_TRUE(store->save({ServiceGroup::Radiology, 1, 10, std::nullopt}, text(QStringLiteral("  indented"), true),
                            std::nullopt, QString()));
    // Three rounds of load and save show that a round trip is stable: the loaded body is the text
    // as given, while the stored one keeps just the one two-space prefix.
    for (int round = 0; round < 3; ++round) {
        auto line = store->line(ServiceGroup::Radiology, 10);
        ASSERT_TRUE(line && *line && (*line)->answer);
        EXPECT_EQ((*line)->answer->body, QStringLiteral("  indented"));
        EXPECT_TRUE((*line)->answer->bodyLeftToRight);
        EXPECT_TRUE((*line)->answer->footerLeftToRight);
        EXPECT_FALSE((*line)->answer->headerLeftToRight);
        ASSERT_TRUE(store->save({ServiceGroup::Radiology, 1, 10, std::nullopt}, *(*line)->answer, std::nullopt, QString()));
    }
    // Both lines of prescription 10 are written, and the missing doctor is stored as 0.
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 1 AND pasokh = '    indented' AND pezeshk_p = 0"), 2);

    // The body's column holds what the editor lets through, and no more.
    EXPECT_TRUE(store->save({ServiceGroup::Radiology, 1, 10, 101}, text(QString(AnswerStore::kMaxBody, u'ب')),
                            1, QString()));
    // One character over kMaxBody is refused, and the status names pasokh_p as the field.
    auto tooLong = store->save({ServiceGroup::Radiology, 1, 10, 101}, text(QString(AnswerStore::kMaxBody + 1, u'ب')),
                               1, QString());
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.status().field(), QStringLiteral("pasokh_p"));
}

TEST_P(AnswerStoreTest, OnlyAUserWithTheGroupsAnswerRightSaves)
{
    // pasokhR governs both radiology and mammography, and pasokhS governs sonography.
    session->CurrentRights.pasokhR = false;
    EXPECT_FALSE(store->save({ServiceGroup::Radiology, 1, 10, std::nullopt}, text("x"), 1, QString()));
    EXPECT_FALSE(store->save({ServiceGroup::Mammography, 1, 10, std::nullopt}, text("x"), 1, QString()));
    EXPECT_TRUE(store->save({ServiceGroup::Sonography, 1, 20, std::nullopt}, text("x"), 2, QString()));
    session->CurrentRights.pasokhS = false;
    auto refused = store->save({ServiceGroup::Sonography, 1, 20, std::nullopt}, text("y"), 2, QString());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد"));
    // The refused saves left every radiology line of file 1 unanswered.
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 1 AND pasokh IS NOT NULL"), 0);
}

TEST_P(AnswerStoreTest, ALoadedLineKeepsTheAnswerInTheTableItCameFrom)
{
    struct Case {
        const char* what;
        const char* change;  // applied to file 1's first line of prescription 10
        ServiceGroup shown;
        ServiceGroup expected;
    } cases[] = {
        {"radiology", "UPDATE eventsradio SET tservice = 1, r_s_m = 0", ServiceGroup::Radiology, ServiceGroup::Radiology},
        {"admitted as mammography", "UPDATE eventsradio SET tservice = 1, r_s_m = 1", ServiceGroup::Radiology,
         ServiceGroup::Mammography},
        {"a mammography service", "UPDATE eventsradio SET tservice = 0, r_s_m = 0", ServiceGroup::Radiology,
         ServiceGroup::Mammography},
        {"a sonography service admitted in the radiology table", "UPDATE eventsradio SET tservice = 2, r_s_m = 0",
         ServiceGroup::Radiology, ServiceGroup::Radiology},
        {"the group shown is kept otherwise", "UPDATE eventsradio SET tservice = 0, r_s_m = 0",
         ServiceGroup::Mammography, ServiceGroup::Mammography},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change applies to every radiology line of file 1, and each case overwrites the
        // previous case's values.
        ASSERT_TRUE(db().exec(QString::fromUtf8(c.change) + " WHERE rid = 1"));
        auto line = store->line(c.shown, 10);
        ASSERT_TRUE(line && *line);
        EXPECT_EQ((*line)->file, 1);
        // Shown as Radiology, the line decides: admission flag 1 or service group 0 gives
        // Mammography, while service group 2 in this table stays Radiology. A line shown as
        // Mammography stays Mammography.
        EXPECT_EQ(AnswerStore::groupOfLine(c.shown, **line), c.expected);
    }
    auto sono = store->line(ServiceGroup::Sonography, 20);
    ASSERT_TRUE(sono && *sono);
    EXPECT_EQ(AnswerStore::groupOfLine(ServiceGroup::Sonography, **sono), ServiceGroup::Sonography);
    EXPECT_TRUE(AnswerStore::sonographyDoctors(ServiceGroup::Mammography, 2));
    EXPECT_FALSE(AnswerStore::sonographyDoctors(ServiceGroup::Mammography, 0));
}

TEST_P(AnswerStoreTest, ThePrintHasOneRecordPerDistinctAnswer)
{
    const AnswerTarget whole{ServiceGroup::Radiology, 1, 10, std::nullopt};
    // Before any answer is saved, printing fails with a message rather than giving empty data.
    auto none = store->printData(whole);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.message(), QStringLiteral("براي اين نسخه پاسخي ثبت نشده است"));

    ASSERT_TRUE(store->save(whole, text(QStringLiteral("one answer")), 1, QStringLiteral("Chest ، Skull")));
    // The file is left out, and the store finds it from the prescription alone.
    auto once = store->printData({ServiceGroup::Radiology, std::nullopt, 10, std::nullopt});  // the file found
    ASSERT_TRUE(once) << once.message().toStdString();
    // Both lines carry the same answer, so there is one record.
    ASSERT_EQ(once->lists.value("answers").size(), 1);
    EXPECT_EQ(once->fields.value("pasokh"), QStringLiteral("one answer"));
    EXPECT_EQ(once->fields.value("name_bimar"), QStringLiteral("Mina Kazemi"));
    // The doctor's title comes from rs_doctors.onvan of prescribing doctor 11, and the answering
    // doctor's name comes from g_aks code 1.
    EXPECT_EQ(once->fields.value("onvane_dr"), QStringLiteral("Internist"));
    EXPECT_EQ(once->fields.value("name_pezeshk"), QStringLiteral("Radiologist One"));
    EXPECT_EQ(once->fields.value("dir_p"), QStringLiteral("rtl"));
    EXPECT_EQ(once->fields.value("dir_p_f"), QStringLiteral("ltr"));
    EXPECT_EQ(once->fields.value("title"), QStringLiteral("مركز نمونه"));

    // Another answer on one service, by a doctor without a row: two records, the doctor's name empty.
    ASSERT_TRUE(store->save({ServiceGroup::Radiology, 1, 10, 102}, text(QStringLiteral("other")), 77, QString()));
    auto twice = store->printData(whole);
    ASSERT_TRUE(twice);
    const auto answers = twice->lists.value("answers");
    // Two distinct answers give two records in saved order; "later" is empty on the first record
    // and "1" on each one after it.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0].value("pasokh"), QStringLiteral("one answer"));
    EXPECT_EQ(answers[1].value("pasokh"), QStringLiteral("other"));
    EXPECT_EQ(answers[1].value("name_pezeshk"), QString());
    EXPECT_EQ(answers[0].value("later"), QString());
    EXPECT_EQ(answers[1].value("later"), QStringLiteral("1"));
    // One service prints only its own answer.
    auto single = store->printData({ServiceGroup::Radiology, 1, 10, 102});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->lists.value("answers").size(), 1);
    EXPECT_EQ(single->fields.value("pasokh"), QStringLiteral("other"));

    // Sonography names its doctor from g_aks2.
    ASSERT_TRUE(store->save({ServiceGroup::Sonography, 1, 20, std::nullopt}, text("sono"), 2, QString()));
    // Doctor 2 exists only in g_aks2, so finding the name shows that sonography reads that table.
    auto sono = store->printData({ServiceGroup::Sonography, 1, 20, std::nullopt});
    ASSERT_TRUE(sono);
    EXPECT_EQ(sono->fields.value("name_pezeshk"), QStringLiteral("Sonologist Two"));
}

TEST_P(AnswerStoreTest, APatientIsReadOnlyWhenListedAndNotDischarged)
{
    // File 1 is listed and not discharged; file 2 is discharged and file 3 is not listed, and each
    // gives its own message.
    auto mina = store->patient(1);
    ASSERT_TRUE(mina);
    EXPECT_EQ(mina->family, QStringLiteral("Kazemi"));
    EXPECT_EQ(store->patient(2).message(), QStringLiteral("اين بيمار ترخيص شده است!"));
    EXPECT_EQ(store->patient(3).message(), QStringLiteral("اين شماره در ليست بيماران  موجود نمي باشد."));
    // The last prescription is looked up in each group's own table: 10 in radiology, 20 in
    // sonography.
    EXPECT_EQ(**store->lastPrescription(ServiceGroup::Radiology, 1), 10);
    EXPECT_EQ(**store->lastPrescription(ServiceGroup::Sonography, 1), 20);
    // Prescription 20 exists only in the sonography table, so the radiology service names are
    // empty text, not an error.
    EXPECT_EQ(*store->serviceNames(ServiceGroup::Radiology, 20), QString());
}

TEST_P(AnswerStoreTest, ThePregnancyRecordIsOnePerPrescriptionAndSavedWithTheAnswer)
{
    PregnancyStore pregnancy(*session);
    // Before any save, loading succeeds with no record.
    auto nothing = pregnancy.load(20);
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(*nothing);
    PregnancyRecord r = PregnancyRecord::defaults();
    EXPECT_EQ(r.value("fetus"), QStringLiteral("Single"));
    EXPECT_EQ(r.value("efbw"), QStringLiteral(" gr"));
    r.values["bpd1"] = QStringLiteral("52 mm");
    r.values["bpd2"] = QStringLiteral("21");
    const AnswerTarget target{ServiceGroup::Sonography, 1, 20, std::nullopt};
    // Saving twice updates the one hamelegi row instead of adding a second. Default values such as
    // fetal 'Normal' are stored along with the changed ones.
    ASSERT_TRUE(pregnancy.save(20, r, target, text(QStringLiteral("obstetric")), 2, QString()));
    r.values["bpd1"] = QStringLiteral("55 mm");
    ASSERT_TRUE(pregnancy.save(20, r, target, text(QStringLiteral("obstetric")), 2, QString()));
    EXPECT_EQ(count("SELECT count(*) FROM hamelegi WHERE radif = 20"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM hamelegi WHERE radif = 20 AND bpd1 = '55 mm' AND opr = 9 AND fetal = 'Normal'"), 1);
    // The answer text is saved with the record, with its two-space prefix.
    EXPECT_EQ(count("SELECT count(*) FROM eventssono WHERE radif = 20 AND pasokh = '  obstetric'"), 1);
    auto loaded = pregnancy.load(20);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->value("bpd2"), QStringLiteral("21"));

    auto data = pregnancy.printData(20, std::nullopt);
    ASSERT_TRUE(data) << data.message().toStdString();
    EXPECT_EQ(data->fields.value("bpd1"), QStringLiteral("55 mm"));
    EXPECT_EQ(data->fields.value("name_pezeshk"), QStringLiteral("Sonologist Two"));
    EXPECT_EQ(data->fields.value("name_bimar"), QStringLiteral("Mina Kazemi"));
    EXPECT_FALSE(pregnancy.printData(21, std::nullopt));

    // A second line of the prescription answered apart: each distinct answer prints, on a page of
    // its own, with the measurements; a line not answered yet adds no page.
    ASSERT_TRUE(db().exec("INSERT INTO eventssono (rid, radif, service, tservice, sdate, stime, sen, pezeshk, "
                          "code_pezeshk, pasokh, pezeshk_p) "
                          "VALUES (1, 20, 201, 2, '03/05/08', '10:00', 34, 'Dr A', 11, '  twins follow-up', 2)"));
    // One extra line is already answered by doctor 2, the other not yet; only the answered one
    // should add a page.
    ASSERT_TRUE(db().exec("INSERT INTO eventssono (rid, radif, service, tservice, sdate, stime, sen, pezeshk, "
                          "code_pezeshk) VALUES (1, 20, 201, 2, '03/05/08', '10:00', 34, 'Dr A', 11)"));
    auto two = pregnancy.printData(20, 1);
    ASSERT_TRUE(two) << two.message().toStdString();
    const auto pages = two->lists.value("answers");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].value("pasokh"), QStringLiteral("obstetric"));
    EXPECT_EQ(pages[1].value("pasokh"), QStringLiteral("twins follow-up"));
    EXPECT_EQ(pages[0].value("later"), QString());
    EXPECT_EQ(pages[1].value("later"), QStringLiteral("1"));
    EXPECT_EQ(two->fields.value("pasokh"), QStringLiteral("obstetric"));
    const QString printed = TemplateStore().load(TemplateKind::PregnancyAnswer).render(*two);
    // The rendered template shows each answer once, repeats the measurements on both pages, and
    // puts one page break between them.
    EXPECT_EQ(printed.count(QStringLiteral("twins follow-up")), 1) << printed.toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("obstetric")), 1);
    EXPECT_EQ(printed.count(QStringLiteral("55 mm")), 2);
    EXPECT_EQ(printed.count(QStringLiteral("page-break-before")), 1);

    // A sonography line the answer cannot be written to leaves no record behind either.
    const AnswerTarget missing{ServiceGroup::Sonography, 1, 21, std::nullopt};
    // Prescription 21 has no line, so saving fails and no hamelegi row is left behind.
    EXPECT_FALSE(pregnancy.save(21, r, missing, text("x"), 2, QString()));
    EXPECT_EQ(count("SELECT count(*) FROM hamelegi WHERE radif = 21"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, AnswerStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(AnswerDocument, TheNameIsBuiltFromNumbersOnlyAndAnExistingDocumentIsKept)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("word_doc");
    // Names with path steps, an empty part or other non-digit characters are refused.
    for (const auto& bad : {std::array<const char*, 3>{"1", "../x", "7"}, {"1", "5", "7/.."}, {"", "5", "7"},
                            {"1;rm", "5", "7"}}) {
        EXPECT_FALSE(answer_document::path(folder, bad[0], bad[1], bad[2])) << bad[1];
    }
    // The document is created in the folder as "<a>_<b>_<c>.doc", starting with an RTF header.
    auto made = answer_document::prepare(folder, "2", "15", "301");
    ASSERT_TRUE(made) << made.message().toStdString();
    EXPECT_EQ(*made, QDir(folder).absoluteFilePath("2_15_301.doc"));
    QFile doc(*made);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(doc.readAll().startsWith("{\\rtf1"));
    doc.close();
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
    doc.write("the doctor's own text");
    doc.close();
    // Preparing the same document again keeps the text already written to it.
    ASSERT_TRUE(answer_document::prepare(folder, "2", "15", "301"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.readAll(), QByteArray("the doctor's own text"));
}

}  // namespace
