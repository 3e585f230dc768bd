#pragma once

#include "reports/report_kit.h"

#include <optional>

// Personnel performance: per service, how many lines were done in a period and what they earned
// (tariff, patient share, insurer share) beside the private price, optionally for chosen
// services, chosen insurers and one performing doctor.
namespace performance {

enum class Modality {
    RadiologyAndMammography,  // every line of the radiology table
    Radiology,                // its lines of radiology services (tcode 1)
    Mammography,              // its lines of mammography services (tcode 0)
    Sonography,
};

struct Request {
    reports::Period period;
    Modality modality = Modality::RadiologyAndMammography;
    QList<qint64> services;  // none: every service
    QList<qint64> insurers;  // none: every insurer
    std::optional<qint64> doctor;  // pezeshk_p, the performing doctor
};

// "گزارش كاركرد پزشكان ... براي بيماران سرپايي از تاريخ :  from   لغايت  :  to", and
// "   نام پزشك  :   " with the doctor's name when one is chosen.
QString title(const Request& request, const QString& doctorName = {});

// The report: one row per service of the period (service, name_geraphy, c the lines, quantity
// the films/units counted, s_tarefeh, s_par_bimar, s_par_bimeh, s_par_bimeh_bimar each times the
// line's count, t_max, mab_azad the private price or null, azad_total = quantity x mab_azad),
// ordered by service; printed even when empty. An unknown doctor is refused.
Result<reports::Run> run(Database& db, const Request& request, const QString& letterhead, int century);

}  // namespace performance
