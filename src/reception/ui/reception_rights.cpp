/*
 * Decides whether the current user may record reception work for a service group, and wraps that
 * work in a check made at the moment it runs. Both the right consulted and the refusal text come
 * from the same sonography test, so they always match.
 */
#include "reception/ui/reception_rights.h"

#include "reception/line_tables.h"
#include "shell/session.h"
#include "shell/ui/terrore.h"

namespace reception_rights {

bool mayRecord(const UserRights& rights, reception::ServiceGroup group)
{
    return LineTables::isSono(group) ? rights.pazireshS : rights.pazireshR;
}

QString refusal(reception::ServiceGroup group)
{
    return LineTables::isSono(group) ? QStringLiteral("شما مجوز ثبت پذيرش سونوگرافي را نداريد")
                                     : QStringLiteral("شما مجوز ثبت پذيرش راديولوژي و ماموگرافي را نداريد");
}

std::function<void()> recording(Session& session, QWidget* form, std::function<reception::ServiceGroup()> group,
                                std::function<void()> work)
{
    // The group is asked for inside the call, not when the wrapper is built, so the group checked
    // is the one on the form at that moment.
    return [&session, form, group = std::move(group), work = std::move(work)] {
        const reception::ServiceGroup g = group();
        if (!mayRecord(session.CurrentRights, g)) {
            Terrore::showError(form, refusal(g));
            return;
        }
        work();
    };
}

}  // namespace reception_rights
