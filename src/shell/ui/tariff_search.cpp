/*
 * Sets up the shared pick list as the tariff-book search and replaces its search-box keys.
 */
#include "shell/ui/tariff_search.h"

#include <QKeyEvent>
#include <QTableView>

Tsearch_az::Tsearch_az(Database& db, int rvuVersion, QWidget* parent)
    : Tsearch_c2(db, LookupRequest::tariffBook(rvuVersion),
                 Look{QStringLiteral("search_az"), QStringLiteral("search_az"), QStringLiteral("جستجو بر اساس نام:"),
                      QStringLiteral("تأييد"), QStringLiteral("خروج (Esc)"), QStringLiteral("نام"), false},
                 parent)
{
}

std::optional<PickedRow> Tsearch_az::pick(Database& db, int rvuVersion, QWidget* parent)
{
    Tsearch_az dialog(db, rvuVersion, parent);
    // If the first read fails, the dialog is never shown and nothing is returned.
    if (!dialog.refresh())
        return std::nullopt;
    dialog.exec();
    return dialog.chosen();
}

bool Tsearch_az::searchBoxKey(QKeyEvent* event)
{
    // Keys other than Up, Enter and Esc, Down included, are reported unhandled; the base class's
    // searchBoxKey is not called.
    switch (event->key()) {
    case Qt::Key_Up:
        grid()->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}
