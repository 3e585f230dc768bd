/*
 * The general-diskette dialog gathers an output file path and an optional insurer code, then
 * passes both to the file-choosing form. The browse button picks the output through a save dialog,
 * and only that choice enables the F1 command. Every non-spontaneous showing, and every accepted
 * merge, clears the path and disables F1 again, so each merge needs a freshly chosen output.
 * Leaving the code box looks the insurer up in the claim store and shows its name or refuses it.
 * chooseFiles runs the same check again before it opens TfrmDisket_Koli_2 with the path and
 * insurer().
 */
#include "claims/ui/merge_dialog.h"

#include "claims/claim_merge.h"
#include "claims/claim_merge_list.h"
#include "claims/claim_store.h"
#include "claims/ui/diskette_form.h"
#include "claims/ui/merge_files_form.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/persian_file_dialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace claim_merge;

namespace {

// What the name box reads once the code box is left empty or with an unknown code (it first reads
// the list's own "every insurer", spelled differently).
const QString kNoInsurer = QStringLiteral("همه بيمه ها");

}  // namespace

Tdisket_koli::Tdisket_koli(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tdisket_koli"));
    setWindowTitle(QStringLiteral("ديسكت كلي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void Tdisket_koli::build()
{
    auto* first = new QLabel(QStringLiteral("ابتدا مسير و نام فايل اصلي خود را با کليک روي کليد       انتخاب نماييد "),
                             this);
    auto* then = new QLabel(QStringLiteral(" سپس جهت تهيه ديسكت نهايي بر روي كليد انتخاب فايلها كليك نماييد."), this);
    for (QLabel* l : {first, then})
        l->setWordWrap(true);

    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("bimeh_c"));
    code_->setValidator(new DigitsOnly(code_));
    code_->setMaxLength(9);
    code_->setAlignment(Qt::AlignCenter);
    code_->setFixedWidth(70);
    // The name box starts with the list's own every-insurer title. It is read-only and takes no
    // focus, so Tab passes straight from the code box to the path.
    name_ = new QLineEdit(claim_merge_list::ListTitle::everyInsurer(), this);
    name_->setObjectName(QStringLiteral("bimeh_n"));
    name_->setReadOnly(true);
    name_->setFocusPolicy(Qt::NoFocus);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("me_path"));
    path_->setReadOnly(true);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnPath"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("انتخاب مسير و نام فايل اصلي"));
    connect(browse, &QToolButton::clicked, this, &Tdisket_koli::chooseOutput);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(name_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("فايل اصلي:"), this), 1, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse);
    grid->addLayout(pathRow, 1, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    // files_ keeps the F1 action so that showEvent, chooseOutput and chooseFiles can switch the
    // command on and off.
    files_ = bar.add({"btnFiles", QStringLiteral("انتخاب فايل ها (F1)"), {}, {}, QKeySequence(Qt::Key_F1)},
                     [this] { chooseFiles(); });
    bar.add({"btnExit", QStringLiteral("خروج  (Esc) ")}, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(then);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Clearing the code empties the name at once. Filling the name back in is left to insurerLeft,
    // when focus leaves the box.
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            name_->clear();
    });
    onLeave(code_, [this] { insurerLeft(); });
    resize(520, 220);
}

void Tdisket_koli::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // A show event the system sends by itself, such as a restore from minimised, keeps what was
    // typed. Only the program's own showing resets the path and the command.
    if (event->spontaneous())
        return;
    path_->clear();
    files_->setEnabled(false);
    code_->setFocus(Qt::OtherFocusReason);
}

QString Tdisket_koli::outputPath() const { return path_->text(); }

// The text is trimmed and parsed. For example " 123 " gives 123, and an empty box gives none,
// which stands for every insurer.
std::optional<qint64> Tdisket_koli::insurer() const
{
    bool ok = false;
    const qint64 code = code_->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(code) : std::nullopt;
}

// Returns true for an empty box (after setting kNoInsurer) or for an active insurer found in the
// store. It returns false after a failed lookup or after refusing the code.
bool Tdisket_koli::insurerLeft()
{
    const auto code = insurer();
    if (!code) {
        name_->setText(kNoInsurer);
        return true;
    }
    auto found = claims::ClaimStore(session_.db()).insurer(*code);
    // This tells a lookup that failed apart from a code that simply does not exist. A failure
    // leaves the typed code in place and reports it.
    if (!found && found.status().isSystemFailure()) {
        showFailure(this, found.status());
        return false;
    }
    if (!found || !found->active) {
        {
            // The code is cleared before the name is set, because the textChanged handler empties
            // the name when the text becomes empty and would otherwise wipe the name just written.
            ExitsSuppressed quiet(this);
            code_->clear();
        }
        name_->setText(found ? claim_merge_list::ListTitle::everyInsurer() : kNoInsurer);
        showPlainMessage(this, found ? merge_text::inactiveInsurer : merge_text::unknownInsurer);
        // Focus goes back to the code box so the clerk can type another code at once.
        code_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    name_->setText(found->name);
    return true;
}

// A cancelled or empty choice returns early and leaves the previous path and the state of F1
// unchanged.
void Tdisket_koli::chooseOutput()
{
    QFileDialog chooser(this, QStringLiteral("مسير و نام فايل اصلي"));
    chooser.setObjectName(QStringLiteral("SaveDialog1"));
    makePersian(chooser);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(QStringLiteral("txt"));
    chooser.setNameFilter(QStringLiteral("فايل ديسکت بيمه (*.txt)"));
    // The save dialog opens in the diskette folder with the suggested name op. The default txt
    // suffix is added when the clerk types a name without one.
    chooser.setDirectory(Tp_disket::deskFolder());
    chooser.selectFile(QStringLiteral("op"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    // The path is kept in native separators for display; chooseFiles converts it back before use.
    path_->setText(QDir::toNativeSeparators(chooser.selectedFiles().first()));
    files_->setEnabled(true);
}

void Tdisket_koli::chooseFiles()
{
    // chooseFiles is public and can be called directly, so the disabled state is checked here as
    // well as on the action.
    if (!files_->isEnabled())
        return;
    // The user's right is checked before the path or the insurer, so a user without the right sees
    // only that message.
    if (!mayMerge(session_.CurrentRights)) {
        Terrore::showError(this, merge_text::noRight);
        return;
    }
    if (path_->text().isEmpty())
        return;
    // An insurer typed and not yet left is checked as leaving it would.
    if (!insurerLeft())
        return;
    // fromNativeSeparators undoes the display form stored in path_. insurer() is read only after
    // insurerLeft has accepted it or found the box empty.
    TfrmDisket_Koli_2 form(session_, QDir::fromNativeSeparators(path_->text()), insurer(), this);
    // An accepted form means the merged file was written, so the path is dropped and F1 is
    // disabled until a new output is chosen. A rejected form keeps the path so the clerk can try
    // again.
    if (form.exec() == QDialog::Accepted) {
        path_->clear();
        files_->setEnabled(false);
    }
}
