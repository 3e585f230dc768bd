#pragma once

#include "reception/pricing.h"
#include "shell/rights_text.h"
#include "shell/status.h"
#include "shell/user_rights.h"

#include <QString>
#include <optional>

class Database;

namespace claims {

// The lines tables a repricing may rewrite; the table's name never comes from outside.
enum class RepriceTable { Radiology, Sonography, Echo };

// One insurer's lines admitted in a period (sdate, yy/mm/dd, both ends included).
struct RepriceRequest {
    std::optional<qint64> insurer;
    QString from, to;
    RepriceTable table = RepriceTable::Radiology;
};

// What a repricing will do, shown to the clerk before anything is written.
struct RepricePlan {
    qint64 insurer = 0;
    QString insurerName;
    QString from, to;   // filled yy/mm/dd
    int lines = 0;      // lines the period holds for the insurer
    int percent = 0;    // the insurer's cover over the period (0 without a coverage period)
};

// The prices of one line as the tariff book in force and the insurer's cover give them, in whole
// rials: the tariff and the patient's share rounded half to even, the insurer taking the rest.
struct RepricedLine {
    qint64 tariff = 0;
    qint64 patientShare = 0;
    qint64 insurerShare = 0;
    int percent = 0;  // the cover the line got: 0 for a starred service
};
RepricedLine repriceLine(const Pricing::TariffUnits& units, const Pricing::Coefficients& k, int insurerPercent);

// Prices one insurer's stored lines of a period again, with the tariff book in force and the
// insurer's cover, after an insurer's coverage or the tariff book changed: each line's tariff and
// shares are overwritten, its excess amounts and behavioural exception cleared. The caller counts
// the lines first (plan) and asks the clerk, naming the insurer, the period and the count; reprice
// then rewrites exactly those lines in one transaction, or none of them.
class Repricing {
public:
    Repricing(Database& db, const Pricing::Coefficients& k, int rvuVersion) : db_(db), k_(k), rvuVersion_(rvuVersion)
    {}

    // The insurer and both dates are required ("اطلاعات ورودي ناقص است!"), the dates real and in
    // order, the insurer known and active.
    Result<RepricePlan> plan(const RepriceRequest& request);

    // Rewrites the lines and gives how many of them it changed: a line that already held these
    // prices is written too but not counted, so a second run over a period gives 0. expectedLines,
    // when given, is the count the clerk confirmed: should the period hold another number of lines
    // by now (a desk admitted or deleted one meanwhile), nothing is written and the clerk is asked
    // to look again.
    Result<int> reprice(const RepriceRequest& request, std::optional<int> expectedLines = std::nullopt);

    // Whether the user may reprice: the main menu's right of the command.
    static bool mayRun(const UserRights& rights);

    // The question put to the clerk before the lines are rewritten.
    static QString confirmation(const RepricePlan& plan);

private:
    Database& db_;
    Pricing::Coefficients k_;
    int rvuVersion_;
};

namespace reprice_text {
inline const QString incomplete = QStringLiteral("اطلاعات ورودي ناقص است!");
inline const QString unknownInsurer = QStringLiteral(". اين كد بيمه موجود نمي باشد");
inline const QString done = QStringLiteral("اصلاح اطلاعات با موفقيت انجام پذيرفت");
using rights_text::noRight;
inline const QString changedMeanwhile =
    QStringLiteral("تعداد سطرهاي اين بيمه در اين محدوده تغيير كرده است؛ دوباره اصلاح را اجرا كنيد");
}  // namespace reprice_text

}  // namespace claims
