#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The yes/no question asked before an action is repeated (a further copy of a receipt, ...).
// Callers ask only when the action would repeat something already done.
class Twarning : public QDialog {
    Q_OBJECT
public:
    // The answer after each way of closing: none yet, "بله", "خير". Esc closes without an answer.
    enum Answer { No = 0, Yes = 1, Unanswered = 2 };

    explicit Twarning(QWidget* parent = nullptr);

    void setQuestion(const QString& question);
    QString question() const;
    int warningAnswer() const { return answer_; }
    void setWarningAnswer(int answer) { answer_ = answer; }

    // Asks modally; true only when "بله" was chosen.
    static bool askYesNo(QWidget* parent, const QString& question);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label_;
    QPushButton* yesButton_;
    QPushButton* noButton_;
    int answer_ = Unanswered;
};
