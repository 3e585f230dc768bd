/*
 * The dialog gathers an insurer code, an admission date range and a choice of lines table into a
 * RepriceRequest, and runs Repricing on it. Each change to the code box looks the insurer up and
 * shows its name only if it is active. Leaving the box with a code but no name refuses that code.
 * One edit action is shared by the button, the popup menu and Enter in the second date. reprice
 * checks the right, has Repricing plan and count the lines, asks yes or no with Repricing's
 * confirmation text, rewrites that many lines, and confirms.
 */
#include "claims/ui/reprice_form.h"

#include "claims/claim_store.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace claims;

namespace {

const QString kAllInsurers = QStringLiteral("همة بيمه ها");

// The text is trimmed and must parse and be at most 15 characters long. For example "0123" gives
// 123, while an empty or 16-character text gives none.
std::optional<qint64> number(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && t.size() <= 15 ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

Tradio_eslahe_bimeh::Tradio_eslahe_bimeh(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tradio_eslahe_bimeh"));
    setWindowTitle(QStringLiteral("اصلاح قيمتهاي ليست بيمه"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void Tradio_eslahe_bimeh::build()
{
    auto* grid = new QGridLayout;
    cBimeh_ = new QLineEdit(this);
    cBimeh_->setObjectName(QStringLiteral("c_bimeh"));
    cBimeh_->setMaxLength(9);
    cBimeh_->setValidator(new DigitsOnly(cBimeh_));
    cBimeh_->setAlignment(Qt::AlignCenter);
    cBimeh_->setFixedWidth(70);
    // The name box starts with the all-insurers text, matching the empty code. It is read-only and
    // takes no focus.
    nBimeh_ = new QLineEdit(kAllInsurers, this);
    nBimeh_->setObjectName(QStringLiteral("n_bimeh"));
    nBimeh_->setReadOnly(true);
    nBimeh_->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0);
    grid->addWidget(cBimeh_, 0, 1);
    grid->addWidget(nBimeh_, 0, 2);

    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MEdit2"));
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ پذيرش:"), this), 1, 0);
    grid->addWidget(from_, 1, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), this));
    toRow->addWidget(to_);
    toRow->addStretch(1);
    grid->addLayout(toRow, 1, 2);

    auto* tables = new QGroupBox(this);
    tables->setObjectName(QStringLiteral("RadioGroup1"));
    auto* tablesRow = new QHBoxLayout(tables);
    radiology_ = new QRadioButton(QStringLiteral("راديولوژي"), tables);
    radiology_->setObjectName(QStringLiteral("rbtRadio"));
    sonography_ = new QRadioButton(QStringLiteral("سونوگرافي"), tables);
    sonography_->setObjectName(QStringLiteral("rbtSono"));
    echo_ = new QRadioButton(QStringLiteral("اكوكارديوگرافي"), tables);
    echo_->setObjectName(QStringLiteral("rbtEcho"));
    for (QRadioButton* b : {radiology_, sonography_, echo_})
        tablesRow->addWidget(b);
    // Radiology is checked from the start, so request() always has a table even if the clerk
    // touches nothing.
    radiology_->setChecked(true);
    grid->addWidget(tables, 2, 0, 1, 3);

    // A single action drives the button, the popup menu and reprice(). Adding it to the dialog
    // also makes it available to the dialog's shortcuts and actions.
    auto* edit = new QAction(QStringLiteral("ويرايش"), this);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    connect(edit, &QAction::triggered, this, &Tradio_eslahe_bimeh::reprice);
    addAction(edit);
    auto* buttons = new QHBoxLayout;
    auto* editButton = new QPushButton(edit->text(), this);
    editButton->setObjectName(QStringLiteral("btnEdit"));
    // Neither button is auto-default, so Enter never presses them. Enter reaches the command only
    // through the filter on to_.
    editButton->setAutoDefault(false);
    connect(editButton, &QPushButton::clicked, edit, &QAction::trigger);
    auto* close = new QPushButton(QStringLiteral("خروج (F10)"), this);
    close->setObjectName(QStringLiteral("btnExit"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(editButton);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(edit);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup opens at the click point, converted from the dialog's coordinates to screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    form_keys::chainTabOrder({cBimeh_, from_, to_, radiology_, editButton, close});

    // Every keystroke repeats the lookup, so the name always matches the code as it stands now.
    connect(cBimeh_, &QLineEdit::textChanged, this, [this] { insurerTyped(); });
    onLeave(cBimeh_, [this] { insurerLeft(); });
    // The pick list shows only active rows of organs_m. Setting the picked code fires the
    // textChanged lookup, and focus then moves on to the first date.
    onPick(cBimeh_, [this] {
        LookupRequest r;
        r.table = QStringLiteral("organs_m");
        r.baseFilter = {{QStringLiteral("active"), {1}}};
        if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
            cBimeh_->setText(picked->code.trimmed());
            moveFocusTo(from_);
        }
    });
    to_->installEventFilter(this);
    resize(460, 220);
}

void Tradio_eslahe_bimeh::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Only the dates are cleared on showing. The insurer code and the chosen table carry over from
    // the last use.
    ExitsSuppressed quiet(this);
    from_->clear();
    to_->clear();
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

bool Tradio_eslahe_bimeh::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the last date runs the command.
    if (watched == to_ && event->type() == QEvent::KeyPress && form_keys::isEnter(static_cast<QKeyEvent*>(event))) {
        reprice();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

// The name is cleared first. It is then set only for an active insurer, so an unknown code, an
// inactive insurer or a failed lookup all leave it empty.
void Tradio_eslahe_bimeh::insurerTyped()
{
    const auto code = number(cBimeh_);
    nBimeh_->clear();
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (insurer && insurer->active)
        nBimeh_->setText(insurer->name);
}

void Tradio_eslahe_bimeh::insurerLeft()
{
    // An empty code is allowed and means every insurer. A filled name means the code was accepted.
    // A code with an empty name, for example an inactive insurer's code, is reported and cleared.
    if (cBimeh_->text().trimmed().isEmpty() || !nBimeh_->text().trimmed().isEmpty())
        return;
    Terrore::showError(this, reprice_text::unknownInsurer);
    cBimeh_->clear();
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

RepriceRequest Tradio_eslahe_bimeh::request() const
{
    RepriceRequest r;
    r.insurer = number(cBimeh_);
    r.from = from_->text();
    r.to = to_->text();
    // The table follows the checked button. Radiology is the fallback when neither of the other
    // two is checked.
    r.table = sonography_->isChecked() ? RepriceTable::Sonography
              : echo_->isChecked()     ? RepriceTable::Echo
                                       : RepriceTable::Radiology;
    return r;
}

void Tradio_eslahe_bimeh::reprice()
{
    if (!Repricing::mayRun(session_.CurrentRights)) {
        Terrore::showError(this, reprice_text::noRight);
        return;
    }
    const RepriceRequest r = request();
    // Repricing takes the session's tariff constants, with PatientProK converted to double, and
    // the session's RVU version.
    Repricing repricing(session_.db(), {session_.ProK, session_.TechK, double(session_.PatientProK)},
                        session_.RvuVersion);
    auto plan = repricing.plan(r);
    if (!plan) {
        // Missing inputs are told in the plain message box, a wrong one in the error strip.
        showFailure(this, plan.status(),
                    plan.message() == reprice_text::incomplete ? RefusalShown::InPlainMessage
                                                               : RefusalShown::InErrorStrip);
        return;
    }
    // A plan with no lines stops with the no-data message before the clerk is asked anything.
    if (plan->lines == 0) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    // Answering no returns without writing anything.
    if (!Twarning::askYesNo(this, Repricing::confirmation(*plan)))
        return;
    // The count from the plan is passed on together with the same request that produced it.
    auto changed = repricing.reprice(r, plan->lines);
    if (!changed) {
        showFailure(this, changed.status());
        return;
    }
    Tok::showConfirmation(this, reprice_text::done);
}
