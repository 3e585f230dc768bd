/*
 * Builds the modal message form and its helper ShowMsgDialog. The answer is kept as text in a
 * hidden label: answerWith writes the Answer number there and closes the form, and answer() parses
 * it back. ShowMsgDialog primes the label with "0", so a form closed without a button reports
 * None. setConfirmOnly chooses between the single confirm button and the yes/no pair, and that
 * choice also decides what Esc and the initial focus do.
 */
#include "shell/ui/tmsg.h"

#include "shell/shown_paths.h"
#include "shell/ui/above_form.h"
#include "shell/ui/dialog_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
const QColor kLightPanel(0xF4, 0xF1, 0xE6);
}  // namespace

Tmsg::Tmsg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("msg"));
    setModal(true);
    keepAboveForm(this);
    setLayoutDirection(Qt::RightToLeft);
    setToolTip(dialog_look::escHint());
    setFont(dialog_look::persianFont(11));
    resize(460, 220);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    dialog_look::paint(panel, kLightPanel, Qt::black);

    memo_ = new QTextEdit(panel);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setFont(dialog_look::persianFont(13, true));
    dialog_look::paint(memo_, kLightPanel, Qt::black);

    yesButton_ = new QPushButton(QStringLiteral("بله"), this);
    yesButton_->setObjectName(QStringLiteral("BitBtn1"));
    confirmButton_ = new QPushButton(QStringLiteral("تاييد"), this);
    confirmButton_->setObjectName(QStringLiteral("BitBtn2"));
    noButton_ = new QPushButton(QStringLiteral("خير"), this);
    noButton_->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* button : {yesButton_, confirmButton_, noButton_})
        button->setMinimumWidth(90);
    // Yes is the default button, but showEvent gives the focus to the first visible button in the
    // tab order.
    yesButton_->setDefault(true);
    setTabOrder(noButton_, confirmButton_);
    setTabOrder(confirmButton_, yesButton_);

    connect(yesButton_, &QPushButton::clicked, this, [this] { answerWith(Yes); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { answerWith(Confirm); });
    connect(noButton_, &QPushButton::clicked, this, [this] { answerWith(No); });

    answerLabel_ = new QLabel(this);
    answerLabel_->setObjectName(QStringLiteral("Label1"));
    answerLabel_->hide();

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(memo_);

    // Right to left: "بله" on the right, "خير" on the left.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yesButton_);
    buttons->addWidget(confirmButton_);
    buttons->addWidget(noButton_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    // The form starts in yes/no mode, so one shown without setConfirmOnly offers "بله" and "خير".
    setConfirmOnly(false);
}

void Tmsg::setMessage(const QString& message)
{
    // The text goes through isolatePaths before it is displayed; message() runs it back through
    // withoutIsolates.
    dialog_look::setMemoText(memo_, isolatePaths(message), Qt::AlignHCenter);
}

QString Tmsg::message() const
{
    return withoutIsolates(memo_->toPlainText());
}

void Tmsg::setConfirmOnly(bool confirmOnly)
{
    confirmButton_->setVisible(confirmOnly);
    yesButton_->setVisible(!confirmOnly);
    noButton_->setVisible(!confirmOnly);
}

void Tmsg::setAnswerText(const QString& text)
{
    answerLabel_->setText(text);
}

int Tmsg::answer() const
{
    // Text that is not a number, such as an empty label, parses to 0 (None).
    return answerLabel_->text().trimmed().toInt();
}

void Tmsg::answerWith(Answer answer)
{
    setAnswerText(QString::number(answer));
    // Only No rejects; Confirm and Yes accept. ShowMsgDialog ignores exec's result and reads the
    // label instead.
    done(answer == No ? QDialog::Rejected : QDialog::Accepted);
}

void Tmsg::keyPressEvent(QKeyEvent* event)
{
    // Esc is the "خير" button's key; while that button is hidden the key does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // isVisibleTo checks the button's own visibility relative to the dialog. In confirm-only
        // mode Esc is therefore swallowed.
        if (noButton_->isVisibleTo(this))
            noButton_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tmsg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first visible button in the tab order takes the focus.
    for (QPushButton* button : {noButton_, confirmButton_, yesButton_}) {
        if (button->isVisibleTo(this)) {
            button->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}

int ShowMsgDialog(QWidget* parent, const QString& message, const QString& caption, bool confirmOnly)
{
    Tmsg dialog(parent);
    // This is set before exec so that a close which bypasses the buttons still yields 0.
    dialog.setAnswerText(QStringLiteral("0"));
    dialog.setMessage(message);
    dialog.setWindowTitle(caption);
    dialog.setConfirmOnly(confirmOnly);
    dialog.exec();
    return dialog.answer();
}
