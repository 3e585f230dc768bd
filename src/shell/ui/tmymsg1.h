#pragma once

#include <QDialog>
#include <QStringList>
#include <chrono>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// The problem list: every problem found in a form before a save, shown at once so the user can
// mend them all. Closed by "تاييد" (answer 2), by Esc (answer 1), or by the program's timer.
//
// The timer belongs to the program, not to the showing: it ticks every period counted from the
// program start, and a tick while the list is open closes it without touching the answer. So a
// list opened just before a tick stays up only until that tick.
class Tmymsg1 : public QDialog {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kTimerPeriod{100000};

    explicit Tmymsg1(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const;
    // The answer as the hidden label holds it: 2 after "تاييد", 1 after Esc, 0 when empty.
    int answer() const;
    void setAnswerText(const QString& text);

    // When the timer ticks next, seen at `now`: ticks fall at origin + k * period, k >= 1.
    static Clock::duration untilNextTick(Clock::time_point origin, Clock::duration period,
                                         Clock::time_point now);
    // The origin and period of the ticks, for every list shown from now on. The defaults are the
    // program start and kTimerPeriod; tests move them so as not to wait.
    static void setTimerSchedule(Clock::time_point origin, Clock::duration period);
    static void resetTimerSchedule();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTextEdit* memo_;
    QPushButton* confirmButton_;
    QLabel* answerLabel_;
    QTimer* timer_;
};
