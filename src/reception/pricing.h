#pragma once

#include "basedata/tariff_limits.h"
#include "shell/status.h"

#include <QString>
#include <QVariant>
#include <optional>

class Database;
class Session;

// Pricing of one service line from the relative-value tariff book and the insurer's coverage.
// Amounts that are whole rials are 64-bit integers; the shares stay fractional where the units
// make them so, and are stored that way.
namespace Pricing {

// Half to even, as the old platform's Round did (2.5 -> 2, 3.5 -> 4).
qint64 roundHalfEven(double value);

// A stored amount (a sum, a share) as whole rials; null counts as 0.
inline qint64 wholeRials(const QVariant& v)
{
    return v.isNull() ? 0 : roundHalfEven(v.toDouble());
}

// The 500-rial rule on the last three digits r of a whole amount: r below 250 rounds down to the
// thousand, above 750 up to the next thousand, strictly between them to 500; 0, 250 and 750 stay.
qint64 RoundTo500(qint64 amount);

constexpr double kMaxUnits = tariff_limits::kMaxUnits;

// Units of one tariff-book entry; a missing entry is all zero and not starred.
struct TariffUnits {
    double proUnit = 0;
    double techUnit = 0;
    bool isStar = false;  // outside insurance cover
};

// Rials per unit in force: professional, technical, and the professional rate the patient pays.
struct Coefficients {
    double proK = 0;
    double techK = 0;
    double patientProK = 0;
};

struct LinePrice {
    double total = 0;           // ProUnit*ProK + TechUnit*TechK, unrounded
    qint64 lineTariff = 0;      // total rounded half to even: tarefeh
    double patientShare = 0;    // sahmp, unrounded
    double insurerShare = 0;    // sahmins / pardakhtibimeh
    qint64 roundedPatient = 0;  // patient share to whole rials, then the 500-rial rule
    int percentApplied = 0;     // the insurer percentage used (0 for a starred service)
};

// Splits one line's price between insurer and patient.
LinePrice ComputeRvuShares(const TariffUnits& units, const Coefficients& k, int insurerPercent);

// A line discount: at most one of amount and percentage is given.
struct DiscountRequest {
    std::optional<qint64> amount;
    std::optional<qint64> percent;
};
struct Discount {
    qint64 amount = 0;   // takhfifmab
    qint64 percent = 0;  // takhfifzar
    qint64 payable = 0;  // pardakhtibimar: the rounded patient amount minus the discount
};
// Refuses an amount above the rounded patient amount (focus m_takhfif) and a percentage above 100
// (focus d_takhfif); otherwise fills in the other of the two and the payable amount.
Result<Discount> applyDiscount(qint64 roundedPatient, const DiscountRequest& request);

// The coverage percentage of an insurer on a yy/mm/dd date: the period that starts on or before
// the date and ends after it; 0 without insurer or period.
Result<int> insurerPercent(Database& db, std::optional<qint64> insurerCode, const QString& date);

// Units of an RVU code in the given tariff-book version (all zero when it has no entry). Units
// that are not a number from 0 to kMaxUnits are refused: the tariff book needs correcting.
Result<TariffUnits> tariffUnits(Database& db, int rvuVersion, const QString& rvuCode);

// What a line of a service costs: the price and discount exactly as a save stores them.
struct Quote {
    qint64 service = 0;
    QString serviceName;
    QString rvuCode;  // "-1" when the service has none
    int insurerPercent = 0;
    LinePrice price;
    Discount discount;
    qint64 count = 1;
    // The prescription's totals for this line and count, as the totals panel shows them.
    qint64 totalTariff = 0;        // mablagh_kol
    qint64 totalInsurer = 0;       // sahm_bimeh
    qint64 totalPatientShare = 0;  // darsad_bimar
    qint64 totalDiscount = 0;      // sahm_bimar (not multiplied by the count)
    qint64 totalPayable = 0;       // pardakhty
};
struct QuoteRequest {
    qint64 service = 0;
    std::optional<qint64> insurer;
    QString date;  // yy/mm/dd; empty for today's server date
    qint64 count = 1;
    DiscountRequest discount;
};
// Refuses an unknown or inactive service and an unknown insurer with the reception's messages.
Result<Quote> quote(Session& session, const QuoteRequest& request);

}  // namespace Pricing
