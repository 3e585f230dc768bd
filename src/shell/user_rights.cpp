/*
 * Keeps one fixed table that maps each right's lowercase name to a pointer to its member, and
 * builds right sets from it. all() sets every flag through the table. parse() reads a command-line
 * list and gathers every unknown name into one failure that also lists the known names.
 */
#include "shell/user_rights.h"

#include <QStringList>

const std::array<UserRights::Named, 10>& UserRights::named()
{
    static constexpr std::array<Named, 10> rights{{
        {"pazireshr", &UserRights::pazireshR},
        {"pasokhr", &UserRights::pasokhR},
        {"normalr", &UserRights::normalR},
        {"gozareshr", &UserRights::gozareshR},
        {"pazireshs", &UserRights::pazireshS},
        {"pasokhs", &UserRights::pasokhS},
        {"normals", &UserRights::normalS},
        {"tuser", &UserRights::tuser},
        {"tpass", &UserRights::tpass},
        {"cash", &UserRights::cash},
    }};
    return rights;
}

UserRights UserRights::all()
{
    UserRights r;
    // r.*n.field sets the member that the pointer names, so all() sets exactly the rights listed
    // in the table.
    for (const Named& n : named())
        r.*n.field = true;
    return r;
}

Result<UserRights> UserRights::parse(const QString& text)
{
    // Whole text equal to "all" returns at once. An "all" inside a list is handled in the loop, so
    // "all,tuser" also sets every right.
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return all();
    UserRights r;
    QStringList unknown;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed().toLower();
        bool known = false;
        if (name == QLatin1String("all")) {
            // all() sets every flag, so an "all" anywhere in the list gives every right, whatever
            // the order of the names.
            r = all();
            known = true;
        }
        for (const Named& n : named())
            if (name == QLatin1String(n.name)) {
                r.*n.field = true;
                known = true;
            }
        if (!known)
            unknown << part.trimmed();
    }
    // Example: "tuser, foo,bar" fails with "unknown rights: foo, bar (known: all, pazireshr,
    // ...)". The known names in the same list are then not returned either.
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const Named& n : named())
            names << QString::fromLatin1(n.name);
        return Status::failure(QStringLiteral("unknown right%1: %2 (known: all, %3)")
                                   .arg(unknown.size() > 1 ? QStringLiteral("s") : QString(),
                                        unknown.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))));
    }
    return r;
}
