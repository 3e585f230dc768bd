/*
 * Fills MasterDetailPanel's hooks for insurers (master) and their coverage periods (detail), with
 * "N8" as the right needed to save. Loading the insurers makes a row current, and the base reports
 * that through masterRowChanged, which reloads the periods of that insurer. startNew and startEdit
 * fill one of the two panels and open it. store checks the draft, writes it through InsurerStore
 * and reloads its grid with the written record current; returning true lets the base close the
 * panel.
 */
#include "basedata/ui/insurers_form.h"

#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/mask_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

// Text for the state column of the insurers grid.
QString stateText(bool active) { return active ? QStringLiteral("فعال") : QStringLiteral("غير فعال"); }

// Creates a named line edit with a length limit.
QLineEdit* box(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// An absent percentage shows as an empty cell or box, not as 0.
QString percentText(const std::optional<double>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

// The panels are built before the first load. That load makes an insurer row current, which loads
// its periods; with no insurers, the base passes -1 and the periods grid is emptied.
TFmBimeh::TFmBimeh(Session& session, QWidget* parent)
    : MasterDetailPanel(session, QStringLiteral("N8"), Qt::Horizontal, parent), store_(session.db())
{
    setObjectName(QStringLiteral("FmBimeh"));
    setWindowTitle(QStringLiteral("سازمانهاي بيمه گر"));
    setGrids(QStringLiteral("insurersGrid"),
             {QStringLiteral("كد"), QStringLiteral("سازمان بيمه گر"), QStringLiteral("وضعيت")},
             QStringLiteral("periodsGrid"),
             {QStringLiteral("درصد تعهد"), QStringLiteral("درصد يارانه سلامت"), QStringLiteral("از تاريخ"),
              QStringLiteral("تا تاريخ")});
    buildInsurerPanel();
    buildPeriodPanel();
    reloadInsurers(std::nullopt);
    resize(1000, 560);
}

// addPanel names the panel's buttons after its prefix, so the cancel button is found here as
// "insurerCancel"; the prefix and this name must change together.
void TFmBimeh::buildInsurerPanel()
{
    insurerPanel_ = addPanel(QStringLiteral("insurerPanel"), QStringLiteral("insurer"));
    QWidget* p = insurerPanel_;
    name_ = box(p, "insurerName", 50);
    name_->setMinimumWidth(300);
    rcode_ = box(p, "Rcode_bimeh", 50);
    scode_ = box(p, "Scode_bimeh", 50);
    mcode_ = box(p, "Mcode_bimeh", 50);
    pathName_ = box(p, "PathName", 255);
    active_ = new QCheckBox(QStringLiteral("فعال :"), p);
    active_->setObjectName(QStringLiteral("insurerActive"));

    auto* layout = new QGridLayout(p);
    const std::pair<const char*, QWidget*> rows[] = {
        {": نام", name_}, {"کد بيمه راديو:", rcode_}, {"کد بيمه سونو:", scode_},
        {"کد بيمه مامو:", mcode_}, {"مسير ديسکت:", pathName_}};
    int r = 0;
    for (const auto& [label, widget] : rows) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), p), r, 0);
        layout->addWidget(widget, r, 1);
        ++r;
    }
    layout->addWidget(active_, r++, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = panelSaveButton(insurerPanel_);
    buttons->addWidget(save);
    buttons->addWidget(p->findChild<QPushButton*>(QStringLiteral("insurerCancel")));
    layout->addLayout(buttons, r, 0, 1, 2);

    setFlow(name_, rcode_, rcode_);
    setFlow(rcode_, scode_, nullptr);
    setFlow(scode_, mcode_, nullptr);
    setFlow(mcode_, pathName_, nullptr);
    setFlow(pathName_, active_, save);
    setFlow(active_, save, name_);
}

