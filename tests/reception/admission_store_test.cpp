/*
 * Runs AdmissionStore's save, edit, remove and load paths against a seeded database, once on
 * SQLite and once on PostgreSQL. SetUp seeds the tables, then sets the K coefficients, tariff
 * version and date on a Session, and builds the store from it. Each test starts from newPatient,
 * changes a few fields, and checks both the returned AdmissionOutcome and the rows written to
 * register, bimar, eventsradio, eventssono and film_ezafeh_r. The prices quoted in comments follow
 * from the seed. For example, chest is 2 pro units × 135900 plus 3 tech units × 168000, which is
 * 775800.
 */
#include "reception/admission_store.h"
#include "reception/line_display.h"
#include "reception/pricing.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using reception::ServiceGroup;

namespace {

// A small centre: a tariff book with K coefficients, radiology, mammography and sonography
// services, a 70 % insurer, a social-security insurer, two doctors with letterheads, films.
class AdmissionStoreTest : public EngineTest {
protected:
    void SetUp() override
    {
        // When no database opens, SetUp returns before seeding, and session and store stay null.
        if (!openDatabase())
            return;
        // The tariff version 1402 matches session->RvuVersion. tserial is nulled so the first
        // prescription serial is 1. Service 104 has no tariff code, 105 is inactive, 301 is under
        // tcode 0 and 201 under tcode 2. The doctors hold 20, 0 and 7 letterheads.
        const char* seed[] = {
            "UPDATE ts_s SET rvuverjen = 1402, tserial = NULL",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700100', 2, 3, 0, 1402)",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700200', 1, 1, 0, 1402)",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('700300', 2, 3, 1, 1402)",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (101, 'Chest', 1, 1, '700100')",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (102, 'Skull', 1, 1, '700200')",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (103, 'Starred', 1, 1, '700300')",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (104, 'Unpriced', 1, 1, NULL)",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (105, 'Retired', 1, 0, '700100')",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (301, 'Mammo', 0, 1, '700200')",
            "INSERT INTO services (code, name, tcode, active, rvucode) VALUES (201, 'Abdomen', 2, 1, '700200')",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Seventy', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (5, 'Social', 1)",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '00/01/01', '99/01/01')",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (5, 90, '00/01/01', '99/01/01')",
            "INSERT INTO rs_doctors (code, name, nezam_p, takhasos, num_noskhe, active) VALUES (11, 'Dr A', '1111', '5', 20, 1)",
            "INSERT INTO rs_doctors (code, name, nezam_p, takhasos, num_noskhe, active) VALUES (12, 'Dr B', '2222', '5', 0, 1)",
            "INSERT INTO rs_doctors (code, name, nezam_p, takhasos, num_noskhe, active) VALUES (13, 'Dr C', '3333', '5', 7, 1)",
            "INSERT INTO film (code, name, activ) VALUES (1, '18x24', 1)",
            "INSERT INTO film (code, name, activ) VALUES (2, '24x30', 1)",
            "INSERT INTO film (code, name, activ) VALUES (3, '30x40', 1)",
            "INSERT INTO takhfif (code, name, active) VALUES (4, 'Staff', 1)",
        };
        // The failing statement is streamed so a bad seed names itself.
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session = std::make_unique<Session>(db());
        session->ProK = 135900;
        session->TechK = 168000;
        session->PatientProK = 40800;
        session->RvuVersion = 1402;
        session->CurrentUserCode = 9;
        // Insurer 5 is listed here. The tests show that its number needs a 10-digit national code
        // and is stored joined by dashes.
        session->TaminCodes = {"5"};
        auto today = session->ServerDate();
        // Every date in newPatient is the server's date, so the seeded date ranges of the insurers
        // cover it.
        ASSERT_TRUE(today);
        session->Today = *today;
        // The store is built last from *session. Because session is declared before store, store
        // is destroyed first.
        store = std::make_unique<AdmissionStore>(*session);
    }

    // A new outpatient of the 70 % insurer, referred by doctor 11, for one chest radiograph.
    AdmissionForm newPatient()
    {
        // The file number and prescription are left empty, so a save registers a new patient and
        // draws a new serial. films {1, 2} gives two film rows.
        AdmissionForm f;
        f.group = ServiceGroup::Radiology;
        f.insurerCode = "3";
        f.insNo = {"AB-1234", "0000", "00", "00"};
        f.name = "Maryam";
        f.family = "Karimi";
        f.prescriptionKind = 0;
        f.doctorCode = "11";
        f.doctorName = "Dr A";
        f.councilNumber = "1111";
        f.specialty = "5";
        f.prescriptionDate = session->Today;
        f.printDate = session->Today;
        f.admissionDate = session->Today;
        f.serviceCode = "101";
        f.count = "1";
        f.films = {1, 2};
        return f;
    }

