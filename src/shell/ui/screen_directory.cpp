#include "shell/ui/screen_directory.h"

#include <QHash>

namespace screen_directory {

namespace {

QHash<QString, Opener>& openers()
{
    static QHash<QString, Opener> all;
    return all;
}

}  // namespace

void add(const QString& form, Opener opener) { openers().insert(form, std::move(opener)); }

bool open(const QString& form, Session& session, QWidget* parent)
{
    const auto it = openers().constFind(form);
    if (it == openers().constEnd())
        return false;
    (*it)(session, parent);
    return true;
}

}  // namespace screen_directory
