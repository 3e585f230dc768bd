/*
 * Checks the "answer print" and "answer pregnancy" commands against one patient seeded for each
 * engine. Stored answers must come out as PDF files. Each case with nothing to print, or with bad
 * arguments, must fail with its reason and leave no file. PDFs are written into a temporary folder
 * the fixture owns.
 */
#include "support/command_run.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A patient with a radiology prescription answered as a whole and a sonography prescription with
// a pregnancy record; one more radiology prescription has no answer.
class AnswerCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (201, 'Obstetric', 2, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'كاظمي')",
            "INSERT INTO register (rid, pid, tarkhis) VALUES (1, 1, 0)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, sdate, pasokh, pasokh_h, pasokh_f, align_p) "
            "VALUES (1, 10, 101, 1, '03/05/07', '  Lungs are clear.', 'همكار محترم', 'با تشكر', 1)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, sdate) VALUES (1, 11, 101, 1, '03/05/07')",
            "INSERT INTO eventssono (rid, radif, service, tservice, sdate, pasokh) "
            "VALUES (1, 20, 201, 2, '03/05/08', '  Single live fetus.')",
            "INSERT INTO hamelegi (radif, bpd1, bpd2, fetus) VALUES (20, '52 mm', '21', 'Single')",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromUtf8(sql))) << sql;
    }
    std::unique_ptr<TestDatabase> t;
    // Made anew with each test's fixture, so files never cross between tests.
    QTemporaryDir out;
};

}  // namespace

TEST_P(AnswerCommands, AStoredAnswerAndAPregnancyAnswerAreWrittenAsPdf)
{
    const QString answer = out.filePath("answer.pdf");
    CommandResult a = radiology({"answer", "print", "--config", t->configPath(), "--group", "1", "--prescription", "10",
                                 "--pdf", answer});
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.contains("answers: 1\n")) << a.out.toStdString();
    QFile pdf(answer);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the first five bytes are checked, the PDF signature, not the content.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    const QString pregnancy = out.filePath("pregnancy.pdf");
    CommandResult p = radiology({"answer", "pregnancy", "--config", t->configPath(), "--prescription", "20", "--pdf",
                                 pregnancy});
    ASSERT_EQ(p.code, 0) << p.err.toStdString();
    EXPECT_TRUE(QFile::exists(pregnancy));
}

TEST_P(AnswerCommands, NothingToPrintIsRefusedInOneLineAndWritesNoFile)
{
    const QString pdf = out.filePath("x.pdf");
    // Prescription 10 is in the radiology table, so it is refused under group 2 and as a pregnancy
    // answer. The input with quote and comment marks is refused as not a whole number.
    const struct {
        std::vector<QString> args;
        const char* reason;
    } cases[] = {
        {{"answer", "print", "--group", "1", "--prescription", "11", "--pdf", pdf}, "پاسخي ثبت نشده"},
        {{"answer", "print", "--group", "1", "--prescription", "99", "--pdf", pdf}, "موجود نمي باشد"},
        {{"answer", "print", "--group", "2", "--prescription", "10", "--pdf", pdf}, "موجود نمي باشد"},
        {{"answer", "pregnancy", "--prescription", "10", "--pdf", pdf}, "پاسخ حاملگي ثبت نشده"},
        {{"answer", "print", "--group", "4", "--prescription", "10", "--pdf", pdf}, "--group is 1"},
        {{"answer", "print", "--group", "1", "--prescription", "1';--", "--pdf", pdf}, "whole number"},
        {{"answer", "print", "--group", "1", "--prescription", "10"}, "--pdf is required"},
    };
    for (const auto& c : cases) {
        QStringList args;
        for (const QString& a : c.args)
            args << a;
        // --config and its path go after the two command words, at indices 2 and 3, the same order
        // the passing test uses.
        args.insert(2, "--config");
        args.insert(3, t->configPath());
        CommandResult r = radiology(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
        // Every case shares one path, so a file written by any case would also fail every later
        // check.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AnswerCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
