/*
 * Provides the plain diskette form Tp_disket and the desk folder that it shares with the combined
 * form. deskFolder and setDeskFolder read and write one key of a per-user INI settings file. A
 * view starts at that folder, and each successful export stores back whatever folder is then typed
 * in the view. The export commands run under the running_ guard and a WorkProgress, then show a
 * failure or a confirmation; the list command reads the claim again through ClaimStore::viewClaim.
 */
#include "claims/ui/diskette_form.h"

#include "claims/claim_export.h"
#include "claims/ui/claim_reading.h"
#include "claims/ui/diskette_view.h"
#include "printing/ui/report_preview.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"

#include <QDir>
#include <QFileInfo>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

using namespace claims;

namespace {

// The desk's own settings file.
struct DeskSettings : QSettings {
    // IniFormat with UserScope gives one file per user; every DeskSettings object opens the same
    // file, so a value set through one is read by the next.
    DeskSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("radiology"), QStringLiteral("desk")) {}
};

}  // namespace

void previewClaimList(QWidget* parent, const claim_list::ListTitle& title,
                      const std::vector<ClaimPrescription>& prescriptions)
{
    // The title's own title field doubles as the preview's title.
    report::previewReport(parent, claim_list::build(title, prescriptions), title.title);
}

QString Tp_disket::deskFolder()
{
    DeskSettings s;
    const QString saved = s.value(QStringLiteral("claims/folder")).toString();
    // A saved folder is used only when it is non-empty and still an existing directory.
    if (!saved.isEmpty() && QFileInfo(saved).isDir())
        return saved;
    // A fresh desk (or one whose folder is gone) gets the user's documents folder, made when it
    // is not there yet, so the first diskette has somewhere to go.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also returns true when the folder already exists.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    // Example: the saved folder "D:/claims" is gone and no documents folder can be made, so
    // "D:/claims" is still returned; with nothing saved the home folder is returned.
    return saved.isEmpty() ? QDir::homePath() : saved;
}

void Tp_disket::setDeskFolder(const QString& folder)
{
    DeskSettings s;
    // The folder is stored unchecked; deskFolder checks it when it is read back.
    s.setValue(QStringLiteral("claims/folder"), folder);
}

Tp_disket::Tp_disket(Session& session, ClaimRequest request, std::vector<ClaimPrescription> prescriptions, Mode mode,
                     QString title, QWidget* parent)
    : KeyboardDialog(parent),
      session_(session),
      request_(std::move(request)),
      prescriptions_(std::move(prescriptions)),
      mode_(mode),
      title_(std::move(title))
{
    setObjectName(QStringLiteral("Tp_disket"));
    setWindowTitle(QStringLiteral("ديسكت بيمه"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setEnterMovesOn(false);
    build();
}

void Tp_disket::build()
{
    // The view's folder edit starts at the desk folder as it stands when the form opens.
    view_ = new DisketteView(this, title_, deskFolder());
    std::vector<const ClaimPrescription*> shown;
    // The view keeps these pointers, which is safe only because prescriptions_ is not changed
    // after this.
    for (const ClaimPrescription& p : prescriptions_)
        shown.push_back(&p);
    view_->setPrescriptions(std::move(shown));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(disketteCommand(this, "btnDisket", QStringLiteral("ساخت ديسكت (Shift+D)"),
                                       QKeySequence(Qt::SHIFT | Qt::Key_D), [this] { writeTagFile(); }));
    // The general-files command exists only in General mode.
    if (mode_ == Mode::General)
        buttons->addWidget(disketteCommand(this, "mnuMakeDisket", QStringLiteral("ساخت ديسکت"), {},
                                           [this] { writeGeneralFiles(); }));
    buttons->addWidget(disketteCommand(this, "btnList", QStringLiteral("نمايش ليست(Shift+L)"),
                                       QKeySequence(Qt::SHIFT | Qt::Key_L), [this] { showList(); }));
    buttons->addWidget(disketteCloseButton(this));

    // The tag file under its social-security names: a tool-bar button and a pop-up menu item, there
    // only while the form writes the tag file. Shift+D stays the key of the diskette button alone,
    // so the key never reaches two commands.
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto* taminTool = new QAction(QStringLiteral("ساخت ديسکت تأمين اجتماعي (Shift+D)"), this);
    taminTool->setObjectName(QStringLiteral("tlbTaminDisket"));
    auto* taminItem = new QAction(QStringLiteral("ساخت ديسکت تأمين اجتماعي"), this);
    taminItem->setObjectName(QStringLiteral("mnuTaminDisket"));
    // Both actions run the same writeTagFile as Shift+D, so the running_ guard covers all three
    // routes.
    for (QAction* a : {taminTool, taminItem})
        connect(a, &QAction::triggered, this, [this] { writeTagFile(); });
    toolBar->addAction(taminTool);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(taminItem);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });
    // In General mode these social-security routes are hidden, leaving the Shift+D button as the
    // only way to the tag file.
    if (mode_ == Mode::General) {
        toolBar->hide();
        taminTool->setVisible(false);
        taminItem->setVisible(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    resize(1100, 700);
}

QString Tp_disket::folder() const { return view_->folder(); }

void Tp_disket::writeTagFile()
{
    if (running_)
        return;
    running_ = true;
    // Both totals show "0" until a write succeeds.
    view_->setTotals(QStringLiteral("0"), QStringLiteral("0"));
    Result<claim_export::TagExport> written = claim_export::TagExport();
    {
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        // The empty name and the view's trimmed folder go to the export, which decides the file's
        // path.
        written = claim_export::writeTagFile(session_.db(), request_, session_.TodayFull.left(2), QString(), folder(),
                                             progress.callback());
    }
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    // The folder is remembered only when the write succeeded.
    setDeskFolder(folder());
    view_->setTotals(groupedAmount(written->totals.listInsurerShare), groupedAmount(written->totals.fileInsurerShare));
    Tok::showConfirmation(this, claim_text::tagFileWritten.arg(QDir::toNativeSeparators(written->path)));
}

void Tp_disket::writeGeneralFiles()
{
    if (running_)
        return;
    running_ = true;
    // The totals are neither cleared nor set by this command, so they keep what the last tag file
    // left.
    Result<QStringList> written = QStringList();
    {
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        written = claim_export::writeGeneralFiles(session_.db(), request_, folder(), progress.callback());
    }
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    setDeskFolder(folder());
    // The three files go side by side: the message names their folder.
    const QString where = written->isEmpty() ? folder() : QFileInfo(written->first()).absolutePath();
    Tok::showConfirmation(this, claim_text::tagFileWritten.arg(QDir::toNativeSeparators(where)));
}

void Tp_disket::showList()
{
    // The list is the claim view's, whichever mode the form shows.
    auto rows = readClaim(this, [&](const ClaimProgress& progress) {
        // The claim view's read is used even in General mode.
        return ClaimStore(session_.db()).viewClaim(request_, progress);
    });
    // When the read yields no rows, the command ends with nothing further shown here.
    if (!rows)
        return;
    previewClaimList(this, claim_list::ListTitle{session_.LetterheadTitle, title_}, *rows);
}
