#pragma once

#include "reception/service_group.h"

#include <QString>
#include <functional>

class QWidget;
class Session;
struct UserRights;

// Recording reception work (an admission's lines, its payments, its electronic sending) needs
// the reception right of the group on the form: radiology and mammography, or sonography. Any
// one reception or answer right opens the form, so the form checks again before it writes; the
// answers tab has rights of its own.
namespace reception_rights {

bool mayRecord(const UserRights& rights, reception::ServiceGroup group);
QString refusal(reception::ServiceGroup group);

// The work, run only when the user may record for the form's group at that moment; otherwise the
// refusal is shown over the form and nothing is done.
std::function<void()> recording(Session& session, QWidget* form, std::function<reception::ServiceGroup()> group,
                                std::function<void()> work);

}  // namespace reception_rights
