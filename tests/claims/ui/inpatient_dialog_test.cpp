/*
 * Exercises the inpatient list dialog against a seeded SQLite database by typing into its boxes
 * and clicking its list button. Every window the click raises is caught by a ModalWatch and
 * reduced to one string in list(). The test first checks the dialog's defaults, then its refusal
 * of missing input, then the insurer list. It then checks how the chosen date limit decides
 * whether the one seeded line is listed, and finally the refusal once the session loses its
 * rights.
 */
#include "claims/ui/inpatient_dialog.h"

#include "claims/inpatient_list.h"
#include "database/schema_installer.h"
#include "printing/ui/report_preview.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Insurer 3; an inpatient's line of insurer 3 admitted 03/05/02 and printed 03/06/01.
class InpatientDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // The line's insurer code 3 matches the organs_m row, so typing 3 later finds a name;
        // datep is a month after sdate, which is what separates the two date limits.
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO services (code, name, tcode, active) VALUES (101, 'Chest', 1, 1)",
            "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Maryam', 'Rahimi')",
            "INSERT INTO register (rid, pid, bimar_kind) VALUES (2, 2, 0)",
            "INSERT INTO eventsradio (rid, radif, service, tservice, ins_code, sdate, datep, daten, tarefeh, "
            "pardakhtibimeh, sahmp) VALUES (2, 50, 101, 1, 3, '03/05/02', '03/06/01', '03/05/02', 1000, 700, 300)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        // The dialog reads rights, the letterhead title and the server date from the session, so
        // all three are set before it is built.
        session_ = std::make_unique<Session>(db());
        session_->CurrentRights = UserRights::all();
        session_->LetterheadTitle = QStringLiteral("Centre");
        // The dialog's end date defaults to this value, so it must answer here for the check on
        // the MEdit2 box to mean anything.
        ASSERT_TRUE(session_->ServerDate());
        dialog_ = std::make_unique<Tp_bimeh_bastari>(*session_);
        showActive(dialog_.get());
    }
    Database& db() { return test_.db(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(dialog_.get(), name); }

    // What "نمايش ليست" showed: the refusal's text, or the preview's title and its graphies.
    QStringList list()
    {
        QStringList shown;
        // Each caught window adds one entry; a preview adds "title|services", where the services
        // are joined by commas with one per report page.
        ModalWatch watch([&shown](QWidget* w) {
            if (auto* preview = qobject_cast<report::ReportPreview*>(w)) {
                QStringList services;
                for (const auto& page : preview->report().pages)
                    services << page.texts(report::BandKind::Detail).value(6);
                shown << preview->windowTitle() + QLatin1Char('|') + services.join(QLatin1Char(','));
            } else if (auto* strip = qobject_cast<MessageStrip*>(w)) {
                shown << strip->message();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                shown << box->text();
            }
            // Rejecting every dialog ends its modal loop, so the button click returns and list()
            // can hand back what it saw.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
        child<QPushButton>(dialog_.get(), "btnListButton")->click();
        // Windows opened after the click through queued events need this wait to reach the watch.
        QTest::qWait(30);
        return shown;
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tp_bimeh_bastari> dialog_;
};

}  // namespace

TEST_F(InpatientDialogTest, TheListNeedsTheDatesAndAnInsurerAndFollowsTheChosenDate)
{
    EXPECT_EQ(dialog_->windowTitle(), inpatient_list::kCaption);
    EXPECT_EQ(focusName(dialog_.get()), "c_bimeh");
    EXPECT_EQ(box("MEdit2")->text(), *session_->ServerDate());
    EXPECT_TRUE(child<QRadioButton>(dialog_.get(), "rbLimitPrint")->isChecked());

    box("MEdit1")->setText("03/05/01");
    box("MEdit2")->setText("03/05/31");
    // Both dates are set but no insurer has been chosen yet, so the click only shows the refusal
    // for incomplete input.
    EXPECT_EQ(list(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")});

    // Typing the code fills the name box from organs_m; Return then adds the insurer to the film_m
    // list, and the dialog's request carries it.
    type(box("c_bimeh"), "3");
    EXPECT_EQ(box("n_bimeh")->text(), "Tamin");
    press(dialog_.get(), Qt::Key_Return);
    ASSERT_EQ(child<QListWidget>(dialog_.get(), "film_m")->count(), 1);
    EXPECT_EQ(dialog_->request().insurers, QList<qint64>{3});

    // Printed the next month: not in the list by print date, in it by admission date.
    EXPECT_EQ(list(), QStringList{QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد")});
    child<QRadioButton>(dialog_.get(), "rbLimitAdmission")->setChecked(true);
    EXPECT_EQ(list(), QStringList{inpatient_list::title(dialog_->request(), {"Tamin"}) + "|" +
                                  isolateLeftToRight("Chest")});

    // With empty rights, the same valid request is refused before any list is built.
    session_->CurrentRights = UserRights{};
    EXPECT_EQ(list(), QStringList{QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد")});
}
