/*
 * Checks the form that reprices an insurer's claim lines over a period. The fixture seeds an
 * insurer with 70 % cover, one RVU code, and radiology and sonography lines whose tariffs start at
 * 1. The session carries the RVU version and the unit prices. Typing the insurer and both dates
 * ends in a Twarning question, and only a yes answer rewrites the tariffs. Refused input shows a
 * message and puts the focus back on the box at fault.
 */
#include "claims/ui/reprice_form.h"

#include "app/screens.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/ui/twarning.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// Insurer 3 covers 70 %; code A is 2 professional and 10 technical units. Two radiology lines of
// insurer 3 admitted in 03/05, one sonography line of it.
class RepriceFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        const char* seed[] = {
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (6, 'Closed', 0)",
            "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (3, 70, '03/01/01', '04/01/01')",
            "INSERT INTO tbl_rvu_total (rvu_code, prounit, techunit, is_star, rvuverjen) VALUES ('A', 2, 10, 0, 3)",
            "INSERT INTO eventsradio (rid, radif, ins_code, sdate, rvucode, tarefeh) VALUES (1, 1, 3, '03/05/01', 'A', 1)",
            "INSERT INTO eventsradio (rid, radif, ins_code, sdate, rvucode, tarefeh) VALUES (1, 2, 3, '03/05/09', 'A', 1)",
            "INSERT INTO eventssono (rid, radif, ins_code, sdate, rvucode, tarefeh) VALUES (1, 3, 3, '03/05/09', 'A', 1)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql;
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        session_->CurrentRights = UserRights::all();
        // RvuVersion 3 matches rvuverjen of code A, and the unit prices set here decide the new
        // tariffs checked below.
        session_->RvuVersion = 3;
        session_->ProK = 1000;
        session_->TechK = 500;
        session_->PatientProK = 300;
        form_ = std::make_unique<Tradio_eslahe_bimeh>(*session_);
        showActive(form_.get());
    }
    Database& db() { return test_.db(); }
    QWidget* form() { return form_.get(); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(form(), name); }
    // The sum over all of a table's lines shows in one number whether any of them was repriced.
    qint64 tariffs(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT SUM(tarefeh) FROM %1").arg(QLatin1String(table)))->toLongLong();
    }
    // Types the insurer and the period from the keyboard, the last Enter running the command.
    void typeAll(const char* insurer, const char* from, const char* to)
    {
        type(box("c_bimeh"), QString::fromLatin1(insurer));
        press(form(), Qt::Key_Return);
        // Return moves from box to box, so each ASSERT stops the typing as soon as the focus ends
        // up anywhere else.
        ASSERT_EQ(focusName(form()), "MEdit1");
        type(box("MEdit1"), QString::fromLatin1(from));
        press(form(), Qt::Key_Return);
        ASSERT_EQ(focusName(form()), "MEdit2");
        type(box("MEdit2"), QString::fromLatin1(to));
        press(form(), Qt::Key_Return);
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::unique_ptr<Tradio_eslahe_bimeh> form_;
};

