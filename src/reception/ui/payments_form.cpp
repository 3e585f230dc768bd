/*
 * Builds and runs the cashier's payments dialog. openPayments creates a Tpar_kol on the stack and
 * calls prepare with the group and the two numbers. It then runs the dialog modally and returns
 * closed(), which is the debt and credit held in account_ when the dialog closes. Each show clears
 * the form, loads the patient, the account and the settled amounts when a file number is present,
 * and always reloads the history grid. Every edit or leave of an amount box goes through
 * PaymentRules into amounts_, and showAmounts writes amounts_ back to the boxes. save sends a
 * PaymentEntry to PaymentStore, and refuse reports what it rejects.
 */
#include "reception/ui/payments_form.h"

#include "reception/ui/cheque_form.h"
#include "reception/ui/discount_ledger_form.h"
#include "reception/line_display.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/line_list.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using reception::ServiceGroup;

namespace {

using namespace form_keys;

// Writes only a differing text, because setText moves the cursor to the end and drops the
// selection. This matters when the box being written is the one the cashier is typing in, since
// showAmounts runs from inside that box's textEdited handler.
void setIfChanged(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

}  // namespace

PaymentsClosed openPayments(Session& session, QWidget* parent, ServiceGroup group, const QString& fileNumber,
                            const QString& prescription)
{
    Tpar_kol form(session, parent);
    form.prepare(group, fileNumber, prescription);
    form.exec();
    // Read after exec returns. It holds the totals of the last successful refreshAccount, or 0 and
    // 0 if clearForm ran and no account was loaded afterwards.
    return form.closed();
}

Tpar_kol::Tpar_kol(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session), store_(session)
{
    setObjectName(QStringLiteral("Tpar_kol"));
    setWindowTitle(payment_text::caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    // The editable boxes are built here. With digits set, a DigitsOnly validator parented to the
    // box is attached, so it is destroyed along with the box.
    auto line = [this](const char* name, int length, bool digits) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        if (digits)
            e->setValidator(new DigitsOnly(e));
        return e;
    };
    auto readOnly = [&](const char* name) {
        // 32767 is QLineEdit's default maximum length, so the read-only boxes keep no extra limit.
        // NoFocus keeps them out of Tab movement and out of the chained tab order.
        QLineEdit* e = line(name, 32767, false);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    file_ = line("sh_p", 18, true);
    prescription_ = line("radif", 9, true);
    name_ = readOnly("name");
    cash_ = line("mab_naghd", 11, true);
    voucher_ = line("mab_bon", 11, true);
    chequeBox_ = line("mab_ch", 11, true);
    refund_ = line("barghast", 11, true);
    cost_ = readOnly("hazineh_kol");
    received_ = readOnly("par_koli");
    refunded_ = readOnly("bar_kol");
    discounts_ = readOnly("takhfif_kol");
    debt_ = readOnly("bedehi_kol");
    credit_ = readOnly("talab_kol");
    // Leaving an empty file box does nothing. Otherwise the three reloads run one after another. A
    // failed loadPatient does not stop the account and grid queries, because each of them reads
    // file_ itself.
    onLeave(file_, [this] {
        if (file_->text().trimmed().isEmpty())
            return;
        loadPatient();
        refreshAccount();
        reloadGrid();
    });
    onLeave(cash_, [this] { receivedLeft(); });
    onLeave(voucher_, [this] { receivedLeft(); });
    // receivedLeft runs before chequeLeft, so amounts_ is settled before the cheque form may
    // replace the cheque amount.
    onLeave(chequeBox_, [this] {
        receivedLeft();
        chequeLeft();
    });
    onPick(prescription_, [this] { pickPrescription(); }, PickKeys::PageDown);

    using PaymentRules::ReceivedField;
    // textEdited fires for typing only, not for setText. The writes that showAmounts makes back
    // into these boxes therefore never re-enter these handlers.
    connect(cash_, &QLineEdit::textEdited, this, [this](const QString& t) { receivedEdited(ReceivedField::Cash, t); });
    connect(voucher_, &QLineEdit::textEdited, this,
            [this](const QString& t) { receivedEdited(ReceivedField::Voucher, t); });
    connect(chequeBox_, &QLineEdit::textEdited, this,
            [this](const QString& t) { receivedEdited(ReceivedField::Cheque, t); });
    connect(refund_, &QLineEdit::textEdited, this, &Tpar_kol::refundEdited);

    auto label = [this](const QString& text) { return new QLabel(text, this); };

    auto* header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("شماره پرونده  بيمار:")));
    header->addWidget(file_);
    header->addSpacing(12);
    header->addWidget(label(QStringLiteral("شماره نسخه:")));
    header->addWidget(prescription_);
    header->addSpacing(12);
    header->addWidget(label(QStringLiteral(" بيمار:")));
    header->addWidget(name_, 1);
    file_->setFixedWidth(100);
    prescription_->setFixedWidth(100);

