#pragma once

#include <QString>
#include <functional>

class HostedPage;
class QWidget;
class Session;

// Every subsystem's forms by class name, for a screen that opens a form of another subsystem (the
// reception opens the doctors form to add a prescribing doctor): it asks here by name, so no
// subsystem includes another's screens. The top floor (src/app/) fills the directory before the
// first form opens.
namespace screen_directory {

using Opener = std::function<void(Session& session, QWidget* parent)>;

// Adds or replaces the form of that name.
void add(const QString& form, Opener opener);
// Opens the form modally over parent and returns when it is closed; false when no form of that
// name was added.
bool open(const QString& form, Session& session, QWidget* parent);

// Pages one form shows inside another's tab, by name.
using PageMaker = std::function<HostedPage*(Session& session, QWidget* parent)>;
void addPage(const QString& page, PageMaker maker);
// A new page of that name, or none when no page of that name was added.
HostedPage* makePage(const QString& page, Session& session, QWidget* parent);

}  // namespace screen_directory
