/*
 * Restore form: a warning, a path typed or chosen with browse, and the restore command. restore
 * runs backup::restore under a progress dialog, with the safety folder given at construction. On
 * success it records restored_, confirms and accepts; on failure it shows why and keeps the form
 * open. running_ keeps a second run from starting from the button, tool button or menu item while
 * one is going. The caller reads restored() after exec returns.
 */
#include "database/ui/tmessagef.h"

#include "database/backup.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"
#include "shell/ui/persian_file_dialog.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

Tmessagef::Tmessagef(Session& session, QString safetyFolder, QWidget* parent)
    : KeyboardDialog(parent), session_(session), safetyFolder_(std::move(safetyFolder))
{
    setObjectName(QStringLiteral("Tmessagef"));
    setWindowTitle(QStringLiteral("بازگرداندن اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10, true));
    build();
}

void Tmessagef::build()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);

    const char16_t* const warning[] = {
        u"توجه توجه : ",
        u"درصورت بازگرداندن بانک اطلاعاتي قبلي , اطلاعات بانک فعلي",
        u"حذف خواهد شد  . اگر از انجام اين کار اطمينان داريد  بايد ابتدا",
        u"فايل مورد نظر خود را با کليک روي کليد زير انتخاب نماييد : ",
    };
    int n = 0;
    for (const char16_t* text : warning) {
        auto* label = new QLabel(QString::fromUtf16(text), this);
        // Labels are named Label1 to Label4 in the warning's order.
        label->setObjectName(QStringLiteral("Label%1").arg(++n));
        layout->addWidget(label);
    }

    // A path reads left to right whatever the form's direction.
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("me_path"));
    path_->setLayoutDirection(Qt::LeftToRight);
    path_->setAlignment(Qt::AlignLeft);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("but_restore"));
    browse->setToolTip(QStringLiteral("انتخاب فايل پشتيبان"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &Tmessagef::browse);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(browse);
    pathRow->addWidget(path_, 1);
    layout->addLayout(pathRow);

    // The command is a button, a tool button and an item of the form's pop-up menu.
    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons, toolBar);
    // The command's action is kept in restore_; bar itself only lives while the form is built.
    restore_ = bar.add({"Restore", QStringLiteral("بازگرداندن  اطلاعات"), {}, {}, {}, QStyle::SP_DialogApplyButton},
                       [this] { restore(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* close = new QPushButton(QStringLiteral("انصراف و خروج"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(520, 260);
    path_->setFocus();
}

void Tmessagef::browse()
{
    // Opens on the safety folder, where the backup made before this form was written.
    QFileDialog ask(this, QStringLiteral("انتخاب فايل پشتيبان"), safetyFolder_);
    ask.setObjectName(QStringLiteral("OpenDialog1"));
    makePersian(ask);
    ask.setOption(QFileDialog::DontUseNativeDialog);
    ask.setAcceptMode(QFileDialog::AcceptOpen);
    ask.setFileMode(QFileDialog::ExistingFile);
    ask.setNameFilters({QStringLiteral("فايل پشتيبان (*.bak)"), QStringLiteral("همه فايل ها (*)")});
    if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
        return;
    path_->setText(ask.selectedFiles().first());
}

void Tmessagef::restore()
{
    if (running_)
        return;
    // Spaces around a typed path are ignored; an empty path starts nothing and returns focus to
    // the field.
    const QString path = path_->text().trimmed();
    if (path.isEmpty()) {
        Terrore::showError(this, backup_text::noPath);
        path_->setFocus();
        return;
    }
    running_ = true;
    // Default value so the block holding the progress dialog can assign the result.
    Result<backup::Restored> done = backup::Restored();
    {
        WorkProgress progress(this, QStringLiteral("بازگرداندن اطلاعات ..."));
        done = backup::restore(session_.db(), path, safetyFolder_, progress.callback());
    }
    running_ = false;
    // On failure restored_ stays false and the path field gets focus for another choice.
    if (!done) {
        showFailure(this, done.status());
        path_->setFocus();
        return;
    }
    restored_ = true;
    // E.g. dropped {"a", "b"} with upgraded true gives restored, then "؛ " and droppedObjects
    // filled with "a، b", then "؛ " and upgradedLayout.
    QString said = backup_text::restored;
    if (!done->dropped.isEmpty())
        said += QStringLiteral("؛ ") + backup_text::droppedObjects.arg(done->dropped.join(QStringLiteral("، ")));
    if (done->upgraded)
        said += QStringLiteral("؛ ") + backup_text::upgradedLayout;
    Tok::showConfirmation(this, said);
    // Accepted, so exec returns with restored() true.
    accept();
}
