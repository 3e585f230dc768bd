/*
 * Builds the users dialog from code, name and password fields, ten right check boxes, a grid of
 * every user and five keyed commands. Typing a code looks the user up and fills the name. Leaving
 * the field loads the rights and tells commands_ whether the record is new or found; mayRun
 * consults that state before save, edit or delete. Choosing a grid row sets the code, which runs
 * the same look-up. Each command checks the entries, calls UserStore and hands the status to
 * commands_.finish, which was given reloadGrid and clearForNext as its callbacks.
 */
#include "basedata/ui/users_form.h"

#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kIncomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");

// Binds a check box to one right through a pointer to member, so showRights and tickedRights
// handle every right with one loop over this table.
struct RightBox {
    const char* name;
    const char* caption;
    bool UserRights::*field;
};

// rights_[i] belongs to entry i. The box order differs from the grid's: the password-change right
// comes before user definition here, and the box named gozareshS carries the cash right.
const std::array<RightBox, 10> kRightBoxes{{
    {"pazireshR", "ثبت پذيرش راديولوژي و ماموگرافي", &UserRights::pazireshR},
    {"pasokhR", "ثبت پاسخ راديولوژي و ماموگرافي", &UserRights::pasokhR},
    {"normalR", "ثبت اطلاعات پايه راديولوژي و ماموگرافي", &UserRights::normalR},
    {"gozareshR", "گزارشات غير مالي", &UserRights::gozareshR},
    {"pazireshS", "ثبت پذيرش سونوگرافي", &UserRights::pazireshS},
    {"pasokhS", "ثبت پاسخ سونوگرافي", &UserRights::pasokhS},
    {"NormalS", "ثبت اطلاعات پايه سونوگرافي", &UserRights::normalS},
    {"gozareshS", "گزارشات مالي", &UserRights::cash},
    {"ch_pass", "تغيير رمز ورود", &UserRights::tpass},
    {"tuser", "تعريف كاربر", &UserRights::tuser},
}};

struct GridColumn {
    const char* title;
    bool UserRights::*field;  // null: the sonography report right no longer exists; the column stays empty
};

// These give the grid's columns after the code and name columns, in this order.
const std::array<GridColumn, 10> kGridRights{{
    {"پذيرش راديولوژي", &UserRights::pazireshR},
    {"پاسخ راديولوژي", &UserRights::pasokhR},
    {"پاسخ نرمال راديولوژي", &UserRights::normalR},
    {"گزارش راديولوژي", &UserRights::gozareshR},
    {"پذيرش سونوگرافي", &UserRights::pazireshS},
    {"پاسخ سونوگرافي", &UserRights::pasokhS},
    {"پاسخ نرمال سونو", &UserRights::normalS},
    // The old sonography-reports column gave way to the financial-reports right.
    {"گزارشات مالي", &UserRights::cash},
    {"تعريف كاربر", &UserRights::tuser},
    {"تغيير رمز", &UserRights::tpass},
}};

}  // namespace

