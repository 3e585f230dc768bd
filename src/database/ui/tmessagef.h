#pragma once

#include "shell/ui/keyboard_dialog.h"

class QAction;
class QLineEdit;
class Session;

// The restore form (Tmessagef): a warning that the current data will be replaced, the backup
// file's path (me_path, typed or chosen with but_restore), and the command "بازگرداندن  اطلاعات"
// (button, tool button and pop-up item) that puts the file back after a backup of the current
// data into safetyFolder. A refused file is told and changes nothing; after a restore the form
// closes accepted. "انصراف و خروج", F10 and Esc close it.
class Tmessagef : public KeyboardDialog {
    Q_OBJECT
public:
    Tmessagef(Session& session, QString safetyFolder, QWidget* parent = nullptr);

    // The commands.
    void browse();
    void restore();

    // Whether the data was replaced.
    bool restored() const { return restored_; }

private:
    void build();

    Session& session_;
    QString safetyFolder_;
    QLineEdit* path_ = nullptr;  // me_path
    QAction* restore_ = nullptr;
    bool running_ = false;
    bool restored_ = false;
};
