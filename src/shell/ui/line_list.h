#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <QList>
#include <QStringList>
#include <optional>

class QKeyEvent;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The list of a patient file's service lines, from which a caller takes one: each row shows the
// prescription number, the admission date and time and the service's name, as the caller gives
// them. Enter in the grid, a double click or
// "نمايش گزارش" picks the current line; "خروج (F10)", F10 or Esc leave without one.
class Tbimeh : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tbimeh(const QList<QStringList>& lines, QWidget* parent = nullptr);

    // Shows the list modally: the index of the line picked in `lines`, or nothing when it was left
    // or there was no line to pick.
    static std::optional<int> pick(const QList<QStringList>& lines, QWidget* parent = nullptr);

    const std::optional<int>& chosen() const { return chosen_; }
    void pickCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTableView* grid_;
    QStandardItemModel* model_;
    QPushButton* show_;
    QPushButton* exit_;
    std::optional<int> chosen_;
};
