#pragma once

#include "answers/normal_answer_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <optional>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The template picker: the templates' codes and titles in a grid, the current one's Farsi and
// Latin texts below. Enter (or " درج Enter") takes the current row; Esc, F10 (or "خروج (F10)")
// closes without taking anything. What the row is used for is the opener's business.
class Tpasokh_n_show : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tpasokh_n_show(std::vector<NormalAnswer> rows, QWidget* parent = nullptr);

    // Shows the rows modally (the grid has the focus); the row taken, or none (closed, or an
    // empty list).
    static std::optional<NormalAnswer> pick(const std::vector<NormalAnswer>& rows, QWidget* parent);

    const std::optional<NormalAnswer>& taken() const { return taken_; }
    void takeCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showTexts();

    std::vector<NormalAnswer> rows_;
    std::optional<NormalAnswer> taken_;
    QStandardItemModel* model_;
    QTableView* grid_;
    QPlainTextEdit* farsi_;
    QPlainTextEdit* latin_;
};
