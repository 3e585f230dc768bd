#pragma once

#include "printing/template_document.h"
#include "reception/reception_messages.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Session;

// What the reception screen shows of the open prescription when the ticket or the receipt is
// asked for. The printouts are made from these values and the database, never through a shared
// buffer table, so two desks printing at once each print their own patient.
struct TicketScreenValues {
    reception::ServiceGroup group = reception::ServiceGroup::Radiology;  // c_tservice: sonography or the radiology table
    QString fileNumber;     // sh_parvandeh
    QString prescription;   // radif
    QString patientName;    // first name, a blank, family name
    QString age;            // sen
    QString insurerName;    // n_bimeh
    QString doctorName;     // n_pezeshk: the referring doctor
    qint64 debt = 0;        // bedehi
    qint64 paid = 0;        // par_vaghee: what the patient has paid for the prescription
};

// One service line of the prescription; the amounts are per line, times its count.
struct TicketLine {
    QString name;        // the service's name
    qint64 count = 1;    // TedadGrafi, 1 when none is stored
    qint64 tariff = 0;   // tarefeh x count
    qint64 insurer = 0;  // pardakhtibimeh x count
    qint64 patient = 0;  // pardakhtibimar x count
};

// The admission ticket of one prescription.
struct Ticket {
    QString title;  // the centre's title from the settings
    QString fileNumber, prescription, age, patient, insurer, doctor;
    std::vector<TicketLine> lines;
    QString services;          // the service names, joined by "، "
    qint64 tariffTotal = 0;    // jam
    qint64 insurerTotal = 0;   // sahm_bimeh
    qint64 amountDue = 0;      // mab_kol: what the patient owes for the lines
    QString date, time;        // sdate and stime of the prescription's last line
    qint64 paid = 0;           // pardakhty: cash, vouchers and cheques less refunds, all days
    qint64 paidToday = 0;      // par_emruz: the same for today's payments
    qint64 debt = 0;           // bedehi: amount due less paid; the screen's debt when nothing is paid
};

// The patient receipt of one prescription.
struct Receipt {
    QString title;
    QString fileNumber, prescription, patient;
    QString services;     // the service names, joined by "، "
    QString date;         // sdate of the prescription's last line
    qint64 amount = 0;    // mab_kol: what the patient has paid (the screen's paid amount)
    int printCount = 0;   // tedad: the receipts printed for the prescription, this one included
};

// Builds the ticket and the receipt and keeps the count of receipts printed (radio_resid).
class TicketStore {
public:
    explicit TicketStore(Session& session) : session_(session) {}

    // Refuses a screen without a file or a prescription number.
    static Status checkScreen(const TicketScreenValues& values);

    // The ticket: the prescription's lines and the payments made for it, all days and today.
    Result<Ticket> ticket(const TicketScreenValues& values);

    // How many receipts were printed for the numbers on the screen; nothing before the first.
    // Asked before the numbers are checked, so it never refuses them: numbers that cannot be
    // read are looked up as typed.
    Result<std::optional<int>> receiptsPrinted(const TicketScreenValues& values);
    // Counts one more receipt (the first one records the date and time) and gives the receipt.
    Result<Receipt> printReceipt(const TicketScreenValues& values);

    // The values the templates print, amounts with thousands separators.
    static TemplateData ticketData(const Ticket& ticket);
    static TemplateData receiptData(const Receipt& receipt);

    // The question asked before a receipt is printed again.
    static QString reprintQuestion(int printed);

private:
    struct Lines {
        std::vector<TicketLine> lines;
        QString services;
        QString date, time;
    };
    Result<Lines> prescriptionLines(reception::ServiceGroup group, qint64 file, qint64 prescription);

    Session& session_;
};
