#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QListWidget;
class QWidget;

// The list of chosen names on a form (lstMain) with its hidden parallel list of their codes: a
// code is listed once, and removing a name removes its code.
class ChosenCodes : public QObject {
    Q_OBJECT
public:
    ChosenCodes(QWidget* form, const char* namesList, const char* codesList);

    QListWidget* names() const { return names_; }
    QListWidget* codes() const { return codes_; }

    // Adds the name and its code unless the code is listed already; true when added.
    bool add(const QString& name, const QString& code);
    // Removes the selected name and its code.
    void removeSelected();
    void clear();
    std::vector<qint64> chosen() const;

private:
    QListWidget* names_;
    QListWidget* codes_;
};
