/*
 * Builds the modal problem list. Its answer lives in a hidden label (2 from the confirm button, 1
 * from Esc), and its closing timer follows a schedule shared by the whole program. showEvent uses
 * untilNextTick on the shared schedule to get the wait and starts a single-shot timer; hideEvent
 * stops it. setTimerSchedule and resetTimerSchedule change the schedule for lists shown
 * afterwards.
 */
#include "shell/ui/tmymsg1.h"

#include "shell/ui/dialog_look.h"
#include "shell/ui/title_width.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Taken while the program's static objects are built, which is as close to its start as we get.
const Tmymsg1::Clock::time_point programStart = Tmymsg1::Clock::now();

struct TimerSchedule {
    Tmymsg1::Clock::time_point origin = programStart;
    Tmymsg1::Clock::duration period = Tmymsg1::kTimerPeriod;
};

TimerSchedule& timerSchedule()
{
    static TimerSchedule schedule;
    return schedule;
}

}  // namespace

Tmymsg1::Tmymsg1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("mymsg1"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setToolTip(dialog_look::escHint());
    setFont(dialog_look::persianFont(11));
    resize(520, 300);
    fitWidthToTitle(this);

    memo_ = new QTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setFont(dialog_look::persianFont(12, true));
    dialog_look::paint(memo_, Qt::white, Qt::red);

    confirmButton_ = new QPushButton(QStringLiteral("تاييد"), this);
    confirmButton_->setObjectName(QStringLiteral("BitBtn2"));
    confirmButton_->setDefault(true);
    confirmButton_->setMinimumWidth(100);
    connect(confirmButton_, &QPushButton::clicked, this, [this] {
        setAnswerText(QStringLiteral("2"));
        accept();
    });

    answerLabel_ = new QLabel(this);
    answerLabel_->setObjectName(QStringLiteral("Label1"));
    answerLabel_->hide();

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    // The tick only closes the list; the answer stays whatever it was.
    connect(timer_, &QTimer::timeout, this, [this] { QDialog::done(QDialog::Rejected); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addWidget(confirmButton_, 0, Qt::AlignHCenter);
}

void Tmymsg1::setLines(const QStringList& lines)
{
    dialog_look::setMemoText(memo_, lines.join(QLatin1Char('\n')), Qt::AlignLeft);
}

QStringList Tmymsg1::lines() const
{
    const QString text = memo_->toPlainText();
    // Splitting an empty string would give one empty line, so empty text returns no lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

int Tmymsg1::answer() const
{
    return answerLabel_->text().trimmed().toInt();
}

void Tmymsg1::setAnswerText(const QString& text)
{
    answerLabel_->setText(text);
}

Tmymsg1::Clock::duration Tmymsg1::untilNextTick(Clock::time_point origin, Clock::duration period,
                                                Clock::time_point now)
{
    // A non-positive period gives zero wait, so the timer closes the list as soon as the event
    // loop runs.
    if (period <= Clock::duration::zero())
        return Clock::duration::zero();
    // Before the origin, the first tick is origin + period: 30 s early with a 100 s period waits
    // 130 s.
    if (now < origin)
        return (origin - now) + period;
    // For example, with origin 0, period 100 s and now 250 s, the wait is 100 - 50 = 50 s. Exactly
    // on a tick (now 200 s) it waits a full 100 s, never zero, since k >= 1.
    return period - (now - origin) % period;
}

void Tmymsg1::setTimerSchedule(Clock::time_point origin, Clock::duration period)
{
    timerSchedule() = TimerSchedule{origin, period};
}

void Tmymsg1::resetTimerSchedule()
{
    timerSchedule() = TimerSchedule{};
}

void Tmymsg1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        setAnswerText(QStringLiteral("1"));
        QDialog::done(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tmymsg1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    confirmButton_->setFocus(Qt::ActiveWindowFocusReason);
    const TimerSchedule& schedule = timerSchedule();
    const auto wait = untilNextTick(schedule.origin, schedule.period, Clock::now());
    // Rounding up keeps the timer from firing before the tick, and each showing restarts it.
    timer_->start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

void Tmymsg1::hideEvent(QHideEvent* event)
{
    // The timer is stopped so that a tick after the list is hidden does not call done on it.
    timer_->stop();
    QDialog::hideEvent(event);
}
