/*
 * Drives the tariff screens with keys and canned answers to their modals, against a fresh SQLite
 * database seeded with three service groups, three services and two insurers. Each test shows a
 * form and opens a ModalWatch whose handler is a Clerk. The Clerk answers pick lists, file dialogs
 * and message boxes and records what they said. The test then checks the focus, the list contents,
 * the recorded messages and the summed tariffs in the services table. The seed sums to 29130
 * (10000 + 9130 + 10000), so a total still at 29130 means no tariff was written.
 */
#include "tariffs/ui/tarmim_form.h"
#include "tariffs/ui/tarmim_tamin_form.h"
#include "tariffs/ui/tariff_reapply_form.h"

#include "app/screens.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "shell/ui/pick_list.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"
#include "tariffs/reapply_access.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/ui/price_correction_run.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace form_driver;
using namespace tariffs;

namespace {

// Answers the modals as the clerk would: a pick list takes the row `pickDown` rows below the first
// (counted from the next pick on), a yes/no box gets `yes`; every message is recorded ("?" before
// a question's text) and closed.
struct Clerk {
    QStringList said;
    int pickDown = 0;
    bool yes = true;
    QString file;  // what an open dialog chooses

    // The handler captures this, so the Clerk must outlive the ModalWatch; every test declares the
    // clerk before the scope that holds the watch.
    ModalWatch::Handler handler()
    {
        return [this](QWidget* w) {
            // On a Tsearch_c2 the keys go to its focused widget. With pickDown 1 the row after the
            // current one is taken.
            if (qobject_cast<Tsearch_c2*>(w)) {
                for (int i = 0; i < pickDown; ++i)
                    QTest::keyClick(w->focusWidget(), Qt::Key_Down);
                QTest::keyClick(w->focusWidget(), Qt::Key_Return);
                return;
            }
            if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
                said << chooser->objectName();
                chooser->selectFile(file);
                // Accepting is queued on a zero timer rather than done inside the handler, so the
                // dialog finishes opening before it closes with the chosen file.
                QTimer::singleShot(0, chooser, [chooser] { static_cast<QDialog*>(chooser)->accept(); });
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                // button() is null when the box lacks the wanted button, so only boxes that offer
                // Yes or No get the "?" mark. With yes false, a box that has Yes but no No is
                // treated as a plain message.
                if (QAbstractButton* answer = box->button(yes ? QMessageBox::Yes : QMessageBox::No)) {
                    said << QStringLiteral("?") + box->text();
                    QTimer::singleShot(0, box, [answer] { answer->click(); });
                    return;
                }
                said << box->text();
                // Plain messages are closed with done(0) whatever buttons they carry.
                QTimer::singleShot(0, box, [box] { box->done(0); });
                return;
            }
            if (auto* strip = qobject_cast<MessageStrip*>(w))
                said << strip->message();
            else
                said << w->objectName();
            // Only dialogs are rejected. A MessageStrip is recorded but left open.
            if (auto* d = qobject_cast<QDialog*>(w))
                QTimer::singleShot(0, d, [d] { d->reject(); });
        };
    }
};

