/*
 * Provides the fields every claim dialog shares: an insurer code box with a list of chosen
 * insurers, a doctor code box with its name, and a from/to date period. A subclass lays these out
 * with the add... calls, which create the widgets and wire their leave, pick and key handlers.
 * Insurer names and codes are kept in two parallel list widgets; the code list is hidden and read
 * back by chosenInsurers(). showEvent resets the boxes on each programmatic show, and checked()
 * guards each subclass command with the report right and ClaimStore::check.
 */
#include "claims/ui/claim_dialog_base.h"

#include "shell/database.h"
#include "shell/lookup_query.h"
#include "shell/rights_text.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace claims;

// Every widget pointer stays null until the matching add... call runs, so showEvent and
// clearOnShow test them before use.
ClaimDialogBase::ClaimDialogBase(Session& session, Doctors doctors, QWidget* parent)
    : KeyboardDialog(parent), session_(session), doctors_(doctors)
{
}

// The text is trimmed before parsing, so " 0042 " gives 42. An empty box fails toLongLong and
// gives nothing, and so does text longer than 15 characters even when it parses.
std::optional<qint64> ClaimDialogBase::number(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && t.size() <= 15 ? std::optional<qint64>(n) : std::nullopt;
}

// The box holds at most 9 characters and accepts only what DigitsOnly allows.
QLineEdit* ClaimDialogBase::codeBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(9);
    e->setValidator(new DigitsOnly(e));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(70);
    return e;
}

// NoFocus keeps Tab and clicks from landing in the name box; only code handlers write it.
QLineEdit* ClaimDialogBase::nameBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The insurer code list is created but never put in the grid, and it stays hidden. The visible
// list spans two columns on the row below the code, so the next free row is row + 2.
int ClaimDialogBase::addInsurerRows(QGridLayout* grid, int row)
{
    cBimeh_ = codeBox(this, "c_bimeh");
    nBimeh_ = nameBox(this, "n_bimeh");
    insurers_ = new QListWidget(this);
    insurers_->setObjectName(QStringLiteral("film_m"));
    insurers_->setFixedHeight(60);
    insurerCodes_ = new QListWidget(this);
    insurerCodes_->setObjectName(QStringLiteral("c_film_m"));
    insurerCodes_->hide();
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), row, 0);
    grid->addWidget(cBimeh_, row, 1);
    grid->addWidget(nBimeh_, row, 2);
    grid->addWidget(insurers_, row + 1, 1, 1, 2);

    // Each keystroke tries a lookup, and the event filters installed next handle Enter in the code
    // box and Delete in the list.
    connect(cBimeh_, &QLineEdit::textChanged, this, [this] { insurerTyped(); });
    cBimeh_->installEventFilter(this);
    insurers_->installEventFilter(this);
    onLeave(cBimeh_, [this] { insurerLeft(); });
    // A pick adds the insurer at once, as Enter does, instead of only filling the box.
    onPick(cBimeh_, [this] {
        LookupRequest r;
        r.table = QStringLiteral("organs_m");
        r.baseFilter = {{QStringLiteral("active"), {1}}};
        if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
            cBimeh_->setText(picked->code.trimmed());
            addInsurer();
        }
    });
    return row + 2;
}

// Radiology lookups use g_aks restricted to t_or_d 1; sonography lookups use g_aks2. Both take
// only rows whose activ is 1.
int ClaimDialogBase::addDoctorRow(QGridLayout* grid, int row)
{
    cDoctor_ = codeBox(this, "c_g_aks");
    nDoctor_ = nameBox(this, "n_g_aks");
    grid->addWidget(new QLabel(QStringLiteral("پزشک:"), this), row, 0);
    grid->addWidget(cDoctor_, row, 1);
    grid->addWidget(nDoctor_, row, 2);
    onLeave(cDoctor_, [this] { doctorLeft(); });
    onPick(cDoctor_, [this] {
        LookupRequest r;
        r.table = doctors_ == Doctors::Radiology ? QStringLiteral("g_aks") : QStringLiteral("g_aks2");
        r.baseFilter = {{QStringLiteral("activ"), {1}}};
        if (doctors_ == Doctors::Radiology)
            r.baseFilter << LookupFilter{QStringLiteral("t_or_d"), {1}};
        if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
            cDoctor_->setText(picked->code.trimmed());
            nDoctor_->setText(picked->name);
        }
    });
    return row + 1;
}

// Each date is completed and validated when its box is left; the leave result of dateLeft is not
// used here.
int ClaimDialogBase::addPeriodRow(QGridLayout* grid, int row)
{
    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MEdit2"));
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ:"), this), row, 0);
    grid->addWidget(from_, row, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), this));
    toRow->addWidget(to_);
    toRow->addStretch(1);
    grid->addLayout(toRow, row, 2);
    onLeave(from_, [this] { dateLeft(from_); });
    onLeave(to_, [this] { dateLeft(to_); });
    return row + 1;
}

// Spontaneous show events come from the window system, for example restoring a minimized dialog;
// they return early so the clerk's entries survive. The ExitsSuppressed guard lives until the end
// of the function, covering the clears, clearOnShow, the end date and the focus change.
void ClaimDialogBase::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    for (QLineEdit* e : {cBimeh_, nBimeh_, cDoctor_, nDoctor_})
        if (e)
            e->clear();
    clearOnShow();
    // When the server date is unavailable, the end date keeps whatever it held.
    if (auto today = session_.ServerDate(); today && to_)
        to_->setText(*today);
    if (cBimeh_)
        cBimeh_->setFocus(Qt::OtherFocusReason);
}

