#pragma once

#include "reception/service_group.h"
#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// A patient file a search found, as the search list shows it.
struct FoundPatient {
    qint64 file = 0;                 // rid
    QString family;
    QString name;
    QString insuranceNumber;         // ins_no
    QString insurerName;             // name_bimeh
    QString openedOn;                // from_date
    std::optional<int> patientKind;  // bimar_kind
};

// Finding an existing patient file: by name for the front desk's family-name search, and by
// insurance number when one is typed for a new admission.
class PatientSearch {
public:
    explicit PatientSearch(Database& db) : db_(db) {}

    // The sort orders the search offers, by the index of its list.
    enum class SortBy { FamilyAndName = 0, Name, FileNumber, InsuranceNumber, Insurer, Date };

    struct ByName {
        QString family;    // part of the family name; empty: any
        QString name;      // part of the first name; empty: any
        QString fromDate;  // yy/mm/dd, or empty / the blank mask for no limit
        QString toDate;
        reception::ServiceGroup group = reception::ServiceGroup::Radiology;  // sonography looks at sonography lines for the dates
        int sortIndex = 0;
    };

    // Outpatient files whose names contain the typed parts (letters compared in one form, so a
    // name typed with today's keyboard finds one stored with the old letters, and % or _ typed
    // match themselves). A date limit keeps files with a line of the group on or after (before)
    // the date, or opened on or after (before) it.
    Result<std::vector<FoundPatient>> byName(const ByName& request);

    // Files of an insurer holding an insurance number. For a social-security insurer a file whose
    // number starts with the typed national code is found as well, when none matches it whole.
    Result<std::vector<FoundPatient>> byInsuranceNumber(const QString& insurerCode, const QString& number, bool tamin);

    // The headings of the list's columns, in order, and a found file's texts under them.
    static QStringList captions();
    static QStringList cells(const FoundPatient& patient);

private:
    Database& db_;
};
