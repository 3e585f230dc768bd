/*
 * Drives the normal-answer template forms by keys, buttons and modal watchers against a fresh
 * SQLite database, and checks what is stored, what the user is told and where the focus lands. The
 * fixture installs the schema, seeds four services and logs a session in. `watch` installs a
 * ModalWatch for one scope of key presses. It hands any Tpasokh_n_show picker to a callback, or
 * leaves it with Esc. Any other modal is recorded with the form's code and then rejected.
 * `takeRow` builds the usual callback, and `messages` reduces the record to its texts.
 */
#include "answers/ui/normal_answer_forms.h"

#include "answers/ui/normal_answer_picker.h"
#include "app/screens.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace text = normal_answer_text;
using Kind = NormalAnswerKind;

// What the user was told, and the code the form showed meanwhile.
struct Told {
    // Text of a MessageStrip, or the object name of any other modal, such as a form opened by a
    // menu command.
    QString message;
    // Read from the form's "code" box while the modal is up, so a test sees the code given before
    // the form clears itself and shows the next one.
    QString codeShown;
};

// Each test gets its own SQLite database and a session holding every right; `told_` holds only
// what the latest `watch` saw.
class NormalAnswerFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // Services 101 and 102 share tcode 1, but 102 is inactive; 301 has tcode 0 and 201 has
        // tcode 2. The refusal cases rely on these pairings to get "unknown" and "inactive"
        // answers.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode, active) VALUES "
                                             "(101, 'Chest', 1, 1), (102, 'Retired', 1, 0), (301, 'Mammo', 0, 1), "
                                             "(201, 'Abdomen', 2, 1)")));
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        // All rights, so no form refuses to open; the menu test replaces them case by case.
        session_->CurrentRights = UserRights::all();
    }

    Database& db() { return test_.db(); }
    // Reads one value of a query, to check what a form wrote, without going through the form.
    QVariant stored(const char* sql) { return db().scalar(QString::fromLatin1(sql)).value(); }

    // Watches the modals of a form: a picker is handed to `pick` (none: left with Esc); any other
    // message is recorded with the code the form showed while it was up, and closed.
    std::unique_ptr<ModalWatch> watch(QWidget* form, std::function<void(Tpasokh_n_show*)> pick = {})
    {
        // Cleared at each call, so `messages()` and `told_` report only the modals seen by the
        // watch just made.
        told_.clear();
        // The watch lives as long as the returned pointer; tests keep it in a block so that it
        // sees only the presses inside.
        return std::make_unique<ModalWatch>([this, form, pick](QWidget* w) {
            // Pickers are tested first and are never recorded, so a list that is shown does not
            // count as a message.
            if (auto* picker = qobject_cast<Tpasokh_n_show*>(w)) {
                if (pick)
                    pick(picker);
                else
                    QTest::keyClick(picker->findChild<QTableView*>("DBGrid1"), Qt::Key_Escape);
                // Without this return, the picker would also fall through and be recorded as a
                // message.
                return;
            }
            // qobject_cast gives null for anything but a MessageStrip; the object name is then
            // recorded instead.
            auto* strip = qobject_cast<MessageStrip*>(w);
            // The code is read at the moment the modal appears. In the first test F4 shows "2"
            // here, while the box shows "3" once the message has closed.
            told_.push_back({strip ? strip->message() : w->objectName(), form->findChild<QLineEdit*>("code")->text()});
            // Only dialogs are closed; other widgets are left to their own keys.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
        });
    }
    // Drops the codes, for comparing with a plain list of expected texts.
    QStringList messages() const
    {
        QStringList out;
        for (const Told& t : told_)
            out << t.message;
        return out;
    }

    // Takes the row'th row of a picker by the keys.
    static std::function<void(Tpasokh_n_show*)> takeRow(int row, int* rowsShown = nullptr)
    {
        // The picker opens on its first row, so `row` presses of Down reach the wanted one. For
        // example, takeRow(1) presses Down once and then Return.
        return [row, rowsShown](Tpasokh_n_show* picker) {
            auto* grid = picker->findChild<QTableView*>("DBGrid1");
            // Counted before any key, so it is the number of templates the picker listed.
            if (rowsShown)
                *rowsShown = grid->model()->rowCount();
            for (int i = 0; i < row; ++i)
                QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        };
    }

    // A SQLite engine; SetUp asserts it is ready before installing the schema.
    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
    std::vector<Told> told_;
};

