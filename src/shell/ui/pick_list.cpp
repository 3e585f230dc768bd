/*
 * A modal search-and-pick dialog with a search box, a grid over LookupRowsModel showing the
 * request's columns, and pick and leave buttons. Each change to the search text runs refresh,
 * which asks LookupQuery::list for rows matching the text, reloads the model and makes row 0
 * current. pickCurrent turns the current row into a PickedRow with LookupQuery::picked and
 * accepts. The event filter sends printable keys and Backspace typed in the grid to the search
 * box, so the list narrows while focus stays in the grid. A Look lets subclasses change names,
 * texts and whether a single click picks.
 */
#include "shell/ui/pick_list.h"

#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/pick_grid.h"
#include "shell/ui/title_width.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The rows of the list, showing the request's columns.
class LookupRowsModel : public QAbstractTableModel {
public:
    LookupRowsModel(QList<LookupColumn> columns, QObject* parent)
        : QAbstractTableModel(parent), shown_(std::move(columns))
    {
    }

    void setRows(Rows rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        // Each shown column's position in the rows is looked up once per reset, so data() does no
        // name lookup per cell.
        positions_.clear();
        for (const LookupColumn& c : shown_)
            positions_ << rows_.column(c.name);
        endResetModel();
    }
    const Rows& rows() const { return rows_; }

    // The model is flat: a valid parent has no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_.size(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(shown_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // A column with no recorded position, or a negative one, shows an empty cell.
        const int position = positions_.value(index.column(), -1);
        if (position < 0)
            return {};
        // Rows are indexed by the view's row directly, so model row n is rows_.data[n];
        // pickCurrent relies on this when it passes current.row() to LookupQuery::picked.
        return rows_.data[size_t(index.row())].value(position);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < shown_.size())
            return shown_.at(section).caption;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QList<LookupColumn> shown_;
    QList<int> positions_;
    Rows rows_;
};

namespace {

using form_keys::isEnter;

// Letters of any script (Persian and Latin keyboards alike), digits and blanks narrow the list;
// anything else typed in the grid keeps its usual meaning.
bool narrowsList(const QKeyEvent* event)
{
    // Shift is allowed, so shifted letters still narrow the list, while Ctrl, Alt and Meta
    // combinations keep their shortcut meaning.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // For example a Persian or Latin letter passes, while "-" or "." fails and the grid
        // handles it.
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QList<LookupColumn> shownColumns(const LookupRequest& request, const QString& nameCaption)
{
    // The request's own columns take precedence; otherwise a code column and a name column are
    // shown, the latter under the caption from the Look.
    if (!request.columns.isEmpty())
        return request.columns;
    return {{request.codeColumn, QStringLiteral("كد")}, {request.nameColumn, nameCaption}};
}

}  // namespace

// The default look picks on a double click.
Tsearch_c2::Tsearch_c2(Database& db, LookupRequest request, QWidget* parent)
    : Tsearch_c2(db, std::move(request),
                 Look{QStringLiteral("search_c2"), QStringLiteral("search_c2"), QString(),
                      QStringLiteral("درج  Enter"), QStringLiteral("انصراف ESC"), QStringLiteral("شرح"), false},
                 parent)
{
}

Tsearch_c2::Tsearch_c2(Database& db, LookupRequest request, const Look& look, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), query_(db)
{
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    fitWidthToTitle(this);
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(11));
    resize(460, 420);

    searchLabel_ = new QLabel(look.searchLabel, this);
    searchLabel_->setObjectName(QStringLiteral("Label1"));
    // With empty label text the label is hidden, and the search box takes the whole row.
    searchLabel_->setVisible(!look.searchLabel.isEmpty());

    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName(QStringLiteral("Edit1"));
    // The box is filtered for Up, Down and Enter; see searchBoxKey.
    searchBox_->installEventFilter(this);
    searchLabel_->setBuddy(searchBox_);

