#pragma once

#include "answers/pregnancy_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <QHash>

class AnswerPage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;

// The pregnancy sonography answer (Tf_hamelegi): the five measurements with the week each matches,
// the findings, the weight, the expected date and the gestational age, typed by the doctor; one
// record per prescription. F7 saves it together with the answer tab's answer, F8 saves and prints,
// F10 or Esc close.
class Tf_hamelegi : public KeyboardDialog {
    Q_OBJECT
public:
    Tf_hamelegi(Session& session, AnswerPage& answers, qint64 prescription, QWidget* parent = nullptr);

    bool save();
    void saveAndPrint();

    PregnancyRecord record() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    QLabel* weekSentence(QLineEdit* week);
    void fill(const PregnancyRecord& record);

    Session& session_;
    AnswerPage& answers_;
    qint64 prescription_;
    QHash<QString, QLineEdit*> boxes_;
    QPlainTextEdit* notes_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};
