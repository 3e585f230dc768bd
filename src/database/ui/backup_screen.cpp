/*
 * Backup and restore menu commands. makeBackup offers backup::proposedName's name in a save dialog
 * opened on the remembered folder, writes the file through backup::write under a progress dialog,
 * then remembers the written file's folder and confirms. restore runs makeBackup first, whatever
 * its outcome, then opens the restore form with that folder as its safety folder. The shared
 * running flag refuses both while a backup is being written.
 */
#include "database/ui/backup_screen.h"

#include "database/backup.h"
#include "database/ui/tmessagef.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"
#include "shell/ui/persian_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace backup_screen {

namespace {

// The folder the desk last wrote a backup to, offered again; at first the program's own folder.
QString& lastFolder()
{
    static QString folder;
    // A remembered folder that was removed or renamed falls back to the current directory, and so
    // does the empty folder of the first call.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::currentPath();
    return folder;
}

bool running = false;

}  // namespace

std::optional<QString> makeBackup(Session& session, QWidget* parent)
{
    if (running)
        return std::nullopt;
    auto name = backup::proposedName(session.db());
    if (!name) {
        showFailure(parent, name.status());
        return std::nullopt;
    }
    QFileDialog ask(parent, QStringLiteral("تهيه فايل پشتيبان"), lastFolder());
    ask.setObjectName(QStringLiteral("SaveDialog1"));
    makePersian(ask);
    ask.setOption(QFileDialog::DontUseNativeDialog);
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.setNameFilters({QStringLiteral("فايل پشتيبان (*.bak)"), QStringLiteral("همه فايل ها (*)")});
    ask.setDefaultSuffix(QStringLiteral("bak"));
    ask.selectFile(*name);
    if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = ask.selectedFiles().first();

    running = true;
    // Starts with a default value so the block holding the progress dialog can assign it; the
    // dialog is destroyed before any message is shown.
    Result<backup::Written> written = backup::Written();
    {
        WorkProgress progress(parent, QStringLiteral("تهيه فايل پشتيبان ..."));
        written = backup::write(session.db(), path, progress.callback());
    }
    running = false;
    if (!written) {
        showFailure(parent, written.status());
        return std::nullopt;
    }
    lastFolder() = QFileInfo(written->path).absolutePath();
    Tok::showConfirmation(parent, backup_text::backupWritten);
    return written->path;
}

bool restore(Session& session, QWidget* parent)
{
    if (running)
        return false;
    // Its result is ignored: a cancelled or failed backup still leads on to the restore form.
    makeBackup(session, parent);
    // The restore's own backup of the data it replaces goes beside the backup just made.
    Tmessagef form(session, lastFolder(), parent);
    form.exec();
    return form.restored();
}

}  // namespace backup_screen
