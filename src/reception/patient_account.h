#pragma once

#include "reception/service_group.h"
#include "shell/status.h"

#include <QString>

class Database;

// The money account of one patient file in one of the two line tables (sonography, or radiology
// for any other group): what the lines cost, what was received and paid back, the discounts, and
// what is still owed either way.
struct PatientAccount {
    qint64 cost = 0;       // hazineh_kol: patient amounts x count plus the discounts
    qint64 received = 0;   // par_koli
    qint64 refunded = 0;   // bar_kol
    qint64 discounts = 0;  // takhfif_kol
    qint64 debt = 0;       // bedehi_kol, rounded by the 500-rial rule
    qint64 credit = 0;     // talab_kol
};

Result<PatientAccount> RefreshPatientAccount(Database& db, reception::ServiceGroup group, qint64 fileNumber);
