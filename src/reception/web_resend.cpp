/*
 * Keeps one process-wide resend call, which setWebResender installs or replaces, and forwards each
 * request to it; until one is installed, every request fails with a status.
 */
#include "reception/web_resend.h"

namespace reception {

namespace {

WebResender& installed()
{
    static WebResender resender;
    return resender;
}

}  // namespace

void setWebResender(WebResender resender) { installed() = std::move(resender); }

Result<WebResendOutcome> resendToWeb(Session& session, const WebResendRequest& request)
{
    if (!installed())
        return Status::failure(QStringLiteral("ارسال اينترنتي در اين برنامه در دسترس نيست"));
    return installed()(session, request);
}

}  // namespace reception
