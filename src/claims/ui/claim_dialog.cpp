#include "claims/ui/claim_dialog.h"

#include "claims/claim_list_report.h"
#include "claims/web_queue.h"
#include "claims/ui/diskette_form.h"
#include "printing/ui/report_preview.h"
#include "shell/database.h"
#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"
#include "shell/ui/work_progress.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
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

QLineEdit* codeBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(9);
    e->setValidator(new DigitsOnly(e));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(70);
    return e;
}

QLineEdit* nameBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

ClaimDialog::ClaimDialog(Session& session, Kind kind, QWidget* parent)
    : KeyboardDialog(parent), session_(session), kind_(kind)
{
    setObjectName(kind == Kind::Radiology ? QStringLiteral("Tp_bimeh") : QStringLiteral("Tp_bimeh_s"));
    setWindowTitle(kind == Kind::Radiology ? QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران سرپايي راديولوژي")
                                           : QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران سرپايي سونوگرافي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
}

void ClaimDialog::build()
{
    auto* grid = new QGridLayout;
    cBimeh_ = codeBox(this, "c_bimeh");
    nBimeh_ = nameBox(this, "n_bimeh");
    insurers_ = new QListWidget(this);
    insurers_->setObjectName(QStringLiteral("film_m"));
    insurers_->setFixedHeight(60);
    insurerCodes_ = new QListWidget(this);
    insurerCodes_->setObjectName(QStringLiteral("c_film_m"));
    insurerCodes_->hide();
    grid->addWidget(new QLabel(QStringLiteral("بيمه:"), this), 0, 0);
    grid->addWidget(cBimeh_, 0, 1);
    grid->addWidget(nBimeh_, 0, 2);
    grid->addWidget(insurers_, 1, 1, 1, 2);

    cDoctor_ = codeBox(this, "c_g_aks");
    nDoctor_ = nameBox(this, "n_g_aks");
    grid->addWidget(new QLabel(QStringLiteral("پزشک:"), this), 2, 0);
    grid->addWidget(cDoctor_, 2, 1);
    grid->addWidget(nDoctor_, 2, 2);
    int row = 3;
    if (kind_ == Kind::Sonography) {
        cService_ = codeBox(this, "c_geraphy2");
        nService_ = nameBox(this, "n_geraphy2");
        grid->addWidget(new QLabel(QStringLiteral("سرويس:"), this), row, 0);
        grid->addWidget(cService_, row, 1);
        grid->addWidget(nService_, row, 2);
        ++row;
    }
    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MEdit2"));
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ:"), this), row, 0);
    grid->addWidget(from_, row, 1);
    auto* toRow = new QHBoxLayout;
    toRow->addWidget(new QLabel(QStringLiteral("تا تاريخ:"), this));
    toRow->addWidget(to_);
    toRow->addStretch(1);
    grid->addLayout(toRow, row, 2);
    ++row;
    radif1_ = codeBox(this, "radif1");
    radif2_ = codeBox(this, "radif2");
    grid->addWidget(new QLabel(QStringLiteral(" از شماره نسخه:"), this), row, 0);
    grid->addWidget(radif1_, row, 1);
    auto* radifRow = new QHBoxLayout;
    radifRow->addWidget(new QLabel(QStringLiteral(" تا شماره نسخه:"), this));
    radifRow->addWidget(radif2_);
    radifRow->addStretch(1);
    grid->addLayout(radifRow, row, 2);
    ++row;

    auto* basis = new QGroupBox(QStringLiteral("بر اساس تاريخ :"), this);
    auto* basisRow = new QHBoxLayout(basis);
    byPrint_ = new QRadioButton(QStringLiteral("پرينت"), basis);
    byPrint_->setObjectName(QStringLiteral("RadioButton1"));
    byAdmission_ = new QRadioButton(QStringLiteral("پذيرش"), basis);
    byAdmission_->setObjectName(QStringLiteral("RadioButton2"));
    byPrescription_ = new QRadioButton(QStringLiteral("نسخه"), basis);
    byPrescription_->setObjectName(QStringLiteral("RadioButton3"));
    for (QRadioButton* b : {byPrint_, byAdmission_, byPrescription_})
        basisRow->addWidget(b);
    byPrint_->setChecked(true);
    grid->addWidget(basis, row++, 0, 1, 3);
    if (kind_ == Kind::Radiology) {
        auto* modality = new QGroupBox(this);
        auto* modalityRow = new QHBoxLayout(modality);
        radiology_ = new QRadioButton(QStringLiteral("راديولوزي"), modality);
        radiology_->setObjectName(QStringLiteral("rbtRadio"));
        mammography_ = new QRadioButton(QStringLiteral("مامو گرافي"), modality);
        mammography_->setObjectName(QStringLiteral("rbtMamo"));
        both_ = new QRadioButton(QStringLiteral("ماموگرافي و راديولوزي"), modality);
        both_->setObjectName(QStringLiteral("RadioButton6"));
        for (QRadioButton* b : {radiology_, mammography_, both_})
            modalityRow->addWidget(b);
        both_->setChecked(true);
        grid->addWidget(modality, row++, 0, 1, 3);
    }

    auto command = [this](const char* name, const QString& caption, const QKeySequence& key,
                          void (ClaimDialog::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    QAction* diskette = command("btnDisket", QStringLiteral("ديسكـــــــت بيـــــــمه "), {}, &ClaimDialog::openTagDiskette);
    QAction* general = command("mnuDisket", QStringLiteral("ديسکت بيمه"), {}, &ClaimDialog::openGeneralDiskette);
    QAction* list = command("btnList", QStringLiteral("نمايش ليست"), {}, &ClaimDialog::showList);
    QAction* web = command("btnWeb", QStringLiteral("آماده ارسال به وب سرويس"), {}, &ClaimDialog::queueForWebSite);
    QAction* sender = command("btnWebReports", QStringLiteral("گزارشات ارسالي به وب سرويس"), {}, &ClaimDialog::openWebSender);
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {diskette, list, web, sender}) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(a->objectName() + QStringLiteral("Button"));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        buttons->addWidget(b);
    }
    auto* close = new QPushButton(QStringLiteral("خروج (F10)"), this);
    close->setObjectName(QStringLiteral("btnExit"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    popup->addAction(general);
    popup->addAction(diskette);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        popup->exec(mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cBimeh_, &QLineEdit::textChanged, this, [this] { insurerTyped(); });
    cBimeh_->installEventFilter(this);
    insurers_->installEventFilter(this);
    onLeave(cBimeh_, [this] { insurerLeft(); });
    onLeave(cDoctor_, [this] { doctorLeft(); });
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
    onPick(cDoctor_, [this] {
        LookupRequest r;
        r.table = kind_ == Kind::Radiology ? QStringLiteral("g_aks") : QStringLiteral("g_aks2");
        r.baseFilter = {{QStringLiteral("activ"), {1}}};
        if (kind_ == Kind::Radiology)
            r.baseFilter << LookupFilter{QStringLiteral("t_or_d"), {1}};
        if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
            cDoctor_->setText(picked->code.trimmed());
            nDoctor_->setText(picked->name);
        }
    });
    if (cService_) {
        onLeave(cService_, [this] { serviceLeft(); });
        onPick(cService_, [this] {
            LookupRequest r;
            r.table = QStringLiteral("services");
            r.baseFilter = {{QStringLiteral("active"), {1}}, {QStringLiteral("tcode"), {2}}};
            if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
                cService_->setText(picked->code.trimmed());
                nService_->setText(picked->name);
            }
        });
    }
    resize(520, 420);
}

void ClaimDialog::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    for (QLineEdit* e : {cBimeh_, nBimeh_, cDoctor_, nDoctor_, cService_, nService_})
        if (e)
            e->clear();
    if (auto today = session_.ServerDate())
        to_->setText(*today);
    cBimeh_->setFocus(Qt::OtherFocusReason);
}