// At most three characters, and the validator lets only digits into the subsidy percentage. Both
// date boxes are checked as they lose the focus.
void TFmBimeh::buildPeriodPanel()
{
    periodPanel_ = addPanel(QStringLiteral("periodPanel"), QStringLiteral("period"));
    QWidget* p = periodPanel_;
    deduct_ = box(p, "deduct", 12);
    deductSalamat_ = box(p, "deductSalamat", 3);
    // Digits only (either keyboard's); Backspace and Enter still work.
    deductSalamat_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9]*")), deductSalamat_));
    fromDate_ = new MaskEdit(MaskEdit::dateTemplate(), p);
    fromDate_->setObjectName(QStringLiteral("fromDate"));
    toDate_ = new MaskEdit(MaskEdit::dateTemplate(), p);
    toDate_->setObjectName(QStringLiteral("toDate"));
    for (MaskEdit* date : {fromDate_, toDate_})
        onLeave(date, [this, date] { dateLeft(date); });

    auto* layout = new QGridLayout(p);
    const std::pair<const char*, QWidget*> rows[] = {
        {": درصد", deduct_}, {":درصد يارانه سلامت", deductSalamat_}, {": از تاريخ", fromDate_}, {": تا تاريخ", toDate_}};
    int r = 0;
    for (const auto& [label, widget] : rows) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), p), r, 0);
        layout->addWidget(widget, r, 1);
        ++r;
    }
    auto* buttons = new QHBoxLayout;
    QPushButton* save = panelSaveButton(periodPanel_);
    buttons->addWidget(save);
    buttons->addWidget(p->findChild<QPushButton*>(QStringLiteral("periodCancel")));
    layout->addLayout(buttons, r, 0, 1, 2);

    setFlow(deduct_, deductSalamat_, save);
    setFlow(deductSalamat_, fromDate_, deduct_);
    setFlow(fromDate_, toDate_, deduct_);
    setFlow(toDate_, save, fromDate_);
}

// select is the code of the insurer to make current after the reload. If the store fails, the
// error is shown and the grid keeps its rows.
void TFmBimeh::reloadInsurers(std::optional<qint64> select)
{
    auto insurers = store_.insurers();
    if (!insurers) {
        showSystemError(this, insurers.message());
        return;
    }
    insurers_ = std::move(*insurers);
    fillGrid(
        Grid::Master, insurers_,
        [](const Insurer& i) { return QStringList{QString::number(i.code), i.name, stateText(i.active)}; },
        [](const Insurer& i) { return i.code; }, select);
}

// Whatever row the master moved to, the periods are reloaded for currentInsurer(), with no period
// chosen.
void TFmBimeh::masterRowChanged(int) { reloadPeriods(std::nullopt); }

// periods_ is emptied first, so with no current insurer the detail grid is filled with nothing.
// selectRow is a period's row id, not a grid position.
void TFmBimeh::reloadPeriods(std::optional<qint64> selectRow)
{
    periods_.clear();
    if (const Insurer* insurer = currentInsurer()) {
        auto periods = store_.periods(insurer->code);
        if (!periods) {
            showSystemError(this, periods.message());
            return;
        }
        periods_ = std::move(*periods);
    }
    fillGrid(
        Grid::Detail, periods_,
        [](const CoveragePeriod& p) {
            return QStringList{percentText(p.deduct), QString::number(p.deductSalamat), p.fromD, p.toD};
        },
        [](const CoveragePeriod& p) { return p.row; }, selectRow);
}

// For a new insurer the list is read again with the current insurer kept current. The boxes are
// emptied and the new insurer starts out active. A new period needs a current insurer, and its two
// percentages start at 0.
void TFmBimeh::startNew(Grid grid)
{
    if (grid == Grid::Master) {
        reloadInsurers(currentInsurer() ? std::optional<qint64>(currentInsurer()->code) : std::nullopt);
        for (QLineEdit* e : {name_, rcode_, scode_, mcode_, pathName_})
            e->clear();
        active_->setChecked(true);
        openPanel(insurerPanel_, EditState::New, name_);
        return;
    }
    if (!currentInsurer())
        return;
    // The dates keep what they last held: periods are usually entered one after another.
    deduct_->setText(QStringLiteral("0"));
    deductSalamat_->setText(QStringLiteral("0"));
    openPanel(periodPanel_, EditState::New, deduct_);
}

