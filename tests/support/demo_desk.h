#pragma once

#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/user_rights.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

// A desk logged in with every right on the demo centre: radiology services 1000.., sonography
// 2000.., insurer 1 social security, insurer 2 another, doctors 1..7 with 50 letterheads,
// technicians 3..5, radiologists 1..2 (g_aks), sonologists 1..3 (g_aks2). Null, with the test
// failed, when the database could not be made ready.
inline std::unique_ptr<Session> openDemoDesk(Database& db)
{
    auto failed = [](const QString& why) {
        ADD_FAILURE() << why.toStdString();
        return std::unique_ptr<Session>();
    };
    if (auto installed = SchemaInstaller::install(db); !installed)
        return failed(installed.message());
    if (auto demo = DemoCentre::fill(db, QDate::currentDate()); !demo)
        return failed(demo.message());
    auto session = std::make_unique<Session>(db);
    session->LoggedIn = true;
    session->CurrentRights = UserRights::all();
    session->CurrentUserCode = 1;
    session->CurrentUserName = QStringLiteral("پذيرش نمونه");
    if (auto settings = loadSessionSettings(*session); !settings)
        return failed(settings.message());
    auto tamin = loadTaminCodes(db);
    if (!tamin)
        return failed(tamin.message());
    session->TaminCodes = *tamin;
    return session;
}