    // On a query error this records a failed expectation and returns -1, so a broken query shows
    // up as a mismatch rather than a crash.
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        auto v = db().scalar(sql, values);
        EXPECT_TRUE(v) << v.message().toStdString();
        return v ? v->toLongLong() : -1;
    }

    std::unique_ptr<Session> session;
    std::unique_ptr<AdmissionStore> store;
};

// Only the last error is compared. A failed ASSERT returns from this helper, not from the test.
void expectRefused(const AdmissionOutcome& out, const char* message, const char* field)
{
    ASSERT_FALSE(out.errors.isEmpty()) << message;
    EXPECT_EQ(out.errors.last().message(), QString::fromUtf8(message));
    EXPECT_EQ(out.errors.last().field(), QString::fromLatin1(field));
}

}  // namespace

TEST_P(AdmissionStoreTest, NewPatientAndASecondLineOnTheSamePrescription)
{
    AdmissionOutcome first = store->save(newPatient());
    ASSERT_TRUE(first.ok()) << first.errors.value(0).message().toStdString();
    EXPECT_EQ(first.fileNumber, "1");
    ASSERT_EQ(first.prescription, 1);  // the first serial of a null counter
    EXPECT_EQ(first.confirmation, QStringLiteral("اين گرافي با شماره رديف  1  ثبت گرديد "));

    auto reg = db().query("SELECT rid, pid, ins_code, insnotamin, ins_no, bimar_kind, tarkhis FROM register");
    ASSERT_EQ(reg->size(), 1);
    EXPECT_EQ(reg->value(0, "insnotamin").toString(), "AB-1234");
    // A new outpatient is stored with bimar_kind 1 and tarkhis 0.
    EXPECT_EQ(reg->value(0, "bimar_kind").toInt(), 1);
    EXPECT_EQ(reg->value(0, "tarkhis").toInt(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM bimar WHERE pid_s = 1 AND family = 'Karimi' AND paznum = 1"), 1);
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 11"), 19);  // one letterhead used

    auto line = db().query("SELECT * FROM eventsradio");
    ASSERT_EQ(line->size(), 1);
    EXPECT_EQ(line->value(0, "tarefeh").toLongLong(), 775800);
    // The patient share is 504000 × 30 % + 2 × 40800 = 232800. The insurer takes 775800 − 232800 =
    // 543000, and the amount payable is rounded to 233000.
    EXPECT_DOUBLE_EQ(line->value(0, "sahmp").toDouble(), 232800);
    EXPECT_DOUBLE_EQ(line->value(0, "sahmins").toDouble(), 543000);
    EXPECT_DOUBLE_EQ(line->value(0, "pardakhtibimar").toDouble(), 233000);
    EXPECT_EQ(line->value(0, "tsum").toLongLong(), 775800);
    EXPECT_EQ(line->value(0, "tservice").toInt(), 1);
    EXPECT_EQ(line->value(0, "r_s_m").toInt(), 0);
    EXPECT_EQ(line->value(0, "rvucode").toString(), "700100");
    EXPECT_EQ(line->value(0, "sdate").toString(), session->Today);
    EXPECT_EQ(line->value(0, "opid").toInt(), 9);
    EXPECT_EQ(line->value(0, "address").toString(), "-");
    EXPECT_EQ(line->value(0, "tel").toString(), "0");
    EXPECT_EQ(line->value(0, "etebar_date").toString(), "  /  /  ");
    // One film row is written for each entry of films, under the line's prescription and service.
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r WHERE radif = 1 AND code_service = 101 AND bastary = 0"), 2);

    // A second service on the typed prescription, count 3, with a discount.
    AdmissionForm second = newPatient();
    second.fileNumber = first.fileNumber;
    // Typing the file's own prescription adds a line to it rather than drawing a new serial.
    second.prescription = "1";
    second.serviceCode = "102";
    second.count = "3";
    second.discountGiver = "4";
    second.discountAmount = "10000";
    second.films = {};
    AdmissionOutcome again = store->save(second);
    ASSERT_TRUE(again.ok()) << again.errors.value(0).message().toStdString();
    EXPECT_EQ(again.prescription, 1);
    EXPECT_EQ(count("SELECT count(*) FROM register"), 1);
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 11"), 19);  // only a new patient uses one

    // Skull: 135900 + 168000 = 303900; patient 168000 x 30 % + 40800 = 91200 -> 91000; less 10000.
    auto totals = store->RefreshTotals(ServiceGroup::Radiology, "1", "1");
    ASSERT_TRUE(totals);
    // Three skulls at 303900 are added to the chest line's 775800.
    EXPECT_EQ(totals->prescription.tariff, 775800 + 3 * 303900);
    EXPECT_EQ(totals->prescription.patientPays, 233000 + 3 * 81000);
    EXPECT_EQ(totals->prescription.discount, 10000);  // not multiplied by the count
    EXPECT_EQ(totals->debt, 233000 + 3 * 81000);
    ASSERT_TRUE(again.discount);
    // 10000 of the skull's 91000 patient share is 10.99 %, which is shown as 11.
    EXPECT_EQ(again.discount->percent, 11);  // 10000 of 91000

    // Leaving radif empty draws the next serial.
    AdmissionForm third = newPatient();
    third.fileNumber = "1";
    // Same file, empty prescription: the counter gives the next serial, 2.
    EXPECT_EQ(store->save(third).prescription, 2);
}

TEST_P(AdmissionStoreTest, RefusalsInTheirOrderWriteNothing)
{
    // Each change also breaks a field that is checked later. The expected message therefore shows
    // which check runs first; for example, the first case empties both the council number and the
    // kind, and the council number is reported.
    struct Case {
        const char* what;
        std::function<void(AdmissionForm&)> change;
        const char* message;
        const char* field;
    } cases[] = {
        {"no council number", [](AdmissionForm& f) { f.councilNumber.clear(); f.prescriptionKind = -1; },
         "نظام يا تخصص پزشک را وارد نماييد", "c_pezeshk"},
        {"no prescription kind", [](AdmissionForm& f) { f.prescriptionKind = -1; f.group.reset(); },
         "نوع نسخه پزشک را وارد نماييد", "noe_noskhe"},
        {"short national code", [](AdmissionForm& f) { f.insurerCode = "5"; f.insNo = {"123456789", "0001", "01", "01"}; f.group.reset(); },
         "آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد", "edtMeliCode"},
        {"no group", [](AdmissionForm& f) { f.group.reset(); }, "ابتدا گروه سريس را انتخاب نماييد", "c_tservice"},
        {"no family name", [](AdmissionForm& f) { f.family.clear(); }, "اطلاعات جهت ثبت ناقص مي باشند", ""},
        {"letters in the count", [](AdmissionForm& f) { f.count = "2a"; }, "در اين قسمت فقط عدد وارد نماييد", "edtTedadGraf"},
        {"count 0", [](AdmissionForm& f) { f.count = "0"; }, "تعداد بايد بيشتر از صفر باشد", "edtTedadGraf"},
        {"unknown insurer", [](AdmissionForm& f) { f.insurerCode = "77"; }, ". اين كد بيمه موجود نمي باشد", "c_bimeh"},
        {"not a date", [](AdmissionForm& f) { f.prescriptionDate = "02/13/40"; }, "تاريخ وارد شده نادرست مي باشد", "tarikh_noskheh"},
        {"name too long", [](AdmissionForm& f) { f.name = QString(10000, u'ن'); }, "متن وارد شده بيش از 25 حرف مي باشد", "name"},
        {"unknown file", [](AdmissionForm& f) { f.fileNumber = "99"; }, "اين شماره در ليست بيماران  موجود نمي باشد.", "sh_parvandeh"},
    };
    // A fresh form is used for each case, so only that case's changes apply.
    for (const Case& c : cases) {
        AdmissionForm f = newPatient();
        c.change(f);
        expectRefused(store->save(f), c.message, c.field);
        EXPECT_EQ(count("SELECT count(*) FROM register"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 0) << c.what;
        // Every refusal leaves doctor 11's letterheads at the seeded 20.
        EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 11"), 20) << c.what;
    }
}

TEST_P(AdmissionStoreTest, ARefusedLineKeepsTheNewPatient)
{
    AdmissionForm f = newPatient();
    // Service 105 is seeded inactive.
    f.serviceCode = "105";  // not active
    AdmissionOutcome out = store->save(f);
    expectRefused(out, ".اطلاعات ورودي شما جهت ثبت ناقص مي باشند", "c_geraphy");
    // The patient is registered before the line is checked, so file 1 exists even though the line
    // was refused.
    EXPECT_EQ(out.fileNumber, "1");
    EXPECT_EQ(count("SELECT count(*) FROM register"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 0);

    f.fileNumber = "1";
    f.serviceCode = "101";
    // 233001 is one more than the chest line's patient share of 233000.
    f.discountAmount = "233001";
    expectRefused(store->save(f), "مبلغ تخفيف از مبلغ پرداختي بيمار بيشتر مي باشد", "m_takhfif");
    f.discountAmount.clear();
    f.discountPercent = "101";
    expectRefused(store->save(f), "درصد تخفيف نمي تواند بيشتر از 100 باشد", "d_takhfif");
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r"), 0);
}

// The patient, the line and its films are one transaction: a failure while writing the line (here
// the prescription counter's row is gone) keeps nothing of the new patient either.
TEST_P(AdmissionStoreTest, AFailureWhileWritingTheLineKeepsNothing)
{
    // Removing the ts_s row takes away the prescription counter, so writing the line fails after
    // the patient has been inserted.
    ASSERT_TRUE(db().exec("DELETE FROM ts_s"));
    AdmissionOutcome out = store->save(newPatient());
    expectRefused(out, "جدول تنظيمات سيستم (ts_s) خالي است", "");
    // No file number comes back, because the patient insert was undone along with the line.
    EXPECT_TRUE(out.fileNumber.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM register"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM bimar"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r"), 0);
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 11"), 20);
}

TEST_P(AdmissionStoreTest, TextIsStoredAsTyped)
{
    AdmissionForm f = newPatient();
    // Quotes and SQL text must come back unchanged. At 24 characters the value stays under the
    // 25-character limit.
    f.family = "O'Brien'); DROP TABLE x;";  // 24 of 25
    f.name = "ي ك «نام»";
    // An address of 250 characters is accepted and stored whole.
    f.address = QString(250, u'خ');
    ASSERT_TRUE(store->save(f).ok());
    auto row = db().query("SELECT name, family FROM bimar");
    EXPECT_EQ(row->value(0, "family").toString(), f.family);
    EXPECT_EQ(row->value(0, "name").toString(), f.name);
    EXPECT_EQ(db().scalar("SELECT address FROM eventsradio")->toString(), f.address);
}

TEST_P(AdmissionStoreTest, SocialSecurityNumberAndNoInsurance)
{
    AdmissionForm f = newPatient();
    f.insurerCode = "5";
    f.insNo = {"1234567890", "0007", "03", "12"};
    ASSERT_TRUE(store->save(f).ok());
    // register joins the four parts with dashes, while eventsradio concatenates them with no
    // separator.
    EXPECT_EQ(db().scalar("SELECT insnotamin FROM register")->toString(), "1234567890-0007-03-12");
    EXPECT_EQ(db().scalar("SELECT ins_no FROM eventsradio")->toString(), "1234567890000703" "12");
    // 90 % cover: 504000 x 10 % + 81600 = 132000.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pardakhtibimar FROM eventsradio")->toDouble(), 132000);

    auto loaded = store->LoadAdmission("1");
    ASSERT_TRUE(loaded);
    // Loading splits the stored number back into its parts; the third part reads back as "03".
    EXPECT_EQ(loaded->insNo.book, "03");
    EXPECT_EQ(loaded->family, "Karimi");

    AdmissionForm none = newPatient();
    none.insurerCode = "0";
    none.insNo = {"", "0000", "00", "00"};
    ASSERT_TRUE(store->save(none).ok());
    EXPECT_EQ(db().scalar("SELECT insnotamin FROM register WHERE rid = 2")->toString(), "0");
    // With no insurer the whole 775800 is payable, rounded to 776000.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT pardakhtibimar FROM eventsradio WHERE rid = 2")->toDouble(), 776000);
}

TEST_P(AdmissionStoreTest, MammographyMarksOnlyItsOwnFilesPrescription)
{
    AdmissionForm f = newPatient();
    ASSERT_TRUE(store->save(f).ok());  // file 1, prescription 1
    ASSERT_TRUE(store->save(newPatient()).ok());  // file 2, prescription 2
    // Older data holds one prescription number under two files.
    ASSERT_TRUE(db().exec("UPDATE eventsradio SET radif = 1 WHERE rid = 2").ok());

    AdmissionForm mammo = newPatient();
    mammo.group = ServiceGroup::Mammography;
    mammo.fileNumber = "1";
    mammo.prescription = "1";
    mammo.serviceCode = "301";
    ASSERT_TRUE(store->save(mammo).ok());
    // Both of file 1's lines, chest and mammography, are marked; file 2's line on the same radif
    // is not.
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 1 AND r_s_m = 1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 2 AND r_s_m = 1"), 0);

    // Group 1 clears the mark again; a group-1 service refuses a mammography code.
    AdmissionForm radio = newPatient();
    radio.fileNumber = "1";
    radio.prescription = "1";
    radio.serviceCode = "301";
    // A radiology save refuses the mammography service 301 and writes nothing.
    expectRefused(store->save(radio), ".اطلاعات ورودي شما جهت ثبت ناقص مي باشند", "c_geraphy");
    radio.serviceCode = "102";
    ASSERT_TRUE(store->save(radio).ok());
    // A radiology save on the prescription clears the mark from file 1's lines.
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE rid = 1 AND r_s_m = 1"), 0);

    auto lines = store->fileLines(ServiceGroup::Mammography, 1);
    ASSERT_TRUE(lines);
    // Asking for mammography lists all three of file 1's lines, radiology ones included, and the
    // chest line comes first.
    EXPECT_EQ(lines->size(), 3u);
    EXPECT_EQ(lines->at(0).serviceName, "Chest");
}

TEST_P(AdmissionStoreTest, ATypedPrescriptionNumberMustBeTheOpenFiles)
{
    ASSERT_TRUE(store->save(newPatient()).ok());  // file 1, prescription 1
    ASSERT_TRUE(store->save(newPatient()).ok());  // file 2, prescription 2
    struct Case {
        const char* what;
        ServiceGroup group;
        const char* file;
        const char* prescription;
        const char* message;  // nullptr: saved
    } cases[] = {
        {"another file's number", ServiceGroup::Radiology, "1", "2", "اين شماره رديف متعلق به پرونده ديگري مي باشد"},
        {"another file's, as a mammography", ServiceGroup::Mammography, "1", "2", "اين شماره رديف متعلق به پرونده ديگري مي باشد"},
        {"a new patient on a used number", ServiceGroup::Radiology, "", "1", "اين شماره رديف متعلق به پرونده ديگري مي باشد"},
        {"a number not handed out yet", ServiceGroup::Radiology, "1", "3", "اين شماره رديف هنوز صادر نشده است"},
        {"a sonography number not handed out", ServiceGroup::Sonography, "1", "1", "اين شماره رديف هنوز صادر نشده است"},
        {"the file's own number", ServiceGroup::Radiology, "1", "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 registered = count("SELECT count(*) FROM register");
        // Lines are counted across both tables, so a refused case cannot hide a write in the other
        // one.
        const qint64 lines = count("SELECT count(*) FROM eventsradio") + count("SELECT count(*) FROM eventssono");
        AdmissionForm f = newPatient();
        f.group = c.group;
        f.fileNumber = c.file;
        f.prescription = c.prescription;
        if (c.group == ServiceGroup::Sonography) {
            f.serviceCode = "201";
            // Sonography saves use service 201 and set an executor.
            f.executor = "6";
        }
        AdmissionOutcome out = store->save(f);
        if (!c.message) {
            EXPECT_TRUE(out.ok()) << out.errors.value(0).message().toStdString();
            continue;
        }
        expectRefused(out, c.message, "radif");
        EXPECT_EQ(count("SELECT count(*) FROM register"), registered);
        EXPECT_EQ(count("SELECT count(*) FROM eventsradio") + count("SELECT count(*) FROM eventssono"), lines);
    }
    // Only file 2's line carries radif 2, so no refused case added a line.
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio WHERE radif = 2"), 1);

    // A number handed out whose lines were all deleted may be typed again for a file.
    ASSERT_TRUE(db().exec("DELETE FROM eventsradio WHERE radif = 2").ok());
    AdmissionForm again = newPatient();
    again.fileNumber = "1";
    again.prescription = "2";
    EXPECT_TRUE(store->save(again).ok());
}

TEST_P(AdmissionStoreTest, SonographyNumbersItsOwnPrescriptionsAndHasNoFilms)
{
    AdmissionForm f = newPatient();
    f.group = ServiceGroup::Sonography;
    f.serviceCode = "201";
    f.executor = "6";
    AdmissionOutcome a = store->save(f);
    ASSERT_TRUE(a.ok()) << a.errors.value(0).message().toStdString();
    EXPECT_EQ(a.prescription, 1);
    f.fileNumber = a.fileNumber;
    // A second save on the same file with the prescription left empty draws serial 2.
    EXPECT_EQ(store->save(f).prescription, 2);
    // Both lines carry tservice 2 and store the executor 6 in pezeshk_p.
    EXPECT_EQ(count("SELECT count(*) FROM eventssono WHERE tservice = 2 AND pezeshk_p = 6"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 0);
    // The outer dereference unwraps the query result. Prescription 2 maps to file 1 for sonography
    // and to no file for radiology.
    EXPECT_EQ(*store->fileOfPrescription(ServiceGroup::Sonography, 2), std::optional<qint64>(1));
    EXPECT_EQ(*store->fileOfPrescription(ServiceGroup::Radiology, 2), std::optional<qint64>());

    // An edit leaves a sonography line's mobile number and reporting doctor as first written.
    ASSERT_TRUE(db().exec("UPDATE eventssono SET tozihat = '09120000000', pezeshk_p = 9 WHERE radif = 2").ok());
    auto lines = store->fileLines(ServiceGroup::Sonography, 1);
    ASSERT_TRUE(lines);
    // lines->at(1) is the second sonography line, radif 2.
    const ServiceLineView shown = serviceLineView(lines->at(1));
    f.prescription = shown.prescription;
    f.selectedRow = shown.row;
    f.mobile = "09350000000";
    f.count = "2";
    AdmissionOutcome edited = store->edit(f);
    ASSERT_TRUE(edited.ok()) << edited.errors.value(0).message().toStdString();
    // The count is rewritten, but tozihat and pezeshk_p keep their direct values even though a new
    // mobile was given.
    EXPECT_EQ(count("SELECT count(*) FROM eventssono WHERE radif = 2 AND tedadgrafi = 2 AND pezeshk_p = 9 "
                    "AND tozihat = '09120000000'"),
              1);
}

TEST_P(AdmissionStoreTest, EditRewritesTheLineAndMovesTheLetterhead)
{
    ASSERT_TRUE(store->save(newPatient()).ok());
    auto lines = store->fileLines(ServiceGroup::Radiology, 1);
    const ServiceLineView shown = serviceLineView(lines->at(0));

    AdmissionForm f = newPatient();
    f.fileNumber = "1";
    f.prescription = shown.prescription;
    f.selectedRow = shown.row;
    f.serviceCode = "102";
    f.doctorCode = "13";
    f.doctorName = "Dr C";
    f.councilNumber = "3333";
    f.films = {3};
    f.family = "Karimi-Rad";
    AdmissionOutcome out = store->edit(f);
    ASSERT_TRUE(out.ok()) << out.errors.value(0).message().toStdString();
    EXPECT_EQ(out.confirmation, QStringLiteral("اين گرافي ويرايش گرديد"));
    auto line = db().query("SELECT service, code_pezeshk, rvucode, tarefeh, radif FROM eventsradio");
    EXPECT_EQ(line->value(0, "service").toInt(), 102);
    EXPECT_EQ(line->value(0, "code_pezeshk").toInt(), 13);
    EXPECT_EQ(line->value(0, "rvucode").toString(), "700100");  // kept from the first save
    // The tariff is recomputed for service 102, 135900 + 168000 = 303900, while the stored rvucode
    // stays 700100.
    EXPECT_EQ(line->value(0, "tarefeh").toLongLong(), 303900);
    // Doctor 13 goes from 7 to 6, and doctor 11 goes from 19 back to 20.
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 13"), 6);
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 11"), 20);  // given back
    // The new films {3} replace the old line's two film rows.
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r"), 1);  // the old service's films went too
    EXPECT_EQ(db().scalar("SELECT family FROM bimar")->toString(), "Karimi-Rad");

    // A doctor without letterheads is never decremented, and the old one gets nothing back.
    f.doctorCode = "12";
    // Moving the line to doctor 12 leaves 12 at 0 and 13 at 6.
    ASSERT_TRUE(store->edit(f).ok());
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 12"), 0);
    EXPECT_EQ(count("SELECT num_noskhe FROM rs_doctors WHERE code = 13"), 6);

    // Another patient kind is refused with nothing written.
    f.patientKind = 2;
    f.family = "Changed";
    AdmissionOutcome refused = store->edit(f);
    // This refusal comes back as plainMessage, and bimar keeps the earlier family name.
    EXPECT_EQ(refused.plainMessage, QStringLiteral("تغيير نوع پذيرش امکان پذير نمي باشد!"));
    EXPECT_EQ(db().scalar("SELECT family FROM bimar")->toString(), "Karimi-Rad");

    // Patient only.
    f.patientKind = 1;
    // With no service code, the edit updates the patient only.
    f.serviceCode.clear();
    EXPECT_EQ(store->edit(f).confirmation, QStringLiteral("اطلاعات بيمار ويرايش گرديد"));
    EXPECT_EQ(db().scalar("SELECT family FROM bimar")->toString(), "Changed");

    // The other insurer's number is required on edit.
    f.insNo.meli.clear();
    // Insurer 3 is not in TaminCodes, and an edit still refuses an empty national code.
    expectRefused(store->edit(f), " شماره بيمه حتمآ بايد وارد شود", "edtMeliCode");

    AdmissionForm noFile = newPatient();
    noFile.prescription = "1";
    // With no file open, two errors are returned together, in this order.
    AdmissionOutcome twice = store->edit(noFile);
    ASSERT_EQ(twice.errors.size(), 2);
    EXPECT_EQ(twice.errors[0].message(), QStringLiteral("پرونده اي جهت ويرايش باز نمي باشد"));
    EXPECT_EQ(twice.errors[1].message(), QStringLiteral(".پرونده اي جهت ويرايش گرافي بيمار باز نمي باشد"));

    AdmissionForm wrongRow = newPatient();
    wrongRow.fileNumber = "1";
    wrongRow.prescription = "1";
    // Row 999 matches no line of file 1.
    wrongRow.selectedRow = 999;
    expectRefused(store->edit(wrongRow), "اين شماره پرونده موجود نمي باشد", "radif");
}

TEST_P(AdmissionStoreTest, DeleteRemovesTheLineAndItsOwnFilms)
{
    ASSERT_TRUE(store->save(newPatient()).ok());
    AdmissionForm second = newPatient();
    second.fileNumber = "1";
    second.prescription = "1";
    second.serviceCode = "102";
    second.films = {3};
    ASSERT_TRUE(store->save(second).ok());
    auto lines = store->fileLines(ServiceGroup::Radiology, 1);
    ASSERT_EQ(lines->size(), 2u);

    // The form has only a group. The refusals follow in order: no file, no prescription, then a
    // prescription with no selected row.
    AdmissionForm f;
    f.group = ServiceGroup::Radiology;
    expectRefused(store->remove(f), "پرونده اي جهت حذف گرافي باز نمي باشد", "sh_parvandeh");
    f.fileNumber = "1";
    expectRefused(store->remove(f), "شماره رديف مربوطه جهت حذف آن را وارد نماييد", "radif");
    f.prescription = "1";
    expectRefused(store->remove(f), "اين شماره رديف در اين شماره پرونده موجود نمي باشد", "radif");

    // The form still shows the second line's service; the first line is selected.
    f.selectedRow = lines->at(0).row;
    f.serviceCode = "102";
    AdmissionOutcome out = store->remove(f);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.confirmation, QStringLiteral("اين شماره رديف حذف گرديد"));
    EXPECT_EQ(count("SELECT count(*) FROM eventsradio"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r WHERE code_service = 101"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM film_ezafeh_r WHERE code_service = 102"), 1);
}

TEST_P(AdmissionStoreTest, LoadingAFileALineAndItsTotals)
{
    // A file number that is not registered is refused. A non-numeric one is refused with the field
    // c_tservice.
    EXPECT_EQ(store->LoadAdmission("42").status().message(), QStringLiteral("اين شماره در ليست بيماران  موجود نمي باشد."));
    EXPECT_EQ(store->LoadAdmission("4x").status().field(), QStringLiteral("c_tservice"));

    AdmissionForm f = newPatient();
    f.count = "3";
    f.discountPercent = "10";
    f.sexIndex = 0;
    f.age = "42";
    ASSERT_TRUE(store->save(f).ok());
    // A cash payment of 700000 is recorded for file 1, prescription 1.
    ASSERT_TRUE(db().exec("INSERT INTO d_pardakht (rid, radif, tservice, mab_naghd, mab_bon, mab_check, barghasht) "
                          "VALUES (1, 1, 1, 700000, 0, 0, 0)"));
    auto lines = store->fileLines(ServiceGroup::Radiology, 1);
    ASSERT_EQ(lines->size(), 1u);
    const ServiceLineView v = serviceLineView(lines->at(0));
    EXPECT_EQ(v.serviceCode, "101");
    EXPECT_EQ(v.count, "3");
    EXPECT_EQ(v.age, "42");
    EXPECT_EQ(v.sexIndex, 0);
    EXPECT_EQ(v.discountPercent, "10");
    // 10 % of the 233000 patient share is 23300.
    EXPECT_EQ(v.discountAmount, "23300");
    EXPECT_EQ(v.executor, "");
    // The films are returned as code and name pairs, in code order.
    EXPECT_EQ(*store->lineFilms(1, 101), (QList<std::pair<qint64, QString>>{{1, "18x24"}, {2, "24x30"}}));

    // 233000 - 23300 = 209700 per service, three services: 629100; 700000 paid gives a credit.
    auto t = store->lineTotals(ServiceGroup::Radiology, lines->at(0));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->line.patientPays, 629100);
    EXPECT_EQ(t->line.tariff, 3 * 775800);
    EXPECT_EQ(t->line.discount, 23300);
    EXPECT_EQ(t->paid, 700000);
    EXPECT_EQ(t->credit, 700000 - 629100);
    // Payment exceeds the amount due, so the debt is zero and the excess appears as credit.
    EXPECT_EQ(t->debt, 0);

    ASSERT_TRUE(db().exec("UPDATE register SET tarkhis = 1"));
    // Once tarkhis is set, loading the file is refused.
    EXPECT_EQ(store->LoadAdmission("1").status().message(), QStringLiteral("اين بيمار ترخيص شده است!"));
    auto empty = store->RefreshTotals(ServiceGroup::Radiology, "", "1");
    // An empty file number gives zero totals rather than an error.
    EXPECT_EQ(empty->prescription.tariff, 0);
}

TEST_P(AdmissionStoreTest, AServiceCodeListedTwiceIsPricedAlikeAndRepeatsNoLine)
{
    // Old data lists service 106 twice, under the codes of services 101 and 102: it is priced as
    // 102 (the higher code), whichever of its rows was stored first.
    auto priceOf = [&](qint64 service) {
        auto q = Pricing::quote(*session, {service, 3, session->Today, 1, {}});
        EXPECT_TRUE(q) << q.message().toStdString();
        // A failed quote records an expectation and returns -1.
        return q ? q->price.lineTariff : -1;
    };
    const qint64 higher = priceOf(102);
    ASSERT_NE(higher, priceOf(101));
    // Both insertion orders must give 102's price, so the order of the stored rows cannot change
    // the result.
    for (auto codes : {std::pair{"700100", "700200"}, std::pair{"700200", "700100"}}) {
        SCOPED_TRACE(codes.first);
        ASSERT_TRUE(db().exec("DELETE FROM services WHERE code = 106"));
        for (const char* code : {codes.first, codes.second})
            ASSERT_TRUE(db().exec("INSERT INTO services (code, name, tcode, active, rvucode) VALUES (106, 'Twice', 1, 1, ?)",
                                  {QString::fromLatin1(code)}));
        EXPECT_EQ(priceOf(106), higher);
    }

    // Saved and loaded again, its line is one line with that price.
    AdmissionForm f = newPatient();
    f.serviceCode = "106";
    ASSERT_TRUE(store->save(f).ok());
    auto lines = store->fileLines(ServiceGroup::Radiology, 1);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(serviceLineView(lines->at(0)).serviceCode, "106");
    // The saved line is stored with the same tariff as the quote for 102.
    EXPECT_EQ(count("SELECT tarefeh FROM eventsradio WHERE service = 106"), higher);
}

// Each test runs once per engine, and engineName labels the instances.
INSTANTIATE_TEST_SUITE_P(Engines, AdmissionStoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);