TEST_F(NormalAnswerFormsTest, F4StoresANewTemplateThenEditsTheOneTakenFromTheList)
{
    // A radiology form on an empty table, so it proposes code 1.
    Tp_n form(*session_, Kind::Radiology);
    showActive(&form);
    auto* code = child<QLineEdit>(&form, "code");
    auto* service = child<QLineEdit>(&form, "c_geraphy");
    auto* title = child<QLineEdit>(&form, "onvan");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ثبت يا ويرايش پاسخ نرمال يك گرافي"));
    EXPECT_EQ(code->text(), QStringLiteral("1"));
    // A new template starts at the service code.
    EXPECT_EQ(focusName(&form), QStringLiteral("c_geraphy"));
    EXPECT_EQ(title->maxLength(), 50);

    // Another desk adds a template after this form showed code 1.
    NormalAnswer other;
    other.service = 301;
    other.title = QStringLiteral("Z other desk");
    // This save takes a code behind the form's back, so the form must not reuse the 1 it showed.
    ASSERT_TRUE(NormalAnswerStore(db()).save(Kind::Radiology, other, NormalAnswerStore::SaveAs::New));

    QTest::keyClicks(service, QStringLiteral("101"));
    // Return on the service looks up its name and moves on to the title.
    press(&form, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "n_geraphy")->text(), QStringLiteral("Chest"));
    EXPECT_EQ(focusName(&form), QStringLiteral("onvan"));
    type(title, QStringLiteral("قفسه سينه"));
    press(&form, Qt::Key_Return);
    type(child<QPlainTextEdit>(&form, "Memo1"), QStringLiteral("طبيعي"));
    // Tab leaves the Farsi memo for the Latin one.
    press(&form, Qt::Key_Tab);
    QTest::keyClicks(child<QPlainTextEdit>(&form, "Memo2"), QStringLiteral("Normal."));
    // Right alignment is the default, stored as "R" below.
    EXPECT_TRUE(child<QRadioButton>(&form, "RadioButton3")->isChecked());

    {
        auto w = watch(&form);
        press(&form, Qt::Key_F4);
        ASSERT_EQ(told_.size(), 1u);
        EXPECT_EQ(told_[0].message, text::saved);
        EXPECT_EQ(told_[0].codeShown, QStringLiteral("2"));  // the code actually given
    }
    // After a save the form is blank again, on the next free code and back at the service.
    EXPECT_EQ(code->text(), QStringLiteral("3"));
    EXPECT_EQ(service->text(), QString());
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(focusName(&form), QStringLiteral("c_geraphy"));
    EXPECT_FALSE(form.isEditing());
    // Title, both memos, the alignment letter and tcode 1 for radiology, for the row this form
    // saved.
    EXPECT_EQ(stored("SELECT onvan || '|' || pasokh_f || '|' || pasokh_l || '|' || alignment || '|' || tcode "
                     "FROM pasokh_n WHERE code = 2")
                  .toString(),
              QStringLiteral("قفسه سينه|طبيعي|Normal.|R|1"));

    // "..." lists every radiology template by title; the Latin title of the other desk's comes
    // first.
    {
        // Row 1 is the template saved above, code 2.
        auto w = watch(&form, takeRow(1));
        child<QPushButton>(&form, "Button1")->click();
    }
    // A template taken from the list puts the form in editing mode, and F4 then updates rather
    // than adds.
    EXPECT_TRUE(form.isEditing());
    EXPECT_EQ(code->text(), QStringLiteral("2"));
    EXPECT_EQ(service->text(), QStringLiteral("101"));
    EXPECT_EQ(child<QLineEdit>(&form, "n_geraphy")->text(), QStringLiteral("Chest"));
    EXPECT_EQ(child<QPlainTextEdit>(&form, "Memo2")->toPlainText(), QStringLiteral("Normal."));
    EXPECT_EQ(focusName(&form), QStringLiteral("onvan"));
    // Ctrl+A selects the title, so the typing replaces it.
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    type(title, QStringLiteral("ريه"));
    // Ctrl+L picks left alignment, stored as "L".
    press(&form, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(child<QRadioButton>(&form, "RadioButton4")->isChecked());
    {
        auto w = watch(&form);
        press(&form, Qt::Key_F4);
        EXPECT_EQ(messages(), QStringList{text::edited});
    }
    // Still two rows: the edit changed code 2 in place.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM pasokh_n").toInt(), 2);
    EXPECT_EQ(stored("SELECT onvan || alignment FROM pasokh_n WHERE code = 2").toString(), QStringLiteral("ريهL"));
    EXPECT_EQ(code->text(), QStringLiteral("3"));
    EXPECT_FALSE(form.isEditing());
}

