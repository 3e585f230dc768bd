/*
 * Tests the program's message dialogs: the strips Terrore and Tok, the yes/no question Twarning,
 * the message form Tmsg, the problem list Tmymsg1 with ProblemList, and the system error box. Each
 * group checks the look (colours, frame, buttons, right-to-left layout), the keys that close a
 * dialog and the answer it leaves, and the static helpers that show one modally. Those helpers are
 * driven by ModalDriver, which polls for the active modal dialog and acts on it from inside its
 * event loop, and keys go through press so they reach the focused control.
 */
#include "shell/ui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Keys go where the keyboard would send them: to the dialog's focused control.
void press(QWidget* dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A dialog with no focused child takes the key itself.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

template <class T>
T* child(QWidget* dialog, const char* name)
{
    // A missing control fails the test but still returns null, so callers assert before they use
    // it.
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QStringList visibleButtons(QWidget* dialog)
{
    QStringList names;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // isVisibleTo judges visibility relative to the dialog, so it also works on a dialog that
        // was never shown.
        if (button->isVisibleTo(dialog))
            names << button->objectName();
    }
    // Sorted so that comparisons do not depend on the order in which the children were created.
    names.sort();
    return names;
}

// Runs `act` on the modal dialog once it is up. A dialog still open after a few seconds is closed
// and the test fails, so a fault never hangs the run.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QDialog*)> act) : act_(std::move(act))
    {
        // Polls every 5 ms because the helper under test opens its dialog only after the driver
        // exists; the first modal dialog found stops the poll, so act_ runs once.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen_ = true;
            poll_.stop();
            act_(dialog);
        });
        poll_.start(5);
        watchdog_.setSingleShot(true);
        // Fires once after 5 seconds; a modal dialog still up then fails the test and is rejected,
        // so the blocked exec returns.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "dialog " << dialog->objectName().toStdString() << " was left open";
                dialog->done(QDialog::Rejected);
            }
        });
        watchdog_.start(5000);
    }
    bool sawDialog() const { return seen_; }

private:
    std::function<void(QDialog*)> act_;
    // Tells whether the poll ever found a dialog, which the empty-list test uses to show that none
    // opened.
    bool seen_ = false;
    // Both timers are members, so they stop when the driver goes out of scope at the end of a
    // case.
    QTimer poll_;
    QTimer watchdog_;
};

// ---------------------------------------------------------------------------------------------
// Look

struct LookCase {
    const char* name;
    std::function<QDialog*()> make;
    // Object name of the label that holds the dialog's text.
    const char* textControl;
    QString designText;
    QColor background;
    QColor textColor;
    bool frameless;
    // Object names of the buttons expected to be visible, sorted as visibleButtons returns them.
    QStringList buttons;
};

