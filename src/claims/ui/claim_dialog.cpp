/*
 * Builds the outpatient claim dialog for radiology or sonography on top of ClaimDialogBase's
 * insurer, doctor and period rows, and adds its own widgets: a service row (sonography only), a
 * prescription-number range, a date-basis choice and a modality choice (radiology only). Each
 * command is a QAction owned by the dialog. Four of them are mirrored by buttons, and two sit in a
 * right-click menu. A command reads the widgets through request(). Most commands then check it
 * with ready(), read the prescriptions through readClaim under a progress dialog, and either open
 * the Tp_disket form or preview the claim list. The two web-service commands check only the report
 * right before queueing or starting the sender.
 */
#include "claims/ui/claim_dialog.h"

#include "claims/claim_list_report.h"
#include "claims/web_queue.h"
#include "claims/ui/claim_reading.h"
#include "claims/ui/diskette_form.h"
#include "printing/ui/report_preview.h"
#include "shell/database.h"
#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/pick_list.h"
#include "shell/ui/work_progress.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace claims;

// The Kind picks the doctor table the base's doctor box looks up: radiologists for Radiology,
// sonologists for Sonography.
ClaimDialog::ClaimDialog(Session& session, Kind kind, QWidget* parent)
    : ClaimDialogBase(session, kind == Kind::Radiology ? Doctors::Radiology : Doctors::Sonography, parent), kind_(kind)
{
    // The object name and title tell the two kinds apart; everything else differs only through
    // kind_.
    setObjectName(kind == Kind::Radiology ? QStringLiteral("Tp_bimeh") : QStringLiteral("Tp_bimeh_s"));
    setWindowTitle(kind == Kind::Radiology ? QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران سرپايي راديولوژي")
                                           : QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران سرپايي سونوگرافي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    // build() runs only after the base is constructed, because it calls the base's add... methods,
    // which create the shared widgets.
    build();
}

void ClaimDialog::build()
{
    auto* grid = new QGridLayout;
    // Rows chain through the returned next free row. The insurer box and list take rows 0 and 1,
    // and the doctor takes row 2. Sonography's service takes row 3 and the period row 4; radiology
    // puts the period on row 3.
    int row = addInsurerRows(grid, 0);
    row = addDoctorRow(grid, row);
    // cService_ and nService_ stay null for radiology; clearOnShow, request and the hookups at the
    // end of build() all test for that.
    if (kind_ == Kind::Sonography) {
        cService_ = codeBox(this, "c_geraphy2");
        nService_ = nameBox(this, "n_geraphy2");
        grid->addWidget(new QLabel(QStringLiteral("سرويس:"), this), row, 0);
        grid->addWidget(cService_, row, 1);
        grid->addWidget(nService_, row, 2);
        ++row;
    }
    row = addPeriodRow(grid, row);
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
    // Print is the default basis, and request() also falls back to Print when neither of the other
    // two is checked.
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
        // Both is the default modality; request() returns Both whenever neither single modality is
        // checked.
        both_->setChecked(true);
        grid->addWidget(modality, row++, 0, 1, 3);
    }

    // The actions are added to the dialog so that their shortcuts work while it has focus. An
    // empty key leaves the action without a shortcut, and every call below passes an empty key.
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
    // Only these four actions get buttons; the general diskette is reached only from the
    // right-click menu. Each button triggers its action, so the button and the menu run the same
    // slot.
    for (QAction* a : {diskette, list, web, sender}) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(a->objectName() + QStringLiteral("Button"));
        // Without this, QDialog can make the button the default that Enter presses, while Enter in
        // the insurer box is meant to add an insurer.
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
    // The main diskette command, under the name its menu item has always had.
    QAction* disketteItem = command("mnuTaminDisket", QStringLiteral("ديسکت بيمه تأمين اجتماعي"), {},
                                     &ClaimDialog::openTagDiskette);
    popup->addAction(disketteItem);
    // A custom policy makes Qt send the click position, which the lambda maps to screen
    // coordinates for the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& at) {
        popup->exec(mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The service handlers are wired only when the service box exists, that is, for sonography.
    if (cService_) {
        onLeave(cService_, [this] { serviceLeft(); });
        onPick(cService_, [this] {
            LookupRequest r;
            r.table = QStringLiteral("services");
            // The lookup lists only services whose active is 1 and whose tcode is 2.
            r.baseFilter = {{QStringLiteral("active"), {1}}, {QStringLiteral("tcode"), {2}}};
            // A cancelled pick returns nothing and leaves both boxes as they were.
            if (const auto picked = Tsearch_c2::pick(session_.db(), r, this)) {
                cService_->setText(picked->code.trimmed());
                nService_->setText(picked->name);
            }
        });
    }
    resize(520, 420);
}

// The base's showEvent calls this on each programmatic show. For radiology both pointers are null,
// so it does nothing.
void ClaimDialog::clearOnShow()
{
    for (QLineEdit* e : {cService_, nService_})
        if (e)
            e->clear();
}

// ---------------------------------------------------------------------------------------------
// Fields.

void ClaimDialog::serviceLeft()
{
    // An empty or non-numeric code clears the name without a message. A code the store can't name
    // also clears it and shows the store's status.
    const auto code = number(cService_);
    if (!code) {
        nService_->clear();
        return;
    }
    auto name = ClaimStore(session_.db()).sonographyServiceName(*code);
    if (!name) {
        nService_->clear();
        showFailure(this, name.status(), RefusalShown::InPlainMessage);
        return;
    }
    nService_->setText(*name);
}

// ---------------------------------------------------------------------------------------------
// The claim.

ClaimRequest ClaimDialog::request() const
{
    // Sonography ignores the radios, which radiology alone creates. For radiology, a rule that
    // checks neither radiology nor mammography leaves Both.
    ClaimRequest r;
    r.modality = kind_ == Kind::Sonography ? Modality::Sonography
                 : radiology_->isChecked() ? Modality::Radiology
                 : mammography_->isChecked() ? Modality::Mammography
                                             : Modality::Both;
    r.basis = byAdmission_->isChecked() ? DateBasis::Admission
              : byPrescription_->isChecked() ? DateBasis::Prescription
                                             : DateBasis::Print;
    r.from = fromDate();
    r.to = toDate();
    r.insurers = chosenInsurers();
    // Only sonography sends the doctor and service. The service is sent only while its name is
    // shown, so a code whose last lookup failed is left out.
    if (kind_ == Kind::Sonography) {
        r.doctor = chosenDoctor();
        if (cService_ && !nService_->text().trimmed().isEmpty())
            r.service = number(cService_);
    }
    return r;
}

// insurerRequired and plainMessage pass straight to checked(), which checks the report right first
// and then ClaimStore::check.
bool ClaimDialog::ready(bool insurerRequired, bool plainMessage)
{
    return checked(request(), insurerRequired, plainMessage);
}

// The diskette form's title: the claim's, with the centre's code at the first insurer; an insurer
// without its claim codes is told at once (the form still opens, and refuses the file later).
QString ClaimDialog::disketteTitle(const ClaimRequest& r)
{
    // For example, a request whose first insurer has centre code 123 gets the base title followed
    // by the code label and 123. With no insurers, or when the first insurer can't be read, the
    // plain title comes back without a message.
    QString title = ClaimStore::title(r, insurerNames(), doctorName());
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
    // The tag diskette needs at least one insurer and shows a refusal in a plain message box.
    // request() is called again after the check, but no widget changes in between, so both calls
    // describe the same claim.
    if (!ready(true, true))
        return;
    const ClaimRequest r = request();
    auto rows = readClaim(this, [&](const ClaimProgress& progress) {
        return ClaimStore(session_.db()).viewClaim(r, progress);
    });
    if (!rows)
        return;
    // The rows are moved into the form, which runs modally; the command returns only after the
    // form closes.
    Tp_disket form(session_, r, std::move(*rows), Tp_disket::Mode::Tag, disketteTitle(r), this);
    form.exec();
}

void ClaimDialog::openGeneralDiskette()
{
    // The general diskette accepts no insurer. Refusals go to a plain message for radiology and to
    // the error strip for sonography.
    if (!ready(false, kind_ == Kind::Radiology))
        return;
    const ClaimRequest r = request();
    auto rows = readClaim(this, [&](const ClaimProgress& progress) {
        return ClaimStore(session_.db()).generalClaim(r, progress);
    });
    if (!rows)
        return;
    Tp_disket form(session_, r, std::move(*rows), Tp_disket::Mode::General, disketteTitle(r), this);
    form.exec();
}

void ClaimDialog::queueForWebSite()
{
    // Only the report right is checked here, not ClaimStore::check. Only the first chosen insurer
    // is queued, and an empty or non-numeric number box leaves that bound unset.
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
    // The date basis and modality radios are not passed; the queue gets only the dates, the
    // numbers and the table for the dialog's kind.
    q.table = kind_ == Kind::Sonography ? QueueTable::Sonography : QueueTable::Radiology;
    // Two failures are told apart. If queueing itself fails, only that is shown. If queueing
    // succeeds, its message is confirmed first, and a failure to start the sender is shown after
    // it.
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
    // Only the report right guards starting the desk sender program; its failing status is shown.
    if (Status s = web_sender::startDeskProgram(); !s)
        showFailure(this, s);
}

void ClaimDialog::showList()
{
    // The list has the same readiness rules as the general diskette: no insurer is needed, and the
    // refusal's style depends on the kind.
    if (!ready(false, kind_ == Kind::Radiology))
        return;
    const ClaimRequest r = request();
    // Radiology lists the claim view, as its diskette form does; without a chosen insurer, all.
    auto rows = readClaim(this, [&](const ClaimProgress& progress) {
        return kind_ == Kind::Sonography ? ClaimStore(session_.db()).sonographyList(r, progress)
                                         : ClaimStore(session_.db()).viewClaim(r, progress);
    });
    if (!rows)
        return;
    // The title comes from the same source as the rows: the sonography list's own title, or the
    // claim title that the diskette forms also use.
    const QString title = kind_ == Kind::Sonography ? ClaimStore::sonographyListTitle(r, insurerNames(), doctorName())
                                                    : ClaimStore::title(r, insurerNames(), doctorName());
    // The preview's heading pairs the session's letterhead title with the claim title.
    previewClaimList(this, claim_list::ListTitle{session_.LetterheadTitle, title}, *rows);
}
