#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A borderless coloured strip with one message and one close button: the shape of the error strip
// and of the confirmation strip. The button is the default button, so Enter closes the strip, and
// so do F10 and Esc, the keys that close every form of the program.
class MessageStrip : public QDialog {
    Q_OBJECT
public:
    void setMessage(const QString& message);
    QString message() const;

protected:
    MessageStrip(const QColor& panelColor, const QString& designText, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* panel_;
    QPushButton* closeButton_;
};