TEST_F(RepriceFormTest, TheClerkIsAskedWithTheInsurerThePeriodAndTheCountBeforeAnythingChanges)
{
    EXPECT_EQ(focusName(form()), "c_bimeh");
    EXPECT_EQ(box("n_bimeh")->text(), QStringLiteral("همة بيمه ها"));
    // The first round answers no and the second yes, on the same form, so a refused round must
    // leave the tariffs exactly as seeded.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QString asked;
        QStringList told;
        // The question text is kept for the check below; any other window is recorded by its class
        // name and accepted.
        ModalWatch watch([&](QWidget* w) {
            if (auto* question = qobject_cast<Twarning*>(w)) {
                asked = question->question();
                question->setWarningAnswer(yes ? Twarning::Yes : Twarning::No);
                question->done(yes ? QDialog::Accepted : QDialog::Rejected);
                return;
            }
            told << w->metaObject()->className();
            static_cast<QDialog*>(w)->done(QDialog::Accepted);
        });
        box("c_bimeh")->setFocus();
        box("c_bimeh")->clear();
        // The dates are typed without slashes; the question shows them as 03/05/01 and 03/05/31.
        typeAll("3", "030501", "030531");
        EXPECT_EQ(box("n_bimeh")->text(), "Tamin");
        // The count is 2 because only the radiology lines are in scope; the sonography line is
        // left out.
        EXPECT_TRUE(asked.contains(QStringLiteral("قيمت 2 سطر بيمه Tamin (كد 3) از تاريخ 03/05/01 تا 03/05/31")))
            << asked.toStdString();
        if (yes) {
            EXPECT_EQ(told, QStringList{"Tok"});
            // Each line becomes 7000, which equals 2 units × ProK 1000 + 10 units × TechK 500, so
            // the two radiology lines sum to 14000.
            EXPECT_EQ(tariffs("eventsradio"), 14000);
        } else {
            EXPECT_TRUE(told.isEmpty());
            // Declining leaves both seeded tariffs of 1 in place.
            EXPECT_EQ(tariffs("eventsradio"), 2);
        }
        EXPECT_EQ(tariffs("eventssono"), 1);
        // The form is shown and activated again, so the next round's key presses reach it.
        form_->show();
        QApplication::setActiveWindow(form());
    }

    // The sonography choice reaches its own table.
    child<QRadioButton>(form(), "rbtSono")->setChecked(true);
    // Yes is set on the question, and every window, the question included, is then accepted.
    ModalWatch watch([&](QWidget* w) {
        if (auto* question = qobject_cast<Twarning*>(w))
            question->setWarningAnswer(Twarning::Yes);
        static_cast<QDialog*>(w)->done(QDialog::Accepted);
    });
    // The menu action runs the same command as the final Return, this time on eventssono, whose
    // one line becomes 7000.
    child<QAction>(form(), "mnuEdit")->trigger();
    EXPECT_EQ(tariffs("eventssono"), 7000);
}

TEST_F(RepriceFormTest, RefusalsAreToldAndTheFocusGoesBack)
{
    const struct {
        const char* insurer;
        const char* from;
        const char* to;
        QStringList told;
        const char* focus;
    } cases[] = {
        {"", "03/05/01", "03/05/31", {"اطلاعات ورودي ناقص است!"}, "c_bimeh"},
        {"3", "", "03/05/31", {"اطلاعات ورودي ناقص است!"}, "MEdit1"},
        {"3", "03/06/01", "03/05/31", {"تاريخ شروع بعد از تاريخ پايان مي باشد"}, "MEdit1"},
        {"3", "03/07/01", "03/07/30", {"اطلاعاتي با اين شرايط موجود نمي باشد"}, "MEdit2"},
    };
    // All three boxes are set directly, then Return in the end-date box runs the command; each
    // refusal puts the focus on the box to correct.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.insurer) + " " + c.from + " " + c.to);
        ModalWatch messages;
        box("c_bimeh")->setText(QString::fromLatin1(c.insurer));
        box("MEdit1")->setText(QString::fromLatin1(c.from));
        box("MEdit2")->setText(QString::fromLatin1(c.to));
        box("MEdit2")->setFocus();
        press(form(), Qt::Key_Return);
        EXPECT_EQ(messages.texts(), c.told);
        EXPECT_EQ(focusName(form()), QString::fromLatin1(c.focus));
    }
    // None of the refused commands changed a tariff.
    EXPECT_EQ(tariffs("eventsradio"), 2);

    // An insurer that is not there, or not active, is refused as the box is left.
    for (const char* code : {"99", "6"}) {
        ModalWatch messages;
        box("c_bimeh")->setFocus();
        box("c_bimeh")->clear();
        type(box("c_bimeh"), QString::fromLatin1(code));
        press(form(), Qt::Key_Return);
        // An unknown code and an inactive one both get this same message when the box is left, and
        // the box is emptied.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral(". اين كد بيمه موجود نمي باشد")});
        EXPECT_TRUE(box("c_bimeh")->text().isEmpty());
        EXPECT_EQ(focusName(form()), "c_bimeh");
    }
}

TEST(RepriceScreen, TheMenuCommandOpensTheForm)
{
    // The form counts as found only if its matching entry maps to the menu command N22.
    bool found = false;
    for (const Screen& s : screens())
        if (QLatin1String(s.form) == QLatin1String("Tradio_eslahe_bimeh"))
            found = QLatin1String(s.command) == QLatin1String("N22");
    EXPECT_TRUE(found);
}

}  // namespace
