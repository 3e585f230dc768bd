#pragma once

#include "shell/ui/pick_list.h"

// The tariff-book search of the services form: the codes and titles of one version of the book,
// narrowed to titles starting with the typed text. The pick carries the row's professional and
// technical units and its star flag ("prounit", "techunit", "is_star").
//
// In the search box Up goes to the grid, and Enter or Esc close the search without a choice:
// a row is confirmed only from the grid or with "تأييد".
class Tsearch_az : public Tsearch_c2 {
    Q_OBJECT
public:
    Tsearch_az(Database& db, int rvuVersion, QWidget* parent = nullptr);

    // Shows the search modally: the row confirmed, or nothing when it was left.
    static std::optional<PickedRow> pick(Database& db, int rvuVersion, QWidget* parent = nullptr);

protected:
    bool searchBoxKey(QKeyEvent* event) override;
};
