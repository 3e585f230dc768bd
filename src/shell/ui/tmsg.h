#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

// The message form: a message with either "تاييد" alone or "بله" and "خير".
// The hidden label holds the answer: 3 "بله", 2 "تاييد", 1 "خير" or Esc.
class Tmsg : public QDialog {
    Q_OBJECT
public:
    enum Answer { None = 0, No = 1, Confirm = 2, Yes = 3 };

    explicit Tmsg(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;
    // Only "تاييد" when set; otherwise only "بله" and "خير".
    void setConfirmOnly(bool confirmOnly);
    void setAnswerText(const QString& text);
    // The hidden label's trimmed text as a number, 0 when it is empty.
    int answer() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void answerWith(Answer answer);

    QTextEdit* memo_;
    QPushButton* yesButton_;
    QPushButton* confirmButton_;
    QPushButton* noButton_;
    QLabel* answerLabel_;
};

// Shows the message form modally with the caption and returns its answer (Tmsg::Answer).
// With "تاييد" alone Esc does nothing, so the message has to be acknowledged.
int ShowMsgDialog(QWidget* parent, const QString& message, const QString& caption, bool confirmOnly);
