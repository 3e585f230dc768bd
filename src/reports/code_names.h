#pragma once

#include "shell/database.h"
#include "shell/lookup_query.h"
#include "shell/status.h"

// The people a report may be narrowed to, looked up by code as their box is left, and offered
// by the pick list PageDown opens.
namespace reports {

enum class People {
    RadiologyStaff,    // g_aks: the executors of radiology and mammography lines
    RadiologyDoctors,  // g_aks with t_or_d = 1: the answering radiologists
    SonographyStaff,   // g_aks2
    Referrers,         // rs_doctors
    DiscountGivers,    // takhfif
    Cashiers,          // t_user: only the code and the name are ever read
};

// How a person no longer active is taken: as an unknown code (the lists that only ever offer the
// active ones), refused with its own message, or accepted (a cashier who has left still took
// the payments of the period).
enum class Inactive { Unknown, Refused, Accepted };

// The name of the person with the code, or the refusal to show: ". اين كد موجود نمي باشد" for
// an unknown code, the inactive message of the people (staff or referring doctor) when refused.
Result<QString> personName(Database& db, People people, qint64 code, Inactive inactive);

// The pick list of the active people, ordered by name.
LookupRequest peoplePick(People people);

}  // namespace reports
