/*
 * Holds the main menu as one flat table of entries, each naming its parent menu, and decides from
 * a user's rights whether an entry may be used. mainMenuEntries() builds the table once, on its
 * first call, and every later call returns the same vector. rightsAllow finds the entry by name
 * and checks the right that entry carries through ownRightAllows. It then repeats the check for
 * the parent, and that parent's parent, up to the bar, so a command is allowed only when every
 * menu above it is allowed too.
 */
#include "shell/menu_tree.h"

#include <cstring>

using namespace Qt::StringLiterals;

const std::vector<MenuEntry>& mainMenuEntries()
{
    // Function-local static, built on the first call and kept for the life of the program;
    // entryNamed hands out pointers into it, which stay valid because the vector is never changed.
    // A parent name must match an entry of this table, or every command under it is refused.
    static const std::vector<MenuEntry> entries = {
    {"mnuPaziresh", nullptr, u"پذيرش و پاسخ (F1)"_s, "F1", false, false},
    {"mnuBaseinfo", nullptr, u"اطلاعات پايه"_s, "F2", false, true},
    {"N7", "mnuBaseinfo", u"ثبت سرويس ها "_s, "Ctrl+F1", false, false},
    {"N8", "mnuBaseinfo", u"ثبت سازمانهاي بيمه گر"_s, "Ctrl+F2", false, false},
    {"N9", "mnuBaseinfo", u"استثنائات بيمه و سرويس"_s, "Ctrl+F3", false, false},
    {"N10", "mnuBaseinfo", u"ثبت پاسخ هاي نرمال راديولوژي"_s, "Ctrl+F4", false, false},
    {"N11", "mnuBaseinfo", u"ثبت پاسخ هاي نرمال ماموگرافي"_s, "Ctrl+F5", false, false},
    {"N12", "mnuBaseinfo", u"ثبت پاسخ هاي نرمال سونوگرافي"_s, "Ctrl+F6", false, false},
    {"N13", "mnuBaseinfo", u"مجري و پزشک راديولوژي"_s, "Ctrl+F7", false, false},
    {"N15", "mnuBaseinfo", u"مجري سرويس و پزشک سونوگرافي"_s, "Ctrl+F8", false, false},
    {"N16", "mnuBaseinfo", u"ثبت پزشک نسخه"_s, "Ctrl+F9", false, false},
    {"N17", "mnuBaseinfo", u"تعريف فيلم ها"_s, "Ctrl+F10", false, false},
    {"N18", "mnuBaseinfo", u"تعريف فيلم هاي مورد نياز هر گرافي"_s, "Ctrl+F11", false, false},
    {"N19", "mnuBaseinfo", u"تعريف تخفيف دهندگان"_s, "Ctrl+F12", false, false},
    {"N20", "mnuBaseinfo", u"تنظيمات"_s, "Ctrl+T", false, false},
    {"N23", "mnuBaseinfo", u"تعريف تخصص پزشک نسخه"_s, "", false, false},
    {"mnuRepoart", nullptr, u"گزارش گيري"_s, "F3", false, true},
    {"p1", "mnuRepoart", u"بيمه بيماران راديولوژي و ماموگرافي    "_s, "Shift+F1", false, false},
    {"p2", "mnuRepoart", u" بيمه بيماران سونوگرافي            "_s, "Shift+F2", false, false},
    {"p3", "mnuRepoart", u"بيمه راديولوژي و سونوگرافي توام      "_s, "Shift+Ctrl+F1", false, false},
    {"p4", "mnuRepoart", u"گرافي هاي بيماران و كاركرد"_s, "Shift+F3", false, false},
    {"Edit2", "mnuRepoart", u"اصلاح قيمتهاي بيمه"_s, "", true, false},
    {"P5", "mnuRepoart", u"سونوهاي بيماران و كاركرد           "_s, "Shift+F4", false, false},
    {"p6", "mnuRepoart", u"آمار راديولوژي و ماموگرافي و کارکرد  "_s, "Shift+F5", false, false},
    {"p7", "mnuRepoart", u" آمار سونوگرافي و کارکرد             "_s, "Shift+F6", false, false},
    {"p8", "mnuRepoart", u"آمار فيلمهاي راديولوژي و ماموگرافي   "_s, "Shift+F7", false, false},
    {"p12", "mnuRepoart", u"تهيه فايل پشتيبان              "_s, "", true, false},
    {"Edit1", "mnuRepoart", u"بازيابي اطلاعات             "_s, "", true, false},
    {"p13", "mnuRepoart", u" چاپ سرويسها و كدهاي مربوط به آنها"_s, "Shift+F8", false, false},
    {"p9", "mnuRepoart", u"ليست درآمد راديولوژي و ماموگرافي    "_s, "Shift+F9", false, false},
    {"p10", "mnuRepoart", u" ليست درآمد سونوگرافي             "_s, "Shift+F10", false, false},
    {"p11", "mnuRepoart", u"كاركرد صندوق            "_s, "Shift+F11", false, false},
    {"p16", "mnuRepoart", u"ليست  تخفيفات                 "_s, "Shift+F12", false, false},
    {"p15", "mnuRepoart", u"ليست بدهكاران            "_s, "Shift+L", false, false},
    {"N3", "mnuRepoart", u"تهيه ديسکت کلي"_s, "Shift+T", false, false},
    {"N14", "mnuRepoart", u"صورتحساب بيمار"_s, "", false, false},
    {"N1211", "mnuRepoart", u"گزارشي از گرافي هاي بيماران بستري"_s, "", false, false},
    {"N24", "mnuRepoart", u"آمار مالي آزمايشات به تفکيک جزء حرفه اي وفني"_s, "", false, false},
    {"mnuSystem", nullptr, u"امکانات سيستم"_s, "F4", false, true},
    {"mnuUser", "mnuSystem", u"تعريف کاربر"_s, "Ctrl+Alt+T", false, false},
    {"mnuChangePass", "mnuSystem", u"تغيير رمز عبور"_s, "Ctrl+Alt+R", false, false},
    {"N21", "mnuSystem", u"تعريف بخش"_s, "", false, false},
    {"N1", "mnuSystem", u"تهيه فايل پشتيبان              "_s, "Ctrl+Alt+F", false, false},
    {"N2", "mnuSystem", u"بازيابي اطلاعات             "_s, "Ctrl+Alt+B", true, false},
    {"uky1", "mnuSystem", u"اصلاح قيمتهاي بيمه"_s, "Ctrl+Alt+A", true, false},
    {"mnuTRadio", "mnuSystem", u"اضافه شدن 15% تعرفه راديولوژي"_s, "", true, false},
    {"mnuTSono", "mnuSystem", u"اضافه شدن 10% تعرفه سونوگرافي"_s, "", true, false},
    {"mnuChTable", "mnuSystem", u"بازيابي ساختار جداول"_s, "Ctrl+Alt+S", true, false},
    {"N151", "mnuSystem", u"بازيابي افزايش 15% تعرفه راديولوژي"_s, "", true, false},
    {"N101", "mnuSystem", u"بازيابي افزايش 10% تعرفه سونوگرافي"_s, "", true, false},
    {"N4", "mnuSystem", u"*بازيابي ساختار جداول"_s, "", false, false},
    {"N5", "mnuSystem", u"افزايش درصدي تعرفه ها "_s, "", true, false},
    {"N22", "mnuSystem", u"تغيير قيمت براي يک بيمه "_s, "", false, false},
    {"mnuExitUser", "mnuSystem", u"خروج کاربر"_s, "Ctrl+Alt+X", false, false},
    {"N951", "mnuSystem", u"اعمال ضريب کاي 96"_s, "", true, false},
    {"N6", nullptr, u" خروج   (F10)"_s, "F10", false, false},

    };
    return entries;
}

