/*
 * Checks the doctor store on both engines: how codes are proposed and drawn when two connections
 * save, uniqueness and trimming of council numbers, which fields save and edit require, edits that
 * change a row in place or add it back, and speciality lookup. doctor() builds a complete doctor
 * that a case then changes; the fixture's store() makes a fresh store on the test connection at
 * each call, and stored() reads a doctor back.
 */
#include "basedata/doctor_store.h"

#include "support/form_driver.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

namespace text = doctor_text;

// Every field a save requires is filled: speciality 3, group 2, prescription count 50, with the
// code and council number given.
Doctor doctor(const char* code, const char* council, const QString& family = QStringLiteral("رضايي"))
{
    Doctor d;
    d.code = QString::fromLatin1(code);
    d.firstName = QStringLiteral("علي");
    d.family = family;
    d.councilNumber = QString::fromUtf8(council);
    d.speciality = QStringLiteral("3");
    d.group = 2;
    d.prescriptionCount = QStringLiteral("50");
    return d;
}

class DoctorStoreTest : public EngineTest {
protected:
    DoctorStore store() { return DoctorStore(db()); }
    // Returns nullopt for a doctor not found, and records a failure when the lookup itself fails.
    std::optional<Doctor> stored(const char* code)
    {
        auto found = store().find(QString::fromLatin1(code));
        EXPECT_TRUE(found) << found.message().toStdString();
        return found ? *found : std::nullopt;
    }
    qint64 count()
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM rs_doctors"))->toLongLong();
    }
};

TEST_P(DoctorStoreTest, CodesAreProposedAndDrawnUnderTheLock)
{
    // On an empty table the proposed code is 1.
    EXPECT_EQ(*store().proposedCode(), 1);  // the first doctor
    auto first = store().add(doctor("1", "100"), DoctorStore::CodeSource::Proposed);
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, 1);

    // Two desks were both offered code 2; the second to save gets the next free code.
    auto other = t->openAnother();
    ASSERT_TRUE(other);
    ASSERT_TRUE(DoctorStore(*other).add(doctor("2", "200"), DoctorStore::CodeSource::Proposed));
    // With Proposed the code 2 is only an offer: the other connection holds 2 already, so this
    // save is given 3.
    auto second = store().add(doctor("2", "300"), DoctorStore::CodeSource::Proposed);
    ASSERT_TRUE(second) << second.message().toStdString();
    EXPECT_EQ(*second, 3);

    // A typed code that is taken is refused.
    auto typed = store().add(doctor("3", "400"));
    EXPECT_EQ(typed.message(), text::codeExists);
    EXPECT_EQ(typed.status().field(), QStringLiteral("code"));
    EXPECT_EQ(count(), 3);
}

TEST_P(DoctorStoreTest, CouncilNumbersAreUniqueOnSaveAndEditAndStoredTrimmed)
{
    // " 1234 " is stored as "1234", and fullName joins first name and family with a space.
    ASSERT_TRUE(store().add(doctor("1", " 1234 ")));
    EXPECT_EQ(stored("1")->councilNumber, QStringLiteral("1234"));
    EXPECT_EQ(stored("1")->fullName(), QStringLiteral("علي رضايي"));

    // A new code does not make a council number another doctor has acceptable; Persian digits
    // and blanks do not hide it either.
    auto again = store().add(doctor("2", "۱۲۳۴ "));
    EXPECT_EQ(again.message(), text::councilNumberExists);
    EXPECT_EQ(again.status().field(), QStringLiteral("nezam_p"));

    ASSERT_TRUE(store().add(doctor("2", "555")));
    Doctor edited = *stored("2");
    edited.councilNumber = QStringLiteral("1234");
    // The clashing edit is refused and the stored number stays 555.
    EXPECT_EQ(store().update(edited).message(), text::councilNumberExists);
    EXPECT_EQ(stored("2")->councilNumber, QStringLiteral("555"));

    // Keeping one's own number is no clash.
    edited.councilNumber = QStringLiteral(" 555");
    edited.family = QStringLiteral("احمدي");
    ASSERT_TRUE(store().update(edited));
    EXPECT_EQ(stored("2")->councilNumber, QStringLiteral("555"));
    EXPECT_EQ(stored("2")->fullName(), QStringLiteral("علي احمدي"));

    // The lookup trims blanks and reads Persian digits the same way the checks above do.
    auto found = store().findByCouncilNumber(QStringLiteral("  ۵۵۵"));
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->code, QStringLiteral("2"));
}

