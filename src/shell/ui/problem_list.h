#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The problems a form finds before a save, numbered as they are added. A form that finds any
// shows them all in the problem list (Tmymsg1) and gives up the save.
class ProblemList {
public:
    // The caption the save forms give the list.
    static QString saveCaption();

    // Adds "N ) problem", N being the number of lines so far plus one. A problem already written
    // with its own " ) " in front is numbered without a second one.
    void add(const QString& problem);
    void clear() { lines_.clear(); }
    bool isEmpty() const { return lines_.isEmpty(); }
    int size() const { return int(lines_.size()); }
    const QStringList& lines() const { return lines_; }

    // Shows the list modally when it has lines and returns true: the caller then abandons the
    // save. An empty list shows nothing and returns false.
    bool showIfAny(QWidget* parent, const QString& caption = saveCaption()) const;

private:
    QStringList lines_;
};
