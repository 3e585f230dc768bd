/*
 * Prints the reception screen's ticket and receipt. Each one asks TicketStore for the data of the
 * screen's values, shows any failure and stops. Otherwise it hands the loaded template and that
 * data to template_printing, together with the session's preview setting. The receipt first asks
 * the store whether receipts were printed before, and may put a question to the user.
 */
#include "reception/ui/ticket_printing.h"

#include "printing/template_store.h"
#include "printing/ui/template_printing.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"

namespace ticket_printing {

void printTicket(Session& session, QWidget* parent, const TicketScreenValues& values)
{
    auto ticket = TicketStore(session).ticket(values);
    if (!ticket) {
        // When the store refuses the values, nothing is printed.
        showFailure(parent, ticket.status());
        return;
    }
    template_printing::print(parent, TemplateStore().load(TemplateKind::Ticket), TicketStore::ticketData(*ticket),
                             session.ReceiptPreview);
}

void printReceipt(Session& session, QWidget* parent, const TicketScreenValues& values)
{
    TicketStore store(session);
    // The reprint question comes first; the numbers are checked when the receipt is counted.
    auto printed = store.receiptsPrinted(values);
    if (!printed) {
        showFailure(parent, printed.status());
        return;
    }
    // An empty count means no receipt was printed before, so a first receipt goes out without a
    // question.
    if (*printed) {
        Twarning question(parent);
        question.setQuestion(TicketStore::reprintQuestion(**printed));
        question.exec();
        if (question.warningAnswer() == Twarning::No)
            return;
    }
    // The receipt is fetched only after the question, so a receipt declined with "No" is never
    // counted.
    auto receipt = store.printReceipt(values);
    if (!receipt) {
        showFailure(parent, receipt.status());
        return;
    }
    template_printing::print(parent, TemplateStore().load(TemplateKind::Receipt), TicketStore::receiptData(*receipt),
                             session.ReceiptPreview);
}

}  // namespace ticket_printing