TEST(DialogLook, EachFormHasItsControlsColoursAndFrame)
{
    const QColor darkRed(210, 4, 46), green(0, 130, 65), orange(238, 183, 81), maroon(128, 0, 0);
    const std::vector<LookCase> cases = {
        {"Terrore", [] { return new Terrore; }, "Panel1", QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"),
         darkRed, Qt::white, true, {"BitBtn1"}},
        {"Tok", [] { return new Tok; }, "Panel1", QStringLiteral("اطلاعات مورد نظر شما ثبت گرديد"), green,
         Qt::white, true, {"BitBtn1"}},
        {"Twarning", [] { return new Twarning; }, "Label1", QStringLiteral("آيا مايل به ثبت اطلاعات جديد هستيد؟"),
         orange, maroon, true, {"BitBtn1", "BitBtn2"}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Owned here so each dialog is deleted at the end of its iteration; none of them is shown.
        std::unique_ptr<QDialog> dialog(c.make());
        auto* text = child<QLabel>(dialog.get(), c.textControl);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.designText);
        EXPECT_EQ(dialog->palette().color(QPalette::Window), c.background);
        EXPECT_EQ(text->palette().color(QPalette::WindowText), c.textColor);
        EXPECT_EQ(dialog->windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(visibleButtons(dialog.get()), c.buttons);
    }
}

TEST(DialogLook, ListAndMessageFormsHaveATitleButNoSystemButtonsAndTheEscHint)
{
    // Both forms must carry this hint as their tooltip exactly, spacing included.
    const QString hint = QStringLiteral("جهت لغو عمليات كليدEsc رافشار دهيد.");
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new Tmymsg1);
    dialogs.emplace_back(new Tmsg);
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
        EXPECT_EQ(dialog->toolTip(), hint);
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        auto* memo = child<QTextEdit>(dialog.get(), "Memo1");
        ASSERT_NE(memo, nullptr);
        EXPECT_TRUE(memo->isReadOnly());
        auto* label = child<QLabel>(dialog.get(), "Label1");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isVisibleTo(dialog.get()));
    }
    // Memo colours and focus policy differ between the two forms, so each is checked on its own
    // instance.
    Tmymsg1 list;
    auto* memo = list.findChild<QTextEdit*>("Memo1");
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::red));
    Tmsg message;
    EXPECT_EQ(message.findChild<QTextEdit*>("Memo1")->focusPolicy(), Qt::NoFocus);
}

// ---------------------------------------------------------------------------------------------
// Error and confirmation strips

TEST(TerroreTok, EnterF10AndEscCloseTheStripOtherKeysDoNot)
{
    const std::vector<std::pair<const char*, std::function<MessageStrip*()>>> strips = {
        {"Terrore", [] { return new Terrore; }}, {"Tok", [] { return new Tok; }}};
    // Return, Enter, F10 and Esc close a strip; any other key, such as A or F9, leaves it visible.
    const std::vector<std::pair<int, bool>> keys = {
        {Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_F10, true},
        {Qt::Key_Escape, true}, {Qt::Key_A, false},    {Qt::Key_F9, false}};
    for (const auto& [name, make] : strips) {
        for (const auto& [key, closes] : keys) {
            SCOPED_TRACE(std::string(name) + " key " + std::to_string(key));
            std::unique_ptr<MessageStrip> strip(make());
            strip->show();
            // Waits until the window is exposed, so key events reach a shown widget.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
            // BitBtn1 must hold the focus on showing, since press sends keys to the focused
            // control.
            EXPECT_EQ(strip->focusWidget(), strip->findChild<QPushButton*>("BitBtn1"));
            press(strip.get(), key);
            EXPECT_EQ(strip->isVisible(), !closes);
        }
    }
}

TEST(TerroreTok, HelpersShowTheMessageModallyAndReturnWhenClosed)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> show;
        int key;
    };
    // Each helper must open a dialog of the class named in the case: the strips for errors and
    // confirmations, and a plain QMessageBox for showPlainMessage.
    const std::vector<Case> cases = {
        {"Terrore", [](const QString& m) { Terrore::showError(nullptr, m); }, Qt::Key_F10},
        {"Tok", [](const QString& m) { Tok::showConfirmation(nullptr, m); }, Qt::Key_Return},
        {"QMessageBox", [](const QString& m) { showPlainMessage(nullptr, m); }, Qt::Key_Return},
    };
    const QString message = QStringLiteral("كد بيمه صحيح نمي باشد");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown, className;
        ModalDriver driver([&](QDialog* dialog) {
            className = QString::fromLatin1(dialog->metaObject()->className());
            auto* box = qobject_cast<QMessageBox*>(dialog);
            // A message box holds its text in text(), a strip in its Panel1 label.
            shown = box ? box->text() : dialog->findChild<QLabel*>("Panel1")->text();
            press(dialog, c.key);
        });
        // Blocks until the key pressed by the driver closes the dialog.
        c.show(message);
        EXPECT_TRUE(driver.sawDialog());
        EXPECT_EQ(className, QString::fromLatin1(c.name));
        EXPECT_EQ(shown, message);
    }
}

