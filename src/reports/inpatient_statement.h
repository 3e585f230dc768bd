#pragma once

#include "reports/report_kit.h"

#include <optional>

// The statement of one patient file that is not an outpatient's (inpatients and emergencies):
// every radiology or sonography line of the file, optionally of a period, with the insurer's
// and the patient's shares and the tariff, their sums, and what the patient paid in figures and
// in Persian words.
namespace inpatient_statement {

enum class Modality { Radiology, Sonography };

struct Request {
    qint64 file = 0;  // register.rid
    // Both given: only the lines admitted (sdate) from `from` to `to`; otherwise every line of
    // the file. Each given date passes checkedDate first.
    QString from, to;
    Modality modality = Modality::Radiology;
};

namespace text {
inline const QString wrongDate = QStringLiteral("تاريخ اشتباه وارد شده است");
inline const QString noService = QStringLiteral("سرويسي براي اين شماره پرونده ثبت نشده است");
inline const QString freeOfCharge = QStringLiteral("رايگان");
}  // namespace text

// A date as the statement's dialog takes it, from the mask yy/mm/dd with blanks where nothing
// was typed: each part trimmed, a one-digit month or day gets a leading 0, a one-digit year
// stands for 99; the date then has a day below 32, a month up to 12, no day 31 after the sixth
// month, and neither day nor month 0. The date rewritten as yy/mm/dd, or nothing when it is
// wrong (a part that is empty or not a number included).
std::optional<QString> checkedDate(const QString& typed);

// Whether a date box was left blank (the mask's "  /  /  " or nothing).
bool isBlankDate(const QString& typed);

// The statement. Rows, in admission-date order: radif, sdate, sname, sahmins, sahmp, tarefeh
// and pardakhtibimar, each amount the line's per-unit amount times its count. The title band
// shows the patient, the insurer and the file, the admission date (register.from_date) and the
// discharge date (register.to_date); a file without them shows the first and last admission
// date of its lines. A file without such a line (none at all, or an outpatient's) is refused
// with "سرويسي براي اين شماره پرونده ثبت نشده است"; a wrong date with "تاريخ اشتباه وارد شده است"
// (field MaskEdit1 or MaskEdit2), a start after the end with reports::text::reversedDates. The
// moment printed is given: the date and the time.
Result<reports::Run> run(Database& db, const Request& request, const QString& letterhead, const QString& printDate,
                         const QString& printTime);

}  // namespace inpatient_statement
