/*
 * Prices one service line from the command line without saving anything. The options fill a
 * Pricing::QuoteRequest, a Session is loaded from the database, and AdmissionStore::quote works
 * out the tariff, the shares, the discount and the totals. Each field of the result is printed as
 * "name: value" on its own line. Option errors exit 2 before connecting, and connection, settings
 * or pricing failures exit 1. Warnings from the settings go to err but do not stop the quote.
 */
#include "cli/commands.h"

#include "reception/admission_store.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/shamsi_date.h"

namespace {

// The widest number the reception's fields take.
constexpr int kMaxDigits = 15;

// Shares can carry a fraction of a rial; whole amounts print without one.
QString amount(double v)
{
    // A value equal to its truncation to qint64 counts as whole: 1500.0 prints "1500" and 1500.5
    // prints "1500.50".
    if (v == double(qint64(v)))
        return QString::number(qint64(v));
    return QString::number(v, 'f', 2);
}

}  // namespace

int runQuote(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    const QString usage = QStringLiteral(
        "usage: radiology quote --service CODE [--group G] [--insurer CODE] [--date yy/mm/dd] [--count N] "
        "[--discount-percent P | --discount-amount M]");
    Pricing::QuoteRequest request;
    QString group;  // empty: the service's own group
    bool haveService = false;
    const QStringList& a = inv.rest;
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        // Every option takes a value, so an option given last is refused before its name is even
        // checked, unknown ones included.
        if (i + 1 >= a.size()) {
            err << "quote: " << option << " needs a value\n" << usage << "\n";
            return 2;
        }
        const QString value = a.at(++i);
        // n is parsed for every option up front; --date then ignores it, and --group must pass it
        // but keeps the text.
        std::optional<qint64> n = wholeNumber(value);
        // A count of any length is the save's to refuse, so the refusal names the most it takes.
        if (option == QLatin1String("--count") && allDigits(value) && !n)
            n = AdmissionStore::kMaxCount + 1;
        if (option == QLatin1String("--date")) {
            // Besides IsValidShamsiDate, the value must be exactly eight characters, the yy/mm/dd
            // form.
            if (!IsValidShamsiDate(value) || value.size() != 8) {
                err << "quote: not a yy/mm/dd date: " << value << "\n";
                return 2;
            }
            request.date = value;
            continue;
        }
        // Digits with no number means more than 15 digits; anything else is not a whole number at
        // all.
        if (!n) {
            if (allDigits(value))
                err << "quote: " << option << " " << value << " is too large: at most " << kMaxDigits
                    << " digits\n";
            else
                err << "quote: " << option << " needs a whole number, not " << value << "\n";
            return 2;
        }
        if (option == QLatin1String("--service")) {
            request.service = *n;
            haveService = true;
        } else if (option == QLatin1String("--insurer")) {
            request.insurer = *n;
        } else if (option == QLatin1String("--group")) {
            // The group has to be a whole number to get here, but it is stored as the text given.
            group = value;
        } else if (option == QLatin1String("--count")) {
            request.count = *n;
        } else if (option == QLatin1String("--discount-percent")) {
            request.discount.percent = *n;
        } else if (option == QLatin1String("--discount-amount")) {
            request.discount.amount = *n;
        } else {
            err << "quote: unknown option " << option << "\n" << usage << "\n";
            return 2;
        }
    }
    if (!haveService) {
        err << "quote: --service is required\n" << usage << "\n";
        return 2;
    }
    // Only one kind of discount may be given at a time.
    if (request.discount.percent && request.discount.amount) {
        err << "quote: give either --discount-percent or --discount-amount, not both\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "quote: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    auto settings = loadSessionSettings(session);
    if (!settings) {
        err << "quote: " << settings.message() << "\n";
        return 1;
    }
    // On success, settings holds warnings; each is printed and the quote goes on.
    for (const QString& warning : *settings)
        err << "quote: " << warning << "\n";
    auto q = AdmissionStore(session).quote(group, request);
    if (!q) {
        // The message is trimmed so that the reason stays on one line.
        err << "quote: " << q.message().trimmed() << "\n";
        return 1;
    }
    out << "service: " << q->service << " " << q->serviceName << "\n"
        << "insurer_percent: " << q->insurerPercent << "\n"
        << "tarefeh: " << q->price.lineTariff << "\n"
        << "sahmp: " << amount(q->price.patientShare) << "\n"
        << "sahmins: " << amount(q->price.insurerShare) << "\n"
        << "patient_rounded: " << q->price.roundedPatient << "\n"
        << "takhfifmab: " << q->discount.amount << "\n"
        << "takhfifzar: " << q->discount.percent << "\n"
        << "pardakhtibimar: " << q->discount.payable << "\n"
        << "count: " << q->count << "\n"
        << "mablagh_kol: " << q->totalTariff << "\n"
        << "sahm_bimeh: " << q->totalInsurer << "\n"
        << "darsad_bimar: " << q->totalPatientShare << "\n"
        << "sahm_bimar: " << q->totalDiscount << "\n"
        << "pardakhty: " << q->totalPayable << "\n";
    return 0;
}