// ---------------------------------------------------------------------------------------------
// Yes/no question

TEST(Twarning, AnswerFollowsTheButtonChosen)
{
    struct Case {
        const char* name;
        std::function<void(QDialog*)> act;
        int answer;
    };
    // BitBtn2 (yes) has the focus at first and BitBtn1 is no, so one Tab moves the focus to no;
    // Esc closes without an answer.
    const std::vector<Case> cases = {
        {"Enter on the focused yes", [](QDialog* d) { press(d, Qt::Key_Return); }, Twarning::Yes},
        {"click yes", [](QDialog* d) { d->findChild<QPushButton*>("BitBtn2")->click(); }, Twarning::Yes},
        {"click no", [](QDialog* d) { d->findChild<QPushButton*>("BitBtn1")->click(); }, Twarning::No},
        {"Tab to no, Enter",
         [](QDialog* d) {
             press(d, Qt::Key_Tab);
             press(d, Qt::Key_Return);
         },
         Twarning::No},
        {"Esc leaves it unanswered", [](QDialog* d) { press(d, Qt::Key_Escape); }, Twarning::Unanswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Twarning dialog;
        // A dialog that has not been answered reads Unanswered.
        EXPECT_EQ(dialog.warningAnswer(), Twarning::Unanswered);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QPushButton*>("BitBtn2"));
        c.act(&dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.warningAnswer(), c.answer);
    }
}

