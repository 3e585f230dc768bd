/*
 * Drives the Tcode_pezeshk form offscreen against a fresh SQLite schema seeded with two
 * specialities, checking the result through DoctorStore and through the form's boxes and actions.
 * Each test shows the form itself, after any rows it needs are stored. Typing goes through key
 * events so the form's per-key and on-leave handling runs, while save, edit and delete are
 * triggered as actions. The tests cover the code proposed for a new doctor, the look-up through
 * the nezam_p box, and the speciality box, which accepts only active specialities.
 */
#include "basedata/ui/doctors_form.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/ui/pick_list.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace text = doctor_text;

class DoctorsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Speciality 7 is active and 8 is not; the speciality test relies on both.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO tbl_takhasos (code, name, active) VALUES (?, ?, 1), (?, ?, 0)"),
                              {"7", QStringLiteral("قلب"), "8", QStringLiteral("پوست")}));
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        session_->CurrentRights = UserRights::all();
        // The form is built here but shown by each test, after any rows that test needs have been
        // added.
        form_ = std::make_unique<Tcode_pezeshk>(*session_);
    }

    Database& db() { return test_.db(); }
    Tcode_pezeshk* form() { return form_.get(); }
    QLineEdit* entry(const char* name) { return child<QLineEdit>(form(), name); }
    bool enabled(const char* action) { return child<QAction>(form(), action)->isEnabled(); }
    // As in the code-table tests: the outer result fails the test on a query error, and the inner
    // optional is empty when no doctor has this code.
    std::optional<Doctor> stored(const char* code)
    {
        auto found = DoctorStore(db()).find(QString::fromLatin1(code));
        EXPECT_TRUE(found);
        return found ? *found : std::nullopt;
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tcode_pezeshk> form_;
};

TEST_F(DoctorsFormTest, TheFirstDoctorIsProposedCodeOneAndSavedFromTheKeyboard)
{
    showActive(form());
    ModalWatch messages;
    // The codes proposed in these tests are 1 on an empty table, 2 after saving code 1, and 6
    // after an edit while code 5 is stored, each one above the highest code then stored.
    EXPECT_EQ(entry("code")->text(), QStringLiteral("1"));
    EXPECT_EQ(focusName(form()), QStringLiteral("code"));
    EXPECT_TRUE(enabled("saveAction"));
    EXPECT_FALSE(enabled("editAction"));

    press(form(), Qt::Key_Return);
    ASSERT_EQ(focusName(form()), QStringLiteral("nam"));
    type(entry("nam"), QStringLiteral("مريم"));
    press(form(), Qt::Key_Return);
    type(entry("family"), QStringLiteral("کريمي"));
    press(form(), Qt::Key_Return);
    ASSERT_EQ(focusName(form()), QStringLiteral("nezam_p"));
    // The council number is typed with a space on each side and is stored trimmed as 4321.
    QTest::keyClicks(entry("nezam_p"), QStringLiteral(" 4321 "));
    press(form(), Qt::Key_Return);
    // Group index 2 is stored as group 3: index i maps to group i + 1, and a stored group 0 shows
    // as index -1, as the next test sees.
    child<QComboBox>(form(), "group")->setCurrentIndex(2);
    child<QAction>(form(), "saveAction")->trigger();

    EXPECT_EQ(messages.texts(), QStringList{text::saved});
    const auto d = stored("1");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fullName(), QStringLiteral("مريم کريمي"));
    EXPECT_EQ(d->councilNumber, QStringLiteral("4321"));
    EXPECT_EQ(d->group, 3);
    EXPECT_TRUE(d->active);
    // Ready for the next doctor.
    EXPECT_EQ(entry("code")->text(), QStringLiteral("2"));
    EXPECT_EQ(entry("nam")->text(), QString());
    // After a save the group box returns to its first entry, index 0, not to the no-group index
    // -1.
    EXPECT_EQ(child<QComboBox>(form(), "group")->currentIndex(), 0);
}

TEST_F(DoctorsFormTest, TheCouncilNumberFindsADoctorToEdit)
{
    Doctor d;
    d.code = QStringLiteral("5");
    d.firstName = QStringLiteral("رضا");
    d.family = QStringLiteral("نوري");
    d.councilNumber = QStringLiteral("77");
    d.group = 0;
    ASSERT_TRUE(DoctorStore(db()).add(d));
    showActive(form());
    ModalWatch messages;

    entry("nezam_p")->setFocus();
    QTest::keyClicks(entry("nezam_p"), QStringLiteral("77"));
    // Leaving the nezam_p box looks the doctor up by council number and fills the boxes from the
    // stored row, the code included.
    press(form(), Qt::Key_Tab);
    EXPECT_EQ(entry("code")->text(), QStringLiteral("5"));
    EXPECT_EQ(entry("family")->text(), QStringLiteral("نوري"));
    EXPECT_EQ(child<QComboBox>(form(), "group")->currentIndex(), -1);  // saved with no group
    EXPECT_FALSE(enabled("saveAction"));
    EXPECT_TRUE(enabled("editAction"));

    entry("family")->setText(QStringLiteral("نوروزي"));
    child<QAction>(form(), "editAction")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{text::edited});
    EXPECT_EQ(stored("5")->family, QStringLiteral("نوروزي"));
    // Saving with the group box left at -1 keeps group 0, so the no-group value survives an edit.
    EXPECT_EQ(stored("5")->group, 0);
    EXPECT_EQ(entry("code")->text(), QStringLiteral("6"));

    // Delete asks nothing and proposes no code.
    messages.clear();
    entry("code")->setFocus();
    // setText is enough here because the look-up runs when Tab leaves the code box, not on each
    // key.
    entry("code")->setText(QStringLiteral("5"));
    press(form(), Qt::Key_Tab);
    child<QAction>(form(), "deleteAction")->trigger();
    EXPECT_EQ(messages.texts(), QStringList{text::deleted});
    EXPECT_FALSE(stored("5"));
    EXPECT_EQ(entry("code")->text(), QString());
}

TEST_F(DoctorsFormTest, TheSpecialityBoxTakesOnlyActiveSpecialities)
{
    showActive(form());
    QLineEdit* code = entry("edtCodeTakhasos");
    code->setFocus();
    // A known active code fills the speciality name on the key itself, before the box is left.
    QTest::keyClicks(code, QStringLiteral("7"));
    EXPECT_EQ(entry("edtNameTakhasos")->text(), QStringLiteral("قلب"));

    {
        ModalWatch messages;
        code->clear();
        QTest::keyClicks(code, QStringLiteral("8"));
        // The inactive code 8 fills nothing while typed; the refusal comes only when Tab leaves
        // the box, and it also empties the box.
        EXPECT_EQ(entry("edtNameTakhasos")->text(), QString());
        press(form(), Qt::Key_Tab);
        // The message is not yet recorded when press returns, so the test polls for it.
        ASSERT_TRUE(waitFor([&] { return !messages.messages().empty(); }));
        EXPECT_EQ(messages.messages().front().kind, QStringLiteral("Terrore"));
        EXPECT_EQ(messages.texts(), QStringList{text::unknownSpeciality});
        EXPECT_EQ(code->text(), QString());
    }

    // Page Down lists the active specialities; Enter picks.
    ModalWatch watch([](QWidget* w) {
        if (qobject_cast<Tsearch_c2*>(w))
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    code->setFocus();
    QTest::keyClick(code, Qt::Key_PageDown);
    EXPECT_EQ(code->text(), QStringLiteral("7"));
    EXPECT_EQ(entry("edtNameTakhasos")->text(), QStringLiteral("قلب"));
}

}  // namespace
