/*
 * Drives the three pick dialogs offscreen against a small SQLite database, with keys, clicks and
 * typed text sent to whichever control has focus. The fixture creates the film and tbl_rvu_total
 * tables and fills them with four films and three tariff rows. Each test builds a dialog, shows
 * it, acts on it, then checks what is listed, what has focus, its result and the chosen row.
 * Controls are found by object name, and listed rows are read from column 0 of the grid's model.
 * The static pick() calls block in a modal loop, so ModalDriver polls for the active modal dialog
 * and acts on it from inside that loop, with a watchdog that closes any dialog left open.
 */
#include "database/schema_catalogue.h"
#include "shell/ui/name_search.h"
#include "shell/ui/pick_list.h"
#include "shell/ui/tariff_search.h"
#include "support/test_database.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using schema::SchemaCatalogue;

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when it is absent; the
// null is still returned to the caller.
template <class T>
T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The object names the dialogs give their search box, grid and two buttons; the tests reach these
// controls only through these names.
QLineEdit* searchBox(QWidget* d) { return child<QLineEdit>(d, "Edit1"); }
QTableView* grid(QWidget* d) { return child<QTableView>(d, "DBGrid1"); }
QPushButton* pickButton(QWidget* d) { return child<QPushButton>(d, "BitBtn1"); }
QPushButton* leaveButton(QWidget* d) { return child<QPushButton>(d, "BitBtn2"); }

// Keys go where the keyboard would send them: to the dialog's focused control.
QWidget* focused(QWidget* dialog) { return dialog->focusWidget() ? dialog->focusWidget() : dialog; }

void press(QWidget* dialog, Qt::Key key)
{
    QTest::keyClick(focused(dialog), key);
}

// Types text character by character, as a Persian or Latin keyboard would.
void type(QWidget* dialog, const QString& text)
{
    // The key code is the upper-cased character's code point, so a Latin letter maps to its
    // Qt::Key value (a gives Key_A) while a Persian letter gives a code with no named key; the
    // character itself travels as the event text. Focus is looked up again for each character, so
    // each key goes wherever focus is at that moment.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, focused(dialog), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Returns the codes the grid shows, top to bottom; an empty list means the current filter matched
// nothing.
QStringList listedCodes(QWidget* dialog)
{
    QStringList codes;
    QAbstractItemModel* model = grid(dialog)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        codes << model->index(r, 0).data().toString();
    return codes;
}

class PickDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh SQLite database for each test, so rows inserted here never carry over from one
        // test to the next.
        t = std::make_unique<TestDatabase>(Engine::Sqlite);
        ASSERT_TRUE(t->ready());
        // Only the two tables the dialogs read are created, from the schema catalogue's SQLite
        // definitions.
        for (const char* name : {"film", "tbl_rvu_total"})
            exec(SchemaCatalogue::createTable(*SchemaCatalogue::table(name), Engine::Sqlite));
        // In name order: Arabic yeh sorts before Persian yeh, ف before ک.
        film(1, QStringLiteral("فيلم 18*24"), 1);
        film(2, QStringLiteral("فیلم ۳۰*۴۰"), 1);
        film(3, QStringLiteral("کاغذ A4"), 1);
        // Film 4 has activ 0, and films() asks only for activ 1, so it must never be listed.
        film(4, QStringLiteral("فیلم قدیمی"), 0);
        const QString rvu = "INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, is_star, rvuverjen) "
                            "VALUES (?, ?, ?, ?, ?, ?)";
        // 700005 and 700010 carry version 3 and 700001 carries version 2; Tsearch_az(db, 3) is
        // expected to list only the first two, and 700005's units 2.0 and 4.5 and star flag 1 are
        // checked after a pick.
        exec(rvu, {"700005", QStringLiteral("رادیوگرافی قفسه صدری"), 2.0, 4.5, 1, 3});
        exec(rvu, {"700010", QStringLiteral("سونوگرافی کلیه"), 1.0, 1.0, 0, 3});
        exec(rvu, {"700001", QStringLiteral("رادیوگرافی لگن"), 9.0, 9.0, 0, 2});
    }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        auto r = t->db().exec(sql, values);
        // A fatal assertion here only returns from this helper, so SetUp goes on after a failed
        // statement; the test is still marked as failed.
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
    }
    void film(int code, const QString& name, int active)
    {
        exec("INSERT INTO film (code, name, activ) VALUES (?, ?, ?)", {code, name, active});
    }

    // The request the film dialogs share: the film table, limited to rows whose activ is 1.
    LookupRequest films() const { return {.table = "film", .baseFilter = {{"activ", {1}}}}; }
    Database& db() { return t->db(); }

    std::unique_ptr<TestDatabase> t;
};

