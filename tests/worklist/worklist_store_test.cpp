/*
 * Tests WorklistStore, which reads the worklist items of a fixture day without changing anything,
 * together with the Shamsi date conversion and Persian-to-Latin spelling it relies on. Each store
 * test loads fixture lines around kToday, serves three days with a set sonography station title,
 * and queries through find with one WorklistFilter. The filter cases cover dates, modality,
 * station AE title, patient name wildcards, patient ID and accession number, run on SQLite and
 * Postgres. Two plain tests check the calendar conversion against Qt's Jalali calendar and the
 * Latin spelling of Persian names.
 */
#include "support/test_database.h"
#include "worklist/latin_letters.h"
#include "worklist/worklist_fixture.h"
#include "worklist/worklist_store.h"

#include <QCalendar>
#include <gtest/gtest.h>

namespace {

// 1 Farvardin 1400: yesterday is 99/12/30 of the century before, so the stored two-digit years
// of the window need both centuries.
const QDate kToday(2021, 3, 21);

class WorklistStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // When the database does not open, the fixture is left unfilled and nothing more is set
        // up.
        if (!openDatabase())
            return;
        insertWorklistDay(db(), kToday);
        // Three days are served: today and the two before it, which includes the yesterday line
        // S9.
        options.days = 3;
        options.sonography.stationAeTitle = QStringLiteral("US_ROOM1");
    }

    // The items' step IDs without their row numbers: accession and modality, in order.
    QStringList found(const WorklistFilter& filter)
    {
        // A new store is built for each query so that any change a test makes to options takes
        // effect.
        WorklistStore store(db(), options);
        auto items = store.find(filter, kToday);
        EXPECT_TRUE(items) << items.message().toStdString();
        QStringList out;
        if (items)
            for (const WorklistItem& i : *items)
                out << i.accessionNumber + u'/' + i.modality;
        return out;
    }

    WorklistOptions options;
};

// Each case lists the accession/modality pairs it expects in order, so both the matching and the
// order of the lines are checked.
TEST_P(WorklistStoreTest, ServesTheUnansweredLinesOfTheServedGroupsThatMatchTheKeys)
{
    const QDate y = kToday.addDays(-1);
    auto dates = [](QDate from, QDate to) {
        WorklistFilter f;
        f.from = from;
        f.to = to;
        return f;
    };
    auto with = [](auto set) {
        WorklistFilter f;
        set(f);
        return f;
    };
    // R10 appears twice because one prescription has two unanswered CR lines; M11 gives one MG and
    // one US line.
    const QStringList today = {"R10/CR", "R10/CR", "M11/MG", "M11/US", "S10/US"};
    struct Case {
        const char* what;
        WorklistFilter filter;
        QStringList expected;
    } cases[] = {
        {"no keys: the three days served", {}, QStringList{"S9/US"} + today},
        {"today", dates(kToday, kToday), today},
        {"yesterday, across the turn of the century of two-digit years", dates(y, y), {"S9/US"}},
        {"a range open at its start", with([](WorklistFilter& f) { f.to = kToday.addDays(-1); }), {"S9/US"}},
        {"days before the days served", dates(kToday.addDays(-10), kToday.addDays(-3)), {}},
        {"modality MG", with([](WorklistFilter& f) { f.modality = "MG"; }), {"M11/MG"}},
        {"modality US: the breast ultrasound admitted under mammography too",
         with([](WorklistFilter& f) { f.modality = "US"; }), {"S9/US", "M11/US", "S10/US"}},
        {"a modality no group has", with([](WorklistFilter& f) { f.modality = "CT"; }), {}},
        {"the sonography device's AE title", with([](WorklistFilter& f) { f.stationAeTitle = "US_ROOM1"; }),
         {"S9/US", "M11/US", "S10/US"}},
        {"an AE title no group has", with([](WorklistFilter& f) { f.stationAeTitle = "CR_ROOM"; }), {}},
        {"a Persian name with a wildcard, typed with Persian kaf",
         with([](WorklistFilter& f) { f.patientName = "کاظم*"; }), {"S9/US", "R10/CR", "R10/CR"}},
        {"the same, typed with Arabic kaf and yeh", with([](WorklistFilter& f) { f.patientName = "كاظمي^*"; }),
         {"S9/US", "R10/CR", "R10/CR"}},
        {"a Latin name, any case, with ?", with([](WorklistFilter& f) { f.patientName = "rahimi^s?ra"; }),
         {"S10/US"}},
        {"% and _ are letters, not wildcards", with([](WorklistFilter& f) { f.patientName = "%"; }), {}},
        {"patient ID", with([](WorklistFilter& f) { f.patientId = "3"; }), {"M11/MG", "M11/US"}},
        {"patient ID in Persian digits", with([](WorklistFilter& f) { f.patientId = "۳"; }), {"M11/MG", "M11/US"}},
        {"a patient ID that is not a file number", with([](WorklistFilter& f) { f.patientId = "3x"; }), {}},
        {"accession S10 is not R10", with([](WorklistFilter& f) { f.accessionNumber = "S10"; }), {"S10/US"}},
        {"accession in lower case", with([](WorklistFilter& f) { f.accessionNumber = "r10"; }),
         {"R10/CR", "R10/CR"}},
        {"accession with a wildcard", with([](WorklistFilter& f) { f.accessionNumber = "M1*"; }),
         {"M11/MG", "M11/US"}},
        {"an accession that is none of ours", with([](WorklistFilter& f) { f.accessionNumber = "X10"; }), {}},
        {"keys together", with([](WorklistFilter& f) {
             // All keys must hold at once: only yesterday's sonography line of patient 1 passes
             // modality US, ID 1 and the start date.
             f.modality = "US";
             f.patientId = "1";
             f.from = kToday.addDays(-1);
         }),
         {"S9/US"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.filter), c.expected) << c.what;
}

TEST_P(WorklistStoreTest, AnItemCarriesTheStoredLineFieldByField)
{
    // Setting the radiology station title lets the item show which group's title it carries.
    options.radiology.stationAeTitle = QStringLiteral("CR_ROOM");
    WorklistStore store(db(), options);
    WorklistFilter filter;
    filter.accessionNumber = QStringLiteral("R10");
    auto items = store.find(filter, kToday);
    ASSERT_TRUE(items) << items.message().toStdString();
    ASSERT_EQ(items->size(), 2u);
    const WorklistItem& i = items->front();
    EXPECT_EQ(i.group, WorklistGroup::Radiology);
    // File 1 and prescription 10 give accession R10: the letter marks the group and the number is
    // the prescription.
    EXPECT_EQ(i.file, 1);
    EXPECT_EQ(i.prescription, 10);
    EXPECT_EQ(i.family, QStringLiteral("كاظمي"));  // as stored
    EXPECT_EQ(i.name, QStringLiteral("مينا"));
    EXPECT_EQ(i.age, 34);
    EXPECT_EQ(i.sex, QStringLiteral("F"));
    EXPECT_EQ(i.serviceName, QStringLiteral("گرافي قفسه سينه"));
    EXPECT_EQ(i.scheduledDate, kToday);
    EXPECT_EQ(i.scheduledTime, QStringLiteral("093000"));
    EXPECT_EQ(i.modality, QStringLiteral("CR"));
    EXPECT_EQ(i.stationAeTitle, QStringLiteral("CR_ROOM"));
    EXPECT_EQ(i.referringFamily, QStringLiteral("رضايي"));
    EXPECT_EQ(i.referringName, QStringLiteral("حسن"));
    // The step ID adds the line's row number to the accession, so the two lines of R10 get
    // different IDs.
    EXPECT_EQ(i.stepId, QStringLiteral("R10.%1").arg(i.row));
    EXPECT_NE(items->at(1).stepId, i.stepId);

    // A doctor who is not listed keeps the name reception printed; an age of 0 is unknown.
    filter.accessionNumber = QStringLiteral("M11");
    items = store.find(filter, kToday);
    ASSERT_TRUE(items && items->size() == 2u);
    // The M11 referrer has no listed doctor, so the name printed at reception is served as the
    // family name.
    EXPECT_EQ(items->front().referringFamily, QStringLiteral("Dr Out"));
    EXPECT_FALSE(items->front().age.has_value());
    EXPECT_EQ(items->front().sex, QStringLiteral("M"));
}

TEST_P(WorklistStoreTest, ReadsAndNeverWrites)
{
    // The count of lines with a null pasokh must be the same before and after a find; a changed
    // count would mean the store wrote to the table.
    auto before = db().scalar(QStringLiteral("SELECT COUNT(*) FROM eventsradio WHERE pasokh IS NULL"));
    WorklistStore store(db(), options);
    ASSERT_TRUE(store.find({}, kToday));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM eventsradio WHERE pasokh IS NULL"))->toInt(),
              before->toInt());
}

