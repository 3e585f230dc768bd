#pragma once

#include "reports/report_kit.h"

#include <optional>

// The cash box: the patients' payments taken in a period (cash, cheque, voucher and refunds),
// optionally by one cashier, with the totals of radiology and of sonography and the patients'
// outstanding debt of the period.
namespace cash_box {

namespace text {
inline const QString incomplete = QStringLiteral("اطلاعات ناقص مي باشند");
inline const QString badTime = QStringLiteral("ساعت وارد شده نادرست مي باشد");
}  // namespace text

struct Request {
    QString from, to;              // yy/mm/dd, payment dates
    QString fromTime, toTime;      // HH:MM; when either is blank both are ignored (whole days)
    std::optional<qint64> cashier; // t_user code of the user who took the payments
    bool totalsOnly = false;       // the totals without the list of payments
};

// Whether a time box holds no digit ("  :  " or nothing).
bool blankTime(const QString& time);
// Both times are given (and so are used).
bool timed(const Request& request);

// The dates must both be given ("اطلاعات ناقص مي باشند" at MEdit1) and valid (at the date);
// times, when both are given, must be whole HH:MM ("ساعت وارد شده نادرست مي باشد" at
// MaskEdit1 or MaskEdit2).
Status check(const Request& request, int century);

// "كاركرد صندوق از تاريخ :  from  لغايت تاريخ :   to", the times after their dates when both
// are used, the cashier's name at the end when one is chosen.
QString title(const Request& request, const QString& cashierName = {});

// The report: one row per payment (rid, radif, name_bimar, pardate, par_time, mab_naghd,
// mab_check, mab_bon, barghasht, tservice, opr, and kind: "راديو" or "سونو"), ordered by kind,
// date and time; printed even when there is none. An unknown cashier is refused. The totals:
// cash, cheque, voucher, refund and total (cash + cheque + voucher - refund) of radiology
// (tservice 1), sonography (2) and all payments (radiology_cash ... all_total), and the debts
// radiology_debt and sonography_debt: the patient shares of the lines admitted in the period's
// dates less that kind's total, 0 when no line was admitted.
Result<reports::Run> run(Database& db, const Request& request, const QString& letterhead, int century);

}  // namespace cash_box
