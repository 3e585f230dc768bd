/*
 * Repair form the log-in shows: a label giving the reason and one button. repair disables the
 * button and runs the same upgrade as the menu command, with this form as parent. It accepts the
 * form once the upgrade finishes; otherwise the button is enabled and focused again.
 */
#include "database/ui/structure_repair_form.h"

#include "database/ui/schema_upgrade_commands.h"
#include "shell/ui/dialog_look.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBazyabi::TfrmBazyabi(Database& db, Session* session, QWidget* parent)
    : KeyboardDialog(parent),
      db_(db),
      session_(session),
      button_(new QPushButton(QStringLiteral("بازيابي ساختار جداول"), this))
{
    setObjectName(QStringLiteral("TfrmBazyabi"));
    setWindowTitle(QStringLiteral("بازيابي ساختار جداول"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(11, true));

    auto* reason = new QLabel(QStringLiteral("ضرايب K کتاب تعرفه در بانک اطلاعاتي تعريف نشده است؛ پيش از ورود، "
                                             "ساختار جداول را بازيابي کنيد."),
                              this);
    reason->setObjectName(QStringLiteral("lblReason"));
    reason->setWordWrap(true);
    button_->setObjectName(QStringLiteral("btnBazyabi"));
    button_->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reason);
    layout->addWidget(button_);
    setMinimumWidth(360);

    connect(button_, &QPushButton::clicked, this, &TfrmBazyabi::repair);
    button_->setFocus();
}

void TfrmBazyabi::repair()
{
    // Disabled so a click queued during the run does not start a second one.
    button_->setEnabled(false);
    const bool done = schema_upgrade_screens::runUpgrade(db_, session_, this);
    button_->setEnabled(true);
    // runUpgrade also gives false when another run is still going; the form stays open for another
    // try.
    if (done)
        accept();
    else
        button_->setFocus();
}
