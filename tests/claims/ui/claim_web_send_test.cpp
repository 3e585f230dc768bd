/*
 * Tests the claim dialog's web commands: btnWeb queues the chosen prescriptions into tbl_website
 * and then starts the desk's sender program, and btnWebReports only starts the sender. SetUp seeds
 * web credentials, insurer 3 and its prescriptions 10 and 11, and enters insurer 3 in the shown
 * dialog. The sender is a script written by desk_sender that makes a marker file when it runs.
 */
#include "claims/ui/claim_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/desk_sender.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Insurer 3; outpatient prescriptions 10 and 11 of file 1, printed in 03/05.
class ClaimWebSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Both rows are printed in month 03/05 and differ only in number and print date; the
        // password in webpass is expected to reach tbl_website's p2.
        const char* seed[] = {
            "UPDATE r_s_properties SET webopr = 'centre', webpass = 's3cret'",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'Mina', 'Kazemi')",
            "INSERT INTO register (rid, pid, bimar_kind, ins_no) VALUES (1, 1, 1, 'A-1')",
            "INSERT INTO eventsradio (rid, radif, ins_code, bimar_kind, datep, daten, rvucode, tarefeh) "
            "VALUES (1, 10, 3, 1, '03/05/02', '03/05/01', '700100', 1000)",
            "INSERT INTO eventsradio (rid, radif, ins_code, bimar_kind, datep, daten, rvucode, tarefeh) "
            "VALUES (1, 11, 3, 1, '03/05/03', '03/05/01', '700100', 1000)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        dialog_ = std::make_unique<ClaimDialog>(*session_, ClaimDialog::Kind::Radiology);
        showActive(dialog_.get());
        box("c_bimeh")->setFocus();
        type(box("c_bimeh"), "3");
        press(dialog_.get(), Qt::Key_Return);
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }
    // Queued entries sorted by radif, such as 03-10 for prescription 10; a failed query reads as
    // an empty queue.
    QStringList queued()
    {
        QStringList out;
        auto rows = db().query("SELECT radif FROM tbl_website ORDER BY radif");
        if (rows)
            for (const Row r : *rows)
                out << r.text("radif");
        return out;
    }

    TestDatabase test_{Engine::Sqlite};
    desk_sender::KeepSetting keep_;
    QTemporaryDir folder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ClaimDialog> dialog_;
};

TEST_F(ClaimWebSendTest, TheQueueCommandQueuesByNumberThenStartsTheSenderOrSaysWhyNot)
{
    const QString marker = folder_.filePath("started");
    const QString sender = desk_sender::writeScript(folder_.path(), "sender", marker);
    // The cases share one database and the queue is never emptied between them. Case two queues
    // only 11; case three, with no upper number, queues 10 as well and the count says 2; case four
    // asks for 10 to 11 again and the queue still holds two rows, so nothing is queued twice. Only
    // case four names a real sender.
    const struct {
        const char* what;
        QString program;
        const char* from;
        const char* to;
        QStringList told;
        QStringList queue;
    } cases[] = {
        {"neither dates nor a number", sender, "", "", {"اطلاعات ورودي شما ناقص مي باشند"}, {}},
        {"one number, no sender set", QString(), "11", "11",
         {"1 نسخه آماده ارسال به وب سرويس شد",
          "مسير برنامه ارسال به وب سرويس در تنظيمات اين ميز (claims/webSender) تعيين نشده است"},
         {"03-11"}},
        {"a sender that is not there", folder_.filePath("gone"), "10", "",
         {"2 نسخه آماده ارسال به وب سرويس شد", "برنامه ارسال به وب سرويس پيدا نشد: " + folder_.filePath("gone")},
         {"03-10", "03-11"}},
        {"the sender", sender, "10", "11", {"2 نسخه آماده ارسال به وب سرويس شد"}, {"03-10", "03-11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        claims::web_sender::setDeskProgram(c.program);
        box("MEdit1")->setText(QString());
        box("MEdit2")->setText(QString());
        box("radif1")->setText(QString::fromLatin1(c.from));
        box("radif2")->setText(QString::fromLatin1(c.to));
        ModalWatch messages;
        child<QAction>(dialog_.get(), "btnWeb")->trigger();
        EXPECT_EQ(messages.texts(), c.told);
        EXPECT_EQ(queued(), c.queue);
    }
    // The marker, made only by the script, shows the last case did start the sender.
    EXPECT_TRUE(desk_sender::waitForFile(marker));
    // The password goes to the queue, where the sender reads it, and nowhere else.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tbl_website WHERE p2 = 's3cret'")->toInt(), 2);
}

// Dates and numbers are left empty, yet the command says nothing, queues nothing and still starts
// the sender.
TEST_F(ClaimWebSendTest, TheReportsCommandOnlyStartsTheSender)
{
    const QString marker = folder_.filePath("started");
    claims::web_sender::setDeskProgram(desk_sender::writeScript(folder_.path(), "sender", marker));
    ModalWatch messages;
    child<QAction>(dialog_.get(), "btnWebReports")->trigger();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(desk_sender::waitForFile(marker));
    EXPECT_TRUE(queued().isEmpty());
}

}  // namespace
