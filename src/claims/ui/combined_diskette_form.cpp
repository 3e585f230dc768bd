/*
 * The combined diskette form, built on the shared DisketteView, shows the combined rows it is
 * given and offers three commands. The first writes the combined tag file to a path the clerk
 * confirms, the second writes the social-security tag file into the view's folder, and the third
 * reads the combined list again and previews it. The two file commands share the running_ guard,
 * clear both totals to "0" and run the export under a WorkProgress. On success they remember the
 * view's folder as the desk folder and show the totals. Every command works from request_; rows_
 * only fills the grid.
 */
#include "claims/ui/combined_diskette_form.h"

#include "claims/combined_claim_list.h"
#include "claims/ui/diskette_form.h"
#include "claims/ui/diskette_view.h"
#include "printing/ui/report_preview.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"
#include "shell/ui/persian_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The list's total is summed from stored amounts that may carry a fraction; a whole one is
// grouped by thousands like every other amount on screen.
QString shownAmount(double v)
{
    // Example: 1250000.0 is finite, whole and under the bound, so it goes to
    // groupedAmount(1250000); 1250000.5 fails the trunc test and goes to claim_files::number. NaN
    // or infinity fails isfinite first, so the qint64 cast only ever sees a whole value in range.
    return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.0e15 ? groupedAmount(qint64(v))
                                                                            : claim_files::number(v);
}

}  // namespace

using namespace claims;

// The request and rows are moved in; build() hands the view pointers into rows_, and rows_ is not
// resized afterwards, so those pointers stay valid for the form's life.
Tfrmp_disket_rs::Tfrmp_disket_rs(Session& session, CombinedRequest request, std::vector<CombinedPrescription> rows,
                                 QString title, QWidget* parent)
    : KeyboardDialog(parent),
      session_(session),
      request_(std::move(request)),
      rows_(std::move(rows)),
      title_(std::move(title))
{
    setObjectName(QStringLiteral("Tfrmp_disket_rs"));
    setWindowTitle(QStringLiteral("ديسكت بيمه"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setEnterMovesOn(false);
    build();
}

void Tfrmp_disket_rs::build()
{
    // Only the view's label carries the row count, e.g. 42 rows gives title_ followed by "...
    // تعداد رکوردها :42"; title_ itself stays bare for the list preview. The folder edit starts at
    // the desk folder.
    view_ = new DisketteView(this, title_ + QStringLiteral("... تعداد رکوردها :") + QString::number(rows_.size()),
                             Tp_disket::deskFolder());
    std::vector<const ClaimPrescription*> shown;
    // The view shows only the claim part of each combined row.
    for (const CombinedPrescription& row : rows_)
        shown.push_back(&row.claim);
    view_->setPrescriptions(std::move(shown));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(disketteCommand(this, "btnDisket", QStringLiteral("ساخت ديسكت (Shift+D)"),
                                       QKeySequence(Qt::SHIFT | Qt::Key_D), [this] { writeCombinedFile(); }));
    // This command has no key, so disketteCommand sets no shortcut for it.
    buttons->addWidget(disketteCommand(this, "btnTamin", QStringLiteral("ساخت ديسكت تامين اجتماعي"), {},
                                       [this] { writeSocialSecurityFile(); }));
    buttons->addWidget(disketteCommand(this, "btnList", QStringLiteral("نمايش ليست(Shift+L)"),
                                       QKeySequence(Qt::SHIFT | Qt::Key_L), [this] { showList(); }));
    buttons->addWidget(disketteCloseButton(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(1100, 700);
}

QString Tfrmp_disket_rs::chosenPath()
{
    // The proposal can fail; the failure is shown and the empty result makes writeCombinedFile
    // stop without writing.
    auto proposed = combined_export::proposedPath(session_.db(), request_, view_->folder());
    if (!proposed) {
        showFailure(this, proposed.status(), RefusalShown::InPlainMessage);
        return QString();
    }
    // The dialog opens in the proposed file's folder with its name preselected, and the clerk may
    // save under any other name.
    QFileDialog ask(this, QStringLiteral("ديسكت بيمه"), QFileInfo(*proposed).absolutePath());
    ask.setObjectName(QStringLiteral("SaveDialog1"));
    makePersian(ask);
    ask.setOption(QFileDialog::DontUseNativeDialog);
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.selectFile(QFileInfo(*proposed).fileName());
    // Cancel, or an accepted dialog with no file, gives the empty string the caller reads as
    // "stop".
    if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
        return QString();
    return ask.selectedFiles().first();
}

void Tfrmp_disket_rs::writeCombinedFile()
{
    // A second trigger, by key or button, while an export is under way returns at once.
    if (running_)
        return;
    running_ = true;
    // The totals are cleared before the path is asked, so a cancelled save leaves "0" in both
    // boxes.
    view_->setTotals(QStringLiteral("0"), QStringLiteral("0"));
    const QString path = chosenPath();
    if (path.isEmpty()) {
        // Without this reset a cancel would lock out both file commands for good.
        running_ = false;
        return;
    }
    // The result starts as an empty export so it can be declared outside the block and assigned
    // inside it.
    Result<combined_export::CombinedExport> written = combined_export::CombinedExport();
    {
        // The block scope ends the progress before any failure or confirmation message appears.
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        written = combined_export::writeCombinedFile(session_.db(), request_, session_.TaminCodes,
                                                     session_.TodayFull.left(2), path, progress.callback());
    }
    // The guard is lifted before the messages so it does not depend on which way the command ends.
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    // The folder is remembered only after a successful write.
    Tp_disket::setDeskFolder(view_->folder());
    // The list total goes through shownAmount because it may carry a fraction; the file total is
    // grouped directly.
    view_->setTotals(shownAmount(written->totals.listInsurerShare), groupedAmount(written->totals.fileInsurerShare));
    Tok::showConfirmation(this, combined_text::combinedFileWritten.arg(written->totals.prescriptions)
                                    .arg(shownAmount(written->totals.listInsurerShare)));
}

void Tfrmp_disket_rs::writeSocialSecurityFile()
{
    if (running_)
        return;
    running_ = true;
    view_->setTotals(QStringLiteral("0"), QStringLiteral("0"));
    Result<combined_export::SocialSecurityExport> written = combined_export::SocialSecurityExport();
    {
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        // Unlike the combined file, no path is asked: an empty name and the view's folder go to
        // the export.
        written = combined_export::writeSocialSecurityFile(session_.db(), request_, session_.TodayFull.left(2),
                                                           QString(), view_->folder(), progress.callback());
    }
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    Tp_disket::setDeskFolder(view_->folder());
    view_->setTotals(groupedAmount(written->totals.listInsurerShare), groupedAmount(written->totals.fileInsurerShare));
    Tok::showConfirmation(this, claim_text::tagFileWritten.arg(QDir::toNativeSeparators(written->path)));
}

void Tfrmp_disket_rs::showList()
{
    // The list is read again, as the database holds it now.
    Result<std::vector<CombinedPrescription>> rows = std::vector<CombinedPrescription>();
    {
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        // The rows are read fresh through CombinedClaimStore; rows_ given at construction are not
        // used.
        rows = CombinedClaimStore(session_.db()).rows(request_, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    // title_ is used without the row count that the view's label adds.
    const claim_list::ListTitle title{session_.LetterheadTitle, title_};
    report::previewReport(this, combined_claim_list::build(title, *rows), title.title);
}
