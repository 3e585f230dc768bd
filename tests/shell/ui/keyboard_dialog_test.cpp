#include "shell/ui/keyboard_dialog.h"

#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "support/form_driver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

// A form of four boxes (a, b, c, d) and two buttons, worked through the toolkit's rules. It
// records which exit steps, picks and closings ran.
class Form : public KeyboardDialog {
public:
    Form()
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"a", "b", "c", "d"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
            boxes << box;
        }
        ok = new QPushButton(QStringLiteral("ok"), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setAutoDefault(false);
        connect(ok, &QPushButton::clicked, this, [this] { log << QStringLiteral("ok pressed"); });
        layout->addWidget(ok);
        other = new QPushButton(QStringLiteral("other"), this);
        other->setAutoDefault(false);
        layout->addWidget(other);
    }

    QLineEdit* box(int i) const { return boxes.at(i); }

    // What the tests set up, open to them.
    using KeyboardDialog::ExitsSuppressed;
    using KeyboardDialog::moveFocusTo;
    using KeyboardDialog::onLeave;
    using KeyboardDialog::onPick;
    using KeyboardDialog::PickKeys;
    using KeyboardDialog::setArrows;
    using KeyboardDialog::setEnterMovesOn;
    using KeyboardDialog::setFlow;

    void leaveLogs(int i)
    {
        onLeave(box(i), [this, i] { log << QStringLiteral("left ") + box(i)->objectName(); });
    }

    QList<QLineEdit*> boxes;
    QPushButton* ok;
    QPushButton* other;
    QStringList log;

protected:
    void closeByKey(int key) override
    {
        log << QStringLiteral("close ") + QKeySequence(key).toString();
        KeyboardDialog::closeByKey(key);
    }
};

class KeyboardDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        showActive(&form);
        form.box(0)->setFocus();
    }
    QString focused() { return focusName(&form); }

    Form form;
};

// A small form opens at least as wide as its title and the title bar's buttons; one of a fixed
// size keeps it.
TEST(KeyboardDialogWidth, ASmallFormIsWidenedToItsTitle)
{
    const QString title = QStringLiteral("گزارش آماري فيلمهاي مصرف شده به تفکيک نوع فيلم و بيمه");
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "free");
        Form small;
        small.setWindowTitle(title);
        if (fixed)
            small.setFixedSize(200, 150);
        else
            small.resize(200, 150);
        showActive(&small);
        if (fixed)
            EXPECT_EQ(small.width(), 200);
        else
            EXPECT_GE(small.width(), titleWidth + 100);
    }
}

TEST_F(KeyboardDialogTest, EnterMovesOnLikeTabAndPressesAFocusedButton)
{
    press(&form, Qt::Key_Return);
    EXPECT_EQ(focused(), "b");
    press(&form, Qt::Key_Enter);
    EXPECT_EQ(focused(), "c");
    form.ok->setFocus();
    press(&form, Qt::Key_Return);
    EXPECT_EQ(form.log, QStringList{"ok pressed"});
    EXPECT_EQ(focused(), "ok");
}

TEST_F(KeyboardDialogTest, WithEnterNotMovingOnItOnlyPressesButtons)
{
    form.setEnterMovesOn(false);
    press(&form, Qt::Key_Return);
    EXPECT_EQ(focused(), "a");
    form.ok->setFocus();
    press(&form, Qt::Key_Return);
    EXPECT_EQ(form.log, QStringList{"ok pressed"});
}