TEST(Twarning, AskYesNoIsTrueOnlyForYes)
{
    const QString question = QStringLiteral("رسيد قبلا چاپ شده است. آيا مايل به چاپ مجدد هستيد؟");
    // askYesNo is true only for yes: Esc leaves the question unanswered, and Tab moves to no
    // before the extra Return.
    const std::vector<std::pair<int, bool>> cases = {
        {Qt::Key_Return, true}, {Qt::Key_Escape, false}, {Qt::Key_Tab, false}};
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        QString asked;
        // key = key copies the structured binding into the lambda by value.
        ModalDriver driver([&, key = key](QDialog* dialog) {
            asked = dialog->findChild<QLabel*>("Label1")->text();
            press(dialog, key);
            if (key == Qt::Key_Tab)
                press(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(Twarning::askYesNo(nullptr, question), expected);
        EXPECT_EQ(asked, question);
    }
}

// ---------------------------------------------------------------------------------------------
// Message form

TEST(Tmsg, ShowMsgDialogReturnsTheAnswerOfTheVisibleButtons)
{
    struct Case {
        const char* name;
        bool confirmOnly;
        std::function<void(QDialog*)> act;
        int expected;
    };
    // Builds an action that presses the given keys in order.
    const auto keys = [](std::vector<int> sequence) {
        return [sequence](QDialog* d) {
            for (int key : sequence)
                press(d, key);
        };
    };
    // In confirm-only mode only BitBtn2 shows and Esc is ignored; in yes/no mode BitBtn1 (yes) and
    // BitBtn3 (no) show, no has the focus, and Esc answers no.
    const std::vector<Case> cases = {
        {"confirm: Enter", true, keys({Qt::Key_Return}), Tmsg::Confirm},
        {"confirm: Esc is ignored, then Enter", true,
         [](QDialog* d) {
             press(d, Qt::Key_Escape);
             EXPECT_TRUE(d->isVisible());
             press(d, Qt::Key_Return);
         },
         Tmsg::Confirm},
        {"yes/no: Esc", false, keys({Qt::Key_Escape}), Tmsg::No},
        {"yes/no: Enter on the focused no", false, keys({Qt::Key_Return}), Tmsg::No},
        {"yes/no: Tab to yes, Enter", false, keys({Qt::Key_Tab, Qt::Key_Return}), Tmsg::Yes},
        {"yes/no: click yes", false, [](QDialog* d) { d->findChild<QPushButton*>("BitBtn1")->click(); },
         Tmsg::Yes},
    };
    const QString message = QStringLiteral("اين خدمت در پذيرش استفاده شده است");
    const QString caption = QStringLiteral("هشـــــــــدار");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList buttons;
        QString shownMessage, shownCaption, answerBefore;
        ModalDriver driver([&](QDialog* dialog) {
            buttons = visibleButtons(dialog);
            shownMessage = dialog->findChild<QTextEdit*>("Memo1")->toPlainText();
            shownCaption = dialog->windowTitle();
            // Label1 is a hidden control that holds the answer as text; it reads 0 while the
            // dialog is up.
            answerBefore = dialog->findChild<QLabel*>("Label1")->text();
            c.act(dialog);
        });
        EXPECT_EQ(ShowMsgDialog(nullptr, message, caption, c.confirmOnly), c.expected);
        EXPECT_EQ(buttons, (c.confirmOnly ? QStringList{"BitBtn2"} : QStringList{"BitBtn1", "BitBtn3"}));
        EXPECT_EQ(shownMessage, message);
        EXPECT_EQ(shownCaption, caption);
        EXPECT_EQ(answerBefore, QStringLiteral("0"));
    }
}

TEST(Tmsg, FirstVisibleButtonInTabOrderHasTheFocus)
{
    for (bool confirmOnly : {true, false}) {
        Tmsg dialog;
        dialog.setConfirmOnly(confirmOnly);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The focus goes to BitBtn2 in confirm-only mode and to BitBtn3 (no) otherwise.
        EXPECT_EQ(dialog.focusWidget()->objectName(), confirmOnly ? "BitBtn2" : "BitBtn3");
        // Closing it any other way than by a button leaves the hidden answer as it was.
        dialog.setAnswerText(QStringLiteral(" "));
        dialog.close();
        // A blank answer text reads back as Tmsg::None.
        EXPECT_EQ(dialog.answer(), Tmsg::None);
    }
}

// ---------------------------------------------------------------------------------------------
// Problem list

TEST(Tmymsg1, ProblemsAreNumberedByTheirPosition)
{
    ProblemList problems;
    problems.add(QStringLiteral("اطلاعات بطور كامل وارد نشده است"));
    // Each line gets its 1-based position and " ) " in front; a text that already starts with " )
    // " gets no second one, so it reads "2 ) ...".
    problems.add(QStringLiteral(" ) كد خدمت تكراري است"));
    problems.add(QStringLiteral("نام بيمه وارد نشده است"));
    EXPECT_EQ(problems.lines(), (QStringList{QStringLiteral("1 ) اطلاعات بطور كامل وارد نشده است"),
                                             QStringLiteral("2 ) كد خدمت تكراري است"),
                                             QStringLiteral("3 ) نام بيمه وارد نشده است")}));
    // clear restarts the numbering at 1.
    problems.clear();
    problems.add(QStringLiteral("الف"));
    EXPECT_EQ(problems.lines(), QStringList{QStringLiteral("1 ) الف")});
}

TEST(Tmymsg1, AnEmptyListIsNeverShown)
{
    ProblemList problems;
    // The driver would reject any dialog; sawDialog staying false shows that none opened.
    ModalDriver driver([](QDialog* dialog) { dialog->done(QDialog::Rejected); });
    EXPECT_FALSE(problems.showIfAny(nullptr));
    EXPECT_FALSE(driver.sawDialog());
}

TEST(Tmymsg1, ShowIfAnyShowsEveryLineUnderTheCaptionAndReportsTheSaveAbandoned)
{
    ProblemList problems;
    problems.add(QStringLiteral("تاريخ نسخه صحيح نمي باشد"));
    problems.add(QStringLiteral("كد پزشك وارد نشده است"));
    QStringList shown;
    QString caption;
    Qt::Alignment alignment;
    ModalDriver driver([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        auto* memo = dialog->findChild<QTextEdit*>("Memo1");
        shown = memo->toPlainText().split('\n');
        // The alignment of the first block stands for the whole memo.
        alignment = memo->document()->firstBlock().blockFormat().alignment();
        press(dialog, Qt::Key_Escape);
    });
    // True means there were problems to show and the save is abandoned, even when the list is
    // closed with Esc.
    EXPECT_TRUE(problems.showIfAny(nullptr));
    EXPECT_EQ(caption, QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!"));
    EXPECT_EQ(shown, problems.lines());
    // Left without AlignAbsolute: the leading edge, the right in a right-to-left memo.
    EXPECT_EQ(alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST(Tmymsg1, ConfirmAnswersTwoAndEscOne)
{
    // Return answers 2 and Esc answers 1; a fresh dialog starts at 0.
    const std::vector<std::pair<int, int>> cases = {{Qt::Key_Return, 2}, {Qt::Key_Escape, 1}};
    for (const auto& [key, answer] : cases) {
        Tmymsg1 dialog;
        EXPECT_EQ(dialog.answer(), 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        press(&dialog, key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), answer);
    }
}

TEST(Tmymsg1, TimerTicksAreCountedFromTheOriginNotFromTheShowing)
{
    using Clock = Tmymsg1::Clock;
    // origin is the clock's epoch; ticks fall every period after it, and untilNextTick gives the
    // time left to the next tick.
    const Clock::time_point origin{};
    const Clock::duration period = Tmymsg1::kTimerPeriod;
    // With a 100-second period, 1 ms past origin leaves 99,999 ms, an exact multiple such as
    // 100,000 ms waits a whole period rather than zero, and 250,000 ms waits 50,000 ms for the
    // tick at 300,000 ms.
    const std::vector<std::pair<Clock::duration, Clock::duration>> cases = {
        {0ms, 100000ms}, {1ms, 99999ms}, {99999ms, 1ms}, {100000ms, 100000ms}, {250000ms, 50000ms}};
    for (const auto& [sinceOrigin, wait] : cases) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(sinceOrigin).count());
        EXPECT_EQ(Tmymsg1::untilNextTick(origin, period, origin + sinceOrigin), wait);
    }
}

TEST(Tmymsg1, ClosesItselfAtTheNextTickKeepingItsAnswer)
{
    // Restores the default schedule even when an assertion ends the test early, so later tests see
    // the usual timer.
    struct RestoreSchedule {
        ~RestoreSchedule() { Tmymsg1::resetTimerSchedule(); }
    } restore;
    Tmymsg1 dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Return sets the answer before exec, and the later self-close must leave it unchanged.
    press(&dialog, Qt::Key_Return);
    ASSERT_EQ(dialog.answer(), 2);

    // The program has run almost a whole period: the next tick is moments away, though a timer
    // started at the showing would wait the full 100 seconds (and the driver would fail the test).
    Tmymsg1::setTimerSchedule(Tmymsg1::Clock::now() - Tmymsg1::kTimerPeriod + 50ms,
                              Tmymsg1::kTimerPeriod);
    // The driver only notes that the dialog came up; closing it is left to the dialog's own tick,
    // about 50 ms away.
    ModalDriver driver([](QDialog*) {});
    // A self-close ends exec as Rejected.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.sawDialog());
    EXPECT_EQ(dialog.answer(), 2);
}

// ---------------------------------------------------------------------------------------------
// System error box

TEST(DialogSystemError, ShowsTheReasonAsPlainTextInACriticalRightToLeftBox)
{
    // Quotes, angle brackets and an ampersand check that the reason is shown exactly as given and
    // not read as rich text.
    const QString reason = QStringLiteral("relation \"<bimar>\" does not exist & خطا در اتصال");
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    ModalDriver driver([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        direction = box->layoutDirection();
        // Return closes the box so showSystemError returns and the recorded values can be checked.
        press(box, Qt::Key_Return);
    });
    showSystemError(nullptr, reason);
    EXPECT_EQ(title, QStringLiteral("خطا"));
    EXPECT_EQ(text, reason);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(direction, Qt::RightToLeft);
}

}  // namespace
