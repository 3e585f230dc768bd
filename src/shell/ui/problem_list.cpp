/*
 * Numbers the problems a form collects and shows them together in a Tmymsg1 list. showIfAny
 * reports true whenever the list was shown, however it was closed.
 */
#include "shell/ui/problem_list.h"

#include "shell/ui/tmymsg1.h"

QString ProblemList::saveCaption()
{
    return QStringLiteral(" قبل از ذخيره سازي اشكالات زيرا رفع نمائيد!");
}

void ProblemList::add(const QString& problem)
{
    // For example, with two lines already there, "x" becomes "3 ) x", and " ) x" becomes "3 ) x".
    const QString number = QString::number(lines_.size() + 1);
    if (problem.trimmed().startsWith(QLatin1Char(')')))
        lines_ << number + problem;
    else
        lines_ << number + QStringLiteral(" ) ") + problem;
}

bool ProblemList::showIfAny(QWidget* parent, const QString& caption) const
{
    if (lines_.isEmpty())
        return false;
    Tmymsg1 dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLines(lines_);
    dialog.exec();
    return true;
}
