#pragma once

#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Database;
struct UserRights;

// A prescribing doctor (rs_doctors). Codes and counts are kept as typed; the store reads them.
struct Doctor {
    QString code;
    QString firstName;       // name_khali
    QString family;
    QString councilNumber;   // nezam_p: unique among doctors, stored trimmed
    QString title;           // onvan
    QString speciality;      // takhasos: a code of tbl_takhasos
    int group = 0;           // 1 physician, 2 dentist, 3 midwife; 0 none chosen
    QString address;
    QString tel;
    QString prescriptionCount;  // num_noskhe; left as it was when empty
    bool active = true;

    // name: first name, a blank, family name.
    QString fullName() const { return firstName.trimmed() + QLatin1Char(' ') + family.trimmed(); }
};

// The prescribing doctors. Codes and council numbers are unique: the checks and the write run
// in one transaction under one lock, so two desks never store a code or a council number twice.
class DoctorStore {
public:
    explicit DoctorStore(Database& db) : db_(db) {}

    // Where the code of a new doctor comes from: the number the form proposed (drawn again as
    // max+1 when the doctor is stored, so a desk that saved first does not make this one fail) or
    // a code the user typed.
    enum class CodeSource { Proposed, Typed };

    // max(code)+1, or 1 for the first doctor: what the form proposes. Only a preview.
    Result<qint64> proposedCode();
    Result<std::vector<Doctor>> list();  // by code
    Result<std::optional<Doctor>> find(const QString& code);
    // The doctor with the council number (trimmed; Persian digits taken as ASCII digits).
    Result<std::optional<Doctor>> findByCouncilNumber(const QString& number);

    // Adds a doctor; gives the code stored. Code, first and family names and council number are
    // required; a code or a council number that is taken is refused.
    Result<qint64> add(const Doctor& doctor, CodeSource source = CodeSource::Typed);
    // Changes the doctor with the code in place, or adds it when there is none. Code, first and
    // family names are required; a council number another doctor has is refused.
    Status update(const Doctor& doctor);
    // True when a doctor went, false when there was none with the code.
    Result<bool> remove(const Doctor& doctor);

    // The name of an active speciality with the code; nothing for an unknown or inactive one.
    Result<std::optional<QString>> activeSpecialityName(const QString& code);

    static bool mayChange(const UserRights& rights);

private:
    Result<std::optional<Doctor>> findWhere(const QString& condition, const QVariant& value);
    Result<bool> councilNumberTaken(const QString& number, const QVariant& exceptCode);

    Database& db_;
};

namespace doctor_text {
inline const QString incompleteOnSave = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد.");
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
inline const QString codeExists =
    QStringLiteral("اطلاعاتي با اين شماره كد موجود مي باشد از دكمه ويرايش استفاده نماييد.");
inline const QString councilNumberExists = QStringLiteral("اطلاعاتي با اين نظام پزشکي موجود مي باشد ");
inline const QString countNotANumber = QStringLiteral("تعداد نسخه بايد عدد باشد");
inline const QString saved = QStringLiteral("اطلاعات اين كد ثبت گرديد");
inline const QString edited = QStringLiteral("اطلاعات اين كاربر ويرايش گرديد");
inline const QString deleted = QStringLiteral("اطلاعات اين كد حذف گرديد.");
inline const QString unknownSpeciality = QStringLiteral(". اين كد موجود نمي باشد");
}  // namespace doctor_text
