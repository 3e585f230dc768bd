#pragma once

#include "shell/ui/pick_list.h"

// The general search the tariff repair forms use to choose services or insurers by name: the
// pick list under the caption "جستجو", confirmed with "تائيد" (or a click on a row) and left with
// "انصراف".
class TFrmSearch : public Tsearch_c2 {
    Q_OBJECT
public:
    TFrmSearch(Database& db, LookupRequest request, QWidget* parent = nullptr);

    // Shows the search modally: the row confirmed, or nothing when it was left.
    static std::optional<PickedRow> pick(Database& db, const LookupRequest& request, QWidget* parent = nullptr);
};
