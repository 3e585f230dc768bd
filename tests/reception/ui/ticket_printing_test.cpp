/*
 * Tests the receipt and ticket printing of ticket_printing, with a print preview in place of a
 * printer and with prints counted through the tedad column of radio_resid. SetUp installs the
 * schema, seeds patient file 10 with a radiology line under prescription 500, and fills the screen
 * values that printReceipt and printTicket read. ModalWatch handles each modal window as it
 * appears: Twarning questions are answered by a button or closed, and other windows are closed.
 * Their questions, names or messages are gathered in the order they came. The cases check when the
 * reprint question is asked, that only a real print raises the counter, and that an empty
 * prescription number stops both prints.
 */
#include "reception/ui/ticket_printing.h"

#include "database/schema_installer.h"
#include "reception/cashier_seed.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "shell/ui/twarning.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace seed = cashier_seed;

class TicketPrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        session_ = std::make_unique<Session>(db());
        session_->ReceiptPreview = true;  // the preview stands in for the printer
        seed::patient(db(), 10, QStringLiteral("مريم"), QStringLiteral("احمدي"));
        seed::service(db(), 101, QStringLiteral("گرافي قفسه سينه"));
        seed::line(db(), {10, 500, 101, 1, 50000, 30000, 20000});
        values_.group = reception::ServiceGroup::Radiology;
        values_.fileNumber = QStringLiteral("10");
        values_.prescription = QStringLiteral("500");
        values_.patientName = QStringLiteral("مريم احمدي");
    }

    Database& db() { return test_.db(); }
    int printed()
    {
        // A missing row and a NULL count both read as 0, so the counter can be checked before
        // anything was printed.
        auto n = db().scalar(QStringLiteral("SELECT tedad FROM radio_resid"));
        return n && !n->isNull() ? n->toInt() : 0;
    }

    // Prints a receipt, answering the reprint question (if asked) with the button named, or
    // closing it unanswered; gives what was shown, in order.
    QStringList receipt(const char* answer)
    {
        QStringList shown;
        ModalWatch watch([&](QWidget* w) {
            // Questions are matched first. Returning after the click or done(0) keeps the branch
            // below from also recording and closing the question.
            if (auto* question = qobject_cast<Twarning*>(w)) {
                shown << question->question();
                if (answer)
                    child<QPushButton>(question, answer)->click();
                else
                    question->done(0);
                return;
            }
            shown << w->objectName();
            // Every other modal here is treated as a QDialog and recorded by object name, such as
            // the preview window.
            static_cast<QDialog*>(w)->done(0);
        });
        ticket_printing::printReceipt(*session_, nullptr, values_);
        return shown;
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    TicketScreenValues values_;
};

TEST_F(TicketPrintingTest, AReprintIsAskedForAndCountedOnlyWhenItPrints)
{
    const QString preview = QStringLiteral("templatePrintPreview");
    const QString question = QStringLiteral("براي اين بيمار 1 باررسيد چاپ شده است مجددا انجام شود");

    // On the first print no counter exists yet, so no question is asked: the preview opens and the
    // counter becomes 1.
    EXPECT_EQ(receipt("BitBtn2"), QStringList{preview});
    EXPECT_EQ(printed(), 1);
    // "خير" prints nothing.
    EXPECT_EQ(receipt("BitBtn1"), QStringList{question});
    EXPECT_EQ(printed(), 1);
    // Closing the question without an answer prints.
    EXPECT_EQ(receipt(nullptr), (QStringList{question, preview}));
    // Only the unanswered close went on to print, so the counter reaches 2. The question shown in
    // both rounds carried the count 1 from before.
    EXPECT_EQ(printed(), 2);
}

// The reprint question is asked before the numbers are checked: a counter kept under an empty
// prescription number (old data) asks first, and only a "yes" reaches the empty-number message.
TEST_F(TicketPrintingTest, TheReprintQuestionComesBeforeTheEmptyNumberCheck)
{
    // This counter row sits under file '10' with an empty radif and 2 earlier prints. That matches
    // the cleared prescription number below, so the question is asked with the count 2.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO radio_resid (rid, radif, tedad) VALUES ('10', '', 2)")));
    values_.prescription.clear();
    const QString question = QStringLiteral("براي اين بيمار 2 باررسيد چاپ شده است مجددا انجام شود");
    // "BitBtn1" stops at the question. "BitBtn2" goes on to the number check, which shows a
    // Terrore window carrying the noPrescription message.
    for (const char* answer : {"BitBtn1", "BitBtn2"}) {
        SCOPED_TRACE(answer);
        QStringList shown;
        ModalWatch watch([&](QWidget* w) {
            if (auto* asked = qobject_cast<Twarning*>(w)) {
                shown << asked->question();
                child<QPushButton>(asked, answer)->click();
                return;
            }
            // The class name, plus a MessageStrip's message, lets the expected list tell the error
            // strip apart from a preview.
            shown << QString::fromLatin1(w->metaObject()->className());
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                shown << strip->message();
            // Windows that are not dialogs, such as the strip, are closed instead of finished.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(0);
            else
                w->close();
        });
        ticket_printing::printReceipt(*session_, nullptr, values_);
        const QStringList expected = QLatin1String(answer) == QLatin1String("BitBtn1")
                                         ? QStringList{question}
                                         : QStringList{question, QStringLiteral("Terrore"), ticket_text::noPrescription};
        EXPECT_EQ(shown, expected);
    }
    // Neither round printed, so the counter stays at the seeded 2.
    EXPECT_EQ(printed(), 2);
}

TEST_F(TicketPrintingTest, TheTicketPrintsOnlyForAFileAndAPrescription)
{
    {
        ModalWatch watch;
        // With both numbers set, the ticket goes straight to the preview with no question.
        ticket_printing::printTicket(*session_, nullptr, values_);
        EXPECT_EQ(watch.texts(), QStringList{QStringLiteral("templatePrintPreview")});
    }
    values_.prescription.clear();
    ModalWatch watch;
    ticket_printing::printTicket(*session_, nullptr, values_);
    ticket_printing::printReceipt(*session_, nullptr, values_);
    // With the number cleared, each call shows only the noPrescription message. Neither call
    // reaches the preview or raises the counter.
    EXPECT_EQ(watch.texts(), (QStringList{ticket_text::noPrescription, ticket_text::noPrescription}));
    EXPECT_EQ(printed(), 0);
}

}  // namespace
