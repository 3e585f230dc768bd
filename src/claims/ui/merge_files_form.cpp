/*
 * The form keeps a list of claim files and merges them into output_ when F4 is pressed. files_ and
 * the rows of list_ are kept parallel: addFile appends to both, Delete removes the same index from
 * both, and a non-spontaneous show clears both. Each file is read through readAndMerge on its own
 * as it is added, so a bad file is reported at once. F4 reads all the files again, builds the list
 * title for insurer_, and only then writes the output. It then previews the summary and accepts
 * the form.
 */
#include "claims/ui/merge_files_form.h"

#include "claims/claim_merge.h"
#include "claims/claim_merge_list.h"
#include "claims/ui/diskette_form.h"
#include "printing/ui/report_preview.h"
#include "shell/output_file.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/persian_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace claim_merge;

TfrmDisket_Koli_2::TfrmDisket_Koli_2(Session& session, QString output, std::optional<qint64> insurer,
                                     QWidget* parent)
    : KeyboardDialog(parent), session_(session), output_(std::move(output)), insurer_(insurer)
{
    setObjectName(QStringLiteral("TfrmDisket_Koli_2"));
    setWindowTitle(QStringLiteral("انتخاب فايل ها"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setEnterMovesOn(false);
    build();
}

void TfrmDisket_Koli_2::build()
{
    auto* target = new QLabel(QStringLiteral("فايل اصلي: ") + QDir::toNativeSeparators(output_), this);
    target->setObjectName(QStringLiteral("lblOutput"));
    target->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    // The dialog filters the list's own key presses so it can handle Delete there.
    list_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    bar.add({"btnAdd", QStringLiteral("اضافه كردن فايلها "), QStringLiteral("اضافه كردن فايلها (F3)"), {},
             QKeySequence(Qt::Key_F3)},
            [this] { addFiles(); });
    bar.add({"btnPrint", QStringLiteral("پرينت كلي و خروج "), QStringLiteral("پرينت كلي و خروج (F4)"), {},
             QKeySequence(Qt::Key_F4)},
            [this] { printAndClose(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(target);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TfrmDisket_Koli_2::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    files_.clear();
    list_->clear();
    list_->setFocus(Qt::OtherFocusReason);
}

bool TfrmDisket_Koli_2::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is consumed even when no row is current, so it never reaches the base class handling.
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const int at = list_->currentRow();
        if (at >= 0) {
            // takeItem hands the item back to the caller, so it is deleted here. The same index is
            // then removed from files_ to keep the two lists aligned.
            delete list_->takeItem(at);
            files_.removeAt(at);
        }
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void TfrmDisket_Koli_2::addFiles()
{
    QFileDialog chooser(this, QStringLiteral("اضافه كردن فايلها"));
    chooser.setObjectName(QStringLiteral("OpenDialog1"));
    makePersian(chooser);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFiles);
    chooser.setNameFilters({QStringLiteral("فايل ديسکت بيمه (*.txt)"), QStringLiteral("همه فايل ها (*)")});
    // The open dialog starts in the folder of the last added file, or in the diskette folder when
    // nothing has been added yet.
    chooser.setDirectory(files_.isEmpty() ? Tp_disket::deskFolder() : QFileInfo(files_.last()).absolutePath());
    if (chooser.exec() != QDialog::Accepted)
        return;
    // The loop stops at the first file that is refused. For example, if a, b and c are chosen and
    // b is bad, a is added, b's error is shown, and c is not tried.
    for (const QString& path : chooser.selectedFiles())
        if (!addFile(path))
            break;
}

bool TfrmDisket_Koli_2::addFile(const QString& path)
{
    // A name that is not there is passed over, as the open dialog of old did.
    if (!QFileInfo::exists(path))
        return false;
    // Read and checked now, so a wrong file is told at once; the merge reads every file again.
    auto checked = readAndMerge({path}, output_);
    // Only the message is shown for a refused file. The file goes into neither list.
    if (!checked) {
        Terrore::showError(this, checked.message());
        return false;
    }
    files_ << path;
    // Each row shows the path and the file's prescription count, for example "C:\d\a.txt   (12)".
    list_->addItem(QStringLiteral("%1   (%2)")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(checked->summary.prescriptions.size()));
    // The new row becomes current, so an immediate Delete removes the file just added.
    list_->setCurrentRow(list_->count() - 1);
    return true;
}

void TfrmDisket_Koli_2::printAndClose()
{
    // The right is checked again at F4, independently of the dialog that opened this form.
    if (!mayMerge(session_.CurrentRights)) {
        Terrore::showError(this, merge_text::noRight);
        return;
    }
    if (files_.isEmpty()) {
        Terrore::showError(this, merge_text::noInput);
        return;
    }
    // Every file read and checked, and the list's names read, before the output is touched.
    auto merged = readAndMerge(files_, output_);
    if (!merged) {
        showFailure(this, merged.status());
        return;
    }
    // The list title is read from the database for insurer_ and the merged summary. A failure here
    // also stops the merge before the output is written.
    auto title = claim_merge_list::titleFor(session_.db(), insurer_, merged->summary);
    if (!title) {
        showFailure(this, title.status());
        return;
    }
    // The write is the only step that touches the output, and it runs after the read and the title
    // have both succeeded. Any earlier failure therefore leaves an existing output file as it was.
    if (Status s = output_file::write(output_, merged->bytes); !s) {
        showFailure(this, s);
        return;
    }
    // The preview is shown before accept(). The caller clears its path on acceptance.
    report::previewReport(this, claim_merge_list::build(*title, merged->summary), title->caption());
    accept();
}
