/*
 * Checks how TicketStore turns a radiology prescription into a ticket and a receipt, on both
 * SQLite and PostgreSQL through the parameterised fixture. SetUp seeds one patient, two services
 * and prescription 500 with two lines, plus lines and payments that must be filtered out. screen()
 * supplies the values the reception screen would pass in. Each check builds a new TicketStore over
 * the shared session, so figures come from the database as it stands, and payments seeded inside a
 * test add up across its steps. The printed output is checked by writing PDFs from the shipped
 * templates and reading them back with pdftotext.
 */
#include "reception/ticket.h"

#include "printing/template_output.h"
#include "printing/template_store.h"
#include "reception/cashier_seed.h"
#include "shell/session.h"
#include "support/test_database.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace seed = cashier_seed;

class TicketTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The fixture stops here when the database cannot be opened, leaving session_ unset;
        // everything below needs the open connection.
        if (!openDatabase())
            return;
        session_ = std::make_unique<Session>(db());
        // The ticket's title is taken from this letterhead title, as the first test checks.
        session_->LetterheadTitle = QStringLiteral("مركز تصويربرداري آزمون");
        seed::patient(db(), 10, QStringLiteral("مريم"), QStringLiteral("احمدي"));
        seed::service(db(), 101, QStringLiteral("گرافي قفسه سينه"));
        seed::service(db(), 102, QStringLiteral("گرافي جمجمه"));
        // Prescription 500: a line of count 3 and a line without a count; 75 000 due in all.
        seed::line(db(), {10, 500, 101, 3, 50000, 30000, 20000, 0, QStringLiteral("03/05/01"), QStringLiteral("09:10")});
        // The missing count is read as 1: 3 × 50000 + 40000 gives the 190 000 tariff total, 3 ×
        // 30000 + 25000 the 115 000 insurer total, and 3 × 20000 + 15000 the 75 000 due.
        seed::line(db(), {10, 500, 102, QVariant(), 40000, 25000, 15000, 0, QStringLiteral("03/05/02"),
                          QStringLiteral("11:45")});
        // Lines and payments of other prescriptions, other groups and files stay off the ticket.
        seed::line(db(), {10, 501, 101, 1, 9, 9, 9});
        // Prescription 500 again, but seeded with sono set; the ticket still has two lines, so
        // this line is excluded by its group.
        seed::line(db(), {10, 500, 101, 1, 7, 7, 7}, /*sono=*/true);
        // Also prescription 500 and dated after the real lines; the ticket date stays 03/05/02, so
        // this line is left out rather than taken as the latest.
        seed::line(db(), {10, 500, 101, 1, 8, 8, 8, 0, QStringLiteral("03/05/09"), QStringLiteral("23:00"), 5});
        seed::payment(db(), {10, 501, 1, 1111});
        // A payment on prescription 500 whose third field differs from the 1 the tests use; the
        // first step's paid of 0 shows it is not counted.
        seed::payment(db(), {10, 500, 2, 2222});
    }

    TicketScreenValues screen()
    {
        TicketScreenValues v;
        v.group = reception::ServiceGroup::Radiology;
        v.fileNumber = QStringLiteral("10");
        v.prescription = QStringLiteral("500");
        v.patientName = QStringLiteral("مريم احمدي");
        v.age = QStringLiteral("34");
        v.insurerName = QStringLiteral("تامين اجتماعي");
        v.doctorName = QStringLiteral("دكتر رضايي");
        // Both differ from what the database yields (75 000 due), so a test can tell which source
        // a figure came from: 77777 appears only as the debt when nothing is paid, and 66000
        // becomes the receipt amount.
        v.debt = 77777;
        v.paid = 66000;
        return v;
    }

    // Payments carrying this date count as paid today; a step with an empty date is given this
    // one.
    QString today() { return *session_->ServerDate(); }

    std::unique_ptr<Session> session_;
};

