#include "tariffs/ui/tarmim_form.h"

#include "shell/lookup_query.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/name_search.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/tariff_raises.h"
#include "tariffs/ui/chosen_codes.h"
#include "tariffs/ui/tariff_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace tariffs;

TfrmTarmim::TfrmTarmim(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("TfrmTarmim"));
    setWindowTitle(tariff_text::groupsCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    chosen_ = new ChosenCodes(this, "lstMain", "lstID");
    chosen_->names()->setMinimumHeight(120);
    chosen_->names()->installEventFilter(this);
    search_ = new QPushButton(QStringLiteral("..."), this);
    search_->setObjectName(QStringLiteral("btnSearch"));
    search_->setToolTip(QStringLiteral("جستجوي سريع"));
    connect(search_, &QPushButton::clicked, this, &TfrmTarmim::search);
    delete_ = new QPushButton(QStringLiteral("X"), this);
    delete_->setObjectName(QStringLiteral("btnDelete"));
    delete_->setToolTip(QStringLiteral("حذف"));
    connect(delete_, &QPushButton::clicked, this, &TfrmTarmim::removeSelected);
    darsad_ = new QLineEdit(this);
    darsad_->setObjectName(QStringLiteral("edtDarsad"));
    darsad_->setValidator(new DigitsOnly(darsad_));
    darsad_->setMaxLength(3);
    darsad_->setFixedWidth(70);
    darsad_->setAlignment(Qt::AlignCenter);
    tarmim_ = new QPushButton(QStringLiteral("ترميــــــــــم "), this);
    tarmim_->setObjectName(QStringLiteral("btnTarmim"));
    connect(tarmim_, &QPushButton::clicked, this, &TfrmTarmim::tarmim);
    cancel_ = new QPushButton(QStringLiteral("انصـــراف"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {search_, delete_, tarmim_, cancel_})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("  گروه سرويس:"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(chosen_->names(), 0, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(search_);
    listButtons->addWidget(delete_);
    listButtons->addStretch(1);
    grid->addLayout(listButtons, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("مقدار درصد افزايش تعرفه:"), this), 1, 0);
    grid->addWidget(darsad_, 1, 1, Qt::AlignLeading);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(tarmim_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    form_keys::chainTabOrder({search_, delete_, chosen_->names(), darsad_, tarmim_, cancel_});
}

void TfrmTarmim::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    chosen_->clear();
    darsad_->clear();
    search_->setFocus(Qt::OtherFocusReason);
}

bool TfrmTarmim::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chosen_->names() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void TfrmTarmim::search()
{
    LookupRequest r;
    r.table = QStringLiteral("tservices");
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    r.orderBy = {QStringLiteral("name")};
    if (const auto picked = TFrmSearch::pick(session_.db(), r, this))
        chosen_->add(picked->name, picked->code);
    search_->setFocus(Qt::OtherFocusReason);
}

void TfrmTarmim::removeSelected()
{
    chosen_->removeSelected();
}

void TfrmTarmim::tarmim()
{
    auto today = session_.ServerDate();
    if (!today) {
        showSystemError(this, today.message());
        return;
    }
    const QString year = ServiceGroupYearMark(session_.TodayFull, *today);
    const QString typed = normalizePersian(darsad_->text()).trimmed();
    const int percent = typed.isEmpty() ? 0 : typed.toInt();
    const std::vector<qint64> groups = chosen_->chosen();
    if (Status checked = TariffRaises::checkGroups(groups, percent); !checked) {
        showFailure(this, checked, RefusalShown::InPlainMessage);
        return;
    }
    if (!askTariffQuestion(this, windowTitle(), tariff_text::confirmYear(year)))
        return;
    auto outcome = TariffRaises(session_.db()).raiseGroups(groups, percent, year);
    if (!outcome) {
        showFailure(this, outcome.status(), RefusalShown::InPlainMessage);
        return;
    }
    for (const QString& name : outcome->skippedGroups)
        showPlainMessage(this, tariff_text::groupChangedThisYear(name, year));
    showPlainMessage(this, tariff_text::groupsChanged);
}
