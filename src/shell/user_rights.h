#pragma once

#include "shell/status.h"

#include <QString>
#include <array>

// The ten rights of a user: what the main menu and every command check.
struct UserRights {
    bool pazireshR = false;  // radiology and mammography reception
    bool pasokhR = false;    // radiology and mammography answers
    bool normalR = false;    // radiology and mammography base data
    bool gozareshR = false;  // non-financial reports
    bool pazireshS = false;  // sonography reception
    bool pasokhS = false;    // sonography answers
    bool normalS = false;    // sonography base data
    bool tuser = false;      // define users
    bool tpass = false;      // change password
    bool cash = false;       // financial reports

    // One right by its name: the flag column of t_user that keeps it, and the name the command
    // line takes.
    struct Named {
        const char* name;
        bool UserRights::*field;
    };
    // The ten, in the column order of t_user.
    static const std::array<Named, 10>& named();

    static UserRights all();
    // Parses "all" or a comma-separated list of right names (as named(), any case).
    static Result<UserRights> parse(const QString& text);
    bool operator==(const UserRights&) const = default;
};
