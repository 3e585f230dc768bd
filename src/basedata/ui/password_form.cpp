/*
 * Builds a dialog in which the signed-in user, identified by the code given at construction, types
 * the old and the new password and asks the user store to swap them. Both boxes are cleared and
 * the old-password box takes the focus on every showing and after every successful change, so
 * typed secrets do not linger between uses. changePassword checks that both boxes are filled
 * before it calls the store, then shows either the store's refusal or a confirmation.
 */
#include "basedata/ui/password_form.h"

#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUser::TFrmUser(Database& db, qint64 currentUserCode, QWidget* parent)
    : KeyboardDialog(parent), store_(db), userCode_(currentUserCode)
{
    setObjectName(QStringLiteral("FrmUser"));
    setWindowTitle(QStringLiteral("تغيير رمز ورود"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    auto secret = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(20);
        return edit;
    };
    ghadim_ = secret("ghadim");
    jadid_ = secret("jadid");
    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("رمز قديم:"), ghadim_);
    entries->addRow(QStringLiteral("رمز جديد:"), jadid_);

    change_ = new QPushButton(QStringLiteral("تغيير رمز"), this);
    change_->setObjectName(QStringLiteral("changeButton"));
    connect(change_, &QPushButton::clicked, this, &TFrmUser::changePassword);
    auto* close = new QPushButton(QStringLiteral("خروج (ESC)"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Not auto-default, so the focus landing on the close button does not make it the button that
    // Enter presses.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entries);
    layout->addLayout(buttons);
    setTabOrder(ghadim_, jadid_);
    setTabOrder(jadid_, change_);
    setTabOrder(change_, close);
}

void TFrmUser::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Clearing on every show means a dialog that is reopened never shows the passwords typed the
    // last time.
    ghadim_->clear();
    jadid_->clear();
    ghadim_->setFocus(Qt::OtherFocusReason);
}

void TFrmUser::changePassword()
{
    if (ghadim_->text().isEmpty() || jadid_->text().isEmpty()) {
        Terrore::showError(this, QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"));
        (ghadim_->text().isEmpty() ? ghadim_ : jadid_)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Status changed = store_.changePassword(userCode_, ghadim_->text(), jadid_->text());
    // On a refusal both boxes keep their text, so the user can correct one entry without retyping
    // the other.
    if (!changed) {
        showFailure(this, changed);
        return;
    }
    Tok::showConfirmation(this, QStringLiteral("رمز شما تغيير يافت"));
    ghadim_->clear();
    jadid_->clear();
    ghadim_->setFocus(Qt::OtherFocusReason);
}
