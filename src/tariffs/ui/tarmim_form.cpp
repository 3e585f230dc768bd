/*
 * The dialog that raises chosen service groups by a percentage. Groups are picked from active
 * tservices rows ordered by name. tarmim reads the server date for the year mark, parses the
 * percentage and runs checkGroups before any question is asked. It then asks to confirm the year
 * and calls raiseGroups, which raises in one transaction and reports the groups already changed in
 * that year.
 */
#include "tariffs/ui/tarmim_form.h"

#include "shell/lookup_query.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/tariff_raises.h"
#include "tariffs/ui/chosen_codes.h"
#include "tariffs/ui/tariff_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tariffs;

namespace {

// The active service groups, by name.
LookupRequest activeGroups()
{
    LookupRequest r;
    r.table = QStringLiteral("tservices");
    // Only rows with active = 1 can be picked.
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    r.orderBy = {QStringLiteral("name")};
    return r;
}

}  // namespace

TfrmTarmim::TfrmTarmim(Session& session, QWidget* parent)
    : CodeChoiceDialog(session, activeGroups(), "lstID", QStringLiteral("حذف"), parent)
{
    setObjectName(QStringLiteral("TfrmTarmim"));
    setWindowTitle(tariff_text::groupsCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    darsad_ = new QLineEdit(this);
    darsad_->setObjectName(QStringLiteral("edtDarsad"));
    darsad_->setValidator(new DigitsOnly(darsad_));
    // Digits only and at most three of them, so the field cannot exceed 999 (kMaxPercent);
    // checkGroups still checks the value.
    darsad_->setMaxLength(3);
    darsad_->setFixedWidth(70);
    darsad_->setAlignment(Qt::AlignCenter);

    auto* grid = choiceGrid(QStringLiteral("  گروه سرويس:"));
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

void TfrmTarmim::clearFields() { darsad_->clear(); }

void TfrmTarmim::tarmim()
{
    auto today = session_.ServerDate();
    if (!today) {
        showSystemError(this, today.message());
        return;
    }
    // The century of TodayFull and the two-digit year of the server date, for example "14" and
    // "02" giving "1402".
    const QString year = ServiceGroupYearMark(session_.TodayFull, *today);
    const QString typed = normalizePersian(darsad_->text()).trimmed();
    // An empty field, or text toInt cannot read, gives 0, which checkGroups refuses as no
    // percentage.
    const int percent = typed.isEmpty() ? 0 : typed.toInt();
    const std::vector<qint64> groups = chosen_->chosen();
    if (Status checked = TariffRaises::checkGroups(groups, percent); !checked) {
        showFailure(this, checked, RefusalShown::InPlainMessage);
        return;
    }
    // Asked only after the checks pass, so a refused input never reaches the question.
    if (!askTariffQuestion(this, windowTitle(), tariff_text::confirmYear(year)))
        return;
    auto outcome = TariffRaises(session_.db()).raiseGroups(groups, percent, year);
    if (!outcome) {
        showFailure(this, outcome.status(), RefusalShown::InPlainMessage);
        return;
    }
    // One message for each skipped group. groupsChanged follows after every success, even when
    // every chosen group was skipped.
    for (const QString& name : outcome->skippedGroups)
        showPlainMessage(this, tariff_text::groupChangedThisYear(name, year));
    showPlainMessage(this, tariff_text::groupsChanged);
}
