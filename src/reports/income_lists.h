#pragma once

#include "reports/report_kit.h"

#include <optional>

class Session;

// The money lists of a period: the income by insurer, the discounts given and the patients who
// still owe, for radiology (with mammography, whose lines share its table) or for sonography.
// Each prints even when the period holds nothing.
namespace income_lists {

enum class Modality { Radiology, Sonography };

struct Request {
    reports::Period period;  // admission, print or answer date of the service lines
    Modality modality = Modality::Radiology;
    // The income list's performing doctor, or the discount list's discount giver; the debtor
    // list takes no one. A code that is unknown or no longer active is refused.
    std::optional<qint64> person;
};

// The lists' titles; `name` is the chosen person's name, empty for none.
QString incomeTitle(const Request& request, const QString& name = {});
QString discountsTitle(const Request& request, const QString& name = {});
QString debtorsTitle(const Request& request);

// Income by insurer, the insurer with the most lines first: ins_code, name_bimeh, c (lines),
// quantity (the lines' counts added), s_tarefeh, ProUnit, TechUnit (the units priced by the
// session's coefficients), s_pardakhtibimeh, s_sahmp (what the patients pay, net of their
// discounts), s_takhfifmab. Every amount of a unit is multiplied by the line's count; a discount
// is the line's. Only lines whose tariff item is in the tariff book count.
Result<reports::Run> income(Session& session, const Request& request);

// Every discounted line, by prescription: radif, rid, name_bimar, takhfif_d (the giver),
// takhfifmab, takhfifzar.
Result<reports::Run> discounts(Session& session, const Request& request);

// The prescriptions whose patient share of the period is not what was paid for them in the same
// dates: radif, rid, name_bimar, par_bimar (the share), par_vaghei_bimar (paid: cheques, vouchers
// and cash less refunds; empty when nothing was paid), balance (share less paid; negative when
// overpaid).
Result<reports::Run> debtors(Session& session, const Request& request);

}  // namespace income_lists
