#pragma once

#include <QString>
#include <optional>

class QWidget;
class Session;

// The backup and restore commands of the menus.
namespace backup_screen {

// Backup: the save dialog proposing the day's name (backupyymmdd.bak) in the folder last used,
// progress while the copy is made (one at a time), then the confirmation strip. The file
// written; none when the dialog was cancelled or the backup failed (the failure was shown).
std::optional<QString> makeBackup(Session& session, QWidget* parent);

// Restore: the backup first (cancelling it does not stop the restore), then the restore form.
// True when the data was replaced; the session is then on the restored data.
bool restore(Session& session, QWidget* parent);

}  // namespace backup_screen
