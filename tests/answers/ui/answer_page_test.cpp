/*
 * Drives the reception form's answers tab (Tpaziresh_pasokh) with key presses on a demo SQLite
 * database. It covers Ctrl+F2 carrying the group and prescription across, inserting a normal
 * answer by code, saving with F7 and clearing with F9, the Latin checkbox, message box titles, the
 * sonography pregnancy form, the mammography details toggle and the clock. SetUp opens a demo
 * desk, registers the screens, admits one patient through AdmissionStore and adds normal answer 7
 * before building the form. ModalWatch records or dismisses the modal windows the form opens. The
 * form_driver helpers find widgets by object name and type or press keys into them.
 */
#include "answers/ui/answer_page.h"

#include "app/screens.h"
#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "reception/admission_store.h"
#include "reception/ui/reception_form.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "support/demo_desk.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace form_driver;
using reception::ServiceGroup;

namespace {

// The demo centre with one radiology admission (file 1, prescription 1, services 1001 and 1000)
// and one sonography admission of the same patient; a Farsi and a Latin normal answer of 1001.
class AnswerPageTest : public ::testing::Test {
protected:
    // The form is built last, after the admissions and the template it reads are in place.
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        session_ = openDemoDesk(db());
        ASSERT_TRUE(session_);
        registerScreens();
        // The first admission opens prescription 1. The second passes "1" so that service 1000
        // joins the same prescription, and the F7 test expects both radiology rows to take the
        // answer.
        admit(ServiceGroup::Radiology, "1001", "");
        admit(ServiceGroup::Radiology, "1000", "1");
        admit(ServiceGroup::Sonography, "2001", "");
        // The stored alignment 'L' is what the insert test expects to see as RadioButton5 checked.
        ASSERT_TRUE(db().exec("INSERT INTO pasokh_n (code, tcode, service, onvan, pasokh_f, pasokh_l, alignment) "
                              "VALUES (7, 1, 1001, 'قفسه سينه طبيعي', 'ريه ها طبيعي است.', 'Lungs are clear.', 'L')"));
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
    }

    void admit(ServiceGroup group, const QString& service, const QString& prescription)
    {
        AdmissionForm f;
        f.group = group;
        // The first admission has no register row yet and opens a new file. Every later one reuses
        // file 1, so all three admissions belong to the same patient.
        f.fileNumber = count("SELECT count(*) FROM register") > 0 ? QStringLiteral("1") : QString();
        f.prescription = prescription;
        f.insurerCode = "2";
        f.insNo = {"88", "", "", ""};
        f.name = QStringLiteral("مينا");
        f.family = QStringLiteral("كاظمي");
        f.prescriptionKind = 0;
        f.doctorCode = "1";
        f.doctorName = QStringLiteral("علی نمونه يکم");
        f.councilNumber = "90001";
        f.specialty = "00100";
        // The executor code differs by group: "1" for sonography and "3" otherwise.
        f.executor = group == ServiceGroup::Sonography ? "1" : "3";
        f.serviceCode = service;
        f.admissionDate = session_->Today;
        const AdmissionOutcome out = AdmissionStore(*session_).save(f);
        // Streams the first error's message, or nothing when the outcome carries no errors.
        ASSERT_TRUE(out.ok()) << (out.errors.isEmpty() ? std::string() : out.errors.first().message().toStdString());
    }