    auto framed = [this](QGridLayout* grid) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setLayout(grid);
        return frame;
    };
    auto* amounts = new QGridLayout;
    const std::pair<QString, QLineEdit*> amountRows[] = {{QStringLiteral("مبلغ نقد :"), cash_},
                                                         {QStringLiteral("بن :"), voucher_},
                                                         {QStringLiteral("چک :"), chequeBox_},
                                                         {QStringLiteral("برگشتي:"), refund_}};
    for (int r = 0; r < 4; ++r) {
        amounts->addWidget(label(amountRows[r].first), r, 0);
        amounts->addWidget(amountRows[r].second, r, 1);
    }
    auto* account = new QGridLayout;
    const std::pair<QString, QLineEdit*> accountRows[] = {{QStringLiteral("كل هزينه اين پرونده :"), cost_},
                                                          {QStringLiteral("كل پرداخت شده بيمار :"), received_},
                                                          {QStringLiteral("كل برگشتي :"), refunded_},
                                                          {QStringLiteral("كل تخفيف :"), discounts_},
                                                          {QStringLiteral("كل بدهي :"), debt_},
                                                          {QStringLiteral("كل طلب :"), credit_}};
    // The six totals fill two pairs of columns of three rows each: i % 3 is the row and (i / 3) *
    // 2 the label column. For example, i = 4 (debt) goes to row 1, with its label in column 2 and
    // its box in column 3.
    for (int i = 0; i < 6; ++i) {
        account->addWidget(label(accountRows[i].first), i % 3, (i / 3) * 2);
        account->addWidget(accountRows[i].second, i % 3, (i / 3) * 2 + 1);
    }
    auto* money = new QHBoxLayout;
    money->addWidget(framed(amounts), 2);
    money->addWidget(framed(account), 3);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("ش نسخه"), QStringLiteral("تاريخ"), QStringLiteral("ساعت"),
                                       QStringLiteral("پ نقد"), QStringLiteral("پ بن"), QStringLiteral("پ چك"),
                                       QStringLiteral("برگشتي")});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    // The history is view-only with whole-row single selection. With tab key navigation off, Tab
    // leaves the grid instead of stepping between its cells.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setMinimumHeight(150);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's default button, so pressing Enter in a box never clicks
        // one.
        b->setAutoDefault(false);
        return b;
    };
    saveButton_ = button("btnSave", QStringLiteral("(F2) ثبت "));
    discountsButton_ = button("btnTakhfif", QStringLiteral("(F4) تخفيفات"));
    exitButton_ = button("btnExit", QStringLiteral("F10   خروج"));
    connect(saveButton_, &QPushButton::clicked, this, &Tpar_kol::save);
    connect(discountsButton_, &QPushButton::clicked, this, &Tpar_kol::openDiscounts);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {saveButton_, discountsButton_, exitButton_})
        buttons->addWidget(b);
    buttons->addStretch(1);

    // Menu entries the cashier's desk does not use; they stay hidden and do nothing.
    for (const auto& [name, text] : {std::pair{"mnuSandogh", QStringLiteral("ارسال به صندوق")},
                                     std::pair{"mnuSearch", QStringLiteral("جستجو")},
                                     std::pair{"mnuCancel", QStringLiteral("انصراف")}}) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setVisible(false);
        addAction(action);
    }

    dateLabel_ = new QLabel(this);
    dateLabel_->setObjectName(QStringLiteral("statusDate"));
    timeLabel_ = new QLabel(this);
    timeLabel_->setObjectName(QStringLiteral("statusTime"));
    auto* status = new QHBoxLayout;
    for (QLabel* l : {dateLabel_, timeLabel_}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        status->addWidget(l, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(money);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    layout->addLayout(status);
    // The grid comes last, after the three buttons, so Tab from the amounts reaches Save before
    // the history.
    chainTabOrder({file_, prescription_, cash_, voucher_, chequeBox_, refund_, saveButton_, discountsButton_,
                 exitButton_, grid_});

    // The cheque and ledger forms are created once and live as long as this dialog. A kept cheque
    // therefore survives between leaves of the cheque box until clearForm calls forget.
    cheque_ = new Tchek(session_, this);
    ledger_ = new Ttakhfif_par(session_, this);
    resize(760, 520);
}

void Tpar_kol::prepare(ServiceGroup group, const QString& fileNumber, const QString& prescription)
{
    // Only stores the values. showEvent reads the boxes and does the loading, so prepare has to
    // run before exec.
    group_ = group;
    file_->setText(fileNumber.trimmed());
    prescription_->setText(prescription.trimmed());
}

PaymentsClosed Tpar_kol::closed() const { return {account_.debt, account_.credit}; }

void Tpar_kol::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    auto time = session_.ServerTime();
    auto date = session_.ServerDate();
    // If either query fails, one system error is shown, with the time's message taking precedence.
    // The form is still cleared and loaded afterwards, and the status labels keep their earlier
    // text.
    if (!time || !date) {
        showSystemError(this, !time ? time.message() : date.message());
    } else {
        // Label first, then the value, as a right-to-left reader expects.
        dateLabel_->setText(QStringLiteral("تاريخ جاري: ") + *date);
        timeLabel_->setText(QStringLiteral("ساعت جاري: ") + *time);
    }
    // Clears the form before loading, so the amounts, totals and cheque from an earlier show never
    // carry over.
    clearForm();
    if (!file_->text().trimmed().isEmpty()) {
        // Focus moves to cash before the patient is loaded. A refusal inside loadPatient can then
        // still move the focus to the field its status names.
        cash_->setFocus(Qt::OtherFocusReason);
        loadPatient();
        refreshAccount();
        // The opening amounts are computed from the freshly loaded debt and credit, then written
        // into the four boxes.
        amounts_ = PaymentRules::settle(account_.debt, account_.credit);
        showAmounts();
    } else {
        file_->setFocus(Qt::OtherFocusReason);
    }
    reloadGrid();
}