TEST_P(TicketTest, TheTicketAddsUpTheLinesAndThePayments)
{
    struct Step {
        const char* what;
        std::optional<seed::Payment> pay;  // made before the ticket is built
        qint64 paid, paidToday, debt;
    };
    // Steps run in order against one database, so each payment adds to the last: 50000 on an
    // earlier day, then 2000 + 10000 + 5000 − 1000 = 16000 today, 66000 in all, leaving 75000 −
    // 66000 = 9000. With nothing paid the debt is the screen's 77777 rather than 75000.
    const Step steps[] = {
        {"nothing paid: the screen's debt", std::nullopt, 0, 0, 77777},
        {"paid on an earlier day", seed::Payment{10, 500, 1, 50000, 0, 0, 0, QStringLiteral("01/01/01")}, 50000, 0,
         25000},
        {"paid today in cash, voucher and cheque, less a refund",
         seed::Payment{10, 500, 1, 2000, 10000, 5000, 1000, QString()}, 66000, 16000, 9000},
    };
    for (const Step& s : steps) {
        if (s.pay) {
            seed::Payment p = *s.pay;
            // Today is known only once the session is up, so it cannot be written into the table
            // above.
            if (p.date.isEmpty())
                p.date = today();
            seed::payment(db(), p);
        }
        auto t = TicketStore(*session_).ticket(screen());
        // A failed result carries a message, printed so that a refusal explains itself.
        ASSERT_TRUE(t) << t.message().toStdString();
        EXPECT_EQ(t->amountDue, 75000) << s.what;
        EXPECT_EQ(t->paid, s.paid) << s.what;
        EXPECT_EQ(t->paidToday, s.paidToday) << s.what;
        EXPECT_EQ(t->debt, s.debt) << s.what;
    }

    // After the loop the database holds all three steps' payments, so the figures below come from
    // the 66 000-paid state.
    const Ticket t = *TicketStore(*session_).ticket(screen());
    EXPECT_EQ(t.title, QStringLiteral("مركز تصويربرداري آزمون"));
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].count, 3);
    EXPECT_EQ(t.lines[0].patient, 60000);  // three times its patient amount
    EXPECT_EQ(t.lines[1].count, 1);
    // 190 000 = 3 × 50 000 + 40 000, the line without a count taken once.
    EXPECT_EQ(t.tariffTotal, 190000);
    EXPECT_EQ(t.insurerTotal, 115000);
    EXPECT_EQ(t.services, QStringLiteral("گرافي قفسه سينه، گرافي جمجمه"));
    EXPECT_EQ(t.date, QStringLiteral("03/05/02"));  // of the last line
    EXPECT_EQ(t.time, QStringLiteral("11:45"));

    // Amounts come out with thousands separators: mab_kol is the 75 000 due, bedehi the final debt
    // of 9 000, and each services row's mablagh the line's patient amount.
    const TemplateData d = TicketStore::ticketData(t);
    EXPECT_EQ(d.fields.value(QStringLiteral("mab_kol")), QStringLiteral("75,000"));
    EXPECT_EQ(d.fields.value(QStringLiteral("bedehi")), QStringLiteral("9,000"));
    EXPECT_EQ(d.lists.value(QStringLiteral("services")).size(), 2);
    EXPECT_EQ(d.lists.value(QStringLiteral("services"))[0].value(QStringLiteral("mablagh")), QStringLiteral("60,000"));
}

TEST_P(TicketTest, AScreenWithoutFileOrPrescriptionIsRefused)
{
    // Pointers to members let the same check clear the file number in one pass and the
    // prescription in the other, with the rest of the screen left filled.
    for (auto clear : {&TicketScreenValues::fileNumber, &TicketScreenValues::prescription}) {
        TicketScreenValues v = screen();
        v.*clear = QString();
        EXPECT_EQ(TicketStore(*session_).ticket(v).message(), ticket_text::noPrescription);
        EXPECT_EQ(TicketStore(*session_).printReceipt(v).message(), ticket_text::noPrescription);
    }
    // Neither refused printReceipt call wrote a receipt row.
    EXPECT_EQ(seed::count(db(), QStringLiteral("radio_resid")), 0);
}