TEST_F(NormalAnswerFormsTest, RefusalsAndTheirFocus)
{
    // `name` defaults to empty, meaning n_geraphy must stay blank after the refusal.
    const struct {
        Kind kind;
        const char* service;
        const char* title;
        int key;
        QString message;
        const char* focus;
        const char* name = "";  // the service name shown after
    } cases[] = {
        {Kind::Radiology, "", "", Qt::Key_F4, text::incomplete, "c_geraphy"},
        {Kind::Radiology, "101", "", Qt::Key_F4, text::incomplete, "onvan", "Chest"},
        {Kind::Radiology, "", "", Qt::Key_F1, text::noServiceForList, "c_geraphy"},
        {Kind::Radiology, "201", "", Qt::Key_Tab, text::unknownService, "c_geraphy"},
        {Kind::Mammography, "102", "", Qt::Key_Tab, text::inactiveService, "c_geraphy"},
        {Kind::Sonography, "101", "", Qt::Key_Tab, text::unknownService, "c_geraphy"},
        // A code typed and saved at once is checked as leaving the box would.
        {Kind::Sonography, "301", "title", Qt::Key_F4, text::unknownService, "c_geraphy"},
    };
    // Each case gets a new form, so a refusal's focus and name cannot carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        std::unique_ptr<NormalAnswerForm> form;
        // Tp_n2 takes no kind; the other kinds share Tp_n.
        if (c.kind == Kind::Sonography)
            form = std::make_unique<Tp_n2>(*session_);
        else
            form = std::make_unique<Tp_n>(*session_, c.kind);
        showActive(form.get());
        // The title is set without keys, so no key handler runs before the one under test.
        child<QLineEdit>(form.get(), "onvan")->setText(QLatin1String(c.title));
        QTest::keyClicks(child<QLineEdit>(form.get(), "c_geraphy"), QLatin1String(c.service));
        // The watch is made after typing, so only the case's key can produce the recorded message.
        auto w = watch(form.get());
        press(form.get(), c.key);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(focusName(form.get()), QLatin1String(c.focus));
        EXPECT_EQ(child<QLineEdit>(form.get(), "n_geraphy")->text(), QLatin1String(c.name));
    }
    // No refusal wrote anything, in either table.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM pasokh_n").toInt() + stored("SELECT COUNT(*) FROM pasokh_n2").toInt(), 0);
}