void Tpar_kol::clearForm()
{
    // Resetting account_ as well means closed() reports 0 and 0 if nothing is loaded again before
    // the dialog closes.
    amounts_ = PaymentRules::AmountFields{};
    showAmounts();
    name_->clear();
    patientLoaded_ = false;
    account_ = PatientAccount{};
    for (QLineEdit* e : {cost_, received_, refunded_, discounts_, debt_, credit_})
        e->setText(QStringLiteral("0"));
    // A cheque's details belong to the payment they were given for.
    cheque_->forget();
}

bool Tpar_kol::loadPatient()
{
    // The name and the loaded flag are reset first, so an empty or refused lookup never leaves the
    // previous patient's name showing. An empty file box returns false with no message.
    name_->clear();
    patientLoaded_ = false;
    if (file_->text().trimmed().isEmpty())
        return false;
    auto patient = store_.loadPatient(file_->text());
    if (!patient) {
        refuse(patient.status());
        return false;
    }
    name_->setText(patient->name);
    patientLoaded_ = true;
    return true;
}

void Tpar_kol::refreshAccount()
{
    auto account = store_.account(group_, file_->text());
    // On an error, account_ and the six total boxes keep whatever they held before.
    if (!account) {
        showSystemError(this, account.message());
        return;
    }
    account_ = *account;
    cost_->setText(groupedAmount(account_.cost));
    received_->setText(groupedAmount(account_.received));
    refunded_->setText(groupedAmount(account_.refunded));
    discounts_->setText(groupedAmount(account_.discounts));
    debt_->setText(groupedAmount(account_.debt));
    credit_->setText(groupedAmount(account_.credit));
}

void Tpar_kol::reloadGrid()
{
    auto rows = store_.payments(file_->text());
    // The old rows are removed only after the query succeeds, so a failed reload leaves the
    // previous history visible.
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    model_->removeRows(0, model_->rowCount());
    for (const PaymentRow& r : *rows) {
        QList<QStandardItem*> items{new QStandardItem(r.prescription), new QStandardItem(r.date),
                                    new QStandardItem(r.time)};
        // The amounts are appended in the header's column order: cash, voucher, cheque, refund.
        for (qint64 amount : {r.cash, r.voucher, r.cheque, r.refund})
            items << new QStandardItem(isolateLeftToRight(groupedAmount(amount)));
        model_->appendRow(items);
    }
}

void Tpar_kol::showAmounts()
{
    setIfChanged(cash_, amounts_.cash);
    setIfChanged(voucher_, amounts_.voucher);
    setIfChanged(chequeBox_, amounts_.cheque);
    setIfChanged(refund_, amounts_.refund);
}

void Tpar_kol::receivedEdited(PaymentRules::ReceivedField which, const QString& text)
{
    amounts_ = PaymentRules::receivedEdited(amounts_, which, text);
    showAmounts();
    // An emptied box shows 0, selected, so the next digit replaces it.
    if (text.isEmpty())
        if (auto* box = qobject_cast<QLineEdit*>(focusWidget()))
            box->selectAll();
}

