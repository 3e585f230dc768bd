/*
 * Builds the form that lists the discount entries of one patient file in a grid and edits them
 * through the giver, date and amount boxes. reload() asks ledger_ for the file's entries, refills
 * the grid model and the total, and puts the current entry into the boxes. save() bundles the box
 * texts, the newEntry_ flag and the shown entry's row id for ledger_.save() and then reloads and
 * repositions according to the outcome. newEntry_ is shared state: startNew() sets it, and save(),
 * cancel(), a move in the grid or a fresh show clear it. filling_ marks refills done by the code,
 * so the grid's selection signals are not taken as user moves. The giver box looks its name up as
 * it is typed, falls back to "0" when left with an unknown code, and offers a pick list on
 * PageDown.
 */
#include "reception/ui/discount_ledger_form.h"

#include "shell/lookup_query.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using namespace form_keys;

// The pick list's query: the takhfif table, limited to rows whose active column is 1.
LookupRequest activeGivers()
{
    LookupRequest r;
    r.table = QStringLiteral("takhfif");
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    return r;
}

}  // namespace

Ttakhfif_par::Ttakhfif_par(Session& session, QWidget* parent)
    : KeyboardDialog(parent), session_(session), ledger_(session.db())
{
    setObjectName(QStringLiteral("Ttakhfif_par"));
    setWindowTitle(discount_text::caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("منبع تخفيف"), QStringLiteral("مبلغ"),
                                       QStringLiteral("تاريخ")});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setMinimumHeight(160);
    // A click also re-shows the clicked row, so clicking the current row throws away unsaved box
    // edits and any "جديد" that had begun.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Ttakhfif_par::currentRowChanged);
    connect(grid_, &QTableView::clicked, this, &Ttakhfif_par::currentRowChanged);

    // Makes a named edit with a length limit; when digits is true, a DigitsOnly validator is
    // attached that the edit owns.
    auto line = [this](const char* name, int length, bool digits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        if (digits)
            e->setValidator(new DigitsOnly(e));
        return e;
    };
    // The total and the giver's name are only ever filled by the code, so they are read-only and
    // kept out of focus.
    total_ = line("Edit1", 20, false);
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    giver_ = line("Edit100", 9, true);
    giverName_ = line("Edit101", 35, false);
    giverName_->setReadOnly(true);
    giverName_->setFocusPolicy(Qt::NoFocus);
    date_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    date_->setObjectName(QStringLiteral("edit102"));
    amount_ = line("Edit103", 11, true);
    // textChanged also fires on setText, so the name follows showEntry(), startNew() and
    // pickGiver() as well as typing.
    connect(giver_, &QLineEdit::textChanged, this, &Ttakhfif_par::giverTyped);

    auto button = [this](const char* name, const QString& caption, void (Ttakhfif_par::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    newButton_ = button("btnNew", QStringLiteral("جديد"), &Ttakhfif_par::startNew);
    saveButton_ = button("btnSave", QStringLiteral("ذخيره"), &Ttakhfif_par::save);
    cancelButton_ = button("btnCancel", QStringLiteral("انصراف"), &Ttakhfif_par::cancel);
    exitButton_ = new QPushButton(QStringLiteral(" خروج"), this);
    exitButton_->setObjectName(QStringLiteral("btnExit"));
    exitButton_->setAutoDefault(false);
    // Closing accepts the dialog, which ends the exec() in showFor().
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);

    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral(": تخفيف دهنده"), this), 0, 0);
    auto* giverPair = new QHBoxLayout;
    giverPair->addWidget(giver_);
    giverPair->addWidget(giverName_, 1);
    boxes->addLayout(giverPair, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral(": تاريخ"), this), 1, 0);
    // The date entry runs left to right, so "the start of the line" would put it at the far end:
    // every box hugs its caption on the right.
    const Qt::Alignment besideCaption = Qt::AlignRight | Qt::AlignAbsolute;
    boxes->addWidget(date_, 1, 1, besideCaption);
    boxes->addWidget(new QLabel(QStringLiteral(":مبلغ"), this), 2, 0);
    boxes->addWidget(amount_, 2, 1, besideCaption);
    boxes->setColumnStretch(1, 1);
    giver_->setFixedWidth(70);
    date_->setFixedWidth(90);
    amount_->setFixedWidth(140);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new QLabel(QStringLiteral("جمع کل:"), this));
    totalRow->addWidget(total_);
    totalRow->addStretch(1);
    total_->setFixedWidth(140);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {newButton_, saveButton_, cancelButton_, exitButton_})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(totalRow);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    chainTabOrder({grid_, giver_, date_, amount_, newButton_, saveButton_, cancelButton_, exitButton_});
    // Enter presses buttons only; in the boxes it walks them like Down.
    setEnterMovesOn(false);
    // Each setFlow call names a box, where Enter or Down go from it, and where Up goes; Up from
    // the giver wraps round to "ذخيره".
    setFlow(giver_, date_, saveButton_);
    setFlow(date_, amount_, giver_);
    setFlow(amount_, saveButton_, date_);
    onLeave(giver_, [this] { giverLeft(); });
    onPick(giver_, [this] { pickGiver(); }, PickKeys::PageDown);
    resize(480, 420);
}

// prepare() must come first: showEvent() reloads whatever file_ holds at that moment.
void Ttakhfif_par::showFor(qint64 fileNumber)
{
    prepare(fileNumber);
    exec();
}

void Ttakhfif_par::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Every show starts out of "new" mode, with the first entry current.
    newEntry_ = false;
    reload(std::nullopt);
    grid_->setFocus(Qt::OtherFocusReason);
}