namespace {

// Linear scan in table order; the first entry with the name wins, and a name not in the table
// gives nullptr.
const MenuEntry* entryNamed(const QString& name)
{
    for (const MenuEntry& e : mainMenuEntries())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// Only the entries named below carry a right of their own; any other name falls through to true,
// so it is governed only by the menus above it. Example: with gozareshR false and cash true,
// mnuRepoart passes through cash, p4 passes, and p1 is refused.
bool ownRightAllows(const QString& n, const UserRights& r)
{
    if (n == u"mnuBaseinfo"_s)
        return r.normalR || r.normalS;
    // The normal answers: radiology and mammography, and sonography, each under its own right.
    if (n == u"N10"_s || n == u"N11"_s)
        return r.normalR;
    if (n == u"N12"_s)
        return r.normalS;
    // Any one of the four rights is enough to open this entry.
    if (n == u"mnuPaziresh"_s)
        return r.pazireshR || r.pasokhR || r.pazireshS || r.pasokhS;
    // Defining users needs the right to define users; the right to change one's password
    // alone gives only the password change.
    if (n == u"mnuUser"_s)
        return r.tuser;
    // Example: tpass alone allows mnuChangePass, while mnuUser stays refused because it needs
    // tuser.
    if (n == u"mnuChangePass"_s)
        return r.tuser || r.tpass;
    if (n == u"mnuRepoart"_s)
        return r.gozareshR || r.cash;
    // These reporting commands need gozareshR even when the reports menu itself was opened through
    // cash alone.
    static const char* const nonFinancial[] = {"p1", "p2", "p3", "p12", "p13"};
    for (const char* item : nonFinancial)
        if (n == QLatin1String(item))
            return r.gozareshR;
    // These need cash. Reporting entries in neither list, such as p15, p16 or N3, are allowed
    // whenever their menu is.
    static const char* const financial[] = {"p4", "P5", "p6", "p7", "p8", "p9", "p10", "p11"};
    for (const char* item : financial)
        if (n == QLatin1String(item))
            return r.cash;
    return true;
}

}  // namespace

bool rightsAllow(const QString& name, const UserRights& rights)
{
    // A name missing from the table is refused outright, not treated as carrying no right.
    const MenuEntry* e = entryNamed(name);
    if (!e)
        return false;
    if (!ownRightAllows(name, rights))
        return false;
    // The recursion ends at an entry on the bar, whose parent is nullptr. Example: mnuChangePass
    // checks its own right, then mnuSystem, which carries none and sits on the bar.
    return !e->parent || rightsAllow(QLatin1String(e->parent), rights);
}