TEST_P(DoctorStoreTest, RequiredFieldsDifferBetweenSaveAndEdit)
{
    // Each case blanks one field and names the control a save refusal points at.
    struct Case {
        const char* what;
        void (*blank)(Doctor&);
        const char* field;
    };
    const Case cases[] = {
        {"code", [](Doctor& d) { d.code.clear(); }, "code"},
        {"first name", [](Doctor& d) { d.firstName = QStringLiteral(" "); }, "nam"},
        {"family", [](Doctor& d) { d.family.clear(); }, "family"},
    };
    ASSERT_TRUE(store().add(doctor("1", "1")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doctor d = doctor("2", "2");
        c.blank(d);
        // On save a blank required field is refused with incompleteOnSave on its control; on edit
        // and delete the same blank gives the plain incomplete text.
        EXPECT_EQ(store().add(d).message(), text::incompleteOnSave);
        EXPECT_EQ(store().add(d).status().field(), QString::fromLatin1(c.field));
        Doctor e = doctor("1", "1");
        c.blank(e);
        EXPECT_EQ(store().update(e).message(), text::incomplete);
        EXPECT_EQ(store().remove(e).message(), text::incomplete);
    }
    // The council number is needed to save, not to edit.
    EXPECT_EQ(store().add(doctor("2", "  ")).message(), text::incompleteOnSave);
    Doctor noCouncil = doctor("1", "");
    EXPECT_TRUE(store().update(noCouncil));
    EXPECT_EQ(count(), 1);
}

TEST_P(DoctorStoreTest, EditChangesInPlaceAndKeepsAnUnstatedCount)
{
    ASSERT_TRUE(store().add(doctor("4", "44")));
    Doctor d = *stored("4");
    EXPECT_EQ(d.prescriptionCount, QStringLiteral("50"));
    EXPECT_EQ(d.group, 2);
    // A cleared prescription count keeps the stored 50; group 0 is stored as none; the multi-line
    // address round-trips.
    d.prescriptionCount.clear();
    d.group = 0;
    d.active = false;
    d.address = QStringLiteral("خيابان اول\nپلاک ۲");
    ASSERT_TRUE(store().update(d));
    const Doctor after = *stored("4");
    EXPECT_EQ(after.prescriptionCount, QStringLiteral("50"));
    EXPECT_EQ(after.group, 0);  // none chosen
    EXPECT_FALSE(after.active);
    EXPECT_EQ(after.address, d.address);

    d.prescriptionCount = QStringLiteral("x1");
    // A count that is not a number is refused on num_noskhe.
    EXPECT_EQ(store().update(d).field(), QStringLiteral("num_noskhe"));

    // An edit of a doctor another desk removed adds it again.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM rs_doctors")));
    d.prescriptionCount.clear();
    ASSERT_TRUE(store().update(d));
    EXPECT_EQ(count(), 1);

    // The first remove reports a row removed, the second reports none without failing.
    auto removed = store().remove(d);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(*removed);
    removed = store().remove(d);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(*removed);
}

TEST_P(DoctorStoreTest, OnlyActiveSpecialitiesHaveAName)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO tbl_takhasos (code, name, active) VALUES (?, ?, ?), (?, ?, ?)"),
                          {"7", QStringLiteral("قلب"), 1, "8", QStringLiteral("پوست"), 0}));
    // The code typed in Persian digits finds the active speciality; inactive 8 and absent 9 both
    // give no name.
    EXPECT_EQ(store().activeSpecialityName(QStringLiteral("۷"))->value_or(QString()), QStringLiteral("قلب"));
    EXPECT_FALSE(store().activeSpecialityName(QStringLiteral("8"))->has_value());
    EXPECT_FALSE(store().activeSpecialityName(QStringLiteral("9"))->has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, DoctorStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
