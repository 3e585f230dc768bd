/*
 * Base of the two-grid forms: a master grid and a detail grid in a splitter, a column of commands,
 * and edit panels laid over the grids in the same layout cell. Each command is a QAction with a
 * function key, a button mirroring its enabled state, and an entry in the context menu. Every
 * command method first checks its action's enabled state, and setEditing switches those states
 * between browsing and editing. activeGrid_ follows focus and clicks only while no panel is open.
 * The subclass hooks startNew, startEdit, store and masterRowChanged, and save closes the panel
 * only when store returns true.
 */
#include "basedata/ui/master_detail_panel.h"

#include "shell/menu_tree.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Master is slot 0 and detail slot 1 in grids_ and models_.
int index(MasterDetailPanel::Grid g) { return g == MasterDetailPanel::Grid::Master ? 0 : 1; }
}  // namespace

MasterDetailPanel::MasterDetailPanel(Session& session, const QString& rightsItem, Qt::Orientation gridsAlong,
                                     QWidget* parent)
    : KeyboardDialog(parent), session_(session), rightsItem_(rightsItem)
{
    // Enter presses the focused button and moves nowhere; the panels' boxes walk with setFlow.
    setEnterMovesOn(false);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    auto* splitter = new QSplitter(gridsAlong, this);
    splitter->setChildrenCollapsible(false);
    for (int i = 0; i < 2; ++i) {
        models_[i] = new QStandardItemModel(this);
        grids_[i] = new QTableView(splitter);
        grids_[i]->setModel(models_[i]);
        grids_[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grids_[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
        grids_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        grids_[i]->verticalHeader()->hide();
        grids_[i]->horizontalHeader()->setStretchLastSection(true);
        grids_[i]->setTabKeyNavigation(false);
        watchGrid(grids_[i]);
        splitter->addWidget(grids_[i]);
    }
    // Only the master grid's row changes go to the subclass, as a row number, or -1 when no row is
    // current.
    connect(grids_[0]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { masterRowChanged(current.isValid() ? current.row() : -1); });

    auto* stageWidget = new QWidget(this);
    // The splitter and every panel from addPanel share cell (0, 0), so an open panel sits centred
    // over the grids.
    stage_ = new QGridLayout(stageWidget);
    stage_->setContentsMargins(0, 0, 0, 0);
    stage_->addWidget(splitter, 0, 0);

    auto* side = new QVBoxLayout;
    newAction_ = command("newButton", QStringLiteral("جديد"), Qt::Key_F2, &MasterDetailPanel::newRecord);
    saveAction_ = command("saveButton", QStringLiteral("ذخيره"), Qt::Key_F4, &MasterDetailPanel::save);
    cancelAction_ = command("cancelButton", QStringLiteral("انصراف"), Qt::Key_F6, &MasterDetailPanel::cancel);
    editAction_ = command("editButton", QStringLiteral("ويرايش"), Qt::Key_F7, &MasterDetailPanel::edit);
    exitAction_ = command("exitButton", QStringLiteral("خروج"), Qt::Key_F10, &MasterDetailPanel::exit);
    // Kept for the key: the search never did anything on these forms.
    searchAction_ = command("searchButton", QStringLiteral("جستجو"), Qt::Key_F1, nullptr, true);
    // The buttons are found by the object names command gave them; the hidden search action has
    // none.
    for (QAction* a : {newAction_, saveAction_, cancelAction_, editAction_, exitAction_}) {
        auto* button = findChild<QPushButton*>(a->objectName());
        side->addWidget(button);
    }
    side->addStretch(1);
    // Right-clicking the dialog lists its actions as a menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(stageWidget, 1);
    layout->addLayout(side);

    // The form starts browsing: grids enabled, save and cancel disabled.
    setEditing(false);
}

// The label carries the key in native text, e.g. "ذخيره  (F4)". A hidden command gets no button. A
// button never takes the focus, and each change to its action copies the action's enabled state to
// it, so disabling the action also disables the button.
QAction* MasterDetailPanel::command(const char* name, const QString& text, int key,
                                    void (MasterDetailPanel::*slot)(), bool hidden)
{
    const QString keyText = QKeySequence(key).toString(QKeySequence::NativeText);
    auto* action = new QAction(text + QStringLiteral("  (") + keyText + QLatin1Char(')'), this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    addAction(action);
    if (hidden) {
        action->setVisible(false);
        return action;
    }
    auto* button = new QPushButton(action->text(), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);  // the keys and the grids keep the focus
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return action;
}

// Names the two grids and sets the column headings of their models.
void MasterDetailPanel::setGrids(const QString& masterName, const QStringList& masterHeadings,
                                 const QString& detailName, const QStringList& detailHeadings)
{
    grids_[0]->setObjectName(masterName);
    grids_[1]->setObjectName(detailName);
    models_[0]->setHorizontalHeaderLabels(masterHeadings);
    models_[1]->setHorizontalHeaderLabels(detailHeadings);
}

QTableView* MasterDetailPanel::grid(Grid which) const { return grids_[index(which)]; }
QStandardItemModel* MasterDetailPanel::model(Grid which) const { return models_[index(which)]; }

// A current row outside the list falls back to row 0; e.g. with 3 rows and current 5, row 0
// becomes current. With no rows no row change is reported, so an empty master grid calls
// masterRowChanged(-1) itself, and an empty detail grid just stays empty.
void MasterDetailPanel::fillGrid(Grid which, const QList<QStringList>& rows, int current)
{
    QStandardItemModel* m = model(which);
    QTableView* g = grid(which);
    // Emptied first and refilled with signals held, so the current-row change below is the only
    // one the form sees.
    {
        const QSignalBlocker block(g->selectionModel());
        m->removeRows(0, m->rowCount());
        for (const QStringList& row : rows) {
            QList<QStandardItem*> cells;
            for (const QString& text : row)
                cells << new QStandardItem(text);
            m->appendRow(cells);
        }
        g->selectionModel()->clearCurrentIndex();
    }
    if (rows.isEmpty()) {
        if (which == Grid::Master)
            masterRowChanged(-1);
        return;
    }
    if (current < 0 || current >= rows.size())
        current = 0;
    g->setCurrentIndex(m->index(current, 0));
    g->scrollTo(m->index(current, 0));
    g->resizeColumnsToContents();
    g->horizontalHeader()->setStretchLastSection(true);
}

// -1 when the grid has no current row.
int MasterDetailPanel::currentRow(Grid which) const
{
    const QModelIndex i = grid(which)->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The panel starts hidden. Its own save and cancel buttons, named after buttonPrefix (e.g.
// "insurerSave"), call this class's save and cancel, so they pass the same checks as F4 and F6.
// The save button is stored as a property for panelSaveButton.
QFrame* MasterDetailPanel::addPanel(const QString& objectName, const QString& buttonPrefix)
{
    auto* panel = new QFrame(this);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    panel->hide();

    auto* save = new QPushButton(QStringLiteral("ذخيره"), panel);
    save->setObjectName(buttonPrefix + QStringLiteral("Save"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &MasterDetailPanel::save);
    auto* cancel = new QPushButton(QStringLiteral("انصراف"), panel);
    cancel->setObjectName(buttonPrefix + QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &MasterDetailPanel::cancel);
    panel->setProperty("saveButton", QVariant::fromValue<QObject*>(save));
    panel->setProperty("cancelButton", QVariant::fromValue<QObject*>(cancel));

    stage_->addWidget(panel, 0, 0, Qt::AlignCenter);
    panels_ << panel;
    return panel;
}

QPushButton* MasterDetailPanel::panelSaveButton(QFrame* panel) const
{
    return qobject_cast<QPushButton*>(panel->property("saveButton").value<QObject*>());
}

// editState_ tells store, called later from save, whether the panel holds a new record or an edit.
void MasterDetailPanel::openPanel(QFrame* panel, EditState state, QWidget* focus)
{
    editState_ = state;
    // Set before the grids are disabled: the focus leaving a disabled grid may pass through the
    // other grid, and that must not change the active grid under the open panel.
    openPanel_ = panel;
    setEditing(true);
    panel->show();
    panel->raise();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// openPanel_ is cleared before the grids are enabled again, so the focus moving through them is
// still ignored by eventFilter.
void MasterDetailPanel::closePanel()
{
    // Hiding the panel lets the focus wander through the grids; the grid that was active stays so.
    const Grid active = activeGrid_;
    QFrame* closing = openPanel_;
    openPanel_ = nullptr;
    setEditing(false);
    if (closing)
        closing->hide();
    setActiveGrid(active);
    grid(active)->setFocus(Qt::OtherFocusReason);
}

// New is enabled only while browsing and only if mayAddTo allows the active grid. Disabling both
// grids while editing also stops double-clicks from starting another edit.
void MasterDetailPanel::setEditing(bool editing)
{
    saveAction_->setEnabled(editing);
    cancelAction_->setEnabled(editing);
    editAction_->setEnabled(!editing);
    exitAction_->setEnabled(!editing);
    searchAction_->setEnabled(!editing);
    newAction_->setEnabled(!editing && mayAddTo(activeGrid_));
    for (QTableView* g : grids_)
        g->setEnabled(!editing);
}

// Only New depends on the active grid. The callers run only with no panel open, so editing is not
// checked again here.
void MasterDetailPanel::setActiveGrid(Grid grid)
{
    activeGrid_ = grid;
    newAction_->setEnabled(mayAddTo(grid));
}

// Mouse presses land on the viewport and the header rather than the table itself, so all three are
// watched. A click or focus anywhere in a grid then makes it the active one. A double-click makes
// its grid active and then tries to edit.
void MasterDetailPanel::watchGrid(QTableView* g)
{
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    g->horizontalHeader()->installEventFilter(this);
    connect(g, &QTableView::doubleClicked, this, [this, g] {
        setActiveGrid(g == grids_[0] ? Grid::Master : Grid::Detail);
        edit();
    });
}

// Never consumes an event; it only notes which grid became active, and only while no panel is
// open.
bool MasterDetailPanel::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        QTableView* g = grids_[i];
        if (watched != g && watched != g->viewport() && watched != g->horizontalHeader())
            continue;
        if (!openPanel_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
            setActiveGrid(i == 0 ? Grid::Master : Grid::Detail);
        break;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

// Every key other than Esc goes to exit, which does nothing while a panel is open because the exit
// action is disabled then.
void MasterDetailPanel::closeByKey(int key)
{
    // The panels' cancel buttons answer Esc; with no panel open Esc does nothing. F10 is the exit
    // command, refused while a panel is open.
    if (key == Qt::Key_Escape) {
        if (openPanel_)
            cancel();
        return;
    }
    exit();
}

// With no panel open, the active grid gets the focus when the form shows.
void MasterDetailPanel::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (!openPanel_)
        grid(activeGrid_)->setFocus(Qt::OtherFocusReason);
}

// The enabled check stops the key from starting a record while editing or on a grid that mayAddTo
// refuses.
void MasterDetailPanel::newRecord()
{
    if (!newAction_->isEnabled())
        return;
    startNew(activeGrid_);
}

// Edit needs a current row in the active grid, whether it comes from F7 or a double-click.
void MasterDetailPanel::edit()
{
    if (!editAction_->isEnabled() || currentRow(activeGrid_) < 0)
        return;
    startEdit(activeGrid_);
}

// A panel's save button calls this directly, so the action's state and an open panel are checked
// here as well as the right named by rightsItem_. When store returns false the panel stays open
// for correction.
void MasterDetailPanel::save()
{
    if (!saveAction_->isEnabled() || !openPanel_)
        return;
    if (!rightsAllow(rightsItem_, session_.CurrentRights)) {
        Terrore::showError(this, QStringLiteral("شما مجوز ثبت اطلاعات پايه را نداريد"));
        return;
    }
    if (store(activeGrid_, editState_)) {
        editState_ = EditState::None;
        closePanel();
    }
}

// The panel's cancel button also comes here, so the same enabled check applies.
void MasterDetailPanel::cancel()
{
    if (!cancelAction_->isEnabled())
        return;
    // The state is left as it was; the next New or Edit sets it again.
    closePanel();
}

// Refused while a panel is open; otherwise the dialog closes as rejected.
void MasterDetailPanel::exit()
{
    if (!exitAction_->isEnabled())
        return;
    reject();
}