TEST_F(NormalAnswerFormsTest, TheMammographyFormStoresAndListsItsOwnKind)
{
    // One template of each tcode. The form counts both when proposing a code, so it shows 3.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO pasokh_n (code, tcode, service, onvan) VALUES "
                                         "(1, 1, 101, 'radiology'), (2, 0, 301, 'a mammography')")));
    Tp_n form(*session_, Kind::Mammography);
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ثبت يا ويرايش پاسخ نرمال يك ماموگرافي"));
    EXPECT_EQ(child<QLineEdit>(&form, "code")->text(), QStringLiteral("3"));

    // A radiology service is accepted; the template is stored as mammography.
    QTest::keyClicks(child<QLineEdit>(&form, "c_geraphy"), QStringLiteral("101"));
    // Tab leaves the service box, which checks the code.
    press(&form, Qt::Key_Tab);
    type(child<QLineEdit>(&form, "onvan"), QStringLiteral("mammo of 101"));
    {
        auto w = watch(&form);
        press(&form, Qt::Key_F4);
        EXPECT_EQ(messages(), QStringList{text::saved});
    }
    // Stored with tcode 0, the mammography kind, whatever the service's own tcode.
    EXPECT_EQ(stored("SELECT tcode FROM pasokh_n WHERE code = 3").toInt(), 0);

    int listed = 0;
    {
        auto w = watch(&form, takeRow(0, &listed));
        child<QPushButton>(&form, "Button1")->click();
    }
    EXPECT_EQ(listed, 2);  // codes 2 and 3, not the radiology one
    // The first row listed is code 2, so "a mammography" sorts ahead of "mammo of 101".
    EXPECT_EQ(child<QLineEdit>(&form, "code")->text(), QStringLiteral("2"));

    // By service: only the mammography template of service 101.
    QTest::keyClick(child<QLineEdit>(&form, "c_geraphy"), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A first, so the typed code replaces the one taken from the list.
    QTest::keyClicks(child<QLineEdit>(&form, "c_geraphy"), QStringLiteral("101"));
    {
        auto w = watch(&form, takeRow(0, &listed));
        // F1 lists only this kind's templates for the service in the box.
        press(&form, Qt::Key_F1);
    }
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(child<QLineEdit>(&form, "code")->text(), QStringLiteral("3"));
}