TEST_P(TicketTest, EachReceiptIsCounted)
{
    TicketStore store(*session_);
    // receiptsPrinted wraps an optional count, which holds no value rather than 0 before any
    // print.
    EXPECT_EQ(*store.receiptsPrinted(screen()), std::nullopt);
    auto first = store.printReceipt(screen());
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(first->printCount, 1);
    // This is the screen's paid of 66000; the only seeded payment on prescription 500 is one the
    // ticket excludes, so no database total gives it.
    EXPECT_EQ(first->amount, 66000);
    EXPECT_EQ(first->patient, QStringLiteral("مريم احمدي"));
    EXPECT_EQ(first->services, QStringLiteral("گرافي قفسه سينه، گرافي جمجمه"));
    EXPECT_EQ(first->date, QStringLiteral("03/05/02"));

    // The second asks first, with the count so far.
    EXPECT_EQ(*store.receiptsPrinted(screen()), 1);
    // reprintQuestion puts the count so far into the question text.
    EXPECT_EQ(TicketStore::reprintQuestion(1), QStringLiteral("براي اين بيمار 1 باررسيد چاپ شده است مجددا انجام شود"));
    EXPECT_EQ(store.printReceipt(screen())->printCount, 2);

    // Printing twice leaves one row for the file and prescription, with tedad raised to 2 instead
    // of a second row.
    auto row = db().query(QStringLiteral("SELECT rid, radif, tedad, sdate, stime FROM radio_resid"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->size(), 1);
    EXPECT_EQ(row->value(0, QStringLiteral("rid")).toString(), QStringLiteral("10"));
    EXPECT_EQ(row->value(0, QStringLiteral("radif")).toString(), QStringLiteral("500"));
    EXPECT_EQ(row->value(0, QStringLiteral("tedad")).toInt(), 2);
    EXPECT_EQ(row->value(0, QStringLiteral("sdate")).toString(), today());
    // Another prescription has its own count.
    TicketScreenValues other = screen();
    other.prescription = QStringLiteral("501");
    EXPECT_EQ(store.printReceipt(other)->printCount, 1);
}

// The text of a PDF as pdftotext reads it, blanks squeezed; empty when the tool is missing.
QString pdfText(const QString& path)
{
    // The tool is looked up on the PATH at each call.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    // -enc UTF-8 keeps the Persian text intact, and "-" sends the text to standard output instead
    // of a file.
    p.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits up to 30 seconds; a run that hangs also gives an empty string, which callers treat as
    // the tool missing.
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

TEST_P(TicketTest, TheTicketAndTheReceiptPrintTheirValues)
{
    if (GetParam() == Engine::Postgres)
        GTEST_SKIP() << "the printout does not depend on the engine";
    // A 60000 cash payment today: with 75000 due the ticket shows 60 000 paid, 60 000 paid today
    // and 15 000 owed.
    seed::payment(db(), {10, 500, 1, 60000, 0, 0, 0, today()});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TemplateStore templates(dir.path());  // no print/ there: the shipped templates

    const Ticket ticket = *TicketStore(*session_).ticket(screen());
    const TemplateData ticketData = TicketStore::ticketData(ticket);
    // The receipt amount is still the screen's 66000, not the 60000 seeded.
    const Receipt receipt = *TicketStore(*session_).printReceipt(screen());
    const TemplateData receiptData = TicketStore::receiptData(receipt);

    // Every field the shipped templates print is filled.
    for (auto [kind, data] : {std::pair{TemplateKind::Ticket, ticketData}, std::pair{TemplateKind::Receipt, receiptData}})
        EXPECT_TRUE(TemplateDocument::check(TemplateStore::shippedSource(kind), data).isEmpty());

    // Both PDFs go into the temporary directory and are removed with it when the test ends.
    const QString ticketPdf = dir.filePath(QStringLiteral("fish.pdf"));
    const QString receiptPdf = dir.filePath(QStringLiteral("resid.pdf"));
    ASSERT_TRUE(template_output::writePdf(templates.load(TemplateKind::Ticket), ticketData, ticketPdf));
    ASSERT_TRUE(template_output::writePdf(templates.load(TemplateKind::Receipt), receiptData, receiptPdf));
    // Setting RADIOLOGY_KEEP_PRINTOUTS to a directory keeps copies of both PDFs there to look at;
    // a failed copy is ignored.
    if (qEnvironmentVariableIsSet("RADIOLOGY_KEEP_PRINTOUTS")) {
        QFile::copy(ticketPdf, qEnvironmentVariable("RADIOLOGY_KEEP_PRINTOUTS") + QStringLiteral("/fish.pdf"));
        QFile::copy(receiptPdf, qEnvironmentVariable("RADIOLOGY_KEEP_PRINTOUTS") + QStringLiteral("/resid.pdf"));
    }

    const QString ticketText = pdfText(ticketPdf);
    // The skip comes after the PDFs are written, so writing them is still tested where pdftotext
    // is absent.
    if (ticketText.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Amounts, numbers, the date and the time, as printed.
    for (const char* value : {"75,000", "60,000", "15,000", "190,000", "115,000", "03/05/02", "11:45", "500", "34"})
        EXPECT_TRUE(ticketText.contains(QLatin1String(value))) << value << "\n" << ticketText.toStdString();
    // Paid 60 000 today, 15 000 still owed.
    EXPECT_EQ(ticketText.count(QStringLiteral("60,000")), 3) << ticketText.toStdString();

    // No skip here, since the ticket text has already shown that pdftotext runs.
    const QString receiptText = pdfText(receiptPdf);
    for (const char* value : {"66,000", "03/05/02", "500"})
        EXPECT_TRUE(receiptText.contains(QLatin1String(value))) << value << "\n" << receiptText.toStdString();
}

TEST_P(TicketTest, AServiceCodeListedTwiceRepeatsNoLine)
{
    // Old data lists service 101 a second time.
    seed::service(db(), 101, QStringLiteral("گرافي قفسه سينه"));
    // With two rows for code 101, each line must still match a single name: two lines and
    // unchanged totals show nothing was counted twice.
    auto t = TicketStore(*session_).ticket(screen());
    ASSERT_TRUE(t) << t.message().toStdString();
    ASSERT_EQ(t->lines.size(), 2u);
    EXPECT_EQ(t->amountDue, 75000);
    EXPECT_EQ(t->tariffTotal, 190000);
    EXPECT_EQ(t->insurerTotal, 115000);
    EXPECT_EQ(t->services, QStringLiteral("گرافي قفسه سينه، گرافي جمجمه"));
}

// Every TEST_P runs once per engine, and engineName names each run.
INSTANTIATE_TEST_SUITE_P(Engines, TicketTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
