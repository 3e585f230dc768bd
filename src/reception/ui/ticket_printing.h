#pragma once

#include "reception/ticket.h"

class QWidget;
class Session;

// The reception screen's two printouts of the open prescription, on the default printer without a
// dialog, or in the preview when the settings ask for it (Session::ReceiptPreview) or the machine
// has no printer. Each reads the layout from the centre's print/ folder, or the shipped one.
namespace ticket_printing {

// F6: the admission ticket ("print/fish.fr3"). A screen without a file or a prescription number
// is refused in the error strip.
void printTicket(Session& session, QWidget* parent, const TicketScreenValues& values);

// F8: the patient receipt ("print/resid.fr3"). When receipts were printed for the prescription
// before, the yes/no question says how many, and "خير" prints nothing; closing the question
// without an answer prints. Each receipt printed is counted.
void printReceipt(Session& session, QWidget* parent, const TicketScreenValues& values);

}  // namespace ticket_printing
