/*
 * Asks for the first administrator's code, name and password (twice) and adds that user through
 * UserStore with UserRights::all(). The dialog is accepted only after the store accepts the user;
 * every refusal keeps it open, shows a message and puts the focus on the field to correct.
 */
#include "basedata/ui/first_admin_dialog.h"

#include "basedata/user_store.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/title_width.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

FirstAdminDialog::FirstAdminDialog(UserStore& users, QWidget* parent)
    : QDialog(parent),
      users_(users),
      code_(new QLineEdit(this)),
      name_(new QLineEdit(this)),
      pass_(new QLineEdit(this)),
      repeat_(new QLineEdit(this)),
      btnSave_(new QPushButton(QStringLiteral("ثبت"), this))
{
    setObjectName(QStringLiteral("FirstAdminDialog"));
    setWindowTitle(QStringLiteral("تعريف مدير سيستم"));
    fitWidthToTitle(this);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(11));
    code_->setObjectName(QStringLiteral("code_user"));
    // One to nine digits only, so the code is all digits and at most 999999999 when toLongLong
    // reads it.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,9}")), code_));
    name_->setObjectName(QStringLiteral("name_user"));
    name_->setMaxLength(25);
    pass_->setObjectName(QStringLiteral("pass_user"));
    pass_->setEchoMode(QLineEdit::Password);
    repeat_->setObjectName(QStringLiteral("pass_repeat"));
    repeat_->setEchoMode(QLineEdit::Password);
    btnSave_->setObjectName(QStringLiteral("btnSave"));
    // As the default button, Enter in any box presses save.
    btnSave_->setDefault(true);

    auto* note = new QLabel(QStringLiteral("بانک اطلاعاتي هنوز كاربري ندارد. مدير سيستم را تعريف كنيد؛ "
                                           "او همه دسترسي ها را خواهد داشت."),
                            this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("كد كاربر:"), code_);
    form->addRow(QStringLiteral("نام كاربر:"), name_);
    form->addRow(QStringLiteral("رمز عبور:"), pass_);
    form->addRow(QStringLiteral("تكرار رمز عبور:"), repeat_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(btnSave_);
    connect(btnSave_, &QPushButton::clicked, this, &FirstAdminDialog::save);
    // Wide enough that the wrapped note is not cut at the left edge.
    setMinimumWidth(420);
}

// The boxes are checked in their on-screen order, and the focus goes to the first one that is
// blank. A password of spaces counts as blank, but otherwise the passwords are compared and stored
// exactly as typed; only the name is trimmed. When the two passwords differ, only the repeat box
// is cleared.
void FirstAdminDialog::save()
{
    QLineEdit* empty = nullptr;
    for (QLineEdit* e : {code_, name_, pass_, repeat_})
        if (!empty && e->text().trimmed().isEmpty())
            empty = e;
    if (empty) {
        Terrore::showError(this, QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"));
        empty->setFocus();
        return;
    }
    if (pass_->text() != repeat_->text()) {
        Terrore::showError(this, QStringLiteral("رمز عبور و تكرار آن يكسان نيستند"));
        repeat_->clear();
        repeat_->setFocus();
        return;
    }
    User admin;
    admin.code = code_->text().toLongLong();
    admin.name = name_->text().trimmed();
    admin.rights = UserRights::all();
    Status added = users_.add(admin, pass_->text());
    // A refusal from the store shows its own message, and the focus goes back to the code box.
    if (!added) {
        Terrore::showError(this, added.message());
        code_->setFocus();
        return;
    }
    Tok::showConfirmation(this, QStringLiteral("اطلاعات اين كاربر ثبت گرديد"));
    accept();
}
