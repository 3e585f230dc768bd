/*
 * Keeps two registries of callbacks keyed by name, one that opens forms and one that makes hosted
 * pages, each a function-local static hash created on first use.
 */
#include "shell/ui/screen_directory.h"

#include <QHash>

namespace screen_directory {

namespace {

QHash<QString, Opener>& openers()
{
    static QHash<QString, Opener> all;
    return all;
}

QHash<QString, PageMaker>& pageMakers()
{
    static QHash<QString, PageMaker> all;
    return all;
}

}  // namespace

// QHash::insert replaces any earlier entry of the same name.
void add(const QString& form, Opener opener) { openers().insert(form, std::move(opener)); }

bool open(const QString& form, Session& session, QWidget* parent)
{
    const auto it = openers().constFind(form);
    // An unknown name opens nothing; a known one returns true after its opener returns.
    if (it == openers().constEnd())
        return false;
    (*it)(session, parent);
    return true;
}

void addPage(const QString& page, PageMaker maker) { pageMakers().insert(page, std::move(maker)); }

HostedPage* makePage(const QString& page, Session& session, QWidget* parent)
{
    const auto it = pageMakers().constFind(page);
    return it == pageMakers().constEnd() ? nullptr : (*it)(session, parent);
}

}  // namespace screen_directory