Tt_user::Tt_user(Database& db, QWidget* parent)
    : KeyboardDialog(parent),
      store_(db),
      commands_(this, RefusalShown::InErrorStrip, RecordCommands::ConfirmationShown::InStrip,
                {.reload = [this] { reloadGrid(); }, .clear = [this](auto) { clearForNext(); }})
{
    setObjectName(QStringLiteral("t_user"));
    setWindowTitle(QStringLiteral("تعيين سطح دسترسي كاربر"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code_user"));
    code_->setValidator(new DigitsOnly(code_));
    // The length is the digit count of kMaxCode, which is 10 for 2147483647. A ten-digit code
    // above it, such as 9999999999, still parses and is refused by UserStore::add.
    code_->setMaxLength(QString::number(UserStore::kMaxCode).size());
    onLeave(code_, [this] { codeLeft(); });
    // This fires on every change, including those made by gridRowChosen and clearForNext, and both
    // rely on it to refresh the name and empty the password.
    connect(code_, &QLineEdit::textChanged, this, &Tt_user::codeTyped);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name_user"));
    name_->setMaxLength(25);
    pass_ = new QLineEdit(this);
    pass_->setObjectName(QStringLiteral("pass_user"));
    pass_->setMaxLength(25);
    pass_->setEchoMode(QLineEdit::Password);
    pass_->setToolTip(QStringLiteral("در اصلاح كاربر، اگر رمز عبور خالي بماند رمز فعلي او تغيير نمي كند"));

    auto* entries = new QFormLayout;
    entries->addRow(QStringLiteral("كد كاربر:"), code_);
    entries->addRow(QStringLiteral("نام كاربر:"), name_);
    entries->addRow(QStringLiteral("رمز عبور كاربر:"), pass_);

    auto* rightsBox = new QGroupBox(this);
    auto* rightsLayout = new QGridLayout(rightsBox);
    for (size_t i = 0; i < kRightBoxes.size(); ++i) {
        rights_[i] = new QCheckBox(QString::fromUtf8(kRightBoxes[i].caption), rightsBox);
        rights_[i]->setObjectName(QString::fromLatin1(kRightBoxes[i].name));
        // Placing box i at row i % 5 and column i / 5 gives two columns of five; for example, i =
        // 7 goes to row 2, column 1.
        rightsLayout->addWidget(rights_[i], int(i % 5), int(i / 5));
    }
    auto* top = new QHBoxLayout;
    top->addLayout(entries);
    top->addWidget(rightsBox, 1);

    model_ = new QStandardItemModel(this);
    QStringList titles{QStringLiteral("كد كاربر"), QStringLiteral("نام کاربر")};
    for (const GridColumn& c : kGridRights)
        titles << QString::fromUtf8(c.title);
    model_->setHorizontalHeaderLabels(titles);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("usersGrid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->setMinimumHeight(180);
    // Both a keyboard move of the current row and a click load the row. A cleared current index
    // arrives as row -1, which gridRowChosen ignores.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { gridRowChosen(current.row()); });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { gridRowChosen(index.row()); });

    // Each command is a button, a key and an item of the form's pop-up menu.
    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    QAction* saveCommand =
        bar.add({.name = "save", .text = QStringLiteral("F1   ثبت"), .key = Qt::Key_F1}, [this] { save(); });
    QAction* editCommand =
        bar.add({.name = "edit", .text = QStringLiteral("F2   اصلاح"), .key = Qt::Key_F2}, [this] { edit(); });
    QAction* deleteCommand =
        bar.add({.name = "delete", .text = QStringLiteral("F3  حذف"), .key = Qt::Key_F3}, [this] { remove(); });
    bar.add({.name = "new", .text = QStringLiteral("F4   جديد"), .key = Qt::Key_F4}, [this] { newUser(); });
    bar.add({.name = "close", .text = QStringLiteral("F10   خروج"), .key = Qt::Key_F10}, [this] { reject(); });
    // Only these three go through commands_; new and close run without consulting it.
    commands_.setActions(saveCommand, editCommand, deleteCommand);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);

    // The form opens with no record decided, before any code has been looked up.
    commands_.show(RecordCommands::Record::Undecided);
    reloadGrid();
    resize(940, 560);  // wide enough for every grid column
}

void Tt_user::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Focus returns to the code field each time the form is shown.
    code_->setFocus(Qt::OtherFocusReason);
}

// Empty or unparsable text gives no code. Save, edit and delete dereference the result only after
// entriesComplete has confirmed it is present.
std::optional<qint64> Tt_user::enteredCode() const
{
    bool ok = false;
    const qint64 code = code_->text().toLongLong(&ok);
    return ok ? std::optional<qint64>(code) : std::nullopt;
}

// Name and password are cleared on each keystroke, so a previous user's entries never stay beside
// a new code. The rights are left for codeLeft.
void Tt_user::codeTyped(const QString&)
{
    name_->clear();
    pass_->clear();
    const auto code = enteredCode();
    if (!code)
        return;
    // This queries the database once for each changed character.
    auto found = store_.find(*code);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (*found)
        name_->setText((*found)->name);
}

// Rights are reset first, so an empty, unknown or failed code leaves the boxes at
// default-constructed rights. An empty code or a failed look-up returns before the record state
// changes, so the previous state stays.
void Tt_user::codeLeft()
{
    showRights(UserRights());
    const auto code = enteredCode();
    if (!code)
        return;
    auto found = store_.find(*code);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (!*found) {
        commands_.show(RecordCommands::Record::New);
        return;
    }
    commands_.show(RecordCommands::Record::Found);
    showRights((*found)->rights);
}

void Tt_user::gridRowChosen(int row)
{
    // This guards against -1 from a cleared selection and against any row outside shown_.
    if (row < 0 || row >= int(shown_.size()))
        return;
    const User& user = shown_[size_t(row)];
    // Setting the text triggers codeTyped, which fills the name from the database and clears the
    // password. codeLeft does not run here, so the rights and record state are set in this method.
    code_->setText(QString::number(user.code));
    showRights(user.rights);
    commands_.show(RecordCommands::Record::Found);
}

void Tt_user::reloadGrid()
{
    // When the query fails, the grid and shown_ keep their previous contents.
    auto users = store_.list();
    if (!users) {
        showSystemError(this, users.message());
        return;
    }
    // Emptied first, so a current-row change while the rows go refers to no user.
    model_->removeRows(0, model_->rowCount());
    shown_ = std::move(*users);
    for (const User& user : shown_) {
        QList<QStandardItem*> cells{new QStandardItem(QString::number(user.code)), new QStandardItem(user.name)};
        for (const GridColumn& c : kGridRights)
            cells << new QStandardItem(c.field ? QString::number(int(user.rights.*c.field)) : QString());
        model_->appendRow(cells);
    }
}

void Tt_user::showRights(const UserRights& rights)
{
    for (size_t i = 0; i < kRightBoxes.size(); ++i)
        rights_[i]->setChecked(rights.*kRightBoxes[i].field);
}

UserRights Tt_user::tickedRights() const
{
    UserRights rights;
    for (size_t i = 0; i < kRightBoxes.size(); ++i)
        rights.*kRightBoxes[i].field = rights_[i]->isChecked();
    return rights;
}

// Fields are checked in screen order, and only the first empty one is reported and focused. A name
// of only spaces counts as empty; the password is not trimmed.
bool Tt_user::entriesComplete(bool needPassword)
{
    QLineEdit* empty = nullptr;
    if (!enteredCode())
        empty = code_;
    else if (name_->text().trimmed().isEmpty())
        empty = name_;
    else if (needPassword && pass_->text().isEmpty())
        empty = pass_;
    if (!empty)
        return true;
    Terrore::showError(this, kIncomplete);
    empty->setFocus(Qt::OtherFocusReason);
    return false;
}

void Tt_user::clearForNext()
{
    // Clearing the code fires codeTyped, which empties the name and password and stops there
    // because no code is entered.
    showRights(UserRights());
    code_->clear();
    code_->setFocus(Qt::OtherFocusReason);
}

void Tt_user::save()
{
    using Command = RecordCommands::Command;
    // mayRun is asked first, so the entries are checked only for a command it lets through.
    if (!commands_.mayRun(Command::Save) || !entriesComplete(true))
        return;
    // The code is present because entriesComplete(true) succeeded. UserStore::add checks the
    // code's range, the name and whether the code is taken.
    const Status added = store_.add(User{*enteredCode(), name_->text(), tickedRights()}, pass_->text());
    commands_.finish(Command::Save, added, QStringLiteral("اطلاعات اين كاربر ثبت گرديد"));
}

void Tt_user::edit()
{
    // The password cannot be shown, so it is not required: left empty, the user keeps theirs.
    using Command = RecordCommands::Command;
    if (!commands_.mayRun(Command::Edit) || !entriesComplete(false))
        return;
    const Status updated = store_.update(User{*enteredCode(), name_->text(), tickedRights()}, pass_->text());
    commands_.finish(Command::Edit, updated, QStringLiteral("اطلاعات اين كاربر ويرايش گرديد"));
}

void Tt_user::remove()
{
    using Command = RecordCommands::Command;
    // Deleting also needs a name. When the look-up found the user, codeTyped has already filled
    // it.
    if (!commands_.mayRun(Command::Delete) || !entriesComplete(false))
        return;
    commands_.finish(Command::Delete, store_.remove(*enteredCode()), QStringLiteral("اين كاربر حذف گرديد"));
}

void Tt_user::newUser()
{
    clearForNext();
}