// Copies the current record into the panel's boxes. For a period, the current grid row must fall
// inside periods_, or nothing opens.
void TFmBimeh::startEdit(Grid grid)
{
    if (grid == Grid::Master) {
        const Insurer* ins = currentInsurer();
        if (!ins)
            return;
        name_->setText(ins->name);
        rcode_->setText(ins->rcode);
        scode_->setText(ins->scode);
        mcode_->setText(ins->mcode);
        pathName_->setText(ins->pathName);
        active_->setChecked(ins->active);
        openPanel(insurerPanel_, EditState::Edit, name_);
        return;
    }
    const int row = currentRow(Grid::Detail);
    if (row < 0 || row >= int(periods_.size()))
        return;
    const CoveragePeriod& p = periods_[size_t(row)];
    deduct_->setText(percentText(p.deduct));
    deductSalamat_->setText(QString::number(p.deductSalamat));
    fromDate_->setText(p.fromD);
    toDate_->setText(p.toD);
    openPanel(periodPanel_, EditState::Edit, deduct_);
}

// Runs on the next event-loop turn, once the focus has settled. If the period panel is no longer
// open, the check is dropped. An accepted date is written back as checkedDate returns it. A
// refused one beeps, shows the wrong-date problem and takes the focus back to the box.
void TFmBimeh::dateLeft(MaskEdit* box)
{
    // Checked once the focus has settled: a cancel that closes the panel is not a refusal.
    QTimer::singleShot(0, this, [this, box] {
        if (openPanelWidget() != periodPanel_)
            return;
        const auto checked = InsurerStore::checkedDate(box->text());
        if (checked) {
            box->setText(*checked);
            return;
        }
        QApplication::beep();
        ProblemList problems;
        problems.add(InsurerStore::wrongDateProblem());
        problems.showIfAny(this);
        box->setFocus(Qt::OtherFocusReason);
    });
}

// The drafts carry the raw box texts; checking and converting them is left to InsurerStore.
InsurerDraft TFmBimeh::insurerDraft() const
{
    return InsurerDraft{name_->text(), rcode_->text(), scode_->text(), mcode_->text(), pathName_->text(),
                        active_->isChecked()};
}

PeriodDraft TFmBimeh::periodDraft() const
{
    return PeriodDraft{deduct_->text(), deductSalamat_->text(), fromDate_->text(), toDate_->text()};
}

// For an insurer, problems() can fail as a query (shown as a system error) or return a list of
// problems (shown together, and nothing is written). A new insurer gets its code from add; an edit
// writes over the current insurer's code. Reloading with that code makes it current, which also
// reloads its periods.
bool TFmBimeh::store(Grid grid, EditState state)
{
    ProblemList problems;
    if (grid == Grid::Master) {
        const InsurerDraft d = insurerDraft();
        auto found = store_.problems(d, state == EditState::New);
        if (!found) {
            showSystemError(this, found.message());
            return false;
        }
        for (const QString& p : *found)
            problems.add(p);
        if (problems.showIfAny(this))
            return false;
        std::optional<qint64> code;
        if (state == EditState::New) {
            auto added = store_.add(d);
            if (!added) {
                showFailure(this, added.status());
                return false;
            }
            code = *added;
        } else {
            const Insurer* ins = currentInsurer();
            if (!ins)
                return false;
            code = ins->code;
            const Status updated = store_.update(*code, d);
            if (!updated) {
                showFailure(this, updated);
                return false;
            }
        }
        reloadInsurers(code);
        return true;
    }

    // A period needs a current insurer. Its problems come from InsurerStore::periodProblems.
    // addPeriod gives the new row id, while an edit uses the row id of the current grid row; the
    // reload then makes that period current.
    const Insurer* ins = currentInsurer();
    if (!ins)
        return false;
    const PeriodDraft d = periodDraft();
    for (const QString& p : InsurerStore::periodProblems(d))
        problems.add(p);
    if (problems.showIfAny(this))
        return false;
    std::optional<qint64> row;
    if (state == EditState::New) {
        auto added = store_.addPeriod(ins->code, d);
        if (!added) {
            showFailure(this, added.status());
            return false;
        }
        row = *added;
    } else {
        const int current = currentRow(Grid::Detail);
        if (current < 0 || current >= int(periods_.size()))
            return false;
        row = periods_[size_t(current)].row;
        const Status updated = store_.updatePeriod(*row, d);
        if (!updated) {
            showFailure(this, updated);
            return false;
        }
    }
    reloadPeriods(row);
    return true;
}
