#include "basedata/ui/code_table_form.h"

#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QValidator::State DigitsOnly::validate(QString& input, int&) const
{
    for (QChar& c : input) {
        if (!c.isDigit())
            return Invalid;
        c = QChar(u'0' + c.digitValue());
    }
    return Acceptable;
}

namespace {

QString flagText(bool on, const char* yes, const char* no)
{
    return on ? QString::fromUtf8(yes) : QString::fromUtf8(no);
}

}  // namespace

CodeTableForm::CodeTableForm(Session& session, const CodeTable& table, QWidget* parent)
    : QDialog(parent), session_(session), store_(session.db(), table)
{
    setObjectName(table.formName);
    setWindowTitle(table.caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setValidator(new DigitsOnly(code_));
    code_->setMaxLength(table.codeDigits);
    code_->installEventFilter(this);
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
    if (!table.doctorColumn.isEmpty()) {
        doctor_ = new QCheckBox(table.doctorLabel, this);
        doctor_->setObjectName(table.doctorColumn);
        entries->addRow(QString(), doctor_);
    }

    // Each command is an item of the pop-up menu, a picture button of the tool bar and a button
    // of the button bar. A disabled command does nothing, whichever way it is reached.
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    auto* buttons = new QHBoxLayout;
    auto command = [&](const char* name, const QString& menuText, const QString& buttonText, const QString& hint,
                       QStyle::StandardPixmap icon, auto slot, bool onButtonBar) {
        auto* action = new QAction(style()->standardIcon(icon), menuText, this);
        action->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        toolBar->addAction(action);
        auto* button = new QPushButton(buttonText, this);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
        button->setVisible(onButtonBar);
        return action;
    };
    saveAction_ = command("save", QStringLiteral("ذخيره"), QStringLiteral("ذخيره (Enter)"),
                          QStringLiteral("(Enter) ذخيره"), QStyle::SP_DialogSaveButton, &CodeTableForm::save, true);
    editAction_ = command("edit", QStringLiteral("ويرايش"), QStringLiteral("ويرايش"), QStringLiteral("ويرايش"),
                          QStyle::SP_FileDialogDetailedView, &CodeTableForm::edit, true);
    deleteAction_ = command("delete", QStringLiteral("حذف"), QStringLiteral("حذف"), QStringLiteral("حذف"),
                            QStyle::SP_TrashIcon, &CodeTableForm::remove, table.deleteButtonShown);
    QAction* close = command("close", QStringLiteral("خروج"), QStringLiteral("خروج (F10)"),
                             QStringLiteral("(F10) خروج"), QStyle::SP_DialogCloseButton, &QDialog::reject, true);
    close->setShortcut(Qt::Key_F10);
    close->setShortcutContext(Qt::WindowShortcut);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    model_ = new QStandardItemModel(this);
    QStringList titles;
    for (const CodeTable::GridColumn& c : table.grid)
        titles << c.caption;
    model_->setHorizontalHeaderLabels(titles);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::NoContextMenu);  // the form's menu
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumHeight(200);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { gridRowChosen(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(entries);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    setFound(false);
    reloadGrid();
    resize(520, 460);
}

void CodeTableForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (table().kind == CodeTable::Kind::Specialities)
        move(47, 179);
    reloadGrid();
    clearBoxes(true);
    code_->setFocus(Qt::OtherFocusReason);
}

void CodeTableForm::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on like Tab; a focused button takes the key itself and is pressed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CodeTableForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == code_ && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this form counts as leaving the code; a message box
        // or a menu taking the focus for a while does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            codeLeft();
    }
    return QDialog::eventFilter(watched, event);
}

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
        setFound(false);
        return;
    }
    showEntry(**found);
    setFound(true);
}

void CodeTableForm::gridRowChosen(int row)
{
    if (row < 0 || row >= int(shown_.size()))
        return;
    const CodeEntry& entry = shown_[size_t(row)];
    code_->setText(entry.code);
    showEntry(entry);
    setFound(true);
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
            case CodeTable::Shown::Name: cells << new QStandardItem(e.name); break;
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

void CodeTableForm::setFound(bool found)
{
    saveAction_->setEnabled(!found);
    editAction_->setEnabled(found);
    deleteAction_->setEnabled(found);
}

CodeEntry CodeTableForm::typedEntry() const
{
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
    code_->setFocus(Qt::OtherFocusReason);
}

void showPlainMessage(QWidget* form, const QString& message)
{
    QMessageBox box(QMessageBox::NoIcon, form->windowTitle(), message, QMessageBox::Ok, form);
    box.setObjectName(QStringLiteral("message"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setFont(form->font());
    box.exec();
}

void showRefusal(QWidget* form, const Status& status)
{
    if (status.isSystemFailure()) {
        showSystemError(form, status.message());
        return;
    }
    showPlainMessage(form, status.message());
    if (!status.field().isEmpty())
        if (auto* field = form->findChild<QWidget*>(status.field()))
            field->setFocus(Qt::OtherFocusReason);
}

bool CodeTableForm::allowed()
{
    if (store_.mayChange(session_.CurrentRights))
        return true;
    showPlainMessage(this, code_table_text::noRight);
    return false;
}

void CodeTableForm::save()
{
    if (!saveAction_->isEnabled() || !allowed())
        return;
    const Status added = store_.add(typedEntry());
    if (!added) {
        showRefusal(this, added);
        return;
    }
    reloadGrid();
    showPlainMessage(this, code_table_text::saved);
    clearBoxes(true);
}

void CodeTableForm::edit()
{
    if (!editAction_->isEnabled() || !allowed())
        return;
    const Status updated = store_.update(typedEntry());
    if (!updated) {
        showRefusal(this, updated);
        return;
    }
    reloadGrid();
    showPlainMessage(this, code_table_text::edited);
    clearBoxes(true);
}

void CodeTableForm::remove()
{
    if (!deleteAction_->isEnabled() || !allowed())
        return;
    const auto removed = store_.remove(typedEntry());
    if (!removed) {
        showRefusal(this, removed.status());
        return;
    }
    // A code that is not there: nothing happens and nothing is said.
    if (!*removed)
        return;
    reloadGrid();
    showPlainMessage(this, code_table_text::deleted);
    clearBoxes(false);
}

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