TEST_F(KeyboardDialogTest, F10AndEscCloseThroughTheFormsOwnStep)
{
    for (int key : {Qt::Key_F10, Qt::Key_Escape}) {
        showActive(&form);
        form.box(1)->setFocus();
        form.log.clear();
        press(&form, key);
        EXPECT_EQ(form.log, QStringList{QStringLiteral("close ") + QKeySequence(key).toString()});
        EXPECT_FALSE(form.isVisible()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

TEST_F(KeyboardDialogTest, AnExitStepRunsOnlyWhenTheFieldIsLeftForAnotherControl)
{
    form.leaveLogs(0);
    form.leaveLogs(1);

    // Tab, Enter and a move to another control leave the field.
    press(&form, Qt::Key_Tab);
    EXPECT_EQ(form.log, QStringList{"left a"});
    press(&form, Qt::Key_Return);
    EXPECT_EQ(form.log, (QStringList{"left a", "left b"}));
    form.box(0)->setFocus();
    form.log.clear();
    form.box(3)->setFocus();
    EXPECT_EQ(form.log, QStringList{"left a"});

    // Not while the program holds the exits back for a move of its own.
    form.box(0)->setFocus();
    form.log.clear();
    {
        Form::ExitsSuppressed quiet(&form);
        form.box(2)->setFocus();
    }
    EXPECT_TRUE(form.log.isEmpty()) << form.log.join(", ").toStdString();

    // Nor when a message takes the focus for a while.
    form.box(0)->setFocus();
    form.log.clear();
    {
        ModalWatch watch;
        Terrore::showError(&form, QStringLiteral("x"));
        EXPECT_EQ(watch.texts(), QStringList{"x"});
    }
    EXPECT_TRUE(form.log.isEmpty()) << form.log.join(", ").toStdString();
}

TEST_F(KeyboardDialogTest, TheFocusAnExitStepMovesLeavesNoOtherField)
{
    // Leaving a refuses it and puts the focus back; b, which the focus passed through, has not
    // been left by the user.
    form.onLeave(form.box(0), [this] {
        form.log << QStringLiteral("left a");
        form.box(0)->setFocus(Qt::OtherFocusReason);
    });
    form.leaveLogs(1);
    press(&form, Qt::Key_Tab);
    EXPECT_EQ(form.log, QStringList{"left a"});
    EXPECT_EQ(focused(), "a");
}

TEST_F(KeyboardDialogTest, ArrowTargetsAndFlows)
{
    form.setArrows(form.box(0), {.left = form.box(2), .down = form.box(3)});
    form.box(2)->hide();  // a hidden target passes the focus on along the tab order
    press(&form, Qt::Key_Left);
    EXPECT_EQ(focused(), "d");
    form.box(0)->setFocus();
    press(&form, Qt::Key_Down);
    EXPECT_EQ(focused(), "d");
    // A key without a target keeps its meaning: Right moves the cursor in the box.
    form.box(0)->setFocus();
    form.box(0)->setText(QStringLiteral("xy"));
    form.box(0)->setCursorPosition(0);
    press(&form, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(focused(), "a");
    // With a modifier the arrow is the box's own.
    press(&form, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "a");

    // A flow: Enter and Down forward, Up back; a missing step swallows the key.
    form.box(2)->show();
    form.setFlow(form.box(1), form.box(3), nullptr);
    form.box(1)->setFocus();
    press(&form, Qt::Key_Return);
    EXPECT_EQ(focused(), "d");
    form.box(1)->setFocus();
    press(&form, Qt::Key_Down);
    EXPECT_EQ(focused(), "d");
    form.box(1)->setFocus();
    press(&form, Qt::Key_Up);
    EXPECT_EQ(focused(), "b");
}

TEST_F(KeyboardDialogTest, PickKeysOpenAFieldsList)
{
    int picksA = 0;
    int picksB = 0;
    form.onPick(form.box(0), [&] { ++picksA; });
    form.onPick(form.box(1), [&] { ++picksB; }, Form::PickKeys::PageDown);
    const struct {
        int field;
        int key;
        Qt::KeyboardModifiers modifiers;
        int a, b;  // the counts after the key
    } cases[] = {
        {0, Qt::Key_PageDown, Qt::NoModifier, 1, 0},
        {0, Qt::Key_Insert, Qt::NoModifier, 2, 0},
        {0, Qt::Key_PageDown, Qt::ControlModifier, 2, 0},
        {1, Qt::Key_Insert, Qt::NoModifier, 2, 0},
        {1, Qt::Key_PageDown, Qt::NoModifier, 2, 1},
        {2, Qt::Key_PageDown, Qt::NoModifier, 2, 1},
    };
    for (const auto& c : cases) {
        form.box(c.field)->setFocus();
        press(&form, c.key, c.modifiers);
        EXPECT_EQ(picksA, c.a) << c.field << " " << c.key;
        EXPECT_EQ(picksB, c.b) << c.field << " " << c.key;
    }
}

TEST(DigitsOnly, TakesTheDigitsOfEitherKeyboardAsAsciiAndRefusesTheRest)
{
    DigitsOnly v;
    const struct {
        QString typed;
        QValidator::State state;
        QString becomes;
    } cases[] = {{"0123", QValidator::Acceptable, "0123"},
                 {QStringLiteral("۱۲۳"), QValidator::Acceptable, "123"},
                 {QStringLiteral("٤٥"), QValidator::Acceptable, "45"},
                 {"", QValidator::Acceptable, ""},
                 {"12a", QValidator::Invalid, ""},
                 {"-1", QValidator::Invalid, ""},
                 {"1 2", QValidator::Invalid, ""}};
    for (const auto& c : cases) {
        QString text = c.typed;
        int pos = 0;
        EXPECT_EQ(v.validate(text, pos), c.state) << c.typed.toStdString();
        if (c.state == QValidator::Acceptable) {
            EXPECT_EQ(text, c.becomes);
        }
    }
}

}  // namespace
