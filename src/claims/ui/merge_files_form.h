#pragma once

#include "shell/ui/keyboard_dialog.h"

#include <QStringList>
#include <optional>

class QListWidget;
class Session;

// Choosing the claim files of a general diskette (TfrmDisket_Koli_2): F3 adds files (each is read
// and checked as it is added; the output itself is refused), Delete takes the selected one out
// again, F4 merges them into the output in one step, previews the summary list and closes
// (accepted). Until F4 nothing is written, so closing with Esc leaves an old output as it was.
class TfrmDisket_Koli_2 : public KeyboardDialog {
    Q_OBJECT
public:
    TfrmDisket_Koli_2(Session& session, QString output, std::optional<qint64> insurer, QWidget* parent = nullptr);

    // The commands.
    void addFiles();
    void printAndClose();

    // Adds one file as the open dialog's choice does; false when it was refused or ignored.
    bool addFile(const QString& path);
    QStringList files() const { return files_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();

    Session& session_;
    QString output_;
    std::optional<qint64> insurer_;
    QStringList files_;
    QListWidget* list_ = nullptr;  // ListBox1: the files, in the order added
};
