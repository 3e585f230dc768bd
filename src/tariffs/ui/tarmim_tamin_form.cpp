/*
 * The dialog that saves the chosen insurers, picked from organs_m rows, as the social-security
 * setup. tarmim passes the listed codes, possibly none, to SocialSecuritySetup::apply and shows a
 * red wait label while it runs. On success it reloads the session's TaminCodes and closes; on
 * failure it shows the refusal and stays open.
 */
#include "tariffs/ui/tarmim_tamin_form.h"

#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/form_keys.h"
#include "tariffs/social_security_setup.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/ui/chosen_codes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tariffs;

namespace {

LookupRequest insurers()
{
    // No filter or order, so every organs_m row can be picked.
    LookupRequest r;
    r.table = QStringLiteral("organs_m");
    return r;
}

}  // namespace

TfrmTarmimTamin::TfrmTarmimTamin(Session& session, QWidget* parent)
    : CodeChoiceDialog(session, insurers(), "lstIDs", QStringLiteral("حذف خطوط"), parent)
{
    setObjectName(QStringLiteral("TfrmTarmimTamin"));
    setWindowTitle(tariff_text::socialSecurityCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    wait_ = new QLabel(tariff_text::pleaseWait, this);
    wait_->setObjectName(QStringLiteral("lblWait"));
    QPalette red = wait_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    wait_->setPalette(red);
    wait_->hide();

    auto* grid = choiceGrid(QStringLiteral("بيمه:"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(wait_);
    buttons->addStretch(1);
    buttons->addWidget(tarmim_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    form_keys::chainTabOrder({search_, delete_, chosen_->names(), tarmim_, cancel_});
}

void TfrmTarmimTamin::clearFields() { wait_->hide(); }

void TfrmTarmimTamin::tarmim()
{
    const std::vector<qint64> insurers = chosen_->chosen();
    wait_->show();
    // Lets the wait label paint before the blocking apply; user input is excluded, so no click is
    // handled during the wait.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto done = SocialSecuritySetup::apply(session_.db(), insurers);
    wait_->hide();
    if (!done) {
        showFailure(this, done.status(), RefusalShown::InPlainMessage);
        return;
    }
    // The reception of this desk splits the numbers of the insurers now listed.
    if (auto codes = loadTaminCodes(session_.db()))
        session_.TaminCodes = *codes;
    accept();
}