bool ClaimDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    // Handled keys return true, so KeyboardDialog's own filter never sees them; Enter in an empty
    // insurer box falls through to it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter adds the typed insurer and stays for the next one.
        if (watched == cBimeh_ && form_keys::isEnter(key) && !cBimeh_->text().trimmed().isEmpty()) {
            addInsurer();
            return true;
        }
        if (watched == insurers_ && key->key() == Qt::Key_Delete) {
            removeInsurer();
            return true;
        }
    }
    return KeyboardDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Fields.

void ClaimDialogBase::insurerTyped()
{
    // Only a known active insurer writes its name. Any other code leaves the name box as it was,
    // and insurerLeft clears it on leaving.
    const auto code = number(cBimeh_);
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (insurer && insurer->active)
        nBimeh_->setText(insurer->name);
}

// Unknown or inactive codes add nothing, silently. Duplicates are not checked, so entering the
// same code twice lists it twice. The name and the code are appended together so that row i of
// both lists is the same insurer.
void ClaimDialogBase::addInsurer()
{
    const auto code = number(cBimeh_);
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (!insurer || !insurer->active)
        return;
    insurers_->addItem(insurer->name);
    insurerCodes_->addItem(QString::number(*code));
    {
        // The clear runs inside its own ExitsSuppressed scope, which ends before focus is set back
        // on the box.
        ExitsSuppressed quiet(this);
        cBimeh_->clear();
    }
    nBimeh_->setText(QStringLiteral(" "));
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

void ClaimDialogBase::removeInsurer()
{
    // The same row index is removed from both lists to keep them parallel; with no selection,
    // currentRow is -1 and nothing happens.
    const int at = insurers_->currentRow();
    if (at < 0)
        return;
    delete insurers_->takeItem(at);
    delete insurerCodes_->takeItem(at);
}

// An empty or non-numeric code just clears the name. A code the store doesn't know, or one that is
// inactive, shows the matching error and puts focus back on the box.
void ClaimDialogBase::insurerLeft()
{
    const auto code = number(cBimeh_);
    if (!code) {
        nBimeh_->clear();
        return;
    }
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (!insurer || !insurer->active) {
        nBimeh_->clear();
        Terrore::showError(this, insurer ? claim_text::inactiveInsurer : claim_text::unknownInsurer);
        cBimeh_->setFocus(Qt::OtherFocusReason);
    }
}

void ClaimDialogBase::doctorLeft()
{
    const auto code = number(cDoctor_);
    if (!code) {
        nDoctor_->clear();
        return;
    }
    // The bool picks the sonologist table; a failed lookup clears the name and shows the store's
    // status in a plain message.
    auto name = ClaimStore(session_.db()).doctorName(doctors_ == Doctors::Sonography, *code);
    if (!name) {
        nDoctor_->clear();
        showFailure(this, name.status(), RefusalShown::InPlainMessage);
        return;
    }
    nDoctor_->setText(*name);
}

// An empty completion passes as valid. Otherwise the completed text replaces the box's contents
// before validation, so even a rejected date is shown completed.
bool ClaimDialogBase::dateLeft(MaskEdit* box)
{
    const QString filled = FillMaskDate(box->text());
    if (filled.isEmpty())
        return true;
    box->setText(filled);
    if (IsValidShamsiDate(filled, session_.century()))
        return true;
    Terrore::showError(this, claim_text::badDate);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---------------------------------------------------------------------------------------------
// What the fields hold.

QList<qint64> ClaimDialogBase::chosenInsurers() const
{
    // The codes were stored with QString::number, so toLongLong reads them back exactly, in the
    // order added.
    QList<qint64> codes;
    for (int i = 0; i < insurerCodes_->count(); ++i)
        codes << insurerCodes_->item(i)->text().toLongLong();
    return codes;
}

QStringList ClaimDialogBase::insurerNames() const
{
    QStringList names;
    for (int i = 0; i < insurers_->count(); ++i)
        names << insurers_->item(i)->text();
    return names;
}

QString ClaimDialogBase::fromDate() const { return from_->text(); }
QString ClaimDialogBase::toDate() const { return to_->text(); }

// A doctor counts only while both boxes hold text, and the name is filled only by a successful
// lookup or pick; a code whose lookup failed therefore gives nothing.
std::optional<qint64> ClaimDialogBase::chosenDoctor() const
{
    if (cDoctor_->text().trimmed().isEmpty() || nDoctor_->text().trimmed().isEmpty())
        return std::nullopt;
    return number(cDoctor_);
}

QString ClaimDialogBase::doctorName() const { return nDoctor_->text().trimmed(); }

bool ClaimDialogBase::mayReport()
{
    // The gozareshR right alone decides; without it the no-right error is shown.
    if (session_.CurrentRights.gozareshR)
        return true;
    Terrore::showError(this, rights_text::noRight);
    return false;
}

// The right is checked before the request, so a user without it never sees a request refusal.
// plainMessage chooses between a message box and the error strip.
bool ClaimDialogBase::checked(const ClaimRequest& request, bool insurerRequired, bool plainMessage)
{
    if (!mayReport())
        return false;
    Status s = ClaimStore::check(request, insurerRequired);
    if (!s) {
        showFailure(this, s, plainMessage ? RefusalShown::InPlainMessage : RefusalShown::InErrorStrip);
        return false;
    }
    return true;
}
