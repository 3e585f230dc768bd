/*
 * Shows the cheque entry dialog of a payment. It checks the typed cheque through Cheque::check on
 * save and keeps the checked entry until the dialog is cancelled or forgotten. Showing the dialog
 * clears the typed boxes except the amount, which the caller sets with setAmount, and puts in the
 * server's date. The bank code looks up the active bank's name on every change, refuses an unknown
 * code on leaving and can be picked from a list. The amount shows plain digits while focused and
 * grouped digits otherwise.
 */
#include "reception/ui/cheque_form.h"

#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace form_keys;

// The four-digit-year mask of the cheque date.
const QString kChequeDateTemplate = QStringLiteral("    /  /  ");

}  // namespace

Tchek::Tchek(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tchek"));
    setWindowTitle(cheque_text::caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    // Builds one box of the given maximum length; digit boxes get DigitsOnly, so they take numbers
    // only.
    auto line = [this](const char* name, int length, bool digits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        if (digits)
            e->setValidator(new DigitsOnly(e));
        return e;
    };
    serial_ = line("sereial", 18, true);
    date_ = new MaskEdit(kChequeDateTemplate, this);
    date_->setObjectName(QStringLiteral("date"));
    account_ = line("sh_hesab", 50, false);
    amount_ = line("mab_chek", kAmountDigits, true);
    // The filter switches the amount between plain and grouped digits as the focus moves.
    amount_->installEventFilter(this);
    bank_ = line("c_bank", 9, true);
    // Each change of the code refreshes the bank's name, which bankLeft then reads to tell a known
    // code from an unknown one.
    connect(bank_, &QLineEdit::textChanged, this, &Tchek::bankTyped);
    onLeave(bank_, [this] { bankLeft(); });
    onPick(bank_, [this] { pickBank(); });
    bankName_ = line("n_bank", 50, false);
    bankName_->setReadOnly(true);
    // The name is filled only by lookup; taking no focus keeps it out of the tab order.
    bankName_->setFocusPolicy(Qt::NoFocus);
    branch_ = line("shobeh", 50, false);
    payee_ = line("vajh", 50, false);
    holder_ = line("hesab", 50, false);

    auto* boxes = new QGridLayout;
    int row = 0;
    // Each call fills the next grid row: the caption goes in column 0 and the box in column 1, or
    // the box with a stretching companion beside it, as with the bank code and its name.
    auto add = [&](const QString& caption, QWidget* box, QWidget* beside = nullptr) {
        boxes->addWidget(new QLabel(caption, this), row, 0);
        if (beside) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(box);
            pair->addWidget(beside, 1);
            boxes->addLayout(pair, row, 1);
        } else {
            // The date entry runs left to right; it still sits beside its caption, on the right.
            boxes->addWidget(box, row, 1, box == date_ ? Qt::AlignRight | Qt::AlignAbsolute : Qt::Alignment());
        }
        ++row;
    };
    add(QStringLiteral("شماره سريال چک :"), serial_);
    add(QStringLiteral("تاريخ :"), date_);
    add(QStringLiteral("شماره حساب :"), account_);
    add(QStringLiteral(" مبلغ :"), amount_);
    add(QStringLiteral("بانک:"), bank_, bankName_);
    add(QStringLiteral("شعبه:"), branch_);
    add(QStringLiteral("دروجه:"), payee_);
    add(QStringLiteral("صاحب حساب :"), holder_);
    boxes->setColumnStretch(1, 1);
    date_->setFixedWidth(110);
    bank_->setFixedWidth(70);

    saveButton_ = new QPushButton(QStringLiteral("ذخيره"), this);
    saveButton_->setObjectName(QStringLiteral("btnSave"));
    cancelButton_ = new QPushButton(QStringLiteral("انصراف"), this);
    cancelButton_->setObjectName(QStringLiteral("btnCancel"));
    // With autoDefault off, neither button becomes the dialog's default when it takes focus.
    for (QPushButton* b : {saveButton_, cancelButton_})
        b->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, &Tchek::save);
    connect(cancelButton_, &QPushButton::clicked, this, &Tchek::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    chainTabOrder({serial_, date_, account_, amount_, bank_, branch_, payee_, holder_, saveButton_, cancelButton_});
    resize(420, 330);
}

