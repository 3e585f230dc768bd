#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class Session;

// The general diskette (Tdisket_koli): the clerk names the merged file to make and, optionally,
// the insurer its list is for, then chooses the claim files to merge (F1, TfrmDisket_Koli_2).
// Nothing is written here: the merged file is made in one step once the files are chosen.
class Tdisket_koli : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tdisket_koli(Session& session, QWidget* parent = nullptr);

    // The commands.
    void chooseOutput();
    void chooseFiles();

    QString outputPath() const;
    // The insurer typed and accepted; none for every insurer.
    std::optional<qint64> insurer() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    bool insurerLeft();  // false when the typed insurer was refused

    Session& session_;
    QLineEdit* code_ = nullptr;  // bimeh_c
    QLineEdit* name_ = nullptr;  // bimeh_n
    QLineEdit* path_ = nullptr;  // me_path
    QAction* files_ = nullptr;
};