// Service groups Radiology (1) and Sonography (2) are active, the latter already changed this year;
// group 3 is inactive. Radiology services 11 and 12 at 10000 and 9130 rials (international codes
// 100 and 200), sonography service 21 at 10000 (300). Insurers 3 and 4.
class TariffFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        session_->CurrentRights = UserRights::all();
        auto today = session_->ServerDate();
        ASSERT_TRUE(today.ok());
        // year_ is the mark written into Sonography's changeservice, which makes that group count
        // as changed this year.
        year_ = ServiceGroupYearMark(session_->TodayFull, *today);
        const char* seed[] = {
            "INSERT INTO tservices (code, name, active) VALUES (1, 'Radiology', 1)",
            "INSERT INTO tservices (code, name, active, changeservice) VALUES (2, 'Sonography', 1, ?)",
            "INSERT INTO tservices (code, name, active) VALUES (3, 'Closed', 0)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (11, 'Chest', 1, 10000, 100)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (12, 'Skull', 1, 9130, 200)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (21, 'Abdomen', 2, 10000, 300)",
            "INSERT INTO organs_m (code, name, active) VALUES (3, 'Tamin', 1)",
            "INSERT INTO organs_m (code, name, active) VALUES (4, 'Other', 1)",
            "INSERT INTO register (rid, ins_code, ins_no) VALUES (1, 3, '123456789012345678')",
        };
        for (const char* sql : seed) {
            const QString s = QString::fromLatin1(sql);
            // Only the statement with a placeholder binds year_; the others run with no arguments.
            ASSERT_TRUE(db().exec(s, s.contains(u'?') ? QVariantList{year_} : QVariantList{})) << sql;
        }
    }
    Database& db() { return test_.db(); }
    // Returns the sum as text. Any raise or price change shows up here, starting from 29130.
    QString tariffs() { return db().scalar("SELECT SUM(tarefeh) FROM services")->toString(); }
    QStringList listed(QWidget* form, const char* list)
    {
        QStringList out;
        auto* l = child<QListWidget>(form, list);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Presses the focused button, or the named one after putting the focus on it.
    void pressButton(QWidget* form, const char* name)
    {
        // The form driver sends keys to the focused widget, so the button must hold the focus
        // before Return is pressed.
        child<QPushButton>(form, name)->setFocus();
        press(form, Qt::Key_Return);
    }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    QString year_;
};

TEST_F(TariffFormsTest, ThePercentageFormListsEachGroupOnceAndReportsTheGroupChangedThisYear)
{
    TfrmTarmim form(*session_);
    showActive(&form);
    EXPECT_EQ(focusName(&form), "btnSearch");
    Clerk clerk;
    {
        ModalWatch watch(clerk.handler());
        // Nothing chosen, then no percentage: each refused with the focus where it is missing.
        pressButton(&form, "btnTarmim");
        EXPECT_EQ(focusName(&form), "btnSearch");
        // Radiology twice (listed once), then Sonography.
        for (int down : {0, 0, 1}) {
            clerk.pickDown = down;
            pressButton(&form, "btnSearch");
        }
        EXPECT_EQ(listed(&form, "lstMain"), (QStringList{"Radiology", "Sonography"}));
        EXPECT_EQ(listed(&form, "lstID"), (QStringList{"1", "2"}));
        // lstID is a hidden list kept parallel to lstMain, holding each listed group's code at the
        // same row.
        EXPECT_FALSE(child<QListWidget>(&form, "lstID")->isVisible());
        pressButton(&form, "btnTarmim");
        EXPECT_EQ(focusName(&form), "edtDarsad");

        // The percentage takes digits only; Enter goes on to the command, which asks first.
        type(child<QLineEdit>(&form, "edtDarsad"), QStringLiteral("1x0"));
        // The non-digit "x" is dropped as it is typed, leaving "10".
        EXPECT_EQ(child<QLineEdit>(&form, "edtDarsad")->text(), "10");
        // With No as the answer, the first Return only moves to btnTarmim and asks nothing. The
        // second Return asks and is refused, so the total stays at the seed.
        clerk.yes = false;
        press(&form, Qt::Key_Return);
        EXPECT_EQ(focusName(&form), "btnTarmim");
        press(&form, Qt::Key_Return);
        EXPECT_EQ(tariffs(), "29130");
        clerk.yes = true;
        // Answered Yes, the raise runs. Sonography is reported as already changed this year and
        // skipped, then the groups-changed message follows.
        press(&form, Qt::Key_Return);
    }
    EXPECT_EQ(clerk.said, (QStringList{tariff_text::chooseService, tariff_text::enterPercent,
                                       "?" + tariff_text::confirmYear(year_), "?" + tariff_text::confirmYear(year_),
                                       tariff_text::groupChangedThisYear("Sonography", year_),
                                       tariff_text::groupsChanged}));
    // Radiology: 11000 and 10000; sonography left at 10000.
    EXPECT_EQ(tariffs(), "31000");

    // Delete removes the selected group and its code.
    auto* groups = child<QListWidget>(&form, "lstMain");
    // Delete acts on the focused group list and removes row 0 from both lstMain and its parallel
    // lstID.
    groups->setCurrentRow(0);
    groups->setFocus();
    press(&form, Qt::Key_Delete);
    EXPECT_EQ(listed(&form, "lstMain"), QStringList{"Sonography"});
    EXPECT_EQ(listed(&form, "lstID"), QStringList{"2"});
}

