// The reception form's tool-bar actions that act on the file and prescription on screen: the
// payments, a new patient, the previous and next prescription, the extra information, the price
// quote and sending the prescription to the electronic-prescription sender again.
#include "reception/ui/reception_form.h"

#include "reception/pricing.h"
#include "reception/reception_messages.h"
#include "reception/web_resend.h"
#include "reception/ui/payments_form.h"
#include "reception/ui/reception_extra_panel.h"
#include "reception/ui/reception_header_panel.h"
#include "reception/ui/reception_line_panel.h"
#include "reception/ui/reception_totals_panel.h"
#include "reception/ui/ticket_printing.h"
#include "shell/ui/dialogs.h"

#include <QStringList>
#include <QTableView>

using reception::ServiceGroup;

namespace text = reception_text;

// Passes the group, file number and prescription on screen to the payments form. The debt and
// credit it returns go into the totals only when a file number is on screen; the totals are then
// read again in every case.
void Tpaziresh_pasokh::openPaymentsForm()
{
    const PaymentsClosed closed =
        openPayments(session_, this, group(), header_->fileNumber(), header_->prescription());
    // The guard lives until the method returns, so it covers both the account update and the
    // reload of the totals.
    ExitsSuppressed quiet(this);
    if (!header_->fileNumber().isEmpty())
        totals_->setAccount(closed.debt, closed.credit);
    RefreshTotals();
}

TicketScreenValues Tpaziresh_pasokh::screenValues() const
{
    // The header supplies the file, patient, doctor and insurer values through its fill overload
    // for tickets; only the debt and the paid amount come from the totals panel.
    TicketScreenValues v;
    header_->fill(v);
    v.debt = totals_->debt();
    v.paid = totals_->paid();
    return v;
}

void Tpaziresh_pasokh::newPatient()
{
    // The guard is made before any clearing so that it covers all the steps. The service line is
    // cleared first, then the header, and then the prescription and file number are emptied, which
    // the header's clear leaves alone. Focus ends on the group code.
    ExitsSuppressed quiet(this);
    ClearServiceLine();
    ClearAdmission();
    header_->setPrescription(QString());
    header_->setFileNumber(QString());
    moveFocusTo(QStringLiteral("c_tservice"));
}

void Tpaziresh_pasokh::previousPrescription()
{
    // An empty or non-numeric prescription gives no number, and the command does nothing. For
    // example, "120" becomes "119", and prescription 119 is shown.
    const auto number = reception_lookup::codeNumber(header_->prescription());
    if (!number)
        return;
    ExitsSuppressed quiet(this);
    header_->setPrescription(QString::number(*number - 1));
    showPrescription(*number - 1);
}

void Tpaziresh_pasokh::nextPrescription()
{
    // Like the previous command, nothing to count from on an empty number.
    const auto number = reception_lookup::codeNumber(header_->prescription());
    if (!number)
        return;
    // For example, "120" becomes 121, which is written into the box and then shown.
    const qint64 next = *number + 1;
    ExitsSuppressed quiet(this);
    header_->setPrescription(QString::number(next));
    showPrescription(next);
}

void Tpaziresh_pasokh::toggleExtraInformation()
{
    // Hiding the panel returns focus to the service code field. Opening it lays it over the grid
    // and starts at the age box.
    if (extra_->isVisible()) {
        extra_->hide();
        moveFocusTo(QStringLiteral("c_geraphy"));
        return;
    }
    extra_->openOver(grid_);
    moveFocusTo(QStringLiteral("sen"));
}

void Tpaziresh_pasokh::showQuote()
{
    Pricing::QuoteRequest request;
    // When the line panel cannot fill the request, there is no known service to price, so the
    // error is shown and focus goes back to the service code.
    if (!line_->fillQuote(request)) {
        Terrore::showError(this, text::unknownService);
        moveFocusTo(QStringLiteral("c_geraphy"));
        return;
    }
    request.insurer = reception_lookup::codeNumber(header_->insurerCode());
    request.date = moment_->admissionDate();
    auto quote = store_.quote(header_->groupCode(), request);
    if (!quote) {
        showFailure(this, quote.status());
        return;
    }
    // The quote holds amounts for a single unit, and each one is multiplied by the count. With a
    // tariff of 50000 and a count of 3, the total is 150000. The insurer and patient shares are
    // multiplied as doubles and rounded half-even. The discount amount is shown as it stands, and
    // the payable amount is multiplied by the count. Nothing is saved.
    const qint64 n = quote->count;
    const QStringList lines{
        QStringLiteral("گرافي: %1 - %2").arg(quote->service).arg(quote->serviceName),
        QStringLiteral("تعداد: %1").arg(n),
        QStringLiteral("مبلغ كل: %1").arg(quote->price.lineTariff * n),
        QStringLiteral("درصد بيمه: %1").arg(quote->insurerPercent),
        QStringLiteral("پرداختي   بيمه: %1").arg(Pricing::roundHalfEven(quote->price.insurerShare * double(n))),
        QStringLiteral("درصد بيمار: %1").arg(Pricing::roundHalfEven(quote->price.patientShare * double(n))),
        QStringLiteral("مبلغ تخفيف: %1").arg(quote->discount.amount),
        QStringLiteral("پرداختي بيمار: %1").arg(quote->discount.payable * n),
    };
    ShowMsgDialog(this, lines.join(QLatin1Char('\n')), QStringLiteral("استعلام قيمت"), true);
}

// The prescription on screen goes to the electronic-prescription sender again, even when it was
// sent before (the sent row stays), and the sender is started.
void Tpaziresh_pasokh::sendToWebService()
{
    reception::WebResendRequest q;
    q.prescription = reception_lookup::codeNumber(header_->prescription());
    q.insurer = reception_lookup::codeNumber(header_->insurerCode());
    // The flag is set only for the sonography group.
    q.sonography = group() == ServiceGroup::Sonography;
    auto sent = reception::resendToWeb(session_, q);
    if (!sent) {
        showFailure(this, sent.status());
        return;
    }
    // The confirmation comes from the resend itself. The sender's own status is checked
    // afterwards, so a failure to start the sender is reported after the confirmation.
    Tok::showConfirmation(this, sent->message);
    if (!sent->sender)
        showFailure(this, sent->sender);
}
