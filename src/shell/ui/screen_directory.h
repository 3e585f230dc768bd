#pragma once

#include <QString>
#include <functional>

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

}  // namespace screen_directory