TEST_F(NormalAnswerFormsTest, ATemplateWithoutAlignmentIsStoredAsTheButtonsSay)
{
    // A row whose alignment is NULL, taken by F1 below.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO pasokh_n2 (code, service, onvan, pasokh_f, alignment) VALUES (4, 201, 'old', 'text', NULL)")));
    Tp_n2 form(*session_);
    showActive(&form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("اطلاعات پاسخ نرمال يك گرافي"));
    // The list button carries its F1 shortcut in its caption.
    EXPECT_EQ(child<QPushButton>(&form, "Button2")->text(), QStringLiteral("...  F1"));
    QTest::keyClicks(child<QLineEdit>(&form, "c_geraphy"), QStringLiteral("201"));
    {
        auto w = watch(&form, takeRow(0));
        press(&form, Qt::Key_F1);
    }
    auto* right = child<QRadioButton>(&form, "RadioButton3");
    auto* left = child<QRadioButton>(&form, "RadioButton4");
    // Neither button is checked for a NULL alignment.
    EXPECT_FALSE(right->isChecked());
    EXPECT_FALSE(left->isChecked());
    {
        auto w = watch(&form);
        press(&form, Qt::Key_F4);
        EXPECT_EQ(messages(), QStringList{text::edited});
    }
    // With neither button checked, the save writes "L".
    EXPECT_EQ(stored("SELECT alignment FROM pasokh_n2 WHERE code = 4").toString(), QStringLiteral("L"));
    EXPECT_TRUE(right->isChecked());  // a new template starts right-to-left

    // F6 drops a template taken from the list: the form is back to a new one.
    {
        auto w = watch(&form, takeRow(0));
        // The watch is made first, so it is in place for the picker that F1 opens.
        QTest::keyClicks(child<QLineEdit>(&form, "c_geraphy"), QStringLiteral("201"));
        press(&form, Qt::Key_F1);
    }
    EXPECT_TRUE(form.isEditing());
    // Ctrl+R changes the form only; F6 below must not write it.
    press(&form, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(right->isChecked());
    press(&form, Qt::Key_F6);
    EXPECT_FALSE(form.isEditing());
    // Code 5 follows the highest stored code, 4.
    EXPECT_EQ(child<QLineEdit>(&form, "code")->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>(&form, "onvan")->text(), QString());
    // Still "L": dropping the edit left the row as it was.
    EXPECT_EQ(stored("SELECT alignment FROM pasokh_n2 WHERE code = 4").toString(), QStringLiteral("L"));
    // Esc closes the form.
    press(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(NormalAnswerFormsTest, ThePickerTakesTheCurrentRowOrNothing)
{
    // One row has only a Farsi memo and the other only a Latin one, so the memo check can see
    // whether the picker follows the current row.
    std::vector<NormalAnswer> rows(2);
    rows[0].code = 7;
    rows[0].title = QStringLiteral("first");
    rows[0].farsi = QStringLiteral("فارسي اول");
    rows[1].code = 8;
    rows[1].title = QStringLiteral("second");
    rows[1].latin = QStringLiteral("second latin");

    // `taken` is the code `pick` returns, or nullopt when the picker is left without a choice.
    const struct {
        const char* name;
        std::function<void(Tpasokh_n_show*)> keys;
        std::optional<qint64> taken;
    } cases[] = {
        {"Enter", takeRow(0), 7},
        {"Down Enter", takeRow(1), 8},
        {"button",
         [](Tpasokh_n_show* p) {
             QTest::keyClick(p->findChild<QTableView*>("DBGrid1"), Qt::Key_Down);
             p->findChild<QPushButton*>("btnInsert")->click();
         },
         8},
        {"Esc", [](Tpasokh_n_show* p) { QTest::keyClick(p->findChild<QTableView*>("DBGrid1"), Qt::Key_Escape); },
         std::nullopt},
        {"F10", [](Tpasokh_n_show* p) { QTest::keyClick(p->findChild<QTableView*>("DBGrid1"), Qt::Key_F10); },
         std::nullopt},
        {"exit button", [](Tpasokh_n_show* p) { p->findChild<QPushButton*>("btnExit")->click(); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's keys run on the picker that `pick` shows modally.
        ModalWatch w([&](QWidget* shown) { c.keys(qobject_cast<Tpasokh_n_show*>(shown)); });
        const auto taken = Tpasokh_n_show::pick(rows, nullptr);
        // Compares codes only, so a missing result and an expected nullopt agree.
        EXPECT_EQ(taken ? std::optional<qint64>(taken->code) : std::nullopt, c.taken);
    }

    // The memos follow the current row; an empty list takes nothing.
    Tpasokh_n_show picker(rows);
    picker.show();
    EXPECT_EQ(picker.findChild<QPlainTextEdit*>("pasokh_f")->toPlainText(), QStringLiteral("فارسي اول"));
    QTest::keyClick(picker.findChild<QTableView*>("DBGrid1"), Qt::Key_Down);
    EXPECT_EQ(picker.findChild<QPlainTextEdit*>("pasokh_l")->toPlainText(), QStringLiteral("second latin"));
    // The Farsi memo is emptied for a row without Farsi text, not left showing the previous row's.
    EXPECT_EQ(picker.findChild<QPlainTextEdit*>("pasokh_f")->toPlainText(), QString());
    // Return on an empty grid is the only way offered to take something.
    ModalWatch empty([](QWidget* shown) { QTest::keyClick(shown->findChild<QTableView*>("DBGrid1"), Qt::Key_Return); });
    EXPECT_FALSE(Tpasokh_n_show::pick({}, nullptr));
}

TEST_F(NormalAnswerFormsTest, TheMenuCommandsCheckTheirOwnRight)
{
    // Each set holds one right only, so every command is tried with and without its own right.
    UserRights radiology;
    radiology.normalR = true;
    UserRights sonography;
    sonography.normalS = true;
    const struct {
        const char* command;
        UserRights rights;
        QString shown;  // the form's name, or the refusal
    } cases[] = {
        {"N10", radiology, QStringLiteral("Tp_n")},
        {"N11", radiology, QStringLiteral("Tp_n")},
        {"N12", radiology, text::noRightSonography},
        {"N10", sonography, text::noRightRadiology},
        {"N11", sonography, text::noRightRadiology},
        {"N12", sonography, QStringLiteral("Tp_n2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        session_->CurrentRights = c.rights;
        const Screen* screen = nullptr;
        // Entries without a command are skipped; if several match, the last one found is used.
        for (const Screen& s : screens())
            if (s.command && QLatin1String(s.command) == QLatin1String(c.command))
                screen = &s;
        ASSERT_NE(screen, nullptr);
        // A watch with no callback only records what it sees.
        ModalWatch w;
        screen->open(*session_, nullptr);
        // Exactly one modal: the form, by its object name, or the refusal text.
        EXPECT_EQ(w.texts(), QStringList{c.shown});
    }
}

}  // namespace
