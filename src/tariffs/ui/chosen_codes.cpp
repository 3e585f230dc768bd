/*
 * Keeps two list widgets in step, row for row: the visible names and a hidden list of trimmed
 * codes, so row i of one belongs to row i of the other. add refuses an empty or already listed
 * code, removal takes the same row from both lists, and chosen() turns the codes into numbers in
 * list order.
 */
#include "tariffs/ui/chosen_codes.h"

#include <QListWidget>

ChosenCodes::ChosenCodes(QWidget* form, const char* namesList, const char* codesList)
    : QObject(form), names_(new QListWidget(form)), codes_(new QListWidget(form))
{
    names_->setObjectName(QLatin1String(namesList));
    codes_->setObjectName(QLatin1String(codesList));
    codes_->hide();
}

bool ChosenCodes::add(const QString& name, const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty() || !codes_->findItems(c, Qt::MatchExactly).isEmpty())
        return false;
    names_->addItem(name.trimmed());
    codes_->addItem(c);
    return true;
}

void ChosenCodes::removeSelected()
{
    const int at = names_->currentRow();
    if (at < 0)
        return;
    delete names_->takeItem(at);
    delete codes_->takeItem(at);
}

void ChosenCodes::clear()
{
    names_->clear();
    codes_->clear();
}

std::vector<qint64> ChosenCodes::chosen() const
{
    std::vector<qint64> out;
    // toLongLong gives 0 for text that is not a whole number.
    for (int i = 0; i < codes_->count(); ++i)
        out.push_back(codes_->item(i)->text().toLongLong());
    return out;
}
