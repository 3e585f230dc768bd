/*
 * Shows a frameless list of normal-answer templates so the caller can choose one. pick builds the
 * dialog on the stack over the rows, runs it modally and returns the row taken, or nothing. The
 * model holds only the code and title, and model row n stands for rows_[n]; showTexts fills the
 * two read-only memos from the current row. Enter in the grid, a double click and the insert
 * button all go through takeCurrent, which accepts with a row or rejects when no row is current.
 */
#include "answers/ui/normal_answer_picker.h"

#include "shell/persian_text.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/pick_grid.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Read-only and NoFocus, so the keys stay with the grid while the memos only display text.
QPlainTextEdit* readOnlyMemo(QWidget* parent, const char* name, Qt::LayoutDirection direction)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setLayoutDirection(direction);
    // The paragraphs run the memo's way whatever letters they start with. A plain-text memo
    // aligns its lines by the option's absolute side, so a right-to-left one says right.
    QTextOption option = memo->document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    memo->document()->setDefaultTextOption(option);
    return memo;
}

}  // namespace

// Model rows are appended in the same order as rows_, so grid row numbers index rows_ directly;
// the title passes through isolateLeftToRight for display only, and rows_ keeps the stored text.
Tpasokh_n_show::Tpasokh_n_show(std::vector<NormalAnswer> rows, QWidget* parent)
    : KeyboardDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("Tpasokh_n_show"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("عنوان")});
    for (const NormalAnswer& a : rows_)
        model_->appendRow({new QStandardItem(QString::number(a.code)), new QStandardItem(isolateLeftToRight(a.title))});
    grid_ = pickGrid(this, model_);
    grid_->horizontalHeader()->setDefaultSectionSize(70);
    // The memos follow the current row as the user moves through the grid.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tpasokh_n_show::showTexts);
    connect(grid_, &QTableView::doubleClicked, this, &Tpasokh_n_show::takeCurrent);

    farsi_ = readOnlyMemo(this, "pasokh_f", Qt::RightToLeft);
    latin_ = readOnlyMemo(this, "pasokh_l", Qt::LeftToRight);

    auto* take = new QPushButton(QStringLiteral(" درج Enter"), this);
    take->setObjectName(QStringLiteral("btnInsert"));
    take->setAutoDefault(false);
    take->setFocusPolicy(Qt::NoFocus);
    connect(take, &QPushButton::clicked, this, &Tpasokh_n_show::takeCurrent);
    auto* leave = new QPushButton(QStringLiteral("خروج (F10)"), this);
    leave->setObjectName(QStringLiteral("btnExit"));
    leave->setAutoDefault(false);
    leave->setFocusPolicy(Qt::NoFocus);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(take);
    buttons->addWidget(leave);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 2);
    layout->addWidget(new QLabel(QStringLiteral("پاسخ نرمال فارسي:"), this));
    layout->addWidget(farsi_, 1);
    layout->addWidget(new QLabel(QStringLiteral("پاسخ نرمال لاتين:"), this));
    layout->addWidget(latin_, 1);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("Tpasokh_n_show { border: 2px solid #5a7fa8; }"));
    resize(620, 560);

    // The first row is made current so Enter takes it at once; showTexts is also called directly
    // for an empty list, where no row change fires.
    if (!rows_.empty())
        grid_->setCurrentIndex(model_->index(0, 0));
    showTexts();
}

// exec blocks until the dialog closes, then taken_ is read from the still-living local dialog.
std::optional<NormalAnswer> Tpasokh_n_show::pick(const std::vector<NormalAnswer>& rows, QWidget* parent)
{
    Tpasokh_n_show picker(rows, parent);
    picker.exec();
    return picker.taken();
}

void Tpasokh_n_show::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Centred on the screen, as a borderless dialog has no frame to be placed by.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The grid gets focus so arrow keys and Enter act on its rows.
    grid_->setFocus(Qt::OtherFocusReason);
}

void Tpasokh_n_show::showTexts()
{
    const int row = grid_->currentIndex().row();
    // currentIndex gives row -1 when no row is current, so the memos are cleared instead of
    // indexing rows_.
    const bool valid = row >= 0 && row < int(rows_.size());
    farsi_->setPlainText(valid ? rows_[size_t(row)].farsi : QString());
    latin_->setPlainText(valid ? rows_[size_t(row)].latin : QString());
}

void Tpasokh_n_show::takeCurrent()
{
    // An empty list has no current row: the picker just closes.
    const int row = grid_->currentIndex().row();
    if (row >= 0 && row < int(rows_.size()))
        taken_ = rows_[size_t(row)];
    // The dialog is accepted only when a row was taken; otherwise it closes as rejected.
    if (taken_)
        accept();
    else
        reject();
}

bool Tpasokh_n_show::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid takes the row rather than moving on.
    if (watched == grid_ && event->type() == QEvent::KeyPress && form_keys::isEnter(static_cast<QKeyEvent*>(event))) {
        takeCurrent();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}
