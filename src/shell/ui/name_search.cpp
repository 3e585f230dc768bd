/*
 * Specialises the shared pick list with its own object name, caption, button texts and name
 * caption, and makes a single click pick a row; pick() loads the list before showing it, as the
 * base class does.
 */
#include "shell/ui/name_search.h"

TFrmSearch::TFrmSearch(Database& db, LookupRequest request, QWidget* parent)
    : Tsearch_c2(db, std::move(request),
                 Look{QStringLiteral("FrmSearch"), QStringLiteral("جستجو"), QString(), QStringLiteral("تائيد"),
                      QStringLiteral("انصراف"), QStringLiteral("نام"), true},
                 parent)
{
}

std::optional<PickedRow> TFrmSearch::pick(Database& db, const LookupRequest& request, QWidget* parent)
{
    TFrmSearch dialog(db, request, parent);
    // If the first load fails, refresh has already shown the error and no dialog opens.
    if (!dialog.refresh())
        return std::nullopt;
    dialog.exec();
    return dialog.chosen();
}
