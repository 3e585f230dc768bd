#pragma once

#include "answers/normal_answer_store.h"
#include "shell/ui/keyboard_dialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class Session;

// The form that keeps the normal-answer templates of one kind: the next code is shown on opening;
// a service, a title and the two texts are typed; F4 stores a new template or, after one was
// taken from a list ("..." for all of the kind, F1 or "..." for those of the service), rewrites
// that one. F6 drops what was typed, F10 or Esc closes, Ctrl+R and Ctrl+L choose the alignment;
// PageDown or Insert in the service box lists the services.
class NormalAnswerForm : public KeyboardDialog {
    Q_OBJECT
public:
    NormalAnswerKind kind() const { return kind_; }
    // Whether F4 rewrites a template taken from a list (true) or adds a new one.
    bool isEditing() const { return editing_; }

    void save();           // F4
    void cancel();         // F6
    void listAll();        // Button1
    void listByService();  // Button2, F1

protected:
    NormalAnswerForm(Session& session, NormalAnswerKind kind, const QString& caption, const QString& byServiceText,
                     QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    // The next code in the code box, every entry cleared, the focus on the service box.
    void startNew();
    // Checks the service box as leaving it does: true when it is empty or names a usable service.
    bool checkService();
    void pickService();
    void take(const std::optional<NormalAnswer>& picked);
    void showAlignment(const QString& alignment);
    bool allowed();

    Session& session_;
    NormalAnswerStore store_;
    NormalAnswerKind kind_;
    bool editing_ = false;

    QLineEdit* code_;
    QLineEdit* service_;
    QLineEdit* serviceName_;
    QLineEdit* title_;
    QPlainTextEdit* farsi_;
    QPlainTextEdit* latin_;
    QRadioButton* right_;
    QRadioButton* left_;
};

// Radiology and mammography templates (pasokh_n); the kind is given by the opener.
class Tp_n : public NormalAnswerForm {
    Q_OBJECT
public:
    // kind: NormalAnswerKind::Radiology or NormalAnswerKind::Mammography.
    Tp_n(Session& session, NormalAnswerKind kind, QWidget* parent = nullptr);
};

// Sonography templates (pasokh_n2).
class Tp_n2 : public NormalAnswerForm {
    Q_OBJECT
public:
    explicit Tp_n2(Session& session, QWidget* parent = nullptr);
};
