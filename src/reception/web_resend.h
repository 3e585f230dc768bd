#pragma once

#include "shell/status.h"

#include <QString>
#include <functional>
#include <optional>

class Session;

namespace reception {

// The desk's "send again" of one prescription to the electronic-prescription queue. The queue and
// its sender program stand on a higher floor than the desk; the program installs the call when it
// assembles its screens.
struct WebResendRequest {
    // Empty when the field does not hold a number; the queue then refuses the request.
    std::optional<qint64> prescription;
    std::optional<qint64> insurer;
    bool sonography = false;
};

// message is what the desk is told; sender, why the sender program did not start.
struct WebResendOutcome {
    QString message;
    Status sender;
};

using WebResender = std::function<Result<WebResendOutcome>(Session&, const WebResendRequest&)>;

void setWebResender(WebResender resender);
// Refused when the program installed no sender.
Result<WebResendOutcome> resendToWeb(Session& session, const WebResendRequest& request);

}  // namespace reception
