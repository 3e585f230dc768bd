#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A borderless coloured strip with one message and one close button, of two kinds: the error
// strip (Terrore, objectName "errore"), which refuses an input, and the confirmation strip (Tok,
// objectName "ok"), shown after an action was carried out. Each kind has its colour and the text
// its panel holds until a message is set. The button is the default button, so Enter closes the
// strip, and so do F10 and Esc, the keys that close every form of the program.
class MessageStrip : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Error, Confirmation };

    Kind kind() const { return kind_; }
    void setMessage(const QString& message);
    QString message() const;

protected:
    MessageStrip(Kind kind, QWidget* parent);
    // Shows the message modally and returns when the strip is closed.
    void showModally(const QString& message);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Kind kind_;
    QLabel* panel_;
    QPushButton* closeButton_;
};
