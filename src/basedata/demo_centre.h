#pragma once

#include "shell/status.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Database;

struct DemoReport {
    std::vector<std::pair<QString, int>> written;  // table and rows written, in writing order
    int tariffVersion = 0;
    QString periodFrom, periodTo;  // the coverage periods in force, yy/mm/dd
    QString taminCode;             // the insurer handled as social security
};

// A small, clearly fictional imaging centre, so that a new installation can be tried at once:
// service groups and about sixty services priced from a demo tariff book, five insurers (one of
// them social security) with coverage periods around today, prescribing doctors, executors,
// films with the default films of each service, discount givers, wards, banks, the centre's
// titles and the tariff book's K coefficients.
//
// Mammography services sit in the radiology group with SerCode 0, as the services form files
// them: reception looks mammography services up among groups 0, 1 and 2. Group 3 exists so
// that reception can admit under it.
class DemoCentre {
public:
    // The tables the demo writes rows into; every one but the service groups must be empty, and
    // so must the patient files. The groups it needs are added where missing; the settings rows
    // (ts_s, r_s_properties) are updated, not added.
    static QStringList filledTables();

    // Writes the centre in one transaction, with coverage periods from a year before `today` to
    // a year after it. Refuses, writing nothing, when any of the tables already has rows.
    static Result<DemoReport> fill(Database& db, const QDate& today);
};
