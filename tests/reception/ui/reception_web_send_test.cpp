/*
 * Drives the reception reply form's web-send menu action against a SQLite test database seeded
 * with one radiology admission, and checks both the rows queued in tbl_website and the messages
 * shown. SetUp saves the admission through AdmissionStore before the form is built, so the form
 * opens on data that is already stored. openPrescription then reaches that prescription by
 * keyboard alone. Between steps the sender program is swapped with setDeskProgram, and waiting for
 * the marker file shows whether the script was started.
 */
#include "reception/ui/reception_form.h"

#include "app/screens.h"
#include "support/demo_desk.h"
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

// The demo centre with one admission: file 1, radiology prescription 1 of insurer 2.
class ReceptionWebSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ready() must hold before anything touches the database, and an ASSERT in SetUp stops the
        // test before the body runs.
        ASSERT_TRUE(test_.ready());
        session_ = openDemoDesk(db());
        ASSERT_TRUE(session_);
        registerScreens();
        AdmissionForm f;
        f.group = reception::ServiceGroup::Radiology;
        f.insurerCode = "2";
        f.insNo = {"88", "", "", ""};
        f.name = QStringLiteral("مينا");
        f.family = QStringLiteral("كاظمي");
        f.prescriptionKind = 0;
        f.doctorCode = "1";
        f.doctorName = QStringLiteral("علی نمونه يکم");
        f.councilNumber = "90001";
        f.specialty = "00100";
        f.executor = "3";
        f.serviceCode = "1001";
        f.count = "2";
        f.admissionDate = session_->Today;
        // The admission is stored directly rather than typed. It must come out as prescription 1,
        // because openPrescription types "1" and the expected queue rows depend on that number.
        const AdmissionOutcome out = AdmissionStore(*session_).save(f);
        ASSERT_TRUE(out.ok());
        ASSERT_EQ(out.prescription, 1);
        // The form is built only after the admission is saved, so that entering the prescription
        // can find it.
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
        showActive(form_.get());
    }
    void TearDown() override { form_.reset(); }
    Database& db() { return test_.db(); }
    QWidget* form() { return form_.get(); }
    // The group, an empty file number, then the prescription number, as the desk types them.
    void openPrescription()
    {
        // Three Returns from the group box must land on the "radif" field. The assert catches a
        // change in the focus path before anything is typed.
        child<QWidget>(form(), "c_tservice")->setFocus();
        press(form(), Qt::Key_Return);
        press(form(), Qt::Key_Return);
        press(form(), Qt::Key_Return);
        ASSERT_EQ(focusName(form()), "radif");
        type(form()->focusWidget(), "1");
        press(form(), Qt::Key_Return);
        // Entering prescription 1 fills in the file number of the stored admission, which is file
        // 1.
        ASSERT_EQ(child<QLineEdit>(form(), "sh_parvandeh")->text(), "1");
    }
    QStringList queued()
    {
        QStringList out;
        // Each row becomes "radif/send/sparlistjson", ordered by the send flag so that unsent rows
        // come first. A failed query yields an empty list rather than an error.
        auto rows = db().query("SELECT radif, send, sparlistjson FROM tbl_website ORDER BY send");
        if (rows)
            for (const Row r : *rows)
                out << r.text("radif") + '/' + r.text("send") + '/' + r.text("sparlistjson");
        return out;
    }

    TestDatabase test_{Engine::Sqlite};
    desk_sender::KeepSetting keep_;
    // Members are destroyed in reverse order: the form goes before the session, and the temporary
    // folder holding the sender script outlives both.
    QTemporaryDir folder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tpaziresh_pasokh> form_;
};

TEST_F(ReceptionWebSendTest, TheOpenPrescriptionIsQueuedAgainEvenWhenSentAndTheSenderStarted)
{
    QAction* send = child<QAction>(form(), "mnuWebSend");
    // The action is enabled even with nothing open, so triggering it must be refused by the form
    // itself.
    ASSERT_TRUE(send->isEnabled());
    {
        // Nothing open: nothing to queue, and the insurer is asked for.
        ModalWatch messages;
        send->trigger();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});
        EXPECT_EQ(focusName(form()), "c_bimeh");
    }
    openPrescription();
    const QString rvu = db().scalar("SELECT rvucode FROM eventsradio WHERE radif = 1")->toString();
    const QString marker = folder_.filePath("started");
    // The script is created in the temporary folder and given the marker path, which waitForFile
    // checks below.
    claims::web_sender::setDeskProgram(desk_sender::writeScript(folder_.path(), "sender", marker));
    {
        ModalWatch messages;
        send->trigger();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("1 نسخه آماده ارسال به وب سرويس شد")});
    }
    // There is one unsent row (send 0). Its list holds the RVU code of radiology event 1 and the
    // count 2 typed at admission.
    EXPECT_EQ(queued(), QStringList{"03-1/0/" + rvu + ",2"});
    EXPECT_TRUE(desk_sender::waitForFile(marker));

    // Sent by the sender since: the desk's resend adds a fresh row beside it.
    ASSERT_TRUE(db().exec("UPDATE tbl_website SET send = 1"));
    // The path does not exist. Queueing still succeeds, and a second message names the missing
    // program.
    claims::web_sender::setDeskProgram(folder_.filePath("gone"));
    {
        ModalWatch messages;
        send->trigger();
        EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("1 نسخه آماده ارسال به وب سرويس شد"),
                                                 QStringLiteral("برنامه ارسال به وب سرويس پيدا نشد: ") +
                                                     folder_.filePath("gone")}));
    }
    // Ordered by send, the fresh unsent row comes before the row marked sent.
    EXPECT_EQ(queued(), (QStringList{"03-1/0/" + rvu + ",2", "03-1/1/" + rvu + ",2"}));
}

}  // namespace
