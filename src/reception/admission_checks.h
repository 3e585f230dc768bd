#pragma once

#include "reception/admission.h"
#include "reception/insurance_number.h"
#include "reception/pricing.h"
#include "shell/status.h"

#include <QString>
#include <optional>

class Database;
class Session;

// The values of an admission as a command checked and converted them from the form's texts.
struct CheckedAdmission {
    std::optional<qint64> file;          // sh_parvandeh; nothing for a new patient
    std::optional<qint64> prescription;  // radif; nothing to draw a new number
    std::optional<qint64> insurer;       // c_bimeh; nothing when the field is empty
    std::optional<qint64> doctor;        // c_pezeshk
    std::optional<qint64> service;       // c_geraphy
    qint64 count = 1;
    qint64 executor = 0, reporter = 0, exposures = 0, age = 0, bookletPage = 0, months = 0;
    std::optional<qint64> ward;
    std::optional<qint64> discountGiver;
    Pricing::DiscountRequest discount;
    bool tamin = false;               // the insurer numbers its patients the social-security way
    InsuranceNumber::Stored insNo;    // the insurance number as it is written
    bool named = false;               // both the first and the family name were typed
};

// The checks an admission passes before anything of it is written. Each reports the first
// refusal with the control to focus.
namespace AdmissionChecks {

// The most units one line may count: no prescription asks for more, and a line's totals stay
// far inside the amount columns.
constexpr qint64 kMaxCount = 999;

// The longest text each typed field may hold: what its column holds. The screen's boxes take no
// more, so the desk learns the limit while typing rather than at the save.
namespace TextLimit {
constexpr int name = 25;
constexpr int family = 25;
constexpr int insuranceNumber = 29;  // the first part; other insurers' whole number
constexpr int address = 250;
constexpr int tel = 15;
constexpr int mobile = 200;
constexpr int handNo = 11;
constexpr int doctorName = 100;
constexpr int councilNumber = 50;
}  // namespace TextLimit

// A number typed into a code or count field: digits only (Persian digits are read as digits).
std::optional<qint64> digits(const QString& text);
// A date box left empty, or showing only its mask.
bool isBlank(const QString& text);
// A date box as stored: its blanks filled, or the blank mask.
QString storedDate(const QString& text);
// The blank mask of a date box.
const QString& blankDate();

// F1, in this order: the doctor's council number and specialty, the prescription kind, the
// social-security number, the group, then every typed value and code.
Status beforeSave(Session& session, const AdmissionForm& form, CheckedAdmission& checked);
// F2, in this order: the social-security number, an insurance number for an insured patient,
// then every typed value and code.
Status beforeEdit(Session& session, const AdmissionForm& form, CheckedAdmission& checked);
// A price asked for without saving: the group, then every typed value and code, as F1 checks them.
Status beforeQuote(Session& session, const AdmissionForm& form, CheckedAdmission& checked);
// F2 on a line: a group and an open file.
Status lineCanBeEdited(const AdmissionForm& form, const CheckedAdmission& checked);

}  // namespace AdmissionChecks
