/*
 * Implements the editor shared by the six code-table forms. The constructor builds the boxes, the
 * command bar and a read-only grid from a CodeTable description, and each derived form only picks
 * which description to use. The store made from that description does every lookup and write.
 * shown_ keeps the rows last listed, so a grid click maps back to a CodeEntry by its row index.
 * Leaving the code box or clicking a grid row fills the boxes and tells commands_ whether the
 * record is new or found. Save, edit and remove first ask commands_ whether they may run, then
 * hand the store's result to finish. The callbacks given to commands_ let it reload the grid and
 * clear the boxes.
 */
#include "basedata/ui/code_table_form.h"

#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Picks one of two UTF-8 labels, so the grid shows the active and doctor flags as words, not check
// boxes.
QString flagText(bool on, const char* yes, const char* no)
{
    return on ? QString::fromUtf8(yes) : QString::fromUtf8(no);
}

}  // namespace

CodeTableForm::CodeTableForm(Session& session, const CodeTable& table, QWidget* parent)
    : KeyboardDialog(parent),
      session_(session),
      store_(session.db(), table),
      commands_(this, RefusalShown::InPlainMessage, RecordCommands::ConfirmationShown::InPlainMessage,
                {.allowed =
                     [this] {
                         // Each table's store decides from the session's current rights. A refusal
                         // is shown here before returning false, so no command runs.
                         if (store_.mayChange(session_.CurrentRights))
                             return true;
                         showPlainMessage(this, code_table_text::noRight);
                         return false;
                     },
                 .reload = [this] { reloadGrid(); },
                 // A deleted code's form keeps the active box as it was.
                 .clear = [this](RecordCommands::Command done) {
                     clearBoxes(done != RecordCommands::Command::Delete);
                 }})
{
    setObjectName(table.formName);
    setWindowTitle(table.caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    // DigitsOnly and the table's digit count keep codes numeric and of bounded length before the
    // store ever sees them.
    code_->setValidator(new DigitsOnly(code_));
    code_->setMaxLength(table.codeDigits);
    // The lookup runs when focus leaves the code box, so the other boxes follow the typed code.
    onLeave(code_, [this] { codeLeft(); });
    active_ = new QCheckBox(table.activeLabel, this);
    active_->setObjectName(QStringLiteral("active"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMaxLength(table.nameLength);

    auto* entries = new QFormLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_);
    codeRow->addWidget(active_);
    codeRow->addStretch(1);
    entries->addRow(table.codeLabel, codeRow);
    entries->addRow(table.nameLabel, name_);
    // Only a table that names a doctor column gets the doctor box. Otherwise doctor_ stays null:
    // showEntry, typedEntry and clearBoxes skip it, and typedEntry reports false.
    if (!table.doctorColumn.isEmpty()) {
        doctor_ = new QCheckBox(table.doctorLabel, this);
        doctor_->setObjectName(table.doctorColumn);
        entries->addRow(QString(), doctor_);
    }

    // Each command is an item of the pop-up menu, a picture button of the tool bar and a button
    // of the button bar.
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons, toolBar);
    QAction* saveCommand = bar.add({.name = "save", .text = QStringLiteral("ذخيره"),
                                    .buttonText = QStringLiteral("ذخيره (Enter)"),
                                    .hint = QStringLiteral("(Enter) ذخيره"), .icon = QStyle::SP_DialogSaveButton},
                                   [this] { save(); });
    QAction* editCommand = bar.add({.name = "edit", .text = QStringLiteral("ويرايش"),
                                    .icon = QStyle::SP_FileDialogDetailedView},
                                   [this] { edit(); });
    // The table decides whether delete also gets a button on the button bar.
    QAction* deleteCommand = bar.add({.name = "delete", .text = QStringLiteral("حذف"), .icon = QStyle::SP_TrashIcon,
                                      .onButtonBar = table.deleteButtonShown},
                                     [this] { remove(); });
    bar.add({.name = "close", .text = QStringLiteral("خروج"), .buttonText = QStringLiteral("خروج (F10)"),
             .hint = QStringLiteral("(F10) خروج"), .key = Qt::Key_F10, .icon = QStyle::SP_DialogCloseButton},
            [this] { reject(); });
    // Close is not handed to commands_, so it is not tied to the record state.
    commands_.setActions(saveCommand, editCommand, deleteCommand);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    model_ = new QStandardItemModel(this);
    QStringList titles;
    // Grid columns follow table.grid in order. reloadGrid builds each row's cells in that same
    // order.
    for (const CodeTable::GridColumn& c : table.grid)
        titles << c.caption;
    model_->setHorizontalHeaderLabels(titles);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    // The grid is read-only and selects whole single rows, so a click names exactly one entry.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::NoContextMenu);  // the form's menu
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumHeight(200);
    // The clicked model row is used as the index into shown_. This holds because reloadGrid
    // appends rows in shown_ order and the model is not sorted.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { gridRowChosen(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(entries);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // The form starts on a new record. The grid is filled now and again on each show.
    commands_.show(RecordCommands::Record::New);
    reloadGrid();
    resize(520, 460);
}

// Each showing refreshes the grid and empties the boxes, so a reopened form shows neither old rows
// nor a half-typed entry.
void CodeTableForm::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Only the specialities form is moved to a fixed place.
    if (table().kind == CodeTable::Kind::Specialities)
        move(47, 179);
    reloadGrid();
    clearBoxes(true);
    code_->setFocus(Qt::OtherFocusReason);
}

