/*
 * The password gate before re-applying a fixed raise. open asks ReapplyAccess whether a code
 * exists for the kind before building the form. confirm checks again, compares the typed digits,
 * and only on a match calls applyFixed under the Reapply guard, whose own marker stops a second
 * re-apply. After a raise attempt, successful or refused, the form closes; a wrong code keeps it
 * open with the field emptied.
 */
#include "tariffs/ui/tariff_reapply_form.h"

#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "tariffs/reapply_access.h"
#include "tariffs/tariff_messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace tariffs;

TFrmBazyabeTarefe::TFrmBazyabeTarefe(Session& session, RaiseGroup kind, const QString& caption, QWidget* parent)
    : KeyboardDialog(parent), session_(session), kind_(kind)
{
    setObjectName(QStringLiteral("TFrmBazyabeTarefe"));
    // An empty caption, as captionOf gives for an unknown menu item, falls back to reapplyCaption.
    setWindowTitle(caption.isEmpty() ? tariff_text::reapplyCaption : caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    pass_ = new QLineEdit(this);
    pass_->setObjectName(QStringLiteral("pass"));
    pass_->setEchoMode(QLineEdit::Password);
    pass_->setValidator(new DigitsOnly(pass_));
    pass_->setMaxLength(ReapplyAccess::kMaxDigits);
    ok_ = new QPushButton(QStringLiteral("تاييد"), this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    connect(ok_, &QPushButton::clicked, this, &TFrmBazyabeTarefe::confirm);
    cancel_ = new QPushButton(QStringLiteral("انصراف Esc"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {ok_, cancel_})
        b->setAutoDefault(false);

    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("رمز عبور:"), pass_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entries);
    layout->addLayout(buttons);
    form_keys::chainTabOrder({pass_, ok_, cancel_});
}

void TFrmBazyabeTarefe::open(Session& session, RaiseGroup kind, const QString& caption, QWidget* parent)
{
    // A failed read is a system error and an unset code is a plain message; the form is built only
    // when a code is set.
    auto set = ReapplyAccess(session.db()).isSet(kind);
    if (!set) {
        showSystemError(parent, set.message());
        return;
    }
    if (!*set) {
        showPlainMessage(parent, tariff_text::noAccessCode);
        return;
    }
    TFrmBazyabeTarefe form(session, kind, caption, parent);
    form.exec();
}

void TFrmBazyabeTarefe::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    pass_->clear();
    pass_->setFocus(Qt::OtherFocusReason);
}

void TFrmBazyabeTarefe::confirm()
{
    ReapplyAccess access(session_.db());
    // Checked again on each confirm. A code that is no longer set closes the form, while a failed
    // read falls through to the error path below.
    auto set = access.isSet(kind_);
    if (set && !*set) {
        showPlainMessage(this, tariff_text::noAccessCode);
        reject();
        return;
    }
    // A failed isSet hands its status to right, so one branch shows both kinds of read failure.
    auto right = set ? access.matches(kind_, pass_->text()) : Result<bool>(set.status());
    if (!right) {
        showSystemError(this, right.message());
        return;
    }
    if (!*right) {
        showPlainMessage(this, tariff_text::wrongAccessCode);
        // A wrong code only clears the field for another try; nothing is written.
        pass_->clear();
        pass_->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto raised = TariffRaises(session_.db()).applyFixed(kind_, RaiseGuard::Reapply);
    if (!raised)
        showFailure(this, raised.status(), RefusalShown::InPlainMessage);
    else
        showPlainMessage(this, TariffRaises::raisedMessage(kind_));
    // Accepted in both branches, so a refusal such as alreadyApplied also closes the form.
    accept();
}
