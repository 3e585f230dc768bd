#include "reception/ui/ticket_printing.h"

#include "basedata/form_driver.h"
#include "database/schema_installer.h"
#include "reception/cashier_seed.h"
#include "shell/session.h"
#include "shell/ui/twarning.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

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
        auto n = db().scalar(QStringLiteral("SELECT tedad FROM radio_resid"));
        return n && !n->isNull() ? n->toInt() : 0;
    }

    // Prints a receipt, answering the reprint question (if asked) with the button named, or
    // closing it unanswered; gives what was shown, in order.
    QStringList receipt(const char* answer)
    {
        QStringList shown;
        ModalWatch watch([&](QWidget* w) {
            if (auto* question = qobject_cast<Twarning*>(w)) {
                shown << question->question();
                if (answer)
                    child<QPushButton>(question, answer)->click();
                else
                    question->done(0);
                return;
            }
            shown << w->objectName();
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

    EXPECT_EQ(receipt("BitBtn2"), QStringList{preview});
    EXPECT_EQ(printed(), 1);
    // "خير" prints nothing.
    EXPECT_EQ(receipt("BitBtn1"), QStringList{question});
    EXPECT_EQ(printed(), 1);
    // Closing the question without an answer prints.
    EXPECT_EQ(receipt(nullptr), (QStringList{question, preview}));
    EXPECT_EQ(printed(), 2);
}

TEST_F(TicketPrintingTest, TheTicketPrintsOnlyForAFileAndAPrescription)
{
    {
        ModalWatch watch;
        ticket_printing::printTicket(*session_, nullptr, values_);
        EXPECT_EQ(watch.seen(), QStringList{QStringLiteral("templatePrintPreview")});
    }
    values_.prescription.clear();
    ModalWatch watch;
    ticket_printing::printTicket(*session_, nullptr, values_);
    ticket_printing::printReceipt(*session_, nullptr, values_);
    EXPECT_EQ(watch.seen(), (QStringList{ticket_text::noPrescription, ticket_text::noPrescription}));
    EXPECT_EQ(printed(), 0);
}

}  // namespace