TEST_F(PickDialogTest, TypingInTheGridNarrowsTheListAndBackspaceWidensIt)
{
    Tsearch_c2 dialog(db(), films());
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), grid(&dialog));
    EXPECT_TRUE(searchBox(&dialog)->text().isEmpty());
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"1", "2", "3"}));  // the inactive film is not offered

    type(&dialog, QStringLiteral("فیلم"));  // Persian yeh finds the Arabic one too
    EXPECT_EQ(searchBox(&dialog)->text(), QStringLiteral("فیلم"));
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"1", "2"}));
    EXPECT_EQ(dialog.focusWidget(), grid(&dialog));

    // Film 1's name has Latin digits and film 2's has Persian ones, so a Persian three leaves only
    // film 2.
    type(&dialog, QStringLiteral(" ۳"));
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"2"}));

    // Six backspaces take back the six characters typed so far (four letters, a space and a
    // digit), which brings all three rows back.
    for (int i = 0; i < 6; ++i)
        press(&dialog, Qt::Key_Backspace);
    EXPECT_TRUE(searchBox(&dialog)->text().isEmpty());
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"1", "2", "3"}));
    press(&dialog, Qt::Key_Backspace);  // nothing left to take back
    EXPECT_EQ(listedCodes(&dialog).size(), 3);

    type(&dialog, "a4");  // Latin letters and digits narrow as well
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"3"}));
    // Typing in the grid neither closes the dialog nor picks a row.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.chosen());
}

TEST_F(PickDialogTest, EnterPicksTheHighlightedRowAndNothingWhenTheListIsEmpty)
{
    Tsearch_c2 dialog(db(), films());
    dialog.show();
    // No film name contains "zz", so the list empties.
    type(&dialog, "zz");
    ASSERT_TRUE(listedCodes(&dialog).isEmpty());
    // With no rows the pick button is disabled, and Enter leaves the dialog open with nothing
    // chosen.
    EXPECT_FALSE(pickButton(&dialog)->isEnabled());
    press(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.chosen());

    // Two backspaces empty the box again; Down moves the highlight from the first row to the
    // second, so Enter picks film 2.
    press(&dialog, Qt::Key_Backspace);
    press(&dialog, Qt::Key_Backspace);
    press(&dialog, Qt::Key_Down);
    press(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->code, "2");
    EXPECT_EQ(dialog.chosen()->name, QStringLiteral("فیلم ۳۰*۴۰"));
}

// The three dialogs share their keys; each has its own captions.
struct DialogKind {
    const char* name;
    // A new dialog is made for each of the three checks below, since each check ends by closing
    // the one it used.
    std::function<std::unique_ptr<Tsearch_c2>(Database&)> make;
    QString title, nameHeading, pickText, leaveText;
};

TEST_F(PickDialogTest, EachDialogPicksWithItsButtonAndLeavesWithEscOrItsButton)
{
    const LookupRequest request = films();
    // The name search and tariff search are returned as Tsearch_c2, so both must derive from it;
    // the tariff dialog takes a version number where the others take the film request.
    const DialogKind kinds[] = {
        {"pick list", [&](Database& d) { return std::make_unique<Tsearch_c2>(d, request); },
         "search_c2", QStringLiteral("شرح"), QStringLiteral("درج  Enter"), QStringLiteral("انصراف ESC")},
        {"name search", [&](Database& d) { return std::make_unique<TFrmSearch>(d, request); },
         QStringLiteral("جستجو"), QStringLiteral("نام"), QStringLiteral("تائيد"), QStringLiteral("انصراف")},
        {"tariff search", [](Database& d) { return std::make_unique<Tsearch_az>(d, 3); },
         "search_az", QStringLiteral("نام"), QStringLiteral("تأييد"), QStringLiteral("خروج (Esc)")},
    };
    for (const DialogKind& kind : kinds) {
        // Adds the dialog kind to every failure reported inside the loop.
        SCOPED_TRACE(kind.name);
        {
            auto dialog = kind.make(db());
            dialog->show();
            EXPECT_EQ(dialog->windowTitle(), kind.title);
            EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
            QHeaderView* header = grid(dialog.get())->horizontalHeader();
            // All three kinds give their first column the same code heading; only the name heading
            // differs.
            EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("كد"));
            EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), kind.nameHeading);
            EXPECT_EQ(pickButton(dialog.get())->text(), kind.pickText);
            EXPECT_EQ(leaveButton(dialog.get())->text(), kind.leaveText);

            // Pick is clicked without moving the highlight, so the first listed row is expected.
            pickButton(dialog.get())->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            ASSERT_TRUE(dialog->chosen());
            EXPECT_EQ(dialog->chosen()->code, listedCodes(dialog.get()).value(0));
        }
        {
            auto dialog = kind.make(db());
            dialog->show();
            // Esc hides the dialog and rejects it with nothing chosen.
            press(dialog.get(), Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_FALSE(dialog->chosen());
        }
        {
            auto dialog = kind.make(db());
            dialog->show();
            leaveButton(dialog.get())->click();
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_FALSE(dialog->chosen());
        }
    }
}

