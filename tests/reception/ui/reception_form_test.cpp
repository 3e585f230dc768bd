/*
 * Tests drive the reception form Tpaziresh_pasokh with simulated keys and mouse clicks against a
 * SQLite test database loaded with the demo centre, then check both the widgets and the rows
 * written to register, bimar, eventsradio and film_ezafeh_r. Each test gets a fresh fixture: SetUp
 * opens a demo desk session, registers the screens and builds a new form, and ModalWatch records
 * any message boxes and opened screens so a test can read their text instead of blocking on them.
 * startAdmission walks the focus past the group and file number. admitted writes file 1 through
 * AdmissionStore without touching the form. Table-driven tests rebuild form_ for every case, so
 * one case's focus and field contents cannot leak into the next.
 */
#include "reception/ui/reception_form.h"

#include "app/main_menu.h"
#include "app/screens.h"
#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "reception/ui/family_search.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/shamsi_date.h"
#include "shell/ui/mask_edit.h"
#include "support/demo_desk.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace msg {
// The whole message text is compared, so the spacing around %1 must match the form's message
// exactly; for example, saved(1) puts "1" in place of %1.
QString saved(int prescription) { return QStringLiteral("اين گرافي با شماره رديف  %1  ثبت گرديد ").arg(prescription); }
}  // namespace msg

// The demo centre: radiology services 1000.., sonography 2000.., insurer 1 social security,
// insurer 2 another, doctors 1..7 with 50 letterheads, technicians 3..5, radiologists 1..2.
class ReceptionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the database could not be prepared, the ASSERT ends SetUp and gtest skips the test
        // body.
        ASSERT_TRUE(test_.ready());
        // session_ stays null when the desk cannot be opened, which the next assertion catches.
        session_ = openDemoDesk(db());
        ASSERT_TRUE(session_);
        // Only insurer 1 is in the tamin list. Tests rely on this: insurer 1 enables the split
        // number parts and greys the booklet page, while insurer 2 does the opposite.
        ASSERT_EQ(session_->TaminCodes, QStringList{"1"});
        // The reception opens the doctors form by name, as the program's start registers it.
        registerScreens();
        // The form is built only after the screens are registered, so anything it opens by name is
        // found.
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
    }
    // The form is destroyed before the session and the database it was built on.
    void TearDown() override { form_.reset(); }

public:
    // The cases of a table reach the fields through these.
    QLineEdit* box(const char* name) { return child<QLineEdit>(form(), name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(form(), name); }

protected:
    Database& db() { return test_.db(); }
    QWidget* form() { return form_.get(); }
    // Tests compare this object name of the focused widget with field names such as "c_bimeh".
    QString focused() { return focusName(form()); }
    void enter() { press(form(), Qt::Key_Return); }
    // Keystrokes go to whichever widget holds focus, so the form's key and focus handlers run as
    // they would for a user; setText on a box skips them.
    void typeHere(const QString& text) { type(form()->focusWidget(), text); }
    // Types into the focused field and presses Enter.
    void answer(const QString& text)
    {
        typeHere(text);
        enter();
    }
    // A failed query records a non-fatal failure with the database's message and returns -1. That
    // value then fails the caller's comparison instead of aborting the test.
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        auto n = db().scalar(sql, values);
        EXPECT_TRUE(n) << n.message().toStdString();
        return n ? n->toLongLong() : -1;
    }
    // Joins the first and fourth columns of each DBGrid1 row with a slash. For the demo admissions
    // this gives entries such as "1/1001".
    QStringList gridRows()
    {
        QStringList rows;
        QAbstractItemModel* m = child<QTableView>(form(), "DBGrid1")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + '/' + m->index(r, 3).data().toString();
        return rows;
    }
    // The texts of film_m in list order, as the form shows them.
    QStringList films()
    {
        QStringList f;
        auto* list = child<QListWidget>(form(), "film_m");
        for (int i = 0; i < list->count(); ++i)
            f << list->item(i)->text();
        return f;
    }
    // Leaves the group and the (empty) file number, as the desk's first two Enters do.
    void startAdmission()
    {
        // The form is shown and activated so that focus and key events reach it.
        showActive(form());
        // A new form starts in the service group field.
        ASSERT_EQ(focused(), QStringLiteral("c_tservice"));
        enter();
        ASSERT_EQ(focused(), QStringLiteral("sh_parvandeh"));
        enter();
        ASSERT_EQ(focused(), QStringLiteral("Bimar_kind"));
    }
    // A patient admitted through the logic alone: file 1 with one line of service 1001.
    void admitted(const QString& insurer, const InsuranceNumber::Parts& number)
    {
        // A radiology admission on service 1001 with doctor 1. The two entries in films become the
        // two film_ezafeh_r rows and films().size() == 2 that later tests expect.
        AdmissionForm f;
        f.group = reception::ServiceGroup::Radiology;
        f.insurerCode = insurer;
        f.insNo = number;
        f.name = QStringLiteral("مينا");
        f.family = QStringLiteral("كاظمي");
        f.prescriptionKind = 0;
        f.doctorCode = "1";
        f.doctorName = QStringLiteral("علی نمونه يکم");
        f.councilNumber = "90001";
        f.specialty = "00100";
        f.executor = "3";
        f.serviceCode = "1001";
        f.films = {5, 5};
        // The admission is dated with the session's current date, the same value the form shows in
        // tarikh_paziresh.
        f.admissionDate = session_->Today;
        // AdmissionStore saves straight to the database, so the form under test sees only what is
        // stored.
        const AdmissionOutcome out = AdmissionStore(*session_).save(f);
        // On failure the first error's message is printed, or nothing if the outcome carries no
        // errors.
        ASSERT_TRUE(out.ok()) << (out.errors.isEmpty() ? std::string() : out.errors.first().message().toStdString());
        // The database starts empty for each test, so the first file gets number "1".
        ASSERT_EQ(out.fileNumber, QStringLiteral("1"));
    }

    // Each fixture gets its own SQLite database, so counts in one test never include rows from
    // another.
    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tpaziresh_pasokh> form_;
};

