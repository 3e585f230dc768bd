#pragma once

#include "reports/report_kit.h"

// How many X-ray films of each kind the radiology and mammography lines of a period used, for
// outpatients, inpatients or both.
namespace film_statistics {

enum class Patients { Outpatients, Inpatients, All };

struct Request {
    QString from, to;  // yy/mm/dd, the admission dates of the film rows, both ends included
    Patients patients = Patients::Outpatients;
};

QString title(const Request& request);

// The report: one row per film code (c_film, name_film, c), ordered by code. A period without
// a film row is refused with "اطلاعاتي با اين شرايط موجود نمي باشد": there is no empty report.
Result<reports::Run> run(Database& db, const Request& request, const QString& letterhead, int century);

}  // namespace film_statistics