    // Returns -1 after recording a failed query, so a broken query cannot match a real count.
    qint64 count(const QString& sql)
    {
        auto n = db().scalar(sql);
        EXPECT_TRUE(n) << n.message().toStdString();
        return n ? n->toLongLong() : -1;
    }
    Database& db() { return test_.db(); }
    QWidget* form() { return form_.get(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(form(), name); }
    QPlainTextEdit* memo(const char* name) { return child<QPlainTextEdit>(form(), name); }
    QString focused() { return focusName(form()); }
    // Opens the reception with prescription 1 on screen and switches to the answers.
    void toAnswers(const QString& group = "1", const QString& prescription = "1")
    {
        showActive(form());
        box("c_tservice")->setText(group);
        box("radif")->setText(prescription);
        press(form(), Qt::Key_F2, Qt::ControlModifier);
        ASSERT_EQ(child<QTabWidget>(form(), "pagecontrol")->currentWidget()->objectName(), "pasokh_r");
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tpaziresh_pasokh> form_;
};

TEST_F(AnswerPageTest, CtrlF2BringsTheGroupAndPrescriptionAndTheKeysFollowTheTab)
{
    ModalWatch messages;
    toAnswers();
    EXPECT_EQ(box("c_tservice2")->text(), "1");
    EXPECT_EQ(box("radif_p")->text(), "1");
    EXPECT_EQ(box("sh_parvandeh_p")->text(), "1");
    EXPECT_EQ(box("name_p")->text(), QStringLiteral("مينا"));
    EXPECT_EQ(box("sabt_k_p")->text(), QStringLiteral("پذيرش نمونه"));
    EXPECT_FALSE(box("graphy_b")->text().isEmpty());
    // The switch copies the group, prescription, file number and patient into the tab's own boxes
    // and leaves focus on the tab's group box.
    EXPECT_EQ(focused(), "c_tservice2");

    // F5 is the Farsi answer here, not the payments: without an answering doctor it refuses.
    press(form(), Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("پزشك پاسخ دهنده مشخص نگرديده است")});
    EXPECT_FALSE(child<QAction>(form(), "mnuPayments")->isVisible());
    // The pregnancy answer is for sonography only.
    EXPECT_FALSE(child<QAction>(form(), "mnuPregnancy")->isEnabled());
    // Ctrl+F1 returns to the reception tab, and the menus flip back: payments visible, Farsi
    // answer hidden.
    press(form(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(child<QTabWidget>(form(), "pagecontrol")->currentWidget()->objectName(), "paziresh_r");
    EXPECT_TRUE(child<QAction>(form(), "mnuPayments")->isVisible());
    EXPECT_FALSE(child<QAction>(form(), "mnuFarsi")->isVisible());
}

TEST_F(AnswerPageTest, ANormalAnswerIsInsertedOnceAndF7SavesItToThePrescription)
{
    ModalWatch messages;
    toAnswers();
    box("c_pezeshk_p")->setFocus();
    // Typing a doctor code fills the doctor's name.
    type(box("c_pezeshk_p"), "1");
    EXPECT_EQ(box("n_pezeshk_p")->text(), QStringLiteral("دکتر نمونه راديولوژيست يکم"));
    box("Edit1")->setFocus();
    // Typing a template code shows its title in Edit2 before anything is inserted.
    type(box("Edit1"), "7");
    EXPECT_EQ(box("Edit2")->text(), QStringLiteral("قفسه سينه طبيعي"));
    // The first Return inserts the text and empties the code box, so a second Return cannot insert
    // it again.
    press(form(), Qt::Key_Return);
    press(form(), Qt::Key_Return);  // the box is empty now: this one moves on
    EXPECT_EQ(memo("pasokh_p")->toPlainText(), QStringLiteral("ريه ها طبيعي است."));
    EXPECT_TRUE(child<QRadioButton>(form(), "RadioButton5")->isChecked());  // the template is left to right

    // F7 writes the answer to each radiology row of prescription 1, so the count is 2. The stored
    // text carries two leading spaces, which the reload below does not show.
    press(form(), Qt::Key_F7);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("پاسخ غير نرمال ثبت گرديد")});
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE radif = 1 AND pasokh = '  ريه ها طبيعي است.' "
                    "AND align_p = 1 AND pezeshk_p = 1 AND sabt_k_p = 1"),
              2);

    // F9 clears for the next answer; loading the prescription again shows what was saved.
    press(form(), Qt::Key_F9);
    EXPECT_TRUE(memo("pasokh_p")->toPlainText().isEmpty());
    EXPECT_EQ(focused(), "c_tservice2");
    box("radif_p")->setFocus();
    type(box("radif_p"), "1");
    press(form(), Qt::Key_Return);
    EXPECT_EQ(memo("pasokh_p")->toPlainText(), QStringLiteral("ريه ها طبيعي است."));
    EXPECT_EQ(focused(), "c_graphy_b");
}