TEST_F(PickDialogTest, NameSearchPicksTheRowClicked)
{
    TFrmSearch dialog(db(), films());
    dialog.show();
    QTableView* view = grid(&dialog);
    // Index row 1 is the second row, film 2; the click lands on the centre of its name cell, and a
    // single click is enough to choose it.
    const QRect second = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->code, "2");
}

TEST_F(PickDialogTest, TariffSearchListsOneVersionAndCarriesTheUnits)
{
    Tsearch_az dialog(db(), 3);
    dialog.show();
    EXPECT_EQ(child<QLabel>(&dialog, "Label1")->text(), QStringLiteral("جستجو بر اساس نام:"));
    // 700001 belongs to version 2, so only the two version 3 rows are listed.
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"700005", "700010"}));
    type(&dialog, QStringLiteral("گرافی"));  // in both titles, at the start of neither
    EXPECT_TRUE(listedCodes(&dialog).isEmpty());
    // Five backspaces take back the five letters of the search that found nothing.
    for (int i = 0; i < 5; ++i)
        press(&dialog, Qt::Key_Backspace);
    // This prefix also begins 700001's title, but that row belongs to version 2 and stays hidden.
    type(&dialog, QStringLiteral("راديو"));
    EXPECT_EQ(listedCodes(&dialog), (QStringList{"700005"}));

    // Enter picks the only row listed; the chosen record carries the other tariff columns, read by
    // column name.
    press(&dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->code, "700005");
    EXPECT_DOUBLE_EQ(dialog.chosen()->value("prounit").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(dialog.chosen()->value("techunit").toDouble(), 4.5);
    EXPECT_EQ(dialog.chosen()->value("is_star").toInt(), 1);
}

TEST_F(PickDialogTest, TariffSearchBoxUpGoesToTheGridEnterOrEscLeaves)
{
    // The same steps run once ending with Return and once with Esc.
    for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Escape}) {
        Tsearch_az dialog(db(), 3);
        dialog.show();
        searchBox(&dialog)->setFocus();
        ASSERT_EQ(dialog.focusWidget(), searchBox(&dialog));
        press(&dialog, Qt::Key_Up);
        EXPECT_EQ(dialog.focusWidget(), grid(&dialog));

        searchBox(&dialog)->setFocus();
        // From the search box Enter does not pick: it rejects the dialog just as Esc does.
        press(&dialog, leave);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.chosen());
    }
}

// Runs `act` on the modal dialog once it is up; a dialog left open fails the test and is closed.
class ModalDriver {
public:
    // Polls every 5 ms, since pick() opens its dialog only after the driver exists. The first poll
    // that finds a modal dialog stops the timer before calling act_, so act_ runs once even if the
    // dialog stays up.
    explicit ModalDriver(std::function<void(QDialog*)> act) : act_(std::move(act))
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll_.stop();
            act_(dialog);
        });
        poll_.start(5);
        watchdog_.setSingleShot(true);
        // Fires once after 5 seconds; rejecting the dialog ends pick()'s modal loop, so a stuck
        // test fails instead of hanging.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "dialog " << dialog->objectName().toStdString() << " was left open";
                dialog->done(QDialog::Rejected);
            }
        });
        watchdog_.start(5000);
    }

private:
    std::function<void(QDialog*)> act_;
    // Both timers are members, so when a driver goes out of scope they stop before the next driver
    // is made.
    QTimer poll_;
    QTimer watchdog_;
};

TEST_F(PickDialogTest, ModalPickReturnsTheRowOrNothing)
{
    {
        // The driver must exist before pick() is called, because pick() does not return until its
        // dialog closes.
        ModalDriver driver([](QDialog* d) {
            type(d, QStringLiteral("کاغذ"));
            press(d, Qt::Key_Return);
        });
        // The typed word matches only film 3's name, so Return picks it.
        const auto picked = Tsearch_c2::pick(db(), films());
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->code, "3");
    }
    {
        ModalDriver driver([](QDialog* d) { press(d, Qt::Key_Escape); });
        // Esc makes pick() return an empty result.
        EXPECT_FALSE(Tsearch_az::pick(db(), 3));
    }
}

}  // namespace
