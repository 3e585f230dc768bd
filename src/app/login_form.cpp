/*
 * Runs the log-in window, which owns the database connection, the session built on it and the main
 * menu built on the session. connectDatabase() drops all three, reopens the database from the
 * connection file, prepares the data and creates the menu, then may ask for a first administrator.
 * btnOKClick() checks the connection and the tariff structure, checks the code and password
 * through UserStore, fills the session's user fields and hands over to the menu. Each failed
 * log-in goes back to the form through logOut(), and the menu's signals lead back here too.
 */
#include "app/login_form.h"

#include "app/main_menu.h"
#include "basedata/ui/first_admin_dialog.h"
#include "basedata/user_store.h"
#include "database/schema_upgrade.h"
#include "database/ui/structure_repair_form.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Every widget is created as a child in the initialiser list, so Qt deletes it with the form.
Tdemo::Tdemo(QWidget* parent)
    : KeyboardDialog(parent),
      code_(new QLineEdit(this)),
      pass_(new QLineEdit(this)),
      btnOK_(new QPushButton(QStringLiteral("تاييد"), this)),
      btnCancel_(new QPushButton(QStringLiteral("انصراف Esc"), this)),
      lstTaminCode_(new QListWidget(this))
{
    setObjectName(QStringLiteral("Tdemo"));
    setWindowTitle(QStringLiteral("نرم افزار راديولوژي، ماموگرافي و سونوگرافي  v1400-02"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(11, true));

    code_->setObjectName(QStringLiteral("code"));
    code_->setValidator(new DigitsOnly(code_));
    code_->setMaxLength(18);
    pass_->setObjectName(QStringLiteral("pass"));
    pass_->setEchoMode(QLineEdit::Password);
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setAutoDefault(false);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    btnCancel_->setAutoDefault(false);
    lstTaminCode_->setObjectName(QStringLiteral("lstTaminCode"));
    // prepareData fills the insurer-code list, but the list is kept hidden.
    lstTaminCode_->hide();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("کلمه عبور:"), code_);
    form->addRow(QStringLiteral("رمز عبور:"), pass_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(lstTaminCode_);
    setMinimumWidth(380);

    // Enter walks code, password, "تاييد" (which it then presses); Down and Up step between the two
    // entries.
    setArrows(code_, {.down = pass_});
    setArrows(pass_, {.up = code_});
    connect(btnOK_, &QPushButton::clicked, this, &Tdemo::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    // finished fires on every close, accepted or rejected, so each close emits exitRequested,
    // which runDesktop connects to quitting the application.
    connect(this, &QDialog::finished, this, &Tdemo::exitRequested);

    menu_ = nullptr;
}

Tdemo::~Tdemo()
{
    // The menu has no Qt parent, so it is deleted here. The menu holds the session and the session
    // is built on the database, so they are released in that order.
    delete menu_;
    session_.reset();
    db_.reset();
}

bool Tdemo::connectDatabase(const QString& configPath)
{
    // The form starts over, dropping the earlier menu, session and database in the same order as
    // the destructor, so this can be called again to reconnect.
    code_->clear();
    pass_->clear();
    code_->setFocus();
    delete menu_;
    menu_ = nullptr;
    session_.reset();
    db_.reset();

    auto config = ConnectionConfig::load(configPath);
    // A failed config load becomes a failed open carrying the config's status, so one error path
    // reports both failures.
    Result<std::unique_ptr<Database>> opened =
        config ? Database::open(*config) : Result<std::unique_ptr<Database>>(config.status());
    if (!opened) {
        showSystemError(this, opened.message());
        return false;
    }
    db_ = std::move(*opened);
    // The session is created only after the database has opened, since it is built on it.
    session_ = std::make_unique<Session>(*db_);
    // If preparing the data fails, no menu is created; the error has already been shown.
    if (!prepareData())
        return false;

    menu_ = new Tmenue(*session_);
    connect(menu_, &Tmenue::loggedOut, this, &Tdemo::logOut);
    // The exit command closes this form as rejected, which emits exitRequested through finished.
    connect(menu_, &Tmenue::exitRequested, this, [this] { done(QDialog::Rejected); });
    // The restored data has users, rights and settings of its own: the user logs in again on it.
    // The session and its database stay; the restore connected the database again itself.
    connect(menu_, &Tmenue::databaseReplaced, this, [this] {
        menu_->close();
        if (prepareData())
            askFirstAdministrator();
    });

    askFirstAdministrator();
    return true;
}

bool Tdemo::prepareData()
{
    // The users table is migrated before anything reads users, both here and after a restore.
    Status migrated = UserStore(*db_).migrate();
    if (!migrated) {
        showSystemError(this, migrated.message());
        return false;
    }
    auto codes = loadTaminCodes(*db_);
    if (!codes) {
        showSystemError(this, codes.message());
        return false;
    }
    // The codes are stored in the session and mirrored into the hidden list.
    session_->TaminCodes = *codes;
    lstTaminCode_->clear();
    lstTaminCode_->addItems(*codes);
    return true;
}

void Tdemo::askFirstAdministrator()
{
    UserStore users(*db_);
    // isEmpty gives a result: an error is shown and nothing is asked. Only a database with no
    // users at all opens the first-administrator dialog.
    auto empty = users.isEmpty();
    if (!empty) {
        showSystemError(this, empty.message());
        return;
    }
    if (!*empty)
        return;
    FirstAdminDialog ask(users, this);
    ask.exec();
    // The log-in form takes the keyboard back, so the first code typed is not lost.
    raise();
    activateWindow();
    code_->setFocus(Qt::ActiveWindowFocusReason);
}

bool Tdemo::structureReady()
{
    // The result is an error, missing or present. Only a missing tariff book offers the repair.
    auto missing = SchemaUpgrade::tariffBookMissing(*db_);
    if (!missing) {
        showSystemError(this, missing.message());
        return false;
    }
    if (!*missing)
        return true;
    // Without the K coefficients every price would be nothing: only the repair is offered, and
    // once it has brought the database up to date the log-in goes on.
    TfrmBazyabi repair(*db_, session_.get(), this);
    // Cancelling the repair stops the log-in.
    if (repair.exec() != QDialog::Accepted)
        return false;
    // The check runs again after the repair, and the log-in goes on only if the tariff book is
    // there now.
    auto still = SchemaUpgrade::tariffBookMissing(*db_);
    if (!still) {
        showSystemError(this, still.message());
        return false;
    }
    return !*still;
}

void Tdemo::btnOKClick()
{
    if (!db_) {
        showSystemError(this, QStringLiteral("اتصال به بانک اطلاعاتي برقرار نيست"));
        return;
    }
    if (!structureReady())
        return;
    // In this path logOut() only clears the fields and keeps the form in front.
    if (code_->text().isEmpty() || pass_->text().isEmpty()) {
        Terrore::showError(this, QStringLiteral("اطلاعات ورودي ناقص مي باشند"));
        logOut();
        return;
    }
    auto user = UserStore(*db_).logIn(code_->text(), pass_->text());
    if (!user) {
        showSystemError(this, user.message());
        logOut();
        return;
    }
    // A successful query with no user means the code and password did not match.
    if (!user->has_value()) {
        Terrore::showError(this, QStringLiteral("کد يا رمز ورودي اشتباه مي باشند"));
        logOut();
        return;
    }
    // A code too wide for the operator columns (added before they were limited) would record
    // this user's lines and payments under another number.
    if ((*user)->code > UserStore::kMaxCode) {
        Terrore::showError(this, UserStore::codeTooLargeMessage());
        logOut();
        return;
    }
    // The session's user fields are set before the menu is shown, because showForUser applies the
    // rights it reads from the session.
    session_->CurrentUserCode = (*user)->code;
    session_->CurrentUserName = (*user)->name;
    session_->CurrentRights = (*user)->rights;
    session_->LoggedIn = true;
    code_->clear();
    pass_->clear();
    // The form hides before the menu shows; the menu's loggedOut signal brings the form back.
    hide();
    // If the menu's settings load fails, the rights just granted are withdrawn and the form
    // returns.
    if (!menu_->showForUser()) {
        menu_->withdrawRights();
        logOut();
    }
}

void Tdemo::logOut()
{
    // menu_ is null before a connection and after prepareData failed, so it is only used when
    // present.
    if (menu_)
        menu_->withdrawRights();
    code_->clear();
    pass_->clear();
    show();
    activateWindow();
    code_->setFocus();
}