// Commas are dropped, so "1,250,000" reads back as "1250000", whether or not the box is grouped.
QString Tchek::amount() const { return QString(amount_->text()).remove(QLatin1Char(',')); }

void Tchek::setAmount(const QString& amount)
{
    amount_->setText(amount);
    // While the box has focus it keeps plain digits; grouping waits until the focus leaves.
    if (!amount_->hasFocus())
        showAmountGrouped();
}

// An amount reads grouped by thousands, as everywhere else; while it is typed in, it is plain
// digits, as the box takes them.
void Tchek::showAmountGrouped()
{
    bool number = false;
    const qint64 value = amount().toLongLong(&number);
    // Empty or non-numeric text is left as it is.
    if (!number)
        return;
    // Room for the separators of the box's eleven digits.
    amount_->setMaxLength(kAmountDigits + kAmountDigits / 3);
    amount_->setText(groupedAmount(value));
}

bool Tchek::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == amount_) {
        if (event->type() == QEvent::FocusIn) {
            // The digits are read before the limit drops back, because lowering it first would cut
            // the grouped text.
            const QString digits = amount();
            amount_->setMaxLength(kAmountDigits);
            amount_->setText(digits);
        }
        else if (event->type() == QEvent::FocusOut)
            showAmountGrouped();
    }
    // Events go on to KeyboardDialog either way, so the box still handles its focus.
    return KeyboardDialog::eventFilter(watched, event);
}

void Tchek::forget()
{
    // This drops the checked entry, so the next save must check again.
    kept_.reset();
    date_->clear();
    for (QLineEdit* e : {serial_, account_, amount_, bank_, branch_, payee_, holder_})
        e->clear();
}

void Tchek::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // The amount box is not cleared, so an amount set with setAmount before showing survives.
    for (QLineEdit* e : {serial_, account_, bank_, branch_, payee_, holder_})
        e->clear();
    // The date takes session_.TodayFull only when the server date can be read; otherwise the error
    // shows and the box keeps its text.
    if (auto today = session_.ServerDate(); today)
        date_->setText(session_.TodayFull);
    else
        showSystemError(this, today.message());
    serial_->setFocus(Qt::OtherFocusReason);
}

ChequeEntry Tchek::typed() const
{
    ChequeEntry e;
    e.serial = serial_->text();
    e.date = date_->text();
    e.account = account_->text();
    e.amount = amount();
    e.bank = bank_->text();
    e.branch = branch_->text();
    e.payee = payee_->text();
    e.holder = holder_->text();
    return e;
}

void Tchek::save()
{
    // Cheque::check refuses an incomplete entry; the dialog then stays open with the boxes as
    // typed.
    auto checked = Cheque::check(typed());
    if (!checked) {
        showFailure(this, checked.status());
        return;
    }
    // The checked entry is kept for the caller before the dialog closes as accepted.
    kept_ = *checked;
    accept();
}

void Tchek::cancel()
{
    // Cancelling clears the boxes and any entry kept from an earlier save.
    forget();
    KeyboardDialog::reject();
}

// Escape and the close button call reject, so they go through cancel too.
void Tchek::reject() { cancel(); }

void Tchek::bankTyped()
{
    // The lookup runs on every keystroke. A database failure shows as a system error and leaves
    // the name box as it was.
    auto name = Cheque::activeBankName(session_.db(), bank_->text());
    if (!name) {
        showSystemError(this, name.message());
        return;
    }
    // When no name is found, the name box is emptied.
    bankName_->setText(name->value_or(QString()));
}

void Tchek::bankLeft()
{
    // A blank code is allowed, and so is a code whose name was found.
    if (bank_->text().trimmed().isEmpty() || !bankName_->text().isEmpty())
        return;
    Terrore::showError(this, cheque_text::unknownBank);
    // Clearing the code runs bankTyped again through textChanged before the focus returns to the
    // box.
    bank_->clear();
    bank_->setFocus(Qt::OtherFocusReason);
}

void Tchek::pickBank()
{
    const auto picked = Tsearch_c2::pick(session_.db(), Cheque::bankList(), this);
    // A cancelled pick changes nothing.
    if (!picked)
        return;
    // Setting the code runs bankTyped, and the picked name then replaces whatever that lookup
    // wrote.
    bank_->setText(picked->code.trimmed());
    bankName_->setText(picked->name);
}