TEST_F(TariffFormsTest, TheReapplyFormRefusesAWrongCodeAndRaisesOnceWithTheRightOne)
{
    QWidget desk;
    desk.setWindowTitle(QStringLiteral("menu"));
    showActive(&desk);
    Clerk clerk;
    {
        // Without a code set, the form does not open.
        ModalWatch watch(clerk.handler());
        // With no access code stored for the group, the static open only reports noAccessCode and
        // shows no form.
        TFrmBazyabeTarefe::open(*session_, RaiseGroup::Radiology, QStringLiteral("x"), &desk);
    }
    EXPECT_EQ(clerk.said, QStringList{tariff_text::noAccessCode});
    ASSERT_TRUE(ReapplyAccess(db()).set(RaiseGroup::Radiology, QStringLiteral("246810")));

    clerk.said.clear();
    const QString caption = QStringLiteral("بازيابي افزايش 15% تعرفه راديولوژي");
    // The caption passed in is used as the window title unchanged.
    TFrmBazyabeTarefe form(*session_, RaiseGroup::Radiology, caption, &desk);
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), caption);
    EXPECT_EQ(focusName(&form), "pass");
    auto* pass = child<QLineEdit>(&form, "pass");
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    {
        ModalWatch watch(clerk.handler());
        // The letter is dropped, leaving the five-digit wrong code "13579".
        type(pass, QStringLiteral("13a579"));
        EXPECT_EQ(pass->text(), "13579");
        press(&form, Qt::Key_Return);
        EXPECT_EQ(focusName(&form), "btnOK");
        // Pressing Return on btnOK with the wrong code clears the field, puts the focus back on it
        // and leaves the tariffs at 29130.
        press(&form, Qt::Key_Return);
        EXPECT_EQ(pass->text(), QString());
        EXPECT_EQ(focusName(&form), "pass");
        EXPECT_EQ(tariffs(), "29130");

        type(pass, QStringLiteral("246810"));
        press(&form, Qt::Key_Return);
        // The first Return moves to btnOK and the second applies the raise. The form then closes
        // itself, which waitFor observes.
        press(&form, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !form.isVisible(); }));
    }
    EXPECT_EQ(clerk.said, (QStringList{tariff_text::wrongAccessCode, tariff_text::radiologyRaised}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(tariffs(), "32000");  // 11500 + 10500 + 10000
    // Applying the raise also writes this marker into ts.
    EXPECT_EQ(db().scalar("SELECT tarefehradio FROM ts")->toString(), "Radio_Tarefe88");
}

TEST_F(TariffFormsTest, TheSocialSecuritySettingsPrepareTheChosenInsurersAndClose)
{
    TfrmTarmimTamin form(*session_);
    showActive(&form);
    EXPECT_EQ(focusName(&form), "btnSearch");
    // lblWait stays hidden while the form is idle.
    EXPECT_FALSE(child<QWidget>(&form, "lblWait")->isVisible());
    Clerk clerk;
    {
        ModalWatch watch(clerk.handler());
        // Pressing the command with no insurer chosen asks for one and returns the focus to
        // btnSearch.
        pressButton(&form, "btnTarmim");
        EXPECT_EQ(focusName(&form), "btnSearch");
        clerk.pickDown = 1;  // Tamin comes after Other by name
        pressButton(&form, "btnSearch");
        EXPECT_EQ(listed(&form, "lstMain"), QStringList{"Tamin"});
        EXPECT_EQ(listed(&form, "lstIDs"), QStringList{"3"});
        // With insurer 3 chosen, the command accepts the form. It also rewrites the insurance
        // numbers of that insurer's patients and hands the codes to the session.
        pressButton(&form, "btnTarmim");
    }
    EXPECT_EQ(clerk.said, QStringList{tariff_text::enterSocialSecurityCode});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The 18 digits of ins_no are split 10-4-2-2 with dashes.
    EXPECT_EQ(db().scalar("SELECT insnotamin FROM register")->toString(), "1234567890-1234-56-78");
    EXPECT_EQ(session_->TaminCodes, QStringList{"3"});
}

TEST_F(TariffFormsTest, TheMenuRaisesOnceAndEachItemIsBoundToItsCommand)
{
    registerScreens();
    QHash<QString, QString> formOf;
    // Each screen is keyed by its menu command, or by its own form name when it has none. This is
    // why TfrmTarmimTamin maps to itself and two commands can share a form.
    for (const Screen& s : screens())
        formOf.insert(s.command ? QLatin1String(s.command) : QLatin1String(s.form), QLatin1String(s.form));
    for (const auto& [command, form] : std::initializer_list<std::pair<const char*, const char*>>{
             {"mnuTRadio", "TariffRaiseRadio"}, {"mnuTSono", "TariffRaiseSono"}, {"N151", "TFrmBazyabeTarefe"},
             {"N101", "TFrmBazyabeTarefe"}, {"N5", "TfrmTarmim"}, {"uky1", "TfrmBar"}, {"Edit2", "TfrmBar"},
             {"TfrmTarmimTamin", "TfrmTarmimTamin"}})
        EXPECT_EQ(formOf.value(QLatin1String(command)), QLatin1String(form)) << command;

    QWidget desk;
    desk.setWindowTitle(QStringLiteral("menu"));
    showActive(&desk);
    Clerk clerk;
    {
        ModalWatch watch(clerk.handler());
        // The first open raises Radiology by 15% (the same 32000 as a reapply). The second open
        // reports alreadyApplied and changes nothing.
        for (int i = 0; i < 2; ++i)
            screen_directory::open(QStringLiteral("TariffRaiseRadio"), *session_, &desk);
        // The price correction of the reports menu needs a report right.
        session_->CurrentRights = UserRights();
        for (const Screen& s : screens())
            if (s.command && QLatin1String(s.command) == QLatin1String("Edit2"))
                s.open(*session_, &desk);
    }
    EXPECT_EQ(clerk.said, (QStringList{tariff_text::radiologyRaised, tariff_text::alreadyApplied, tariff_text::noRight}));
    EXPECT_EQ(tariffs(), "32000");
}

TEST_F(TariffFormsTest, ThePriceCorrectionAsksTakesTheChosenFileAndCountsItsRows)
{
    QWidget desk;
    desk.setWindowTitle(QStringLiteral("menu"));
    showActive(&desk);
    const QString good = test_.folder() + QStringLiteral("/prices.csv");
    const QString bad = test_.folder() + QStringLiteral("/bad.csv");
    // In the good file, code 100 (service 11) gets 12000, code 300 has an empty price, and 999
    // matches no service. The bad file has "x" as the code on its third line.
    for (const auto& [path, text] : {std::pair{good, "code,tarefeh\n100,12000\n300,\n999,1\n"},
                                     std::pair{bad, "code,tarefeh\n200,5000\nx,1\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString question = QStringLiteral("?") + tariff_text::priceQuestion;
    const struct {
        bool yes;
        QString file;
        QStringList said;
        const char* tariffs;
    } cases[] = {
        {false, good, {question}, "29130"},
        {true, bad, {question, "OpenDialog1", tariff_text::priceCodeNotNumber.arg(3).arg("x")}, "29130"},
        {true, good, {question, "OpenDialog1", tariff_text::pricesApplied(3)}, "31130"},
    };
    for (const auto& c : cases) {
        Clerk clerk;
        clerk.yes = c.yes;
        clerk.file = c.file;
        {
            ModalWatch watch(clerk.handler());
            runPriceCorrection(*session_, &desk);
        }
        EXPECT_EQ(clerk.said, c.said);
        EXPECT_EQ(tariffs(), c.tariffs);
    }
}

}  // namespace
