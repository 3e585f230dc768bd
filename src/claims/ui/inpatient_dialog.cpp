#include "claims/ui/inpatient_dialog.h"

#include "claims/inpatient_list.h"
#include "printing/ui/report_preview.h"
#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace claims;

namespace {

std::optional<qint64> number(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && t.size() <= 15 ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

Tp_bimeh_bastari::Tp_bimeh_bastari(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tp_bimeh_bastari"));
    setWindowTitle(inpatient_list::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void Tp_bimeh_bastari::build()
{
    cBimeh_ = new QLineEdit(this);
    cBimeh_->setObjectName(QStringLiteral("c_bimeh"));
    cBimeh_->setMaxLength(9);
    cBimeh_->setValidator(new DigitsOnly(cBimeh_));
    cBimeh_->setAlignment(Qt::AlignCenter);
    cBimeh_->setFixedWidth(70);
    nBimeh_ = new QLineEdit(this);
    nBimeh_->setObjectName(QStringLiteral("n_bimeh"));
    nBimeh_->setReadOnly(true);
    nBimeh_->setFocusPolicy(Qt::NoFocus);
    insurers_ = new QListWidget(this);
    insurers_->setObjectName(QStringLiteral("film_m"));
    insurers_->setFixedHeight(60);
    insurerCodes_ = new QListWidget(this);
    insurerCodes_->setObjectName(QStringLiteral("c_film_m"));
    insurerCodes_->hide();

    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MEdit2"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0);
    grid->addWidget(cBimeh_, 0, 1);
    grid->addWidget(nBimeh_, 0, 2);
    grid->addWidget(insurers_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ:"), this), 2, 0);
    grid->addWidget(from_, 2, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), this));
    toRow->addWidget(to_);
    toRow->addStretch(1);
    grid->addLayout(toRow, 2, 2);

    auto* limit = new QGroupBox(QStringLiteral("محدود سازي بر اساس تاريخ "), this);
    limit->setObjectName(QStringLiteral("grpDateLimit"));
    auto* limitRow = new QHBoxLayout(limit);
    byPrint_ = new QRadioButton(QStringLiteral("پرينت"), limit);
    byPrint_->setObjectName(QStringLiteral("rbLimitPrint"));
    byPrescription_ = new QRadioButton(QStringLiteral("نسخه"), limit);
    byPrescription_->setObjectName(QStringLiteral("rbLimitPrescription"));
    byAdmission_ = new QRadioButton(QStringLiteral("پذيرش"), limit);
    byAdmission_->setObjectName(QStringLiteral("rbLimitAdmission"));
    for (QRadioButton* b : {byPrint_, byPrescription_, byAdmission_})
        limitRow->addWidget(b);
    byPrint_->setChecked(true);
    grid->addWidget(limit, 3, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    QAction* list = bar.add({"btnList", QStringLiteral("ديسکت بيمه"), QStringLiteral("نمايش ليست")}, [this] { showList(); });
    bar.add({"btnExit", QStringLiteral("خروج (F10)")}, [this] { reject(); });
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(list);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cBimeh_, &QLineEdit::textChanged, this, [this] { insurerTyped(); });
    cBimeh_->installEventFilter(this);
    insurers_->installEventFilter(this);
    onLeave(cBimeh_, [this] { insurerLeft(); });
    onLeave(from_, [this] { dateLeft(from_); });
    onLeave(to_, [this] { dateLeft(to_); });
    onPick(cBimeh_, [this] {
        LookupRequest r;
        r.table = QStringLiteral("organs_m");
        r.baseFilter = {{QStringLiteral("active"), {1}}};
        if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
            cBimeh_->setText(picked->code.trimmed());
            addInsurer();
        }
    });
    resize(520, 340);
}

void Tp_bimeh_bastari::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    cBimeh_->clear();
    nBimeh_->clear();
    if (auto today = session_.ServerDate())
        to_->setText(*today);
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

bool Tp_bimeh_bastari::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter adds the typed insurer and stays for the next one.
        if (watched == cBimeh_ && form_keys::isEnter(key) && !cBimeh_->text().trimmed().isEmpty()) {
            addInsurer();
            return true;
        }
        if (watched == insurers_ && key->key() == Qt::Key_Delete) {
            removeInsurer();
            return true;
        }
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void Tp_bimeh_bastari::insurerTyped()
{
    const auto code = number(cBimeh_);
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (insurer && insurer->active)
        nBimeh_->setText(insurer->name);
}

void Tp_bimeh_bastari::addInsurer()
{
    const auto code = number(cBimeh_);
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (!insurer || !insurer->active)
        return;
    insurers_->addItem(insurer->name);
    insurerCodes_->addItem(QString::number(*code));
    {
        ExitsSuppressed quiet(this);
        cBimeh_->clear();
    }
    nBimeh_->setText(QStringLiteral(" "));
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

void Tp_bimeh_bastari::removeInsurer()
{
    const int at = insurers_->currentRow();
    if (at < 0)
        return;
    delete insurers_->takeItem(at);
    delete insurerCodes_->takeItem(at);
}

void Tp_bimeh_bastari::insurerLeft()
{
    const auto code = number(cBimeh_);
    if (!code) {
        nBimeh_->clear();
        return;
    }
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (!insurer && insurer.status().isSystemFailure()) {
        showFailure(this, insurer.status());
        return;
    }
    if (!insurer || !insurer->active) {
        nBimeh_->clear();
        Terrore::showError(this, insurer ? claim_text::inactiveInsurer : claim_text::unknownInsurer);
        cBimeh_->setFocus(Qt::OtherFocusReason);
    }
}

bool Tp_bimeh_bastari::dateLeft(MaskEdit* box)
{
    const QString filled = FillMaskDate(box->text());
    if (filled.isEmpty())
        return true;
    box->setText(filled);
    if (IsValidShamsiDate(filled, session_.century()))
        return true;
    Terrore::showError(this, claim_text::badDate);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

ClaimRequest Tp_bimeh_bastari::request() const
{
    ClaimRequest r;
    r.basis = byAdmission_->isChecked()      ? DateBasis::Admission
              : byPrescription_->isChecked() ? DateBasis::Prescription
                                             : DateBasis::Print;
    r.from = from_->text();
    r.to = to_->text();
    for (int i = 0; i < insurerCodes_->count(); ++i)
        r.insurers << insurerCodes_->item(i)->text().toLongLong();
    return r;
}

QStringList Tp_bimeh_bastari::insurerNames() const
{
    QStringList names;
    for (int i = 0; i < insurers_->count(); ++i)
        names << insurers_->item(i)->text();
    return names;
}

void Tp_bimeh_bastari::showList()
{
    if (!inpatient_list::mayList(session_.CurrentRights)) {
        Terrore::showError(this, inpatient_list::noRight);
        return;
    }
    const ClaimRequest r = request();
    if (Status s = ClaimStore::check(r, true); !s) {
        showFailure(this, s, RefusalShown::InPlainMessage);
        return;
    }
    auto lines = inpatient_list::read(session_.db(), r);
    if (!lines) {
        showFailure(this, lines.status());
        return;
    }
    if (lines->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    const inpatient_list::ListTitle title{session_.LetterheadTitle, inpatient_list::title(r, insurerNames())};
    report::previewReport(this, inpatient_list::build(title, *lines), title.title);
}