TEST_F(ReceptionFormTest, ANewPatientIsAdmittedWithTwoLinesAndTheirFilmsFromTheKeyboard)
{
    // The watch is created before any input so it records every message the form raises in this
    // test.
    ModalWatch messages;
    startAdmission();
    EXPECT_EQ(box("n_tservice")->text(), QStringLiteral("راديولوژی"));
    EXPECT_EQ(box("tarikh_paziresh")->text(), session_->Today);
    EXPECT_EQ(box("sabt_k_paziresh")->text(), QStringLiteral("پذيرش نمونه"));
    // From Bimar_kind, Enter moves on to the prescription number.
    enter();
    ASSERT_EQ(focused(), QStringLiteral("radif"));
    // An empty radif means a new prescription, whose number is handed out when the line is saved.
    enter();
    ASSERT_EQ(focused(), QStringLiteral("c_bimeh"));
    // Insurer 2 is not in the tamin list, so it takes a single free-text number.
    answer("2");
    EXPECT_EQ(box("n_bimeh")->text(), QStringLiteral("بيمه سلامت (نمونه)"));
    ASSERT_EQ(focused(), QStringLiteral("edtMeliCode"));
    EXPECT_FALSE(box("edtInsNo")->isEnabled());  // one free number for this insurer
    // This number is stored in register.insnotamin, as the query near the end of the test
    // confirms.
    answer("SA-77881");
    ASSERT_EQ(focused(), QStringLiteral("sh_daftar"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("etebar_date"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("name"));
    answer(QStringLiteral("ليلا"));
    answer(QStringLiteral("صادقي"));
    ASSERT_EQ(focused(), QStringLiteral("noe_bimary"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("tarikh_noskheh"));
    EXPECT_EQ(box("tarikh_noskheh")->text(), session_->Today);
    // The second Enter leaves tarikh_print, the field that follows the prescription date.
    enter();
    enter();
    ASSERT_EQ(focused(), QStringLiteral("sen"));
    answer("34");
    ASSERT_EQ(focused(), QStringLiteral("sex"));
    // The sex combo already holds a value without the user choosing one.
    EXPECT_EQ(combo("sex")->currentText(), QStringLiteral("زن"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("noe_noskhe"));
    // Down selects the next entry of the prescription-kind combo; eventsradio later stores
    // noe_noskhe = 1.
    press(form(), Qt::Key_Down);
    EXPECT_EQ(combo("noe_noskhe")->currentText(), QStringLiteral(" عادي"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("c_pezeshk"));
    // Doctor 1's name, council number, specialty and letterhead count of 50 are all filled from
    // the demo data.
    answer("1");
    EXPECT_EQ(box("n_pezeshk")->text(), QStringLiteral("علی نمونه يکم"));
    EXPECT_EQ(box("nezam_p")->text(), QStringLiteral("90001"));
    EXPECT_EQ(box("code_takhasos")->text(), QStringLiteral("00100"));
    EXPECT_EQ(box("num_noskhe")->text(), QStringLiteral("50"));
    // Focus stays on the doctor's name so it can still be edited; the two Enters below lead on to
    // the technician.
    ASSERT_EQ(focused(), QStringLiteral("n_pezeshk"));
    enter();
    enter();
    ASSERT_EQ(focused(), QStringLiteral("c_g_aks"));
    // Technician 3, then radiologist 1, then 2 in the exposure field. These match dcode = 3,
    // pezeshk_p = 1 and t_expose = 2 in the query below.
    answer("3");
    EXPECT_EQ(box("n_g_aks")->text(), QStringLiteral("کارشناس نمونه پرتو يکم"));
    answer("1");
    EXPECT_EQ(box("n_p_p")->text(), QStringLiteral("دکتر نمونه راديولوژيست يکم"));
    answer("2");
    ASSERT_EQ(focused(), QStringLiteral("tarikh_pasokh"));
    enter();
    ASSERT_EQ(focused(), QStringLiteral("tozihat"));
    // The form then skips the ward field because Bimar_kind was left at outpatient.
    answer("09120000000");
    ASSERT_EQ(focused(), QStringLiteral("c_geraphy"));  // an outpatient has no ward

    // First line: chest PA and lateral brings its two films; one more is added by code.
    answer("1001");
    EXPECT_EQ(box("n_geraphy")->text(), QStringLiteral("راديوگرافی قفسه سينه PA و لترال"));
    EXPECT_EQ(films(), (QStringList{isolateLeftToRight(QStringLiteral("فيلم 35×43")),
                                    isolateLeftToRight(QStringLiteral("فيلم 35×43"))}));
    // After a service code, focus moves to the image count.
    ASSERT_EQ(focused(), QStringLiteral("edtTedadGraf"));
    // Enter keeps the count's default and moves on to the film code.
    enter();
    ASSERT_EQ(focused(), QStringLiteral("c_film"));
    // Film code 1 adds a third film to the two the service brought; film_ezafeh_r later holds
    // three rows for 1001.
    answer("1");
    EXPECT_EQ(focused(), QStringLiteral("c_film"));  // ready for another film
    EXPECT_EQ(films().size(), 3);
    // F1 saves the line and reports the prescription number it was given.
    press(form(), Qt::Key_F1);
    ASSERT_EQ(messages.texts(), QStringList{msg::saved(1)});
    // After a save, the header keeps the new file and prescription numbers and the service part is
    // emptied. The next line therefore lands on the same prescription.
    EXPECT_EQ(box("sh_parvandeh")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("radif")->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(form(), "last_noskheh_no")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("c_geraphy")->text(), QString());
    EXPECT_TRUE(films().isEmpty());
    EXPECT_EQ(focused(), QStringLiteral("c_geraphy"));

    // Second line on the same prescription, counted twice.
    answer("1000");
    EXPECT_EQ(films(), QStringList{isolateLeftToRight(QStringLiteral("فيلم 35×43"))});
    // Focus is on the image count. Backspace removes its default so the typed 2 replaces it, and
    // the 1000 row stores tedadgrafi = 2.
    press(form(), Qt::Key_Backspace);
    answer("2");
    press(form(), Qt::Key_F1);
    EXPECT_EQ(messages.texts(), (QStringList{msg::saved(1), msg::saved(1)}));

    EXPECT_EQ(gridRows(), (QStringList{"1/1001", "1/1000"}));
    // Both lines share one prescription, so only one register row exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM register"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bimar WHERE pid_s = 1 AND family = ?", {QStringLiteral("صادقي")}), 1);
    // Both eventsradio rows carry the header values typed once: doctor 1, technician 3,
    // radiologist 1, exposure 2, age 34 and prescription kind 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio WHERE rid = 1 AND radif = 1 AND code_pezeshk = 1 "
                    "AND dcode = 3 AND pezeshk_p = 1 AND t_expose = 2 AND sen = 34 AND noe_noskhe = 1"),
              2);
    EXPECT_EQ(count("SELECT tedadgrafi FROM eventsradio WHERE service = 1000"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r WHERE radif = 1 AND code_service = 1001"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r WHERE radif = 1 AND code_service = 1000"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM register WHERE rid = 1 AND insnotamin = 'SA-77881'"), 1);
    // The totals show the whole prescription.
    const qint64 tariff = count("SELECT SUM(tarefeh * tedadgrafi) FROM eventsradio WHERE radif = 1");
    EXPECT_GT(tariff, 0);
    // With no single line selected after the save, both total boxes show the whole prescription.
    EXPECT_EQ(box("mablagh_kol2")->text(), groupedAmount(tariff));
    EXPECT_EQ(box("mablagh_kol")->text(), groupedAmount(tariff));
    EXPECT_EQ(box("bedehi")->text(), box("pardakhty2")->text());  // nothing paid yet
}

TEST_F(ReceptionFormTest, AReturningPatientIsLoadedByFileNumberAndByNationalCode)
{
    // Insurer 1 with a four-part number: national code, insurance number, book number and page
    // number.
    admitted("1", {"1234567890", "0001", "02", "03"});
    ModalWatch messages;
    showActive(form());
    // One Enter leaves the group for the file number, and "1" loads that file.
    enter();
    answer("1");
    EXPECT_EQ(box("name")->text(), QStringLiteral("مينا"));
    EXPECT_EQ(box("family")->text(), QStringLiteral("كاظمي"));
    EXPECT_EQ(box("c_bimeh")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("edtMeliCode")->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(box("edtPageNo")->text(), QStringLiteral("03"));
    EXPECT_FALSE(box("sh_daftar")->isEnabled());  // social security: the page is in the number
    EXPECT_EQ(gridRows(), QStringList{"1/1001"});
    // Loading by file number shows the file's lines but chooses no prescription, so radif stays
    // empty and the totals are zero.
    EXPECT_EQ(box("radif")->text(), QString());
    EXPECT_EQ(box("mablagh_kol2")->text(), QStringLiteral("0"));  // no prescription chosen yet

    // A file that is not there clears the screen.
    press(form(), Qt::Key_F4);
    ASSERT_EQ(focused(), QStringLiteral("c_tservice"));
    enter();
    answer("77");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اين شماره در ليست بيماران  موجود نمي باشد.")});
    EXPECT_EQ(focused(), QStringLiteral("c_tservice"));
    EXPECT_TRUE(gridRows().isEmpty());

    // A new admission types the national code: the patient already on file is offered.
    messages.clear();
    // Four Enters pass the group, file number, patient kind and prescription number to reach the
    // insurer.
    enter();
    enter();
    enter();
    enter();
    ASSERT_EQ(focused(), QStringLiteral("c_bimeh"));
    // The field is cleared first so the typed "1" replaces whatever it held instead of being
    // appended.
    box("c_bimeh")->clear();
    answer("1");
    ASSERT_EQ(focused(), QStringLiteral("edtMeliCode"));
    // Persian digits count as digits. A complete ten-digit national code starts a search for files
    // that already hold it.
    typeHere(QStringLiteral("۱۲۳۴۵۶۷۸۹۰"));
    Tfind_familyB* search = form()->findChild<Tfind_familyB*>();
    ASSERT_TRUE(search);
    // The search window appears through the event loop, so the test polls until it is visible.
    ASSERT_TRUE(waitFor([&] { return search->isVisible(); }));
    auto* found = child<QTableView>(search, "DBGrid1");
    ASSERT_EQ(found->model()->rowCount(), 1);
    EXPECT_EQ(found->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    // Keys go to the active window, so the search window is activated before Return is sent to its
    // grid.
    QApplication::setActiveWindow(search);
    QTest::keyClick(found, Qt::Key_Return);
    EXPECT_FALSE(search->isVisible());
    // Choosing the row loads that file into the reception just as typing its number would.
    EXPECT_EQ(box("sh_parvandeh")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("family")->text(), QStringLiteral("كاظمي"));
    EXPECT_EQ(gridRows(), QStringList{"1/1001"});
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A line's two films both show in the used-films list at rest, and the delete image's caption is
// Persian.
TEST_F(ReceptionFormTest, TheUsedFilmsListShowsTwoFilmsAtRest)
{
    // Insurer 2 with only its free number filled; the other three parts are empty.
    admitted("2", {"88", "", "", ""});
    ModalWatch messages;
    startAdmission();
    // Enter leaves Bimar_kind for radif, and prescription 1 loads its line together with its two
    // films.
    enter();
    answer("1");
    ASSERT_EQ(films().size(), 2);
    // Pending layout work is run so the item rectangles below are the real ones.
    QApplication::processEvents();
    auto* list = child<QListWidget>(form(), "film_m");
    // The list must not have focus, since the check is about how it looks at rest.
    ASSERT_FALSE(list->hasFocus());
    for (int i = 0; i < 2; ++i)
        EXPECT_LE(list->visualItemRect(list->item(i)).bottom(), list->viewport()->height()) << i;
    const QString hint = child<QLabel>(form(), "Label1")->text();
    // The caption must contain no Latin letters at all.
    EXPECT_FALSE(hint.contains(QRegularExpression("[A-Za-z]"))) << hint.toStdString();
    // A screenshot is saved only when this environment variable names a directory.
    if (const QString dir = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR"); !dir.isEmpty())
        form()->grab().save(dir + QStringLiteral("/reception-films.png"));
}

TEST_F(ReceptionFormTest, APrescriptionNumberShowsItsLineAndAnEditChangesTheDoctor)
{
    admitted("2", {"88", "", "", ""});
    ModalWatch messages;
    startAdmission();
    enter();
    ASSERT_EQ(focused(), QStringLiteral("radif"));
    // The prescription number alone finds its file and its line.
    answer("1");
    EXPECT_EQ(box("sh_parvandeh")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("c_geraphy")->text(), QStringLiteral("1001"));
    EXPECT_EQ(box("n_geraphy")->text(), QStringLiteral("راديوگرافی قفسه سينه PA و لترال"));
    EXPECT_EQ(box("c_pezeshk")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("c_g_aks")->text(), QStringLiteral("3"));
    EXPECT_EQ(films().size(), 2);
    EXPECT_EQ(focused(), QStringLiteral("c_geraphy"));
    EXPECT_NE(box("mablagh_kol")->text(), QStringLiteral("0"));
    // Doctor 1 began with 50 letterheads; the admission used one, leaving 49.
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 1"), 49);  // used by the admission

    box("c_pezeshk")->setFocus();
    box("c_pezeshk")->clear();
    typeHere("2");
    // Leaving the field with Tab looks up doctor 2 and fills his name and specialty.
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(box("n_pezeshk")->text(), QStringLiteral("مريم نمونه دوم"));
    EXPECT_EQ(box("code_takhasos")->text(), QStringLiteral("00151"));
    // F2 rewrites the loaded line in place instead of adding a new one.
    press(form(), Qt::Key_F2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اين گرافي ويرايش گرديد")});
    // This query returns the stored doctor code itself, 2, not a row count.
    EXPECT_EQ(count("SELECT code_pezeshk FROM eventsradio WHERE rid = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio WHERE rid = 1 AND pezeshk = ?", {QStringLiteral("مريم نمونه دوم")}), 1);
    // The edit updated the existing row, so the table still holds a single line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio"), 1);
    // The line's two films are neither lost nor duplicated by the edit.
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r WHERE radif = 1"), 2);
    EXPECT_EQ(box("c_geraphy")->text(), QString());
    EXPECT_EQ(focused(), QStringLiteral("c_geraphy"));
}

TEST_F(ReceptionFormTest, AClickedLineIsDeletedWithItsFilms)
{
    admitted("2", {"88", "", "", ""});
    {
        // A second line on the same file and prescription, with service 1002 and a single film of
        // code 2.
        AdmissionForm second;
        second.group = reception::ServiceGroup::Radiology;
        second.fileNumber = "1";
        second.prescription = "1";
        second.insurerCode = "2";
        second.insNo = {"88", "", "", ""};
        second.name = QStringLiteral("مينا");
        second.family = QStringLiteral("كاظمي");
        second.prescriptionKind = 0;
        second.doctorCode = "1";
        second.councilNumber = "90001";
        second.specialty = "00100";
        second.serviceCode = "1002";
        second.films = {2};
        ASSERT_TRUE(AdmissionStore(*session_).save(second).ok());
    }
    ModalWatch messages;
    startAdmission();
    // Focus goes straight to the file number to load the file with both lines.
    box("sh_parvandeh")->setFocus();
    answer("1");
    ASSERT_EQ(gridRows(), (QStringList{"1/1001", "1/1002"}));

    auto* grid = child<QTableView>(form(), "DBGrid1");
    // Clicking the second row selects that line and loads its service code and film.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    EXPECT_EQ(box("c_geraphy")->text(), QStringLiteral("1002"));
    EXPECT_EQ(films(), QStringList{isolateLeftToRight(QStringLiteral("فيلم 24×30"))});
    // The clicked line in the first row, its whole prescription in the second.
    EXPECT_EQ(box("mablagh_kol")->text(),
              groupedAmount(count("SELECT tarefeh * tedadgrafi FROM eventsradio WHERE service = 1002")));
    // The line's share and the prescription's sum differ only because the prescription now holds
    // two lines.
    EXPECT_EQ(box("mablagh_kol2")->text(),
              groupedAmount(count("SELECT SUM(tarefeh * tedadgrafi) FROM eventsradio WHERE radif = 1")));
    // Ctrl+F3 deletes the selected line; its film rows go with it, while the other line's films
    // stay.
    press(form(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اين شماره رديف حذف گرديد")});
    EXPECT_EQ(gridRows(), QStringList{"1/1001"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio WHERE service = 1002"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r WHERE code_service = 1002"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r WHERE code_service = 1001"), 2);

    // No line is selected any more: a second delete removes nothing.
    messages.clear();
    // A prescription number is typed but no grid line is chosen, so the delete refuses. Only the
    // 1001 line remains in eventsradio.
    box("radif")->setText("1");
    press(form(), Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اين شماره رديف در اين شماره پرونده موجود نمي باشد")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio"), 1);
}

TEST_F(ReceptionFormTest, ASocialSecurityNumberIsTypedPartByPart)
{
    ModalWatch messages;
    startAdmission();
    box("c_bimeh")->setFocus();
    // Insurer 1 is in the tamin list, so the split insurance number parts are enabled and the
    // booklet page is greyed.
    answer("1");
    ASSERT_EQ(focused(), QStringLiteral("edtMeliCode"));
    EXPECT_TRUE(box("edtInsNo")->isEnabled());
    EXPECT_FALSE(box("sh_daftar")->isEnabled());
    // A full ten-digit code moves focus on to edtInsNo by itself and shows lblDigit.
    typeHere("0012345678");
    EXPECT_TRUE(child<QLabel>(form(), "lblDigit")->isVisible());
    ASSERT_EQ(focused(), QStringLiteral("edtInsNo"));
    // Each short part is padded with zeros when it is left: 7 becomes "0007", 3 becomes "03" and 5
    // becomes "05". The page number is also copied into sh_daftar.
    answer("7");
    ASSERT_EQ(focused(), QStringLiteral("edtBookNo"));
    answer("3");
    ASSERT_EQ(focused(), QStringLiteral("edtPageNo"));
    answer("5");
    EXPECT_EQ(focused(), QStringLiteral("etebar_date"));
    EXPECT_EQ(box("edtInsNo")->text(), QStringLiteral("0007"));
    EXPECT_EQ(box("edtBookNo")->text(), QStringLiteral("03"));
    EXPECT_EQ(box("edtPageNo")->text(), QStringLiteral("05"));
    EXPECT_EQ(box("sh_daftar")->text(), QStringLiteral("05"));
    EXPECT_TRUE(messages.texts().isEmpty());  // no file holds this number

    // Another insurer: the parts are greyed and kept, the booklet page comes back.
    box("c_bimeh")->setFocus();
    // setText skips the key handlers; the Tab that leaves the field is what applies the new
    // insurer.
    box("c_bimeh")->setText("2");
    press(form(), Qt::Key_Tab);
    EXPECT_FALSE(box("edtInsNo")->isEnabled());
    EXPECT_EQ(box("edtInsNo")->text(), QStringLiteral("0007"));
    EXPECT_TRUE(box("sh_daftar")->isEnabled());
}

// A complete admission typed into the fields, then one thing spoilt: F1 refuses, says why, puts
// the focus where it is to be mended and writes nothing.
TEST_F(ReceptionFormTest, ASaveIsRefusedForEachOfTheFirstChecks)
{
    // Each case has a label for the trace, a change that spoils one field, the single message
    // expected, and the field that should then hold focus.
    const struct {
        const char* what;
        std::function<void(ReceptionFormTest&)> spoil;
        QString message;
        QString focus;
    } cases[] = {
        {"no council number", [](auto& t) { t.box("nezam_p")->setText(""); },
         QStringLiteral("نظام يا تخصص پزشک را وارد نماييد"), "c_pezeshk"},
        {"no prescription kind", [](auto& t) { t.combo("noe_noskhe")->setCurrentIndex(-1); },
         QStringLiteral("نوع نسخه پزشک را وارد نماييد"), "noe_noskhe"},
        {"a national code of nine digits", [](auto& t) { t.box("edtMeliCode")->setText("123456789"); },
         QStringLiteral("آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد"), "edtMeliCode"},
        {"page left at 00", [](auto& t) { t.box("edtPageNo")->setText("00"); },
         QStringLiteral("ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد"), "edtPageNo"},
        {"a prescription number typed that was never handed out, the cursor still in it",
         [](auto& t) {
             // The focus is put in radif before the text is set, because this check runs with the
             // cursor still in that field.
             t.box("radif")->setFocus();
             t.box("radif")->setText("999999");
         },
         QStringLiteral("اين شماره رديف هنوز صادر نشده است"), "radif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form per case, so the focus and text left over from the previous case cannot
        // affect this one.
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
        startAdmission();
        // The fields are filled with setText, so the form's per-key handling never runs during
        // setup.
        box("c_bimeh")->setText("1");
        box("edtMeliCode")->setText("1234567890");
        box("edtInsNo")->setText("0001");
        box("edtBookNo")->setText("02");
        box("edtPageNo")->setText("03");
        box("name")->setText(QStringLiteral("ليلا"));
        box("family")->setText(QStringLiteral("صادقي"));
        combo("noe_noskhe")->setCurrentIndex(0);
        box("c_pezeshk")->setText("1");
        box("n_pezeshk")->setText(QStringLiteral("علی نمونه يکم"));
        box("nezam_p")->setText("90001");
        // Setting only the doctor's code already fills the specialty box.
        EXPECT_EQ(box("code_takhasos")->text(), QStringLiteral("00100"));
        box("c_geraphy")->setText("1000");
        c.spoil(*this);
        // Created after the setup so that it records only what F1 raises.
        ModalWatch messages;
        press(form(), Qt::Key_F1);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(focused(), c.focus);
        // A refused save must write neither the register row nor the line.
        EXPECT_EQ(count("SELECT COUNT(*) FROM register"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio"), 0);
    }
}

TEST_F(ReceptionFormTest, BadValuesAreReportedWhenTheirFieldIsLeft)
{
    // Thirty days ago in the Shamsi calendar, old enough for the prescription-date warning.
    const QString monthAgo = MiladiToShamsi(QDate::currentDate().addDays(-30));
    const struct {
        const char* field;
        QString typed;
        QStringList messages;
        // Expected message list, focus after Tab, and text left in the field. An empty "left"
        // means the bad value is wiped.
        QString focus;  // after leaving with Tab
        QString left;   // what the field holds then
    } cases[] = {
        {"c_tservice", "7", {QStringLiteral("اين کد گروه سرويس موجود نمي باشد")}, "sh_parvandeh", ""},
        {"c_bimeh", "9", {QStringLiteral(". اين كد بيمه موجود نمي باشد")}, "edtMeliCode", ""},
        {"c_pezeshk", "99", {QStringLiteral(". اين كد موجود نمي باشد")}, "c_pezeshk", ""},
        {"c_g_aks", "1", {QStringLiteral(". اين كد موجود نمي باشد")}, "c_p_p", ""},  // a radiologist
        {"etebar_date", "010101", {QStringLiteral("تاريخ اعتبار دفترچه تمام شده است . ")}, "etebar_date", "01/01/01"},
        {"etebar_date", "991301", {QStringLiteral("تاريخ وارد شده نادرست مي باشد")}, "etebar_date", "99/13/01"},
        {"tarikh_noskheh", QString(monthAgo).remove('/'), {QStringLiteral("بيش از 20 روز از تاريخ نسخه گذشته")},
         "tarikh_print", monthAgo},
        {"c_geraphy", "2000", {QStringLiteral(". گرافي اي با اين كد موجود نمي باشد")}, "edtTedadGraf", ""},
        {"c_film", "99", {QStringLiteral(". اين كد فيلم موجود نمي باشد")}, "c_film", ""},
        {"c_place", "99", {QStringLiteral(". اين كد بيمه موجود نمي باشد")}, "c_geraphy", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toStdString());
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
        showActive(form());
        ModalWatch messages;
        // Every field except the group needs two Enters first, to pass the group and the file
        // number.
        if (QLatin1String(c.field) != QLatin1String("c_tservice")) {
            enter();
            enter();
        }
        if (QLatin1String(c.field) == QLatin1String("c_place"))
            combo("Bimar_kind")->setCurrentIndex(0);  // a ward only for inpatients
        QLineEdit* field = box(c.field);
        field->setFocus();
        // Mask edits keep their mask, so only plain line edits are cleared before typing.
        if (qobject_cast<MaskEdit*>(field) == nullptr)
            field->clear();
        typeHere(c.typed);
        // Tab leaves the field, which is when the form validates its value.
        press(form(), Qt::Key_Tab);
        EXPECT_EQ(messages.texts(), c.messages);
        EXPECT_EQ(focused(), c.focus);
        if (c.left.isEmpty())
            EXPECT_EQ(field->text(), QString());
        else
            EXPECT_EQ(field->text(), c.left);
    }
}

TEST_F(ReceptionFormTest, CodeFieldsTakeDigitsOnlyAndTheServiceWantsAGroupFirst)
{
    startAdmission();
    ModalWatch messages;
    box("c_bimeh")->setFocus();
    // Latin letters are dropped and the Persian digit is stored as the ASCII "2".
    typeHere(QStringLiteral("a۲b"));
    EXPECT_EQ(box("c_bimeh")->text(), QStringLiteral("2"));  // Persian digits are digits

    // With the group emptied, the first key typed in the service code is refused with a message
    // and is not kept.
    box("c_tservice")->setText("");
    box("c_geraphy")->setFocus();
    typeHere("1");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("ابتدا گروه سريس را انتخاب نماييد")});
    EXPECT_EQ(box("c_geraphy")->text(), QString());
}

TEST_F(ReceptionFormTest, SonographyHidesFilmsAndRadiologyOnlyFields)
{
    // The form starts in radiology, so the film and radiology-only fields are visible.
    showActive(form());
    for (const char* name : {"c_film", "film_m", "c_p_p", "t_expose", "tarikh_pasokh"})
        EXPECT_TRUE(form()->findChild<QWidget*>(name)->isVisible()) << name;
    // Group 2 is sonography; Enter applies it, hides those fields and moves focus on to the file
    // number.
    box("c_tservice")->setText("2");
    enter();
    EXPECT_EQ(box("n_tservice")->text(), QStringLiteral("سونوگرافی"));
    for (const char* name : {"c_film", "film_m", "c_p_p", "t_expose", "tarikh_pasokh", "Image2"})
        EXPECT_FALSE(form()->findChild<QWidget*>(name)->isVisible()) << name;
    EXPECT_EQ(child<QLabel>(form(), "last_noskheh_no")->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), QStringLiteral("sh_parvandeh"));

    // The executor comes from the sonography list; leaving it goes on to the mobile.
    box("c_g_aks")->setFocus();
    // Code 2 is looked up among the sonography executors, not among the radiology technicians.
    answer("2");
    EXPECT_EQ(box("n_g_aks")->text(), QStringLiteral("دکتر نمونه سونوگرافی دوم"));
    EXPECT_EQ(focused(), QStringLiteral("tozihat"));
}

TEST_F(ReceptionFormTest, PaymentsAndTheTicketOpenFromTheirKeys)
{
    admitted("2", {"88", "", "", ""});
    showActive(form());
    ModalWatch messages;
    enter();
    // "1" is typed into the file number and loads file 1 without choosing a prescription.
    answer("1");
    ASSERT_EQ(box("family")->text(), QStringLiteral("كاظمي"));
    // F6 needs both a patient and a prescription; only the warning appears.
    press(form(), Qt::Key_F6);  // no prescription chosen yet
    // The message arrives through the event loop, so the test waits for it.
    ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("بيمار و شماره نسخه مورد نظر را وارد نماييد")});

    messages.clear();
    box("radif")->setText("1");
    // F5 opens the payments screen, which ModalWatch records by its class name.
    press(form(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
    EXPECT_EQ(messages.messages().front().kind, QStringLiteral("Tpar_kol"));
    // Back on the reception screen the prescription's totals are read again.
    EXPECT_EQ(box("bedehi")->text(), box("pardakhty2")->text());
    EXPECT_NE(box("pardakhty2")->text(), QStringLiteral("0"));
}

TEST_F(ReceptionFormTest, ArrowKeysJumpBetweenTheHeaderFields)
{
    startAdmission();
    // Each move first asserts the starting field, so a wrong jump stops the walk at the step that
    // broke.
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } moves[] = {
        {"name", Qt::Key_Left, "family"}, {"family", Qt::Key_Down, "sex"},    {"sex", Qt::Key_Left, "c_pezeshk"},
        {"c_pezeshk", Qt::Key_Down, "c_p_p"}, {"c_p_p", Qt::Key_Right, "c_g_aks"}, {"c_g_aks", Qt::Key_Down, "c_geraphy"},
        {"c_geraphy", Qt::Key_Down, "c_takhfif_d"}, {"c_takhfif_d", Qt::Key_Right, "c_film"},
    };
    box("name")->setFocus();
    for (const auto& m : moves) {
        ASSERT_EQ(focused(), QLatin1String(m.from));
        press(form(), m.key);
        EXPECT_EQ(focused(), QLatin1String(m.to));
    }
}

TEST_F(ReceptionFormTest, ADiscountGiverOpensTheDiscountAndThePriceIsShownWithoutSaving)
{
    startAdmission();
    ModalWatch messages;
    // Insurer 2 is used here, and the quote later shows an insurer share of 70.
    box("c_bimeh")->setText("2");
    box("c_geraphy")->setFocus();
    answer("1000");
    box("c_takhfif_d")->setFocus();
    // The discount amount cannot take focus until a discount giver is entered.
    EXPECT_EQ(box("m_takhfif")->focusPolicy(), Qt::NoFocus);
    // Giver code 1 fills the giver's name and moves focus on to the discount amount.
    typeHere("1");
    EXPECT_EQ(box("n_takhfif_d")->text(), QStringLiteral("مدير مرکز نمونه"));
    EXPECT_EQ(focused(), QStringLiteral("m_takhfif"));
    answer("1000");
    EXPECT_EQ(focused(), QStringLiteral("d_takhfif"));

    // Ctrl+Q shows a price quote as one message. It starts with a fixed prefix and a bar and lists
    // the discount and the insurer's share.
    press(form(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(messages.texts().size(), 1);
    const QString quote = messages.texts().first();
    EXPECT_TRUE(quote.startsWith(QStringLiteral("استعلام قيمت|"))) << quote.toStdString();
    EXPECT_TRUE(quote.contains(QStringLiteral("مبلغ تخفيف: 1000"))) << quote.toStdString();
    EXPECT_TRUE(quote.contains(QStringLiteral("درصد بيمه: 70"))) << quote.toStdString();
    // A quote writes no line to the database.
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio"), 0);
}

TEST_F(ReceptionFormTest, TheTypedPrescriptionIsShownAndCtrlPAndCtrlNMoveBetweenThem)
{
    admitted("2", {"88", "", "", ""});
    // A second admission on file 1 with no prescription number is given prescription 2.
    AdmissionForm later;
    later.group = reception::ServiceGroup::Radiology;
    later.fileNumber = "1";
    later.insurerCode = "2";
    later.insNo = {"88", "", "", ""};
    later.prescriptionKind = 0;
    later.councilNumber = "90001";
    later.specialty = "00100";
    later.serviceCode = "1002";
    const AdmissionOutcome second = AdmissionStore(*session_).save(later);
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.prescription, 2);

    ModalWatch messages;
    startAdmission();
    enter();
    // Typing prescription 2 loads its own line, and the grid's current row moves to that line.
    answer("2");
    EXPECT_EQ(box("c_geraphy")->text(), QStringLiteral("1002"));  // not the file's first line
    EXPECT_EQ(child<QTableView>(form(), "DBGrid1")->currentIndex().row(), 1);
    // Ctrl+P steps to the previous prescription number and loads its line.
    press(form(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(box("radif")->text(), QStringLiteral("1"));
    EXPECT_EQ(box("c_geraphy")->text(), QStringLiteral("1001"));
    press(form(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(box("radif")->text(), QString());  // there is no prescription 0
    press(form(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(box("radif")->text(), QString());  // nothing to count from
    // Only with a number in radif does Ctrl+N have something to step forward from.
    box("radif")->setText("1");
    press(form(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(box("radif")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("c_geraphy")->text(), QStringLiteral("1002"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ReceptionFormTest, MammographyOpensTheExtraInformationAndPlusOpensTheDoctors)
{
    ModalWatch messages;
    showActive(form());
    // The extra-information action stays disabled until group 3 is chosen.
    QAction* extra = child<QAction>(form(), "ezafeh");
    EXPECT_FALSE(extra->isEnabled());
    box("c_tservice")->setText("3");
    enter();
    EXPECT_TRUE(extra->isEnabled());
    EXPECT_TRUE(box("c_film")->isVisible());
    // F7 shows the Pezafeh panel and focuses its age field; a second F7 hides it and returns focus
    // to the service code.
    press(form(), Qt::Key_F7);
    EXPECT_TRUE(form()->findChild<QWidget*>("Pezafeh")->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("sen"));
    press(form(), Qt::Key_F7);
    EXPECT_FALSE(form()->findChild<QWidget*>("Pezafeh")->isVisible());
    EXPECT_EQ(focused(), QStringLiteral("c_geraphy"));

    // "+" in the doctor's code opens the doctors and takes the last doctor's code.
    box("c_pezeshk")->setFocus();
    // "+" opens the doctors screen; when it closes, the field holds 7, the last demo doctor.
    typeHere("+");
    ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
    EXPECT_EQ(messages.messages().front().kind, QStringLiteral("Tcode_pezeshk"));
    EXPECT_EQ(box("c_pezeshk")->text(), QStringLiteral("7"));
}

TEST_F(ReceptionFormTest, AnotherFilesPrescriptionNumberIsRefusedBeforeAnythingIsWritten)
{
    admitted("2", {"88", "", "", ""});  // file 1, prescription 1
    startAdmission();
    // The header describes a different patient, but prescription 1 already belongs to file 1.
    box("c_bimeh")->setText("2");
    box("edtMeliCode")->setText("99");
    box("name")->setText(QStringLiteral("ليلا"));
    box("family")->setText(QStringLiteral("صادقي"));
    combo("noe_noskhe")->setCurrentIndex(0);
    box("c_pezeshk")->setText("1");
    box("nezam_p")->setText("90001");
    box("c_geraphy")->setText("1000");
    box("radif")->setFocus();
    // The number is typed with focus still in radif, and the save is refused there.
    typeHere("1");
    ModalWatch messages;
    press(form(), Qt::Key_F1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اين شماره رديف متعلق به پرونده ديگري مي باشد")});
    EXPECT_EQ(focused(), QStringLiteral("radif"));
    // The counts are exactly what admitted() wrote: one register row, one line and two films.
    EXPECT_EQ(count("SELECT COUNT(*) FROM register"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM eventsradio"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM film_ezafeh_r"), 2);
}

// Each box takes as much as the save accepts, so a full box saves.
TEST_F(ReceptionFormTest, FullTextBoxesSave)
{
    // The minimum fields for a save are set by text; the long values below are typed so the boxes'
    // own limits apply.
    startAdmission();
    box("c_bimeh")->setText("2");
    combo("noe_noskhe")->setCurrentIndex(0);
    box("c_pezeshk")->setText("1");
    box("nezam_p")->setText("90001");
    const struct {
        const char* box;
        QChar letter;
    } boxes[] = {{"name", u'ن'}, {"family", u'ک'}, {"edtMeliCode", u'9'}, {"hand_No", u'7'}};
    for (const auto& b : boxes) {
        box(b.box)->setFocus();
        // Sixty characters are typed into every box, more than any of them keeps.
        typeHere(QString(60, b.letter));
    }
    box("c_geraphy")->setText("1000");
    ModalWatch messages;
    press(form(), Qt::Key_F1);
    EXPECT_EQ(messages.texts(), QStringList{msg::saved(1)});
    // Name and family are stored at 25 characters each and the insurance text at 29, so the boxes
    // accepted nothing the save rejects.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bimar WHERE length(name) = 25 AND length(family) = 25"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM register WHERE length(insnotamin) = 29"), 1);
}

TEST_F(ReceptionFormTest, TheAdmissionTimeFollowsTheMainFormsClock)
{
    Tmenue menu(*session_);
    // The reception is created with the menu as its parent, so the menu's clock reaches its
    // admission time.
    Tpaziresh_pasokh reception(*session_, &menu);
    // The time is set to a known value first, so the update is visible.
    child<QLineEdit>(&reception, "saat_paziresh")->setText("00:00");
    menu.refreshClock();
    EXPECT_EQ(child<QLineEdit>(&reception, "saat_paziresh")->text(), *session_->ServerTime());
}

TEST_F(ReceptionFormTest, F1InTheMainMenuOpensTheReception)
{
    Tmenue menu(*session_);
    showActive(&menu);
    ModalWatch opened;
    // F1 in the main menu opens the reception, which ModalWatch records by its class name.
    QTest::keyClick(&menu, Qt::Key_F1);
    ASSERT_TRUE(waitFor([&] { return !opened.messages().empty(); }));
    EXPECT_EQ(opened.messages().front().kind, QStringLiteral("Tpaziresh_pasokh"));
}

// Not a check: grabs the screen of each group for a person to look at
// (--gtest_also_run_disabled_tests --gtest_filter=*Screenshots*).
TEST_F(ReceptionFormTest, DISABLED_Screenshots)
{
    // Insurer 1 is used so the split number parts appear filled in the screenshots.
    admitted("1", {"1234567890", "0001", "02", "03"});
    QDir().mkpath("/tmp/shots");
    // One fresh form per group. Groups 1 and 3 load file 1 and prescription 1; group 2 has no
    // admission to show.
    for (const char* group : {"1", "2", "3"}) {
        form_ = std::make_unique<Tpaziresh_pasokh>(*session_);
        ModalWatch messages;
        showActive(form());
        box("c_tservice")->setText(QLatin1String(group));
        enter();
        if (QLatin1String(group) != QLatin1String("2")) {
            answer("1");
            box("radif")->setFocus();
            answer("1");
        }
        QApplication::processEvents();
        form()->grab().save(QStringLiteral("/tmp/shots/reception-group%1.png").arg(QLatin1String(group)));
    }
    // F7 on the last form, group 3, shows the extra-information panel for the final screenshot.
    press(form(), Qt::Key_F7);
    QApplication::processEvents();
    form()->grab().save(QStringLiteral("/tmp/shots/reception-extra.png"));
}

}  // namespace
