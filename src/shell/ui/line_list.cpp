/*
 * Shows caller-given rows of strings in a modal grid and reports which row was picked, as its
 * position in the caller's list. The constructor fills a QStandardItemModel and hands it to the
 * shared pick grid, which installs this dialog as the grid's event filter. It then wires Enter in
 * the grid, a double click and the show button to pickCurrent, and the exit button to reject.
 * pick() runs the dialog and returns chosen_, which is set only when pickCurrent finds a valid
 * current index just before accepting.
 */
#include "shell/ui/line_list.h"

#include "shell/ui/dialog_look.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/pick_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Tbimeh::Tbimeh(const QList<QStringList>& lines, QWidget* parent) : KeyboardDialog(parent)
{
    setObjectName(QStringLiteral("Tbimeh"));
    setWindowTitle(QStringLiteral("ليست گرافي هاي اين بيمار"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setModal(true);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("ش نسخه"), QStringLiteral("تاريخ پذيرش"),
                                       QStringLiteral("ساعت پذيرش"), QStringLiteral("گرافي")});
    // Each inner list becomes one row, its cells in order under the headers.
    for (int r = 0; r < lines.size(); ++r) {
        QList<QStandardItem*> items;
        for (const QString& cell : lines.at(r))
            items << new QStandardItem(cell);
        // The row's position in `lines` is stored on its first cell, where pickCurrent reads it
        // back.
        items.first()->setData(r, Qt::UserRole);
        model_->appendRow(items);
    }

    // pickGrid installs this dialog as the grid's event filter, which is how eventFilter below
    // sees the grid's keys.
    grid_ = pickGrid(this, model_);
    grid_->resizeColumnsToContents();
    connect(grid_, &QTableView::doubleClicked, this, [this] { pickCurrent(); });
    // Starting on row 0 lets Enter pick the first line at once; with no rows the current index
    // stays invalid and pickCurrent does nothing.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));

    show_ = new QPushButton(QStringLiteral("نمايش گزارش"), this);
    show_->setObjectName(QStringLiteral("BitBtn1"));
    exit_ = new QPushButton(QStringLiteral("خروج (F10)"), this);
    exit_->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button is auto-default, so Enter is not turned into a click on a button the user did
    // not choose.
    for (QPushButton* b : {show_, exit_})
        b->setAutoDefault(false);
    connect(show_, &QPushButton::clicked, this, [this] { pickCurrent(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(show_);
    buttons->addWidget(exit_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    // Enter picks from the grid and presses buttons; it moves nowhere.
    setEnterMovesOn(false);
    resize(520, 360);
}

std::optional<int> Tbimeh::pick(const QList<QStringList>& lines, QWidget* parent)
{
    // exec's result is not needed: chosen() is empty unless pickCurrent accepted with a row.
    Tbimeh dialog(lines, parent);
    dialog.exec();
    return dialog.chosen();
}

void Tbimeh::pickCurrent()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    // The current cell may be in any column, so column 0 of its row is read; for example a current
    // cell at (2, 3) reads index(2, 0) and yields 2.
    chosen_ = model_->index(current.row(), 0).data(Qt::UserRole).toInt();
    accept();
}

void Tbimeh::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Focus goes to the grid so arrow keys and Enter reach it, and through the filter reach
    // pickCurrent.
    grid_->setFocus(Qt::OtherFocusReason);
}

bool Tbimeh::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter on the grid is taken; returning true keeps the grid from also handling it.
    // Everything else goes on to KeyboardDialog's filter.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        form_keys::isEnter(static_cast<QKeyEvent*>(event))) {
        pickCurrent();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}