TEST_F(AnswerPageTest, TheLatinCheckboxInsertsTheLatinTextAndAnUnknownCodeIsRefused)
{
    ModalWatch messages;
    toAnswers();
    // With CheckBox1 checked, the insert takes the template's Latin text instead of the Farsi one.
    child<QCheckBox>(form(), "CheckBox1")->setChecked(true);
    box("Edit1")->setFocus();
    type(box("Edit1"), "7");
    press(form(), Qt::Key_Return);
    EXPECT_EQ(memo("pasokh_p")->toPlainText(), QStringLiteral("Lungs are clear."));
    type(box("Edit1"), "99");
    // Leaving the box with an unknown code shows a refusal and clears the box.
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("پاسخ نرمالي با اين کد موجود نمي باشد")});
    EXPECT_TRUE(box("Edit1")->text().isEmpty());
}

// The tab's message boxes carry the reception's title, not the program's name, and a Persian
// button with room for its caption.
TEST_F(AnswerPageTest, TheTabsMessageBoxesCarryTheFormsTitle)
{
    toAnswers();
    QString title, button;
    bool roomy = false;
    // Records the message box's title, its OK caption, and whether the button is at least 16
    // pixels wider than its caption. It then rejects the box so the form carries on.
    ModalWatch watch([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            title = box->windowTitle();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            button = ok->text();
            roomy = ok->width() >= ok->fontMetrics().horizontalAdvance(ok->text()) + 16;
            if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !dir.isEmpty())
                w->grab().save(dir + QStringLiteral("/answers-message.png"));
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    });
    box("Edit1")->setFocus();
    type(box("Edit1"), "99");
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(title, form()->windowTitle());
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(button, QStringLiteral("تاييد"));
    EXPECT_TRUE(roomy);
}

TEST_F(AnswerPageTest, ThePregnancyFormOpensForSonographyAndSavesItsRecordWithTheAnswer)
{
    // Group 2 loads the sonography admission, the only one for which the pregnancy menu is
    // enabled.
    toAnswers("2", "1");
    ASSERT_TRUE(child<QAction>(form(), "mnuPregnancy")->isEnabled());
    memo("pasokh_p")->setPlainText(QStringLiteral("Single live fetus."));
    bool opened = false;
    QStringList seen;  // the other windows, by class
    // The watch sees the pregnancy form twice: first when it opens, where it checks and fills the
    // form, and again after the save's messages close, when it rejects the form. Every other
    // window is recorded by class and dismissed.
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == QLatin1String("Tf_hamelegi")) {
            if (opened) {
                // Back after its messages: done.
                static_cast<QDialog*>(w)->reject();
                return;
            }
            opened = true;
            // The answer text "Single live fetus." is expected to prefill the fetus box with
            // "Single".
            EXPECT_EQ(child<QLineEdit>(w, "fetus")->text(), "Single");
            // Each week box lies in the blanks of its one sentence, not between two labels.
            const QString sentence = QStringLiteral("مطابق هفته :                                      از 40 هفته حاملگي مي باشد.");
            // Five labels must hold the whole sentence, and each week box must sit inside one of
            // them, not between two labels.
            int sentences = 0;
            for (QLabel* l : w->findChildren<QLabel*>()) {
                EXPECT_NE(l->text(), QStringLiteral("مطابق هفته :"));
                sentences += l->text() == sentence ? 1 : 0;
            }
            EXPECT_EQ(sentences, 5);
            for (const char* week : {"crl2", "bpd2", "fl2", "hc2", "ac2"}) {
                auto* label = qobject_cast<QLabel*>(child<QLineEdit>(w, week)->parentWidget());
                ASSERT_NE(label, nullptr) << week;
                EXPECT_EQ(label->text(), sentence) << week;
            }
            EXPECT_EQ(child<QLineEdit>(w, "efbw")->text(), " gr");
            child<QLineEdit>(w, "bpd1")->setText("52 mm");
            // Saved once the watch is free to close the messages the save shows.
            QTimer::singleShot(0, w, [w] { press(w, Qt::Key_F7); });
            return;
        }
        seen << QString::fromLatin1(w->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
    });
    press(form(), Qt::Key_F11);
    // waitFor keeps the event loop running until the form has been seen.
    ASSERT_TRUE(waitFor([&] { return opened; }));
    EXPECT_EQ(count("SELECT count(*) FROM hamelegi WHERE radif = 1 AND bpd1 = '52 mm' AND fetus = 'Single'"), 1);
    // The answer is saved with the pregnancy record, again with two leading spaces.
    EXPECT_EQ(count("SELECT count(*) FROM eventssono WHERE radif = 1 AND pasokh = '  Single live fetus.'"), 1);
    // "Tok" must be among the windows shown during the save.
    EXPECT_TRUE(seen.contains("Tok")) << seen.join(',').toStdString();
}

