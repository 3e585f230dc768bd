#pragma once

#include "shell/ui/screen_directory.h"
#include "tariffs/tariff_raises.h"

// How the tariff maintenance commands open. Each first checks the right its main-menu item
// carries (rightsAllow), since a shortcut reaches hidden items too.
namespace tariff_screens {

// The fixed raise of the group from the menu: applied at once, then told.
screen_directory::Opener fixedRaise(tariffs::RaiseGroup group, const char* menuItem);
// The re-apply form of the group, captioned as its menu item.
screen_directory::Opener reapply(tariffs::RaiseGroup group, const char* menuItem);
// The percentage change of service groups (TfrmTarmim).
screen_directory::Opener groupPercentage(const char* menuItem);
// The price correction from a spreadsheet.
screen_directory::Opener priceCorrection(const char* menuItem);
// The social-security settings (TfrmTarmimTamin); no menu item opens it.
screen_directory::Opener socialSecurity();

}  // namespace tariff_screens
