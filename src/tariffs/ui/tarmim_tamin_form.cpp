#include "tariffs/ui/tarmim_tamin_form.h"

#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/name_search.h"
#include "tariffs/social_security_setup.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/ui/chosen_codes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace tariffs;

TfrmTarmimTamin::TfrmTarmimTamin(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("TfrmTarmimTamin"));
    setWindowTitle(tariff_text::socialSecurityCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    chosen_ = new ChosenCodes(this, "lstMain", "lstIDs");
    chosen_->names()->setMinimumHeight(120);
    chosen_->names()->installEventFilter(this);
    search_ = new QPushButton(QStringLiteral("..."), this);
    search_->setObjectName(QStringLiteral("btnSearch"));
    search_->setToolTip(QStringLiteral("جستجوي سريع"));
    connect(search_, &QPushButton::clicked, this, &TfrmTarmimTamin::search);
    delete_ = new QPushButton(QStringLiteral("X"), this);
    delete_->setObjectName(QStringLiteral("btnDelete"));
    delete_->setToolTip(QStringLiteral("حذف خطوط"));
    connect(delete_, &QPushButton::clicked, this, &TfrmTarmimTamin::removeSelected);
    tarmim_ = new QPushButton(QStringLiteral("ترميــــــــــم "), this);
    tarmim_->setObjectName(QStringLiteral("btnTarmim"));
    connect(tarmim_, &QPushButton::clicked, this, &TfrmTarmimTamin::tarmim);
    cancel_ = new QPushButton(QStringLiteral("انصـــراف"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {search_, delete_, tarmim_, cancel_})
        b->setAutoDefault(false);
    wait_ = new QLabel(tariff_text::pleaseWait, this);
    wait_->setObjectName(QStringLiteral("lblWait"));
    QPalette red = wait_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    wait_->setPalette(red);
    wait_->hide();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(chosen_->names(), 0, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(search_);
    listButtons->addWidget(delete_);
    listButtons->addStretch(1);
    grid->addLayout(listButtons, 0, 2);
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

void TfrmTarmimTamin::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    chosen_->clear();
    wait_->hide();
    search_->setFocus(Qt::OtherFocusReason);
}

bool TfrmTarmimTamin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chosen_->names() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void TfrmTarmimTamin::search()
{
    LookupRequest r;
    r.table = QStringLiteral("organs_m");
    if (const auto picked = TFrmSearch::pick(session_.db(), r, this))
        chosen_->add(picked->name, picked->code);
    search_->setFocus(Qt::OtherFocusReason);
}

void TfrmTarmimTamin::removeSelected()
{
    chosen_->removeSelected();
}

void TfrmTarmimTamin::tarmim()
{
    const std::vector<qint64> insurers = chosen_->chosen();
    wait_->show();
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
