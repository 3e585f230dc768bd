/*
 * Builds the Opener callbacks that start the tariff commands. Every opener except socialSecurity
 * first runs mayRun with its menu item name, which needs a logged-in session whose rights allow
 * that item and otherwise shows noRight. socialSecurity needs only a login. The lambdas capture
 * the menuItem pointer, not a copy of the text, so the string must outlive the opener.
 */
#include "tariffs/ui/tariff_screens.h"

#include "shell/menu_tree.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/ui/price_correction_run.h"
#include "tariffs/ui/tariff_reapply_form.h"
#include "tariffs/ui/tarmim_form.h"
#include "tariffs/ui/tarmim_tamin_form.h"

using namespace tariffs;

namespace tariff_screens {

namespace {

bool mayRun(const char* menuItem, Session& session, QWidget* parent)
{
    if (session.LoggedIn && rightsAllow(QLatin1String(menuItem), session.CurrentRights))
        return true;
    Terrore::showError(parent, tariff_text::noRight);
    return false;
}

QString captionOf(const char* menuItem)
{
    // A linear search by name; an unknown item gives an empty caption.
    for (const MenuEntry& e : mainMenuEntries())
        if (QLatin1String(e.name) == QLatin1String(menuItem))
            return e.caption;
    return {};
}

}  // namespace

screen_directory::Opener fixedRaise(RaiseGroup group, const char* menuItem)
{
    return [group, menuItem](Session& session, QWidget* parent) {
        if (!mayRun(menuItem, session, parent))
            return;
        // From the menu the raise runs with no confirmation. Refusals such as alreadyApplied or
        // structureFirst come back as a failed Result and are shown as plain messages.
        auto raised = TariffRaises(session.db()).applyFixed(group, RaiseGuard::Menu);
        if (!raised) {
            showFailure(parent, raised.status(), RefusalShown::InPlainMessage);
            return;
        }
        showPlainMessage(parent, TariffRaises::raisedMessage(group));
    };
}

screen_directory::Opener reapply(RaiseGroup group, const char* menuItem)
{
    return [group, menuItem](Session& session, QWidget* parent) {
        if (mayRun(menuItem, session, parent))
            TFrmBazyabeTarefe::open(session, group, captionOf(menuItem), parent);
    };
}

screen_directory::Opener groupPercentage(const char* menuItem)
{
    return [menuItem](Session& session, QWidget* parent) {
        if (!mayRun(menuItem, session, parent))
            return;
        // Modal; the form is destroyed when exec returns.
        TfrmTarmim form(session, parent);
        form.exec();
    };
}

screen_directory::Opener priceCorrection(const char* menuItem)
{
    return [menuItem](Session& session, QWidget* parent) {
        if (mayRun(menuItem, session, parent))
            runPriceCorrection(session, parent);
    };
}

screen_directory::Opener socialSecurity()
{
    return [](Session& session, QWidget* parent) {
        if (!session.LoggedIn) {
            Terrore::showError(parent, tariff_text::noRight);
            return;
        }
        TfrmTarmimTamin form(session, parent);
        form.exec();
    };
}

}  // namespace tariff_screens