// On a lookup failure the error is shown and the grid, entries_ and the boxes keep what they had.
// Otherwise the current row is the entry whose row id equals selectRow; if none matches it is row
// 0, and -1 when there are no entries. For example, with row ids 11, 14 and 20 and selectRow 14,
// current becomes 1.
void Ttakhfif_par::reload(std::optional<qint64> selectRow)
{
    auto entries = ledger_.entries(file_);
    if (!entries) {
        showSystemError(this, entries.message());
        return;
    }
    // Removing rows and setting the current index emit currentRowChanged; filling_ makes that slot
    // ignore them.
    filling_ = true;
    entries_ = std::move(*entries);
    model_->removeRows(0, model_->rowCount());
    int current = entries_.empty() ? -1 : 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const DiscountEntry& e = entries_[i];
        model_->appendRow({new QStandardItem(QString::number(e.giver)), new QStandardItem(e.giverName),
                           new QStandardItem(QString::number(e.amount)), new QStandardItem(e.date)});
        if (selectRow && e.row == *selectRow)
            current = int(i);
    }
    if (current >= 0)
        grid_->setCurrentIndex(model_->index(current, 0));
    filling_ = false;
    // The total covers every entry of the file and is shown grouped by thousands.
    total_->setText(groupedAmount(DiscountLedger::total(entries_)));
    showEntry(current);
}

void Ttakhfif_par::showEntry(int index)
{
    // An index of -1, given for an empty grid or when there is no current row, empties the boxes.
    if (index < 0 || index >= int(entries_.size())) {
        giver_->clear();
        date_->clear();
        amount_->clear();
        return;
    }
    const DiscountEntry& e = entries_[size_t(index)];
    giver_->setText(QString::number(e.giver));
    date_->setText(e.date);
    amount_->setText(QString::number(e.amount));
}

void Ttakhfif_par::currentRowChanged()
{
    if (filling_)
        return;
    // A move in the grid shows that entry; whatever "جديد" had begun is dropped.
    newEntry_ = false;
    showEntry(grid_->currentIndex().row());
}

void Ttakhfif_par::startNew()
{
    // If the server date cannot be read, the boxes and the "new" flag stay as they were.
    auto today = session_.ServerDate();
    if (!today) {
        showSystemError(this, today.message());
        return;
    }
    giver_->setText(QStringLiteral("0"));
    date_->setText(*today);
    amount_->setText(QStringLiteral("0"));
    newEntry_ = true;
    giver_->setFocus(Qt::OtherFocusReason);
}

void Ttakhfif_par::save()
{
    DiscountLedgerSave b;
    b.giver = giver_->text();
    b.date = date_->text();
    b.amount = amount_->text();
    b.newEntry = newEntry_;
    // shownRow is left unset when the grid has no valid current row, for example when it is empty.
    const int current = grid_->currentIndex().row();
    if (current >= 0 && current < int(entries_.size()))
        b.shownRow = entries_[size_t(current)].row;

    auto saved = ledger_.save(file_, b, session_.century());
    if (!saved) {
        // On a failure the boxes and newEntry_ stay as they are, so the user can correct them and
        // save again.
        showFailure(this, saved.status());
        return;
    }
    switch (*saved) {
    case DiscountLedger::Outcome::NothingSaved:
        newButton_->setFocus(Qt::OtherFocusReason);
        return;
    // When an existing entry was shown, the grid is reloaded. In "new" mode the grid is left alone
    // and newEntry_ stays set.
    case DiscountLedger::Outcome::Deleted:
        if (!newEntry_)
            reload(std::nullopt);
        newButton_->setFocus(Qt::OtherFocusReason);
        return;
    case DiscountLedger::Outcome::Saved: {
        // A new entry is the last one; a changed entry stays current.
        const bool wasNew = newEntry_ || !b.shownRow;
        newEntry_ = false;
        reload(wasNew ? std::optional<qint64>() : b.shownRow);
        if (wasNew && model_->rowCount() > 0) {
            filling_ = true;
            grid_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
            filling_ = false;
            showEntry(model_->rowCount() - 1);
        }
        grid_->setFocus(Qt::OtherFocusReason);
        return;
    }
    }
}

void Ttakhfif_par::cancel()
{
    // Drops "new" mode and puts the stored values of the current grid row back into the boxes.
    newEntry_ = false;
    showEntry(grid_->currentIndex().row());
    grid_->setFocus(Qt::OtherFocusReason);
}

void Ttakhfif_par::giverTyped()
{
    // The name box is emptied when no active giver has the code; if the lookup itself fails, the
    // error is shown and the old name stays.
    auto name = ledger_.activeGiverName(giver_->text());
    if (!name) {
        showSystemError(this, name.message());
        return;
    }
    giverName_->setText(name->value_or(QString()));
}

void Ttakhfif_par::giverLeft()
{
    // Setting "0" fires textChanged again, so the name is looked up once more for code 0.
    if (giverName_->text().isEmpty() && giver_->text() != QLatin1String("0"))
        giver_->setText(QStringLiteral("0"));
}

void Ttakhfif_par::pickGiver()
{
    const auto picked = Tsearch_c2::pick(session_.db(), activeGivers(), this);
    if (!picked)
        return;
    // setText triggers giverTyped() first; the picked name is then written over whatever that
    // lookup put in the name box.
    giver_->setText(picked->code.trimmed());
    giverName_->setText(picked->name);
    date_->setFocus(Qt::OtherFocusReason);
}
