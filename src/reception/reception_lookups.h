#pragma once

#include "reception/lookup_query.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

class Database;

// The code look-ups of the reception screen: what a code typed into one of its fields names.
// A code is the text of the field; Persian and Arabic-Indic digits count as the same digits and
// anything that is not a whole number simply finds nothing. A row whose active flag is false is
// found but not active: the screen shows no name for it and refuses it on leaving the field.
namespace reception_lookup {

// A row of a plain code table.
struct CodeName {
    bool found = false;
    bool active = false;  // the flag is not false (a null flag counts as active)
    QString name;

    // The name the screen shows next to the code: only for an active row.
    QString shownName() const { return found && active ? name : QString(); }
};

// A prescribing doctor (rs_doctors).
struct DoctorInfo {
    bool found = false;
    bool active = false;
    QString code;
    QString name;            // the full name as stored
    QString councilNumber;   // nezam_p
    QString specialty;       // takhasos; empty when null
    int groupIndex = -1;     // group - 1 (0 physician, 1 dentist, 2 midwife); -1 when null
    QString letterheads;     // num_noskhe as the screen shows it: "-1" when null
};

// A service of the tariff list (services).
struct ServiceInfo {
    bool found = false;
    bool active = false;
    QString name;
    QString lineGroup;  // tcode: the group the service belongs to (ETcode)
    QString rvuCode;    // RvuCode; "-1" when null
};

// A film and its name; "  " (two blanks) stands for a film without a name.
struct Film {
    qint64 code = 0;
    QString name;
};

// Whether the executor of a line is a sonography executor (g_aks2) rather than a radiology one
// (g_aks): in the sonography group, and for a sonography service admitted under mammography.
bool executorIsSonography(reception::ServiceGroup group, const QString& lineGroup);
// Whether the reporting doctor comes from g_aks2: a sonography service admitted under mammography.
bool reporterIsSonography(reception::ServiceGroup group, const QString& lineGroup);

// The code typed in a field as a number; nothing for an empty text or one that is not a number.
std::optional<qint64> codeNumber(const QString& text);

class ReceptionLookups {
public:
    explicit ReceptionLookups(Database& db) : db_(db) {}

    Result<CodeName> group(const QString& code);          // tservices
    Result<CodeName> insurer(const QString& code);        // organs_m
    Result<CodeName> discountGiver(const QString& code);  // takhfif
    Result<CodeName> ward(const QString& code);           // place
    Result<CodeName> film(const QString& code);           // film (its flag is activ)

    Result<DoctorInfo> doctor(const QString& code);
    // The doctor with a council number (trimmed, digits in any script).
    Result<DoctorInfo> doctorByCouncilNumber(const QString& number);

    // The executor of the line: g_aks2 or the radiology executors (t_or_d = 0) by the group rule.
    Result<CodeName> executor(reception::ServiceGroup group, const QString& lineGroup, const QString& code);
    // The reporting doctor: g_aks2 or any row of g_aks by the group rule.
    Result<CodeName> reporter(reception::ServiceGroup group, const QString& lineGroup, const QString& code);

    // A service among those the group admits: radiology groups 0 and 1, sonography group 2, any
    // other group 0, 1 and 2.
    Result<ServiceInfo> service(reception::ServiceGroup group, const QString& code);

    // The films a service uses by default, in the order they were defined.
    Result<QList<Film>> defaultFilms(qint64 service);

    // The lists PageDown and Insert open in each field.
    static LookupRequest groupList();
    static LookupRequest insurerList();
    static LookupRequest doctorList();  // carries nezam_p, takhasos, group and num_noskhe
    static LookupRequest executorList(reception::ServiceGroup group, const QString& lineGroup);
    static LookupRequest reporterList(reception::ServiceGroup group, const QString& lineGroup);
    // Typing in the service list searches every service by name, whatever the group.
    static LookupRequest serviceList(reception::ServiceGroup group);
    static LookupRequest filmList();
    static LookupRequest discountGiverList();
    static LookupRequest wardList();

private:
    Result<CodeName> codeName(const char* table, const char* flag, const QString& code,
                              const QString& extraCondition = {});
    Result<DoctorInfo> doctorWhere(const QString& condition, const QVariant& value);

    Database& db_;
};

}  // namespace reception_lookup