TEST_F(AnswerPageTest, TheHiddenMammographyButtonOpensAndClosesTheDetails)
{
    toAnswers();
    auto* more = child<QPushButton>(form(), "btnMamoDetails");
    EXPECT_EQ(more->text(), QStringLiteral("اطلاعات بيشتر جهت ماموگرافي"));
    EXPECT_TRUE(more->isHidden());
    auto* details = child<QWidget>(form(), "Pezafeh2");
    EXPECT_TRUE(details->isHidden());
    // The button works even while hidden: each click flips whether Pezafeh2 is hidden.
    more->click();
    EXPECT_FALSE(details->isHidden());
    more->click();
    EXPECT_TRUE(details->isHidden());
}

// Not a check: grabs the answers tab for a person to look at
// (--gtest_also_run_disabled_tests --gtest_filter=*AnswerPage*Screenshot*).
// A picture of the pregnancy form for a person to look at; written only when
// RADIOLOGY_SCREENSHOT_DIR names a folder.
// The running clock fills the admission time of a new answer only; a loaded prescription keeps
// the time it was admitted at.
TEST_F(AnswerPageTest, TheClockLeavesTheStoredTimeOfALoadedPrescription)
{
    ModalWatch messages;
    toAnswers();
    const QString stored = box("saat_paziresh_p")->text();
    ASSERT_TRUE(stored.contains(QRegularExpression("^\\d\\d:\\d\\d"))) << stored.toStdString();
    // 23:59 must differ from the stored time, or the first check below would pass trivially.
    ASSERT_NE(stored, QStringLiteral("23:59"));
    form_->showServerClock(QStringLiteral("23:59"));
    EXPECT_EQ(box("saat_paziresh_p")->text(), stored);
    // After F9 there is no loaded prescription, so the clock now fills the time box.
    press(form(), Qt::Key_F9);
    form_->showServerClock(QStringLiteral("23:59"));
    EXPECT_EQ(box("saat_paziresh_p")->text(), QStringLiteral("23:59"));
}

TEST_F(AnswerPageTest, PregnancyFormScreenshotForReview)
{
    const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
    // Without the folder the test is skipped, not failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "set RADIOLOGY_SCREENSHOT_DIR to write the pictures";
    toAnswers("2", "1");
    bool saved = false;
    ModalWatch watch([&](QWidget* w) {
        if (w->objectName() == QLatin1String("Tf_hamelegi")) {
            child<QLineEdit>(w, "bpd1")->setText("52 mm");
            child<QLineEdit>(w, "bpd2")->setText("21");
            // Grabs the form with two sample values filled in. The dialog is then rejected, so
            // nothing is saved.
            saved = w->grab().save(folder + QStringLiteral("/pregnancy.png"));
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    });
    press(form(), Qt::Key_F11);
    ASSERT_TRUE(waitFor([&] { return saved; }));
}

// Runs only when disabled tests are requested. It fills a doctor, a template, a header and a
// footer, then saves the tab's picture under /tmp/shots.
TEST_F(AnswerPageTest, DISABLED_Screenshot)
{
    toAnswers();
    box("c_pezeshk_p")->setText("1");
    box("Edit1")->setFocus();
    type(box("Edit1"), "7");
    press(form(), Qt::Key_Return);
    memo("Pasokh_p_h")->setPlainText(QStringLiteral("همكار محترم با سلام"));
    memo("pasokh_p_f")->setPlainText(QStringLiteral("Dr. Radiologist"));
    child<QRadioButton>(form(), "R6")->setChecked(true);
    QDir().mkpath("/tmp/shots");
    form()->grab().save("/tmp/shots/answer-tab.png");
}

}  // namespace