bool ClaimDialog::eventFilter(QObject* watched, QEvent* event)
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

// ---------------------------------------------------------------------------------------------
// Fields.

void ClaimDialog::insurerTyped()
{
    const auto code = number(cBimeh_);
    if (!code)
        return;
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (insurer && insurer->active)
        nBimeh_->setText(insurer->name);
}

void ClaimDialog::addInsurer()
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

void ClaimDialog::removeInsurer()
{
    const int at = insurers_->currentRow();
    if (at < 0)
        return;
    delete insurers_->takeItem(at);
    delete insurerCodes_->takeItem(at);
}

void ClaimDialog::insurerLeft()
{
    const auto code = number(cBimeh_);
    if (!code) {
        nBimeh_->clear();
        return;
    }
    auto insurer = ClaimStore(session_.db()).insurer(*code);
    if (!insurer || !insurer->active) {
        nBimeh_->clear();
        Terrore::showError(this, insurer ? claim_text::inactiveInsurer : claim_text::unknownInsurer);
        cBimeh_->setFocus(Qt::OtherFocusReason);
    }
}

void ClaimDialog::doctorLeft()
{
    const auto code = number(cDoctor_);
    if (!code) {
        nDoctor_->clear();
        return;
    }
    auto rows = session_.db().query(kind_ == Kind::Radiology
                                        ? QStringLiteral("SELECT name, activ FROM g_aks WHERE t_or_d = 1 AND code = ?")
                                        : QStringLiteral("SELECT name, activ FROM g_aks2 WHERE code = ?"),
                                    {*code});
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    if (rows->empty() || rows->row(0)["activ"].toInt() == 0) {
        nDoctor_->clear();
        showPlainMessage(this, rows->empty() ? QStringLiteral(". اين كد موجود نمي باشد")
                                             : QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد"));
        cDoctor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    nDoctor_->setText(rows->row(0).text("name"));
}

void ClaimDialog::serviceLeft()
{
    const auto code = number(cService_);
    if (!code) {
        nService_->clear();
        return;
    }
    auto rows = session_.db().query(QStringLiteral("SELECT name, active FROM services WHERE tcode = 2 AND code = ?"),
                                    {*code});
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    if (rows->empty() || rows->row(0)["active"].toInt() == 0) {
        nService_->clear();
        showPlainMessage(this, rows->empty() ? QStringLiteral(". گرافي اي با اين كد موجود نمي باشد")
                                             : QStringLiteral(". اين گرافي در حال حاضر قابل انجام نمي باشد"));
        cService_->setFocus(Qt::OtherFocusReason);
        return;
    }
    nService_->setText(rows->row(0).text("name"));
}

bool ClaimDialog::dateLeft(MaskEdit* box)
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

// ---------------------------------------------------------------------------------------------
// The claim.

ClaimRequest ClaimDialog::request() const
{
    ClaimRequest r;
    r.modality = kind_ == Kind::Sonography ? Modality::Sonography
                 : radiology_->isChecked() ? Modality::Radiology
                 : mammography_->isChecked() ? Modality::Mammography
                                             : Modality::Both;
    r.basis = byAdmission_->isChecked() ? DateBasis::Admission
              : byPrescription_->isChecked() ? DateBasis::Prescription
                                             : DateBasis::Print;
    r.from = from_->text();
    r.to = to_->text();
    for (int i = 0; i < insurerCodes_->count(); ++i)
        r.insurers << insurerCodes_->item(i)->text().toLongLong();
    if (kind_ == Kind::Sonography) {
        if (!cDoctor_->text().trimmed().isEmpty() && !nDoctor_->text().trimmed().isEmpty())
            r.doctor = number(cDoctor_);
        if (cService_ && !nService_->text().trimmed().isEmpty())
            r.service = number(cService_);
    }
    return r;
}

QStringList ClaimDialog::insurerNames() const
{
    QStringList names;
    for (int i = 0; i < insurers_->count(); ++i)
        names << insurers_->item(i)->text();
    return names;
}

bool ClaimDialog::mayReport()
{
    if (session_.CurrentRights.gozareshR)
        return true;
    Terrore::showError(this, QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد"));
    return false;
}

bool ClaimDialog::ready(bool insurerRequired, bool plainMessage)
{
    if (!mayReport())
        return false;
    Status s = ClaimStore::check(request(), insurerRequired);
    if (!s) {
        showFailure(this, s, plainMessage ? RefusalShown::InPlainMessage : RefusalShown::InErrorStrip);
        return false;
    }
    return true;
}

// The diskette form's title: the claim's, with the centre's code at the first insurer; an insurer
// without its claim codes is told at once (the form still opens, and refuses the file later).
QString ClaimDialog::disketteTitle(const ClaimRequest& r)
{
    QString title = ClaimStore::title(r, insurerNames(), nDoctor_->text().trimmed());
    if (r.insurers.isEmpty())
        return title;
    auto insurer = ClaimStore(session_.db()).insurer(r.insurers.first());
    if (!insurer)
        return title;
    auto code = ClaimStore::centreCode(*insurer, r.modality);
    if (!code) {
        showPlainMessage(this, code.message());
        return title;
    }
    return title + QStringLiteral("   کد بيمه: ") + *code;
}

void ClaimDialog::openTagDiskette()
{
    if (!ready(true, true))
        return;
    const ClaimRequest r = request();
    Result<std::vector<ClaimPrescription>> rows = std::vector<ClaimPrescription>();
    {
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = ClaimStore(session_.db()).viewClaim(r, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    Tp_disket form(session_, r, std::move(*rows), Tp_disket::Mode::Tag, disketteTitle(r), this);
    form.exec();
}

void ClaimDialog::openGeneralDiskette()
{
    if (!ready(false, kind_ == Kind::Radiology))
        return;
    const ClaimRequest r = request();
    Result<std::vector<ClaimPrescription>> rows = std::vector<ClaimPrescription>();
    {
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = ClaimStore(session_.db()).generalClaim(r, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    Tp_disket form(session_, r, std::move(*rows), Tp_disket::Mode::General, disketteTitle(r), this);
    form.exec();
}

void ClaimDialog::queueForWebSite()
{
    if (!mayReport())
        return;
    const ClaimRequest r = request();
    QueueRequest q;
    if (!r.insurers.isEmpty())
        q.insurer = r.insurers.first();
    q.fromDate = r.from;
    q.toDate = r.to;
    q.fromNumber = number(radif1_);
    q.toNumber = number(radif2_);
    q.table = kind_ == Kind::Sonography ? QueueTable::Sonography : QueueTable::Radiology;
    auto sent = queueFromDesk(session_, q);
    if (!sent) {
        showFailure(this, sent.status(), RefusalShown::InPlainMessage);
        return;
    }
    Tok::showConfirmation(this, sent->message);
    if (!sent->sender)
        showFailure(this, sent->sender);
}

void ClaimDialog::openWebSender()
{
    if (!mayReport())
        return;
    if (Status s = web_sender::startDeskProgram(); !s)
        showFailure(this, s);
}

void ClaimDialog::showList()
{
    // The radiology claim list is printed from the diskette form.
    if (kind_ == Kind::Radiology)
        return;
    if (!ready(false, false))
        return;
    const ClaimRequest r = request();
    Result<std::vector<ClaimPrescription>> rows = std::vector<ClaimPrescription>();
    {
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = ClaimStore(session_.db()).sonographyList(r, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    const QString title = ClaimStore::title(r, insurerNames(), nDoctor_->text().trimmed());
    previewClaimList(this, claim_list::ListTitle{session_.LetterheadTitle, title}, *rows);
}