void Tpar_kol::refundEdited(const QString& text)
{
    amounts_ = PaymentRules::refundEdited(amounts_, text);
    showAmounts();
    // Only the refund box triggers this handler, so it selects refund_ directly instead of looking
    // up the focused widget.
    if (text.isEmpty())
        refund_->selectAll();
}

void Tpar_kol::receivedLeft() { amounts_ = PaymentRules::receivedLeft(amounts_); }

void Tpar_kol::chequeLeft()
{
    const auto amount = PaymentRules::parseAmount(chequeBox_->text());
    // An unparsable or zero cheque amount never opens the cheque form.
    if (!amount || *amount == 0)
        return;
    // Leaving the box again with the same text as the kept cheque does not ask for the details a
    // second time. For example, a kept 500000 with the box still at 500000 returns here, while
    // 600000 opens the form again.
    if (cheque_->kept() && cheque_->amount() == chequeBox_->text())
        return;
    cheque_->setAmount(chequeBox_->text());
    cheque_->exec();
    // The amount counted is the one the cheque was confirmed for.
    if (const auto& kept = cheque_->kept(); kept && QString::number(kept->amount) != chequeBox_->text()) {
        const QString confirmed = QString::number(kept->amount);
        amounts_ = PaymentRules::receivedEdited(amounts_, PaymentRules::ReceivedField::Cheque, confirmed);
        showAmounts();
        cheque_->setAmount(confirmed);
    }
}

void Tpar_kol::pickPrescription()
{
    auto lines = store_.fileLines(group_, file_->text());
    if (!lines) {
        showSystemError(this, lines.message());
        return;
    }
    const auto picked = Tbimeh::pick(LineDisplay::listRows(*lines), this);
    // The picked index refers to the same lines vector that was listed. A cancelled pick empties
    // the prescription box.
    prescription_->setText(picked ? LineDisplay::number((*lines)[size_t(*picked)].prescription) : QString());
}

void Tpar_kol::refuse(const Status& status)
{
    // Statuses that are not meant for a message box go to showFailure, and the focus is left where
    // it was.
    if (!PaymentStore::shownInMessageBox(status)) {
        showFailure(this, status);
        return;
    }
    QMessageBox box(QMessageBox::Critical, payment_text::errorTitle, status.message(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("paymentError"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setFont(font());
    box.exec();
    // findChild matches by object name. Focus moves only when status.field() is one of the names
    // given in the constructor, for example mab_naghd.
    if (auto* field = findChild<QWidget*>(status.field()))
        field->setFocus(Qt::OtherFocusReason);
}

void Tpar_kol::save()
{
    // Settles the amounts first, so F2 pressed while the cashier is still typing in an amount box
    // saves the same values a leave would have produced.
    amounts_ = PaymentRules::receivedLeft(amounts_);
    PaymentEntry e;
    e.group = group_;
    e.fileNumber = file_->text();
    e.prescription = prescription_->text();
    e.patientLoaded = patientLoaded_;
    e.amounts = amounts_;
    e.cheque = cheque_->kept();
    // The debt and credit sent are the ones from the last successful refreshAccount.
    e.debt = account_.debt;
    e.credit = account_.credit;
    const Status saved = store_.save(e);
    if (!saved) {
        // A refund larger than the amount received is reset to 0 in the boxes before the refusal
        // is shown.
        if (saved.message() == payment_text::refundAboveReceived) {
            amounts_ = PaymentRules::refundEdited(amounts_, QStringLiteral("0"));
            showAmounts();
        }
        refuse(saved);
        return;
    }
    // After a successful save the grid shows the new row. clearForm also forgets the cheque, then
    // the patient and account are read again. Unlike a show, the amounts are left at their cleared
    // values rather than settled again.
    reloadGrid();
    clearForm();
    loadPatient();
    refreshAccount();
    Tok::showConfirmation(this, payment_text::saved);
    cash_->setFocus(Qt::OtherFocusReason);
}

void Tpar_kol::openDiscounts()
{
    // The file number has to parse as a number to be passed to the ledger. Both an empty box and
    // an unparsable one get the same error, and the focus goes back to the file box.
    const auto file = PaymentRules::parseAmount(file_->text());
    if (file_->text().trimmed().isEmpty() || !file) {
        Terrore::showError(this, payment_text::noFileForDiscounts);
        file_->setFocus(Qt::OtherFocusReason);
        return;
    }
    ledger_->showFor(*file);
    // The account is read again as soon as showFor returns.
    refreshAccount();
}

void Tpar_kol::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // F2 and F4 are handled here and not passed on. Every other key goes to KeyboardDialog's
    // handling.
    case Qt::Key_F2:
        save();
        return;
    case Qt::Key_F4:
        openDiscounts();
        return;
    default:
        KeyboardDialog::keyPressEvent(event);
    }
}