// Runs when focus leaves the code box. The name is cleared and active checked first, so an unknown
// code starts from a fresh entry. An empty code stops there without changing the record state.
// find gives an error, an empty optional for an unknown code, or the entry.
void CodeTableForm::codeLeft()
{
    name_->clear();
    active_->setChecked(true);
    if (code_->text().isEmpty())
        return;
    auto found = store_.find(code_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (!*found) {
        commands_.show(RecordCommands::Record::New);
        return;
    }
    showEntry(**found);
    commands_.show(RecordCommands::Record::Found);
}

void CodeTableForm::gridRowChosen(int row)
{
    // Ignores an index outside shown_; an invalid model index gives row -1.
    if (row < 0 || row >= int(shown_.size()))
        return;
    const CodeEntry& entry = shown_[size_t(row)];
    // The clicked row's code goes into the code box, so a following edit or delete acts on that
    // code.
    code_->setText(entry.code);
    showEntry(entry);
    commands_.show(RecordCommands::Record::Found);
}

void CodeTableForm::showEntry(const CodeEntry& entry)
{
    name_->setText(entry.name);
    active_->setChecked(entry.active);
    if (doctor_)
        doctor_->setChecked(entry.doctor);
}

void CodeTableForm::reloadGrid()
{
    // If the list fails, the error is shown and both the grid and shown_ keep their previous rows.
    // Otherwise the model is emptied and rebuilt from the new rows.
    auto rows = store_.list();
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    model_->removeRows(0, model_->rowCount());
    shown_ = std::move(*rows);
    for (const CodeEntry& e : shown_) {
        QList<QStandardItem*> cells;
        for (const CodeTable::GridColumn& c : table().grid) {
            switch (c.shown) {
            case CodeTable::Shown::Code: cells << new QStandardItem(e.code); break;
            case CodeTable::Shown::Name: cells << new QStandardItem(isolateLeftToRight(e.name)); break;
            case CodeTable::Shown::Active: cells << new QStandardItem(flagText(e.active, "فعال", "غيرفعال")); break;
            case CodeTable::Shown::Doctor: cells << new QStandardItem(flagText(e.doctor, "پزشک", "تکنيسين")); break;
            case CodeTable::Shown::Row: cells << new QStandardItem(QString::number(e.row)); break;
            }
        }
        model_->appendRow(cells);
    }
    // The name takes the width the other columns leave.
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(false);
    for (int c = 0; c < table().grid.size(); ++c)
        if (table().grid[c].shown == CodeTable::Shown::Name)
            grid_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
}

CodeEntry CodeTableForm::typedEntry() const
{
    // Built from the boxes as typed. row keeps its default, and doctor is false when the table has
    // no doctor box.
    CodeEntry e;
    e.code = code_->text();
    e.name = name_->text();
    e.active = active_->isChecked();
    e.doctor = doctor_ && doctor_->isChecked();
    return e;
}

void CodeTableForm::clearBoxes(bool checkActive)
{
    code_->clear();
    name_->clear();
    if (checkActive)
        active_->setChecked(true);
    if (doctor_)
        doctor_->setChecked(false);
    // Focus returns to the code box so the next code can be typed at once.
    code_->setFocus(Qt::OtherFocusReason);
}

void CodeTableForm::save()
{
    using Command = RecordCommands::Command;
    if (commands_.mayRun(Command::Save))
        commands_.finish(Command::Save, store_.add(typedEntry()), code_table_text::saved);
}

void CodeTableForm::edit()
{
    using Command = RecordCommands::Command;
    if (commands_.mayRun(Command::Edit))
        commands_.finish(Command::Edit, store_.update(typedEntry()), code_table_text::edited);
}

void CodeTableForm::remove()
{
    using Command = RecordCommands::Command;
    if (!commands_.mayRun(Command::Delete))
        return;
    // An error from remove goes to finish like any other status. Only a clean "not there" ends
    // silently.
    const auto removed = store_.remove(typedEntry());
    // A code that is not there: nothing happens and nothing is said.
    if (removed && !*removed)
        return;
    commands_.finish(Command::Delete, removed.status(), code_table_text::deleted);
}

// Each derived form only passes its table kind; all behaviour comes from CodeTableForm.
Tcode_takhfif::Tcode_takhfif(Session& session, QWidget* parent)
    : CodeTableForm(session, CodeTable::of(CodeTable::Kind::DiscountGivers), parent)
{
}

Tplace::Tplace(Session& session, QWidget* parent) : CodeTableForm(session, CodeTable::of(CodeTable::Kind::Wards), parent)
{
}

Tcode_film::Tcode_film(Session& session, QWidget* parent)
    : CodeTableForm(session, CodeTable::of(CodeTable::Kind::Films), parent)
{
}

Tcode_mojry_s::Tcode_mojry_s(Session& session, QWidget* parent)
    : CodeTableForm(session, CodeTable::of(CodeTable::Kind::RadiologyExecutors), parent)
{
}

Tcode_mojry_sS::Tcode_mojry_sS(Session& session, QWidget* parent)
    : CodeTableForm(session, CodeTable::of(CodeTable::Kind::SonographyExecutors), parent)
{
}

TFrmTakhasos::TFrmTakhasos(Session& session, QWidget* parent)
    : CodeTableForm(session, CodeTable::of(CodeTable::Kind::Specialities), parent)
{
}