    model_ = new LookupRowsModel(shownColumns(request_, look.nameCaption), this);
    grid_ = pickGrid(this, model_);
    grid_->horizontalHeader()->setDefaultSectionSize(90);
    // With pickOnClick, the clicked row is made current first so pickCurrent reads that row and
    // not the previous one.
    if (look.pickOnClick) {
        connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
            grid_->setCurrentIndex(index);
            pickCurrent();
        });
    } else {
        connect(grid_, &QTableView::doubleClicked, this, [this] { pickCurrent(); });
    }

    pickButton_ = new QPushButton(look.pickText, this);
    pickButton_->setObjectName(QStringLiteral("BitBtn1"));
    // No button is auto-default, so Enter reaches the filters instead of clicking a button.
    pickButton_->setAutoDefault(false);
    connect(pickButton_, &QPushButton::clicked, this, [this] { pickCurrent(); });

    leaveButton_ = new QPushButton(look.leaveText, this);
    leaveButton_->setObjectName(QStringLiteral("BitBtn2"));
    leaveButton_->setAutoDefault(false);
    connect(leaveButton_, &QPushButton::clicked, this, &QDialog::reject);

    // Every keystroke in the box, and each text change made by gridKey, queries again.
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { refresh(); });

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(searchBox_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pickButton_);
    buttons->addWidget(leaveButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
}

Tsearch_c2::~Tsearch_c2() = default;

std::optional<PickedRow> Tsearch_c2::pick(Database& db, const LookupRequest& request, QWidget* parent)
{
    Tsearch_c2 dialog(db, request, parent);
    if (!dialog.refresh())
        return std::nullopt;
    dialog.exec();
    return dialog.chosen();
}

bool Tsearch_c2::refresh()
{
    // On failure the error is shown and the model keeps its old rows.
    Result<Rows> rows = query_.list(request_, searchBox_->text());
    if (!rows) {
        showSystemError(this, rows.message());
        return false;
    }
    // loaded_ lets showEvent skip a second query when pick() has already loaded the list.
    loaded_ = true;
    model_->setRows(std::move(rows.value()));
    grid_->resizeColumnToContents(0);
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
    // With no rows the pick button is disabled; Enter still calls pickCurrent, but with no valid
    // current index it does nothing.
    pickButton_->setEnabled(model_->rowCount() > 0);
    return true;
}

void Tsearch_c2::pickCurrent()
{
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    chosen_ = LookupQuery::picked(request_, model_->rows(), current.row());
    accept();
}

void Tsearch_c2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts from the whole list.
    if (!searchBox_->text().isEmpty())
        searchBox_->clear();  // reads the list again
    else if (!loaded_)
        refresh();
    grid_->setFocus(Qt::OtherFocusReason);
}

bool Tsearch_c2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grid_)
            return gridKey(key);
        if (watched == searchBox_)
            return searchBoxKey(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool Tsearch_c2::gridKey(QKeyEvent* event)
{
    if (isEnter(event)) {
        pickCurrent();
        return true;
    }
    // Backspace always edits the search text and is taken even when the text is empty, so the grid
    // never receives it.
    if (event->key() == Qt::Key_Backspace) {
        QString text = searchBox_->text();
        if (!text.isEmpty()) {
            text.chop(1);
            searchBox_->setText(text);
        }
        return true;
    }
    if (narrowsList(event)) {
        // For example, with "ab" in the box, typing "c" in the grid sets "abc", which runs refresh
        // while focus stays in the grid.
        searchBox_->setText(searchBox_->text() + event->text());
        return true;
    }
    // Arrows, paging and other keys go to the grid as usual.
    return false;
}

bool Tsearch_c2::searchBoxKey(QKeyEvent* event)
{
    // Up and Down only move focus to the grid, leaving its current row where it was.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        grid_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (isEnter(event)) {
        pickCurrent();
        return true;
    }
    return false;
}