INSTANTIATE_TEST_SUITE_P(Engines, WorklistStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(ShamsiToMiladi, IsTheExactInverseOfTheConversionAndAgreesWithQtsCalendar)
{
    const QCalendar jalali(QCalendar::System::Jalali);
    int mismatches = 0;
    // Every day from 1960 to 2057 is checked both as a round trip through toShamsi and as the
    // inverse of Qt's Jalali parts.
    for (QDate d(1960, 1, 1); d <= QDate(2057, 12, 31); d = d.addDays(1)) {
        const QCalendar::YearMonthDay p = jalali.partsFromDate(d);
        if (toMiladi(toShamsi(d)) != d || toMiladi({p.year, p.month, p.day}) != d)
            if (++mismatches <= 5)
                ADD_FAILURE() << d.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(mismatches, 0);
    // Days that do not exist.
    for (const ShamsiDate bad : {ShamsiDate{1402, 12, 30}, ShamsiDate{1403, 7, 31}, ShamsiDate{1403, 13, 1},
                                 ShamsiDate{1403, 0, 1}, ShamsiDate{1403, 1, 0}})
        EXPECT_FALSE(toMiladi(bad).isValid()) << bad.year << "/" << bad.month << "/" << bad.day;
    // 1403 does have a 30 Esfand, which falls on 20 March 2025.
    EXPECT_EQ(toMiladi({1403, 12, 30}), QDate(2025, 3, 20));
}

TEST(PersianToLatin, SpellsPersianLettersInLatinAndKeepsAscii)
{
    // Each word starts with a capital, including after a hyphen; ASCII is kept as it is, Persian
    // digits become ASCII digits, and a zero-width non-joiner is left out.
    const std::pair<const char*, const char*> cases[] = {
        {"كاظمي", "Kazmy"},       // Arabic kaf and yeh read as Persian
        {"مینا", "Myna"},
        {"شهرزاد خسروی", "Shhrzad Khsrvy"},
        {"ژاله-قربانی", "Zhalh-Ghrbany"},
        {"Sara 2", "Sara 2"},
        {"علی۱۲", "Aly12"},        // Persian digits
        {"\u200cنور", "Nvr"},       // a zero-width non-joiner is left out
    };
    for (const auto& [persian, latin] : cases)
        EXPECT_EQ(persianToLatin(QString::fromUtf8(persian)), QString::fromUtf8(latin)) << persian;
}

}  // namespace
