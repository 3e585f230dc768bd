/*
 * Implements the check list and the base dialog that the management report forms are built on. A
 * subclass constructor fills a grid with addPeriodRow, addBasisRow, addCodeField and
 * addChoiceList, then calls finish to put the command buttons, the tool bar and the right-click
 * menu around it. The widgets and each code box's look-up setting are kept in members that
 * period(), chosen() and checkedCodes() read back when the report runs. Leaving a date box fills
 * it out and validates it, leaving a code box looks its name up, and the report command checks the
 * user's right to the menu item before it calls the subclass's run().
 */
#include "reports/ui/report_dialog.h"

#include "printing/ui/report_preview.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace reports;

// ---------------------------------------------------------------------------------------------
// ChoiceList.

ChoiceList::ChoiceList(QWidget* form, const char* listName, const char* codeListName, const char* allName)
    : QObject(form), list_(new QListWidget(form)), codes_(new QListWidget(form)), all_(new QCheckBox(form))
{
    list_->setObjectName(QLatin1String(listName));
    list_->setFixedHeight(110);
    codes_->setObjectName(QLatin1String(codeListName));
    // The code list is never shown. Item i in it holds the code of item i in the visible list, so
    // the two are always filled and cleared together.
    codes_->hide();
    all_->setObjectName(QLatin1String(allName));
    all_->setText(QStringLiteral("انتخاب همه"));
    // Only a click by the user fires clicked; setChecked in setItems does not. Checking or
    // unchecking single items never updates this box.
    connect(all_, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < list_->count(); ++i)
            list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    // Space ticks the current item from the keyboard, as a click on its box does.
    connect(list_, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void ChoiceList::setItems(const std::vector<std::pair<qint64, QString>>& items)
{
    // Both lists are cleared first so that their positions stay matched.
    list_->clear();
    codes_->clear();
    for (const auto& [code, name] : items) {
        auto* item = new QListWidgetItem(name, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // Codes are stored as decimal text and read back with toLongLong by checkedCodes and
        // check.
        codes_->addItem(QString::number(code));
    }
    all_->setChecked(false);
}

QList<qint64> ChoiceList::checkedCodes() const
{
    QList<qint64> out;
    // Example: for the items (5,"A"), (9,"B") and (12,"C") with B and C ticked, the result is [9,
    // 12].
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            out << codes_->item(i)->text().toLongLong();
    return out;
}

void ChoiceList::check(const QList<qint64>& codes)
{
    // This only adds ticks. Items whose codes are not given keep their state, and codes that are
    // not in the list are ignored.
    for (int i = 0; i < list_->count(); ++i)
        if (codes.contains(codes_->item(i)->text().toLongLong()))
            list_->item(i)->setCheckState(Qt::Checked);
}

// ---------------------------------------------------------------------------------------------
// ReportDialog.

ReportDialog::ReportDialog(Session& session, const char* objectName, const QString& caption, const char* menuItem,
                           QWidget* parent)
    : KeyboardDialog(parent), session_(session), menuItem_(menuItem)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
}

int ReportDialog::addPeriodRow(QGridLayout* grid, int row, const QString& fromLabel, const QString& toLabel)
{
    // from_ and to_ are the members that period() reads. A second call would replace them with the
    // new pair.
    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MEdit2"));
    // A date is eight characters: both boxes as wide as that, side by side.
    for (MaskEdit* box : {from_, to_})
        box->setFixedWidth(90);
    grid->addWidget(new QLabel(fromLabel, this), row, 0);
    grid->addWidget(from_, row, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(toLabel, this));
    toRow->addWidget(to_);
    toRow->addStretch(1);
    grid->addLayout(toRow, row, 2);
    // dateLeft's result is dropped here. On a refusal the focus is already back in the box.
    onLeave(from_, [this] { dateLeft(from_); });
    onLeave(to_, [this] { dateLeft(to_); });
    return row + 1;
}

int ReportDialog::addBasisRow(QGridLayout* grid, int row, const std::vector<std::pair<Basis, QString>>& choices)
{
    auto* group = new QGroupBox(QStringLiteral("بر اساس :"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* line = new QHBoxLayout(group);
    int n = 0;
    for (const auto& [basis, caption] : choices) {
        auto* b = new QRadioButton(caption, group);
        // The buttons are numbered from 1 in the order given. basis_ gathers them across calls.
        b->setObjectName(QStringLiteral("RadioButton%1").arg(++n));
        line->addWidget(b);
        basis_.emplace_back(b, basis);
    }
    // With no choices nothing is checked, and period() leaves p.basis as Period starts it.
    if (!basis_.empty())
        basis_.front().first->setChecked(true);
    grid->addWidget(group, row, 0, 1, 3);
    return row + 1;
}

ReportDialog::CodeField ReportDialog::addCodeField(QGridLayout* grid, int row, const QString& label,
                                                   const char* codeName, const char* nameName, People people,
                                                   Inactive inactive)
{
    CodeField f;
    f.label = new QLabel(label, this);
    f.code = new QLineEdit(this);
    f.code->setObjectName(QLatin1String(codeName));
    // Nine digits at most, together with the digits-only validator, keep the text parseable by
    // toLongLong in chosen and codeLeft.
    f.code->setMaxLength(9);
    f.code->setValidator(new DigitsOnly(f.code));
    f.code->setAlignment(Qt::AlignCenter);
    f.code->setFixedWidth(70);
    f.name = new QLineEdit(this);
    f.name->setObjectName(QLatin1String(nameName));
    f.name->setReadOnly(true);
    // The name box takes no focus, so the keyboard moves from code box to code box.
    f.name->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(f.label, row, 0);
    grid->addWidget(f.code, row, 1);
    grid->addWidget(f.name, row, 2);
    // The setting is keyed by the code box, so setPeople can change it later. Both lambdas read
    // lookups_ when they run, not the values passed here.
    lookups_.insert(f.code, {people, inactive});
    onLeave(f.code, [this, f] { codeLeft(f); });
    onPick(f.code, [this, f] {
        // The pick list takes only the people from the current setting. The picked code and name
        // are trimmed before they are shown.
        if (const auto picked = Tsearch_c2::pick(session_.db(), peoplePick(lookups_.value(f.code).people), this)) {
            ExitsSuppressed quiet(this);
            f.code->setText(picked->code.trimmed());
            f.name->setText(picked->name.trimmed());
        }
    });
    return f;
}

void ReportDialog::setPeople(const CodeField& field, People people, Inactive inactive)
{
    lookups_.insert(field.code, {people, inactive});
}

std::optional<qint64> ReportDialog::chosen(const CodeField& field)
{
    // A null code box (a default CodeField) or an empty code or name gives no value. codeLeft
    // clears the name when a look-up fails, so a refused code counts as none.
    if (!field.code || field.code->text().trimmed().isEmpty() || field.name->text().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 n = field.code->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

ChoiceList* ReportDialog::addChoiceList(QGridLayout* grid, int row, const QString& label, const char* listName,
                                        const char* codeListName, const char* allName)
{
    // The ChoiceList is a child object of the dialog, which therefore owns it.
    auto* choices = new ChoiceList(this, listName, codeListName, allName);
    grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignTop);
    grid->addWidget(choices->list(), row, 1, 1, 2);
    // The select-all box sits in the next row, so the caller moves on by two rows.
    grid->addWidget(choices->all(), row + 1, 1, 1, 2);
    return choices;
}

void ReportDialog::finish(QGridLayout* grid)
{
    finish(grid, Commands());
}

void ReportDialog::finish(QGridLayout* grid, const Commands& commands)
{
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons, tools);
    // The report action goes through runChecked, so the right is checked whether the user starts
    // it from a button, the tool bar or the menu.
    QAction* show = bar.add({commands.run, commands.runText, {}, {}, {}, QStyle::SP_FileDialogContentsView},
                            [this] { runChecked(); });
    QAction* exit = bar.add(
        {"btnExit", commands.exitText, commands.exitButtonText, {}, {}, QStyle::SP_DialogCloseButton},
        [this] { reject(); });
    // The popup reuses the same two actions as the bar.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(show);
    popup->addAction(exit);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(tools);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

Period ReportDialog::period() const
{
    Period p;
    // Without a period row, both dates are empty strings.
    p.from = from_ ? from_->text() : QString();
    p.to = to_ ? to_->text() : QString();
    // The buttons share one group box, so at most one is checked.
    for (const auto& [button, basis] : basis_)
        if (button->isChecked())
            p.basis = basis;
    return p;
}

bool ReportDialog::periodChecked(bool plainMessage)
{
    // The dates are checked against the session's century.
    if (Status s = checkPeriod(period(), session_.century()); !s) {
        showStatus(s, plainMessage);
        return false;
    }
    return true;
}

void ReportDialog::showStatus(const Status& status, bool plainMessage)
{
    showFailure(this, status, plainMessage ? RefusalShown::InPlainMessage : RefusalShown::InErrorStrip);
}

void ReportDialog::preview(const Run& run)
{
    report::previewReport(this, run.pages, run.title);
}

void ReportDialog::runChecked()
{
    // Without the right to the menu item, an error is shown and run() is not called.
    if (!mayRun(menuItem_, session_.CurrentRights)) {
        Terrore::showError(this, text::noRight);
        return;
    }
    run();
}

bool ReportDialog::dateLeft(MaskEdit* box)
{
    // An empty result from FillMaskDate is accepted, and the box is left as it is.
    const QString filled = FillMaskDate(box->text());
    if (filled.isEmpty())
        return true;
    // The filled-out text goes back into the box before the check, so a refused date is also shown
    // in its whole form.
    box->setText(filled);
    if (IsValidShamsiDate(filled, session_.century()))
        return true;
    Terrore::showError(this, text::badDate);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void ReportDialog::codeLeft(const CodeField& field)
{
    const QString typed = field.code->text().trimmed();
    // An empty code clears the name, and no look-up is made.
    if (typed.isEmpty()) {
        field.name->clear();
        return;
    }
    const Lookup l = lookups_.value(field.code);
    // The look-up uses the people and inactive setting stored for this box. The digits-only
    // validator allows the typed text to be parsed as a number.
    auto name = personName(session_.db(), l.people, typed.toLongLong(), l.inactive);
    if (!name) {
        // The name is cleared on failure so that chosen() gives no value for this field.
        field.name->clear();
        showFailure(this, name.status());
        field.code->setFocus(Qt::OtherFocusReason);
        return;
    }
    field.name->setText(*name);
}
