/*
 * Checks the main menu against user rights. rightsAllow must open exactly the commands each single
 * right grants and refuse any unknown name. mainMenuEntries must give each entry a unique name and
 * a caption, and must place every item under a menu listed before it.
 */
#include "shell/menu_tree.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Sets one member through a pointer to member. Every other right keeps whatever a
// default-constructed UserRights holds.
UserRights only(bool UserRights::*right)
{
    UserRights r;
    r.*right = true;
    return r;
}

TEST(MenuTree, RightsOpenExactlyTheirCommands)
{
    struct Case {
        const char* name;
        UserRights rights;
        std::vector<const char*> allowed;
        std::vector<const char*> refused;
    };
    const Case cases[] = {
        {"cash only", only(&UserRights::cash),
         {"mnuRepoart", "p4", "P5", "p6", "p7", "p8", "p9", "p10", "p11", "p15", "p16", "N3"},
         {"p1", "p2", "p3", "p12", "p13", "mnuBaseinfo", "N7", "mnuPaziresh", "mnuUser", "mnuChangePass"}},
        {"non-financial reports only", only(&UserRights::gozareshR),
         {"mnuRepoart", "p1", "p2", "p3", "p12", "p13", "N14"},
         {"p4", "p9", "p11"}},
        {"no report right", only(&UserRights::pazireshS),
         {"mnuPaziresh", "mnuSystem", "N21", "mnuExitUser", "N6"},
         {"mnuRepoart", "p1", "p4", "p15", "N3", "mnuBaseinfo", "N20"}},
        {"password change only", only(&UserRights::tpass), {"mnuChangePass"}, {"mnuUser"}},
        {"define users", only(&UserRights::tuser), {"mnuUser", "mnuChangePass"}, {}},
        {"sonography base data", only(&UserRights::normalS), {"mnuBaseinfo", "N7", "N20", "N23", "N12"},
         {"mnuPaziresh", "N10", "N11"}},
        {"radiology normal answers", only(&UserRights::normalR), {"mnuBaseinfo", "N10", "N11"}, {"N12"}},
        {"answers", only(&UserRights::pasokhR), {"mnuPaziresh"}, {"mnuBaseinfo"}},
    };
    // Both lists are checked in each case, so a right that opens too much fails just as one that
    // opens too little.
    for (const Case& c : cases) {
        for (const char* n : c.allowed)
            EXPECT_TRUE(rightsAllow(QLatin1String(n), c.rights)) << c.name << ": " << n;
        for (const char* n : c.refused)
            EXPECT_FALSE(rightsAllow(QLatin1String(n), c.rights)) << c.name << ": " << n;
    }
    // A name outside the menu is refused even with every right.
    EXPECT_FALSE(rightsAllow("noSuchCommand", UserRights::all()));
}

TEST(MenuTree, EntriesAreUniqueAndPlaced)
{
    std::set<QString> names;
    std::set<QString> menus;
    // An item's parent must already be in menus when the item is reached, so each menu has to come
    // before its items in the list.
    for (const MenuEntry& e : mainMenuEntries()) {
        EXPECT_TRUE(names.insert(QLatin1String(e.name)).second) << e.name;
        if (e.isMenu)
            menus.insert(QLatin1String(e.name));
        else if (e.parent) {
            EXPECT_TRUE(menus.count(QLatin1String(e.parent))) << e.name;
        }
        EXPECT_FALSE(e.caption.trimmed().isEmpty()) << e.name;
    }
    EXPECT_EQ(menus, (std::set<QString>{"mnuBaseinfo", "mnuRepoart", "mnuSystem"}));
}

}  // namespace
