#pragma once

#include "reports/report_kit.h"

#include <QList>
#include <optional>
#include <utility>
#include <vector>

// The day-book of the services performed for outpatients: for a period, one line per service
// line of the radiology (and mammography) table or of the sonography table, with its patient,
// service, executor, answering doctor and the patient's share; the number of patients who came
// and the number of lines at the end.
namespace day_book {

enum class Modality { Radiology, Sonography };

// The order of the lines. None lists them by prescription number, as Radif does.
enum class SortBy { None, Executor, Service, AdmissionDate, Radif };

struct Request {
    Modality modality = Modality::Radiology;
    reports::Period period;  // read on the admission date (sdate) or the print date (datep)
    QList<qint64> services;  // none: every service
    // Radiology: the executor of the line (dcode, radiology staff); sonography: the doctor
    // (pezeshk_p, sonography staff).
    std::optional<qint64> executor;
    // Radiology only: the answering doctor (pezeshk_p, a radiology doctor).
    std::optional<qint64> responder;
    std::optional<qint64> referrer;  // the referring doctor (code_pezeshk)
    SortBy sort = SortBy::None;
};

// "گزارشي از گرافي هاي بيماران از تاريخ :  " + the period (sonography: "سونوگرافي هاي"),
// then the name of each person the list is narrowed to.
QString title(Modality modality, const reports::Period& period);

// The report. Rows: radif, sdate, stime, name_bimar, geraphy_name, executor, name_peaeshk,
// pardakhtibimar (the line's patient share times its count, so the column adds up to the sum
// under it). The names of a line come from the staff of the line's own kind: radiology staff
// (g_aks) for radiology and mammography lines, sonography staff (g_aks2) for the sonography table
// and for a sonography service admitted in the radiology table. A person code that is unknown or
// no longer active is refused with its message. Printed even when there is no line.
Result<reports::Run> run(Database& db, const Request& request, const QString& letterhead, const QString& printDate,
                         int century);

// The outpatients who came in the period with a line of the modality (radiology and mammography
// lines of the radiology table, or sonography lines), each counted once, whatever services or
// people the list is narrowed to.
Result<qint64> patientsCount(Database& db, Modality modality, const reports::Period& period);


}  // namespace day_book
