/*
 * Builds the two top parts of the reception screen. The first is a read-only row with the
 * admission date, the clock, the current user and the last prescription number. The second is the
 * header frame, a six-row grid holding the group, file, insurer, patient, doctor and
 * service-provider fields. Typing in a code box looks up its name at once through the shared panel
 * context. The steps named after leaving a field check what was typed and choose the next field
 * through that context. The form reads the header with fill, writes to it with showFile, showLine
 * and the clearing methods, and fills codes from lists through the pick methods. Errors are shown
 * over the window that holds the panel.
 */
#include "reception/ui/reception_header_panel.h"

#include "basedata/doctor_store.h"
#include "reception/admission_checks.h"
#include "reception/insurance_number.h"
#include "reception/reception_messages.h"
#include "reception/ui/ins_no_frame.h"
#include "reception/ui/reception_panel_kit.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"
#include "shell/ui/screen_directory.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

using namespace reception_boxes;
using reception::ServiceGroup;
using reception_lookup::ReceptionLookups;

namespace text = reception_text;

namespace {


}  // namespace

// ---------------------------------------------------------------------------------------------
// The row above the header.

ReceptionMomentRow::ReceptionMomentRow(ReceptionPanelContext& context, QWidget* page)
{
    // The boxes take the page as their parent; this row only places them. The setters below write
    // straight into them.
    setObjectName(QStringLiteral("momentRow"));
    auto caption = [page](const QString& t) { return new QLabel(t, page); };
    tarikhPaziresh_ = textBox(page, "tarikh_paziresh", 0);
    saatPaziresh_ = textBox(page, "saat_paziresh", 0);
    currentUser_ = textBox(page, "sabt_k_paziresh", 0);
    // The three boxes are read-only and take no focus, so keyboard moves pass over them. They are
    // painted in the session's locked-field colour.
    for (QLineEdit* e : {tarikhPaziresh_, saatPaziresh_, currentUser_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        setBackground(e, rgb(context.session.LockedFieldColor));
    }
    // The date and clock run left to right so that their digits keep their order on a
    // right-to-left screen.
    tarikhPaziresh_->setFixedWidth(80);
    tarikhPaziresh_->setLayoutDirection(Qt::LeftToRight);
    saatPaziresh_->setFixedWidth(56);
    saatPaziresh_->setLayoutDirection(Qt::LeftToRight);
    currentUser_->setFixedWidth(160);
    // Only setLastNumber writes this label; it shows the number as plain text.
    lastNumber_ = new QLabel(page);
    lastNumber_->setObjectName(QStringLiteral("last_noskheh_no"));
    lastNumber_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    addWidget(caption(QStringLiteral("زمان پذيرش:")));
    addWidget(tarikhPaziresh_);
    addWidget(saatPaziresh_);
    addSpacing(24);
    addWidget(caption(QStringLiteral("كاربر جاري:")));
    addWidget(currentUser_);
    // The stretch pushes the last-number caption and label to the far end of the row.
    addStretch(1);
    addWidget(caption(QStringLiteral("آخرين شماره نسخه پذيرش شده :")));
    addWidget(lastNumber_);
    addSpacing(12);
}

QList<QWidget*> ReceptionMomentRow::fields() const { return {tarikhPaziresh_, saatPaziresh_, currentUser_}; }

// The date is returned as typed in the box; the price quote uses it as the date of its request.
QString ReceptionMomentRow::admissionDate() const { return tarikhPaziresh_->text(); }

void ReceptionMomentRow::setAdmissionDate(const QString& date) { tarikhPaziresh_->setText(date); }

void ReceptionMomentRow::setClock(const QString& clock) { saatPaziresh_->setText(clock); }

void ReceptionMomentRow::setUser(const QString& name) { currentUser_->setText(name); }

void ReceptionMomentRow::setLastNumber(qint64 number) { lastNumber_->setText(QString::number(number)); }

// ---------------------------------------------------------------------------------------------
// The header.

ReceptionHeaderPanel::ReceptionHeaderPanel(ReceptionPanelContext& context, QWidget* parent)
    : QFrame(parent), context_(context)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::StyledPanel);
    // build must run before wire, because wire connects to the boxes that build creates.
    build();
    wire();
}

void ReceptionHeaderPanel::build()
{
    // The locked colour is read once and painted on every read-only name box.
    const quint32 locked = context_.session.LockedFieldColor;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Four columns of caption and boxes, read from the right.
    auto place = [&](int row, int column, const QString& caption, std::initializer_list<QWidget*> boxes,
                     int span = 1, const char* captionName = nullptr) {
        // Each call puts the caption in grid column column*2 and the boxes, in one horizontal row,
        // in column column*2+1, spanning span*2-1 columns. For example, column 3 puts its caption
        // at 6 and its boxes at 7. The caption's buddy is the first box.
        auto* label = new QLabel(caption, this);
        if (captionName)
            label->setObjectName(QLatin1String(captionName));
        if (!std::empty(boxes))
            label->setBuddy(*boxes.begin());
        grid->addWidget(label, row, column * 2);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(3);
        for (QWidget* b : boxes)
            pair->addWidget(b, qobject_cast<QLineEdit*>(b) && static_cast<QLineEdit*>(b)->isReadOnly() ? 1 : 0);
        pair->addStretch(0);
        grid->addLayout(pair, row, column * 2 + 1, 1, span * 2 - 1);
        // The caption is returned so that the film-only captions can be hidden together with their
        // boxes.
        return label;
    };

    cTservice_ = codeBox(this, "c_tservice", 4);
    nTservice_ = nameBox(this, "n_tservice", locked);
    shParvandeh_ = codeBox(this, "sh_parvandeh", 12);
    // The search button takes no focus, so keyboard moves skip it. A click only emits
    // familySearchRequested (see wire).
    findR_ = new QToolButton(this);
    findR_->setObjectName(QStringLiteral("find_r"));
    findR_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    findR_->setToolTip(QStringLiteral("جستجو بر اساس نام خانوادگي"));
    findR_->setFocusPolicy(Qt::NoFocus);
    bimarKind_ = new QComboBox(this);
    bimarKind_->setObjectName(QStringLiteral("Bimar_kind"));
    bimarKind_->addItems({QStringLiteral("بستري"), QStringLiteral("سرپايي"), QStringLiteral("اورژانس")});
    // The box starts on the second item. mobileLeft sends indexes 0 and 2 to the hand number and
    // any other index to the service code.
    bimarKind_->setCurrentIndex(1);
    radif_ = codeBox(this, "radif", 9);
    numNoskhe_ = nameBox(this, "num_noskhe", locked);
    // This box is filled only by the doctor lookups with the doctor's letterheads; doctorLeft
    // warns when the number is low.
    numNoskhe_->setFixedWidth(52);
    numNoskhe_->setAlignment(Qt::AlignCenter);

    place(0, 0, QStringLiteral("گروه سرويس:"), {cTservice_, nTservice_});
    place(0, 1, QStringLiteral("شماره پرونده:"), {shParvandeh_, findR_, bimarKind_});
    place(0, 2, QStringLiteral("شماره نسخه:"), {radif_});
    place(0, 3, QStringLiteral("تعداد سربرگ :"), {numNoskhe_});

    cBimeh_ = codeBox(this, "c_bimeh", 9);
    nBimeh_ = nameBox(this, "n_bimeh", locked);
    // The insurance-number frame's signals for leaving and finishing its parts are connected in
    // wire.
    insNo_ = new TfraInsNo(this);
    insNo_->setObjectName(QStringLiteral("sh_bimeh"));
    insNo_->setMinimumWidth(300);
    shDaftar_ = codeBox(this, "sh_daftar", 3);
    etebarDate_ = dateBox(this, "etebar_date");
    place(1, 0, QStringLiteral("بيمه:"), {cBimeh_, nBimeh_});
    place(1, 1, QStringLiteral("شماره بيمه:"), {insNo_});
    place(1, 2, QStringLiteral("ش صفحه دفترچه:"), {shDaftar_});
    place(1, 3, QStringLiteral("  تاريخ اعتبار:"), {etebarDate_});

    name_ = textBox(this, "name", AdmissionChecks::TextLimit::name);
    family_ = textBox(this, "family", AdmissionChecks::TextLimit::family);
    noeBimary_ = new QComboBox(this);
    noeBimary_->setObjectName(QStringLiteral("noe_bimary"));
    noeBimary_->addItems({QStringLiteral("عادي"), QStringLiteral("تالاسمي"), QStringLiteral("كليوي"),
                          QStringLiteral("هموفيلي")});
    tarikhNoskheh_ = dateBox(this, "tarikh_noskheh");
    tarikhPrint_ = dateBox(this, "tarikh_print");
    name_->setFixedWidth(95);
    family_->setFixedWidth(130);
    place(2, 0, QStringLiteral("نام بيمار:"), {name_, family_});
    place(2, 1, QStringLiteral("نوع بيماري:"), {noeBimary_});
    place(2, 2, QStringLiteral("تاريخ نسخه:"), {tarikhNoskheh_});
    place(2, 3, QStringLiteral("تاريخ پرينت:"), {tarikhPrint_});

    sen_ = codeBox(this, "sen", 2);
    sex_ = new QComboBox(this);
    sex_->setObjectName(QStringLiteral("sex"));
    sex_->addItems({QStringLiteral("مرد"), QStringLiteral("زن")});
    auto* sexCaption = new QLabel(QStringLiteral("جنس:"), this);
    sexCaption->setBuddy(sex_);
    cPezeshk_ = codeBox(this, "c_pezeshk", 9);
    nPezeshk_ = textBox(this, "n_pezeshk", AdmissionChecks::TextLimit::doctorName);
    nPezeshk_->setMinimumWidth(120);
    plusLabel_ = new QLabel(QStringLiteral("(+)"), this);
    plusLabel_->setObjectName(QStringLiteral("Label9"));
    plusLabel_->setCursor(Qt::PointingHandCursor);
    plusLabel_->setStyleSheet(QStringLiteral("color: #0000c0"));
    // The panel filters the label's events itself; a click on it opens the doctors screen (see
    // eventFilter).
    plusLabel_->installEventFilter(this);
    nezamP_ = textBox(this, "nezam_p", AdmissionChecks::TextLimit::councilNumber);
    nezamP_->setFixedWidth(90);
    codeTakhasos_ = nameBox(this, "code_takhasos", locked);
    codeTakhasos_->setFixedWidth(60);
    doctorGroup_ = new QComboBox(this);
    doctorGroup_->setObjectName(QStringLiteral("group"));
    doctorGroup_->addItems({QStringLiteral("پزشک"), QStringLiteral("دندانپزشک"), QStringLiteral("ماما")});
    // The user cannot change this box; it is set only by the doctor lookups and by showLine.
    doctorGroup_->setEnabled(false);
    place(3, 0, QStringLiteral(" سن:"), {sen_, sexCaption, sex_});
    place(3, 1, QStringLiteral("پزشك:"), {cPezeshk_, nPezeshk_, plusLabel_, codeTakhasos_});
    place(3, 2, QStringLiteral("نظام پزشكي :"), {nezamP_});
    place(3, 3, QStringLiteral("گروه پزشک:"), {doctorGroup_});

    cGAks_ = codeBox(this, "c_g_aks", 9);
    nGAks_ = nameBox(this, "n_g_aks", locked);
    cPP_ = codeBox(this, "c_p_p", 9);
    nPP_ = nameBox(this, "n_p_p", locked);
    tExpose_ = codeBox(this, "t_expose", 4);
    tarikhPasokh_ = dateBox(this, "tarikh_pasokh");
    place(4, 0, QStringLiteral("مجري سرويس:"), {cGAks_, nGAks_});
    QLabel* reporterCaption = place(4, 1, QStringLiteral("پزشك پاسخ دهنده:"), {cPP_, nPP_}, 1, "Label_c_p_p");
    QLabel* exposeCaption = place(4, 2, QStringLiteral("تعداد اكسپوز:"), {tExpose_}, 1, "Label_t_expose");
    QLabel* answerCaption = place(4, 3, QStringLiteral("تاريخ پاسخ:"), {tarikhPasokh_}, 1, "Label_tarikh_pasokh");

    tozihat_ = textBox(this, "tozihat", 25);
    tozihat_->setFixedWidth(140);
    tozihat_->setLayoutDirection(Qt::LeftToRight);
    noeNoskhe_ = new QComboBox(this);
    noeNoskhe_->setObjectName(QStringLiteral("noe_noskhe"));
    noeNoskhe_->addItems({QStringLiteral(" عادي"), QStringLiteral(" پزشک خانواده"),
                          QStringLiteral(" مراکز ملکي و غير ملکي"), QStringLiteral(" ماما")});
    // The box starts with no item chosen, so fill passes -1 until one is picked or a line is
    // shown.
    noeNoskhe_->setCurrentIndex(-1);
    handNo_ = codeBox(this, "hand_No", AdmissionChecks::TextLimit::handNo);
    cPlace_ = codeBox(this, "c_place", 9);
    nPlace_ = nameBox(this, "n_place", locked);
    place(5, 0, QStringLiteral("موبايل:"), {tozihat_});
    place(5, 1, QStringLiteral("نوع نسخه:"), {noeNoskhe_});
    place(5, 2, QStringLiteral("شماره دستي:"), {handNo_});
    place(5, 3, QStringLiteral("بخش:"), {cPlace_, nPlace_});

    // Only the box columns 1, 3, 5 and 7 stretch; the caption columns keep their natural width.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    // These are the reporter, exposure and answer-date captions and boxes, which showFilmControls
    // shows or hides together.
    filmOnly_ = {reporterCaption, cPP_, nPP_, exposeCaption, tExpose_, answerCaption, tarikhPasokh_};
    // This is the list fields() returns, in grid order. It leaves out the captions, the search
    // button, the plus label and the insurance-number frame.
    fields_ = {cTservice_, nTservice_, shParvandeh_, bimarKind_, radif_, numNoskhe_, cBimeh_, nBimeh_, shDaftar_,
               etebarDate_, name_, family_, noeBimary_, tarikhNoskheh_, tarikhPrint_, sen_, sex_, cPezeshk_,
               nPezeshk_, nezamP_, codeTakhasos_, doctorGroup_, cGAks_, nGAks_, cPP_, nPP_, tExpose_,
               tarikhPasokh_, tozihat_, noeNoskhe_, handNo_, cPlace_, nPlace_};
}

void ReceptionHeaderPanel::wire()
{
    // The group name follows every change of the code, whether typed or set. A failed lookup
    // leaves the old name and shows a system error. checkGroup treats an empty name box as an
    // unknown code.
    connect(cTservice_, &QLineEdit::textChanged, this, [this] {
        auto found = context_.lookups.group(cTservice_->text());
        if (found)
            nTservice_->setText(found->shownName());
        else
            showSystemError(found.message());
    });
    // textEdited fires only for the user's own typing, not for setText. So loading a file through
    // setFileNumber keeps the prescription, while typing a file number empties it and signals the
    // form.
    connect(shParvandeh_, &QLineEdit::textEdited, this, [this] {
        emit fileNumberEdited();
        radif_->clear();
    });
    connect(cBimeh_, &QLineEdit::textChanged, this, &ReceptionHeaderPanel::insurerTyped);
    connect(nezamP_, &QLineEdit::textChanged, this, &ReceptionHeaderPanel::councilNumberTyped);
    // Typing a doctor name by hand drops the doctor code, so an old code is not saved with a new
    // name. The lookups set the name with setText and do not trigger this.
    connect(nPezeshk_, &QLineEdit::textEdited, this, [this] { cPezeshk_->clear(); });
    // Each code box gets its name box filled from a lookup on every change. The lookups capture
    // the context by reference, so the executor and reporter lookups use the group and line group
    // current at typing time.
    auto nameOf = [this](QLineEdit* code, QLineEdit* name,
                         std::function<Result<reception_lookup::CodeName>(const QString&)> find) {
        connect(code, &QLineEdit::textChanged, this, [this, code, name, find] {
            auto found = find(code->text());
            if (found)
                name->setText(found->shownName());
            else
                showSystemError(found.message());
        });
    };
    ReceptionPanelContext& c = context_;
    nameOf(cGAks_, nGAks_, [&c](const QString& code) { return c.lookups.executor(c.group(), c.lineGroup(), code); });
    nameOf(cPP_, nPP_, [&c](const QString& code) { return c.lookups.reporter(c.group(), c.lineGroup(), code); });
    nameOf(cPlace_, nPlace_, [&c](const QString& code) { return c.lookups.ward(code); });

    // The insurance number.
    connect(insNo_, &TfraInsNo::meliCodeLeft, this, &ReceptionHeaderPanel::meliCodeLeft);
    // Finishing the national-code part moves on to the booklet page, and finishing the page moves
    // on to the validity date. Leaving the page copies it into the booklet box.
    connect(insNo_, &TfraInsNo::meliCodeFinished, this, [this] { context_.moveFocus(shDaftar_); });
    connect(insNo_, &TfraInsNo::pageFinished, this, [this] { context_.moveFocus(etebarDate_); });
    connect(insNo_, &TfraInsNo::pageLeft, this, [this](const QString& page) { shDaftar_->setText(page); });

    connect(findR_, &QToolButton::clicked, this, &ReceptionHeaderPanel::familySearchRequested);
}

QList<QWidget*> ReceptionHeaderPanel::fields() const { return fields_; }

void ReceptionHeaderPanel::showError(const QString& message) { Terrore::showError(window(), message); }

void ReceptionHeaderPanel::showSystemError(const QString& reason) { ::showSystemError(window(), reason); }

// ---------------------------------------------------------------------------------------------
// Values.

std::optional<ServiceGroup> ReceptionHeaderPanel::chosenGroup() const { return reception::groupOfCode(cTservice_->text()); }

QString ReceptionHeaderPanel::groupCode() const { return cTservice_->text(); }

void ReceptionHeaderPanel::setGroup(ServiceGroup group) { cTservice_->setText(reception::codeOfGroup(group)); }

QString ReceptionHeaderPanel::fileNumber() const { return shParvandeh_->text(); }

void ReceptionHeaderPanel::setFileNumber(const QString& number) { shParvandeh_->setText(number); }

QString ReceptionHeaderPanel::prescription() const { return radif_->text(); }

void ReceptionHeaderPanel::setPrescription(const QString& number) { radif_->setText(number); }

QString ReceptionHeaderPanel::insurerCode() const { return cBimeh_->text(); }

QString ReceptionHeaderPanel::meliCode() const { return insNo_->meliCode()->text(); }

int ReceptionHeaderPanel::patientKind() const { return bimarKind_->currentIndex(); }

// The insurer code is compared with the session's list of Tamin insurer codes. applyInsurerKind
// and the reading of stored insurance numbers depend on the result.
bool ReceptionHeaderPanel::isTamin() const
{
    return InsuranceNumber::IsTaminInsurer(cBimeh_->text(), context_.session.TaminCodes);
}

void ReceptionHeaderPanel::fill(AdmissionForm& f) const
{
    // Every box is copied as raw text and every combo as its index. The prescription kind can be
    // -1 when nothing has been chosen.
    f.group = chosenGroup();
    f.fileNumber = shParvandeh_->text();
    f.patientKind = bimarKind_->currentIndex();
    f.prescription = radif_->text();
    f.insurerCode = cBimeh_->text();
    f.insNo = insNo_->parts();
    f.bookletPage = shDaftar_->text();
    f.validityDate = etebarDate_->text();
    f.name = name_->text();
    f.family = family_->text();
    f.diseaseKind = noeBimary_->currentIndex();
    f.prescriptionDate = tarikhNoskheh_->text();
    f.printDate = tarikhPrint_->text();
    f.answerDate = tarikhPasokh_->text();
    f.age = sen_->text();
    f.sexIndex = sex_->currentIndex();
    f.prescriptionKind = noeNoskhe_->currentIndex();
    f.doctorCode = cPezeshk_->text();
    f.doctorName = nPezeshk_->text();
    f.councilNumber = nezamP_->text();
    f.specialty = codeTakhasos_->text();
    f.doctorGroupIndex = doctorGroup_->currentIndex();
    f.executor = cGAks_->text();
    f.reporter = cPP_->text();
    f.exposures = tExpose_->text();
    f.mobile = tozihat_->text();
    f.handNo = handNo_->text();
    f.ward = cPlace_->text();
}

void ReceptionHeaderPanel::fill(TicketScreenValues& v) const
{
    // The group comes from the context rather than from the code box. The name joins the trimmed
    // first and family names with one space, so "A " and " B" become "A B".
    v.group = context_.group();
    v.fileNumber = shParvandeh_->text();
    v.prescription = radif_->text();
    v.patientName = name_->text().trimmed() + QLatin1Char(' ') + family_->text().trimmed();
    v.age = sen_->text();
    v.insurerName = nBimeh_->text();
    v.doctorName = nPezeshk_->text();
}

void ReceptionHeaderPanel::showFile(const PatientFileView& file)
{
    // Setting the code runs insurerTyped. The insurer kind is then applied directly, so the frame
    // is in the right mode before the parts are written, even for an inactive insurer. The patient
    // kind is changed only when it is present and within the box's range.
    cBimeh_->setText(file.insurerCode);
    applyInsurerKind();
    insNo_->setParts(file.insNo);
    if (file.patientKind && *file.patientKind >= 0 && *file.patientKind < bimarKind_->count())
        bimarKind_->setCurrentIndex(*file.patientKind);
    name_->setText(file.name);
    family_->setText(file.family);
}

void ReceptionHeaderPanel::showLine(const ServiceLineView& v)
{
    radif_->setText(v.prescription);
    // For radiology, a mammography line switches the group code to mammography, which in turn runs
    // the group-name lookup.
    if (chosenGroup() == ServiceGroup::Radiology && v.mammography)
        setGroup(ServiceGroup::Mammography);
    cBimeh_->setText(v.insurerCode);
    // The insurer kind must be applied before the stored number is read, because fromStored takes
    // isTamin() to decide how to split it.
    applyInsurerKind();
    insNo_->setParts(InsuranceNumber::fromStored(v.insNoTamin, isTamin()));
    etebarDate_->setText(v.validityDate);
    cGAks_->setText(v.executor);
    cPP_->setText(v.reporter);
    cPlace_->setText(v.ward);
    handNo_->setText(v.handNo);
    sen_->setText(v.age);
    // Out-of-range indexes fall back to the first item for sex, disease and prescription kind. For
    // the doctor group, an index past the end clears the selection (-1).
    sex_->setCurrentIndex(v.sexIndex >= 0 && v.sexIndex < sex_->count() ? v.sexIndex : 0);
    doctorGroup_->setCurrentIndex(v.doctorGroupIndex < doctorGroup_->count() ? v.doctorGroupIndex : -1);
    shDaftar_->setText(v.bookletPage);
    noeBimary_->setCurrentIndex(v.diseaseKind >= 0 && v.diseaseKind < noeBimary_->count() ? v.diseaseKind : 0);
    noeNoskhe_->setCurrentIndex(v.prescriptionKind >= 0 && v.prescriptionKind < noeNoskhe_->count() ? v.prescriptionKind
                                                                                                     : 0);
    tarikhNoskheh_->setText(v.prescriptionDate);
    tarikhPasokh_->setText(v.answerDate);
    tExpose_->setText(v.exposures);
    tozihat_->setText(v.mobile);
    tarikhPrint_->setText(v.printDate);
    nPezeshk_->setText(v.doctorName);
    cPezeshk_->setText(v.doctorCode);
    nezamP_->setText(v.councilNumber);
}

void ReceptionHeaderPanel::clear(const QString& today)
{
    // Only the patient, date, doctor, reporter, ward, hand-number and age values are reset. The
    // three dates become today, the booklet page becomes "0", sex goes to index 1, and the doctor
    // group and disease kind go to index 0. The group, file, prescription, insurer, doctor code,
    // executor, mobile and prescription kind are left as they are.
    name_->clear();
    family_->clear();
    for (MaskEdit* d : {tarikhNoskheh_, tarikhPasokh_, tarikhPrint_})
        d->setText(today);
    insNo_->enableParts();
    insNo_->SplitInsNo(QString());
    for (QLineEdit* e : {nPezeshk_, nezamP_, cPP_, nPP_, cPlace_, handNo_, sen_})
        e->clear();
    shDaftar_->setText(QStringLiteral("0"));
    etebarDate_->clear();
    sex_->setCurrentIndex(1);
    doctorGroup_->setCurrentIndex(0);
    noeBimary_->setCurrentIndex(0);
}

void ReceptionHeaderPanel::clearForShowing()
{
    // Setting each code to empty also runs the name lookups wired to the executor, reporter and
    // ward codes.
    for (QLineEdit* e : {cPezeshk_, codeTakhasos_, cGAks_, cPlace_, handNo_, cPP_, shParvandeh_, tozihat_, radif_})
        e->clear();
}

void ReceptionHeaderPanel::clearGroupFields()
{
    // The executor and reporter lists are looked up by group, so their codes and names are emptied
    // together here.
    for (QLineEdit* e : {cGAks_, nGAks_, cPP_, nPP_, tozihat_})
        e->clear();
}

void ReceptionHeaderPanel::showFilmControls(bool visible)
{
    for (QWidget* w : filmOnly_)
        w->setVisible(visible);
}

// ---------------------------------------------------------------------------------------------
// Keys and exit steps.

bool ReceptionHeaderPanel::fieldKey(QObject* watched, QKeyEvent* key)
{
    // A "+" typed in the doctor code opens the doctors screen and takes the newest doctor's code.
    // Returning true tells the caller the key is handled, so the "+" never reaches the box.
    if (watched == cPezeshk_ && key->text() == QLatin1String("+")) {
        openDoctorsForm(true);
        return true;
    }
    return false;
}

bool ReceptionHeaderPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click release on the plus label opens the doctors screen without taking a code; every
    // other event goes to QFrame.
    if (watched == plusLabel_ && event->type() == QEvent::MouseButtonRelease) {
        openDoctorsForm(false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

bool ReceptionHeaderPanel::checkGroup()
{
    // An empty code passes the check. A typed code with no name is rejected and cleared, and false
    // is returned.
    if (!cTservice_->text().isEmpty() && nTservice_->text().isEmpty()) {
        showError(text::unknownGroup);
        cTservice_->clear();
        return false;
    }
    return true;
}

void ReceptionHeaderPanel::insurerTyped()
{
    // This runs on every change of the insurer code. The name is shown even for an unknown or
    // inactive insurer, but the insurer kind changes only for one that is found and active.
    auto found = context_.lookups.insurer(cBimeh_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    nBimeh_->setText(found->shownName());
    if (found->found && found->active)
        applyInsurerKind();
}

void ReceptionHeaderPanel::insurerLeft()
{
    // An unknown code is cleared. The insurer kind is applied either way, so the frame follows
    // whatever code is left in the box.
    if (!cBimeh_->text().isEmpty() && nBimeh_->text().isEmpty()) {
        showError(text::unknownInsurer);
        cBimeh_->clear();
    }
    applyInsurerKind();
}

void ReceptionHeaderPanel::applyInsurerKind()
{
    // A Tamin insurer locks the booklet page box and paints it in the locked-part colour; any
    // other insurer enables it and paints it white.
    const bool tamin = isTamin();
    insNo_->setSocial(tamin);
    shDaftar_->setEnabled(!tamin);
    setBackground(shDaftar_, tamin ? dialog_look::fromTColor(kLockedPartColor) : QColor(Qt::white));
}

bool ReceptionHeaderPanel::checkDate(MaskEdit* box)
{
    // The mask is filled before the check, and the filled text stays in the box even when the date
    // is invalid. On failure, focus returns to the box and false is returned.
    box->setText(FillMaskDate(box->text()));
    if (IsValidShamsiDate(box->text(), context_.session.century()))
        return true;
    showError(text::badDate);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void ReceptionHeaderPanel::validityDateLeft()
{
    // A blank box skips every check, and focus is not moved.
    if (etebarDate_->isBlank())
        return;
    if (!checkDate(etebarDate_))
        return;
    auto serverDate = context_.session.ServerDate();
    if (!serverDate) {
        showSystemError(serverDate.message());
        return;
    }
    // The comparison is on the text of the two dates. A date before the server date is refused,
    // while the server date itself passes and moves focus on to the first name.
    if (etebarDate_->text() < *serverDate) {
        showError(text::bookletExpired);
        etebarDate_->setFocus(Qt::OtherFocusReason);
        return;
    }
    context_.moveFocus(name_);
}

void ReceptionHeaderPanel::prescriptionDateLeft()
{
    if (tarikhNoskheh_->isBlank())
        return;
    // The result of checkDate is not used here, so the age check below runs after a failed check
    // too.
    checkDate(tarikhNoskheh_);
    // Old prescriptions are only warned about; the date is kept.
    auto moment = context_.session.ServerMoment();
    if (!moment) {
        showSystemError(moment.message());
        return;
    }
    // The limit is 20 days before the server's date, given in Shamsi. A prescription dated 21 days
    // back is warned about; one dated exactly 20 days back is not. Focus is never moved.
    const QString limit = MiladiToShamsi(moment->date().addDays(-20));
    if (tarikhNoskheh_->text() < limit)
        showError(text::oldPrescription);
}

void ReceptionHeaderPanel::printDateLeft()
{
    // Only the date check runs here; focus is left where the check puts it.
    if (!tarikhPrint_->isBlank())
        checkDate(tarikhPrint_);
}

void ReceptionHeaderPanel::answerDateLeft()
{
    if (tarikhPasokh_->isBlank())
        return;
    if (!checkDate(tarikhPasokh_))
        return;
    // With the extra panel shown, focus goes to the sex box; otherwise it goes to the mobile box.
    context_.moveFocus(context_.extraShown() ? static_cast<QWidget*>(sex_) : tozihat_);
}

void ReceptionHeaderPanel::doctorLeft()
{
    // An empty code clears the doctor name and council number and does no lookup.
    if (cPezeshk_->text().isEmpty()) {
        nPezeshk_->clear();
        nezamP_->clear();
        return;
    }
    auto found = context_.lookups.doctor(cPezeshk_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    if (!found->found) {
        nPezeshk_->clear();
        nezamP_->clear();
        showError(text::unknownCode);
        cPezeshk_->clear();
        cPezeshk_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An inactive doctor clears the name and the code but keeps the council number.
    if (!found->active) {
        nPezeshk_->clear();
        showError(text::doctorNotAccepted);
        cPezeshk_->clear();
        cPezeshk_->setFocus(Qt::OtherFocusReason);
        return;
    }
    nPezeshk_->setText(found->name);
    // Setting the council number runs councilNumberTyped, which writes a specialty. The specialty
    // set below comes afterwards, so the doctor's own specialty is the one kept.
    nezamP_->setText(found->councilNumber);
    numNoskhe_->setText(found->letterheads);
    doctorGroup_->setCurrentIndex(found->groupIndex < doctorGroup_->count() ? found->groupIndex : -1);
    codeTakhasos_->setText(found->specialty);
    // Empty or "-1" letterheads are not checked. Any value under 10 warns, so "7" warns and "12"
    // does not, and text that is not a number reads as 0 and also warns.
    const QString left = numNoskhe_->text();
    if (!left.isEmpty() && left != QLatin1String("-1") && left.toLongLong() < 10)
        showError(text::fewLetterheads);
}

void ReceptionHeaderPanel::councilNumberTyped()
{
    // This runs on every change. The specialty is shown only for a doctor who is found and active,
    // and is emptied otherwise.
    auto found = context_.lookups.doctorByCouncilNumber(nezamP_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    codeTakhasos_->setText(found->found && found->active ? found->specialty : QString());
}

void ReceptionHeaderPanel::councilNumberLeft()
{
    // Blank or space-only text clears the name and number, and the lookup is skipped.
    if (nezamP_->text().trimmed().isEmpty()) {
        nPezeshk_->clear();
        nezamP_->clear();
        return;
    }
    auto found = context_.lookups.doctorByCouncilNumber(nezamP_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    // An unknown or inactive doctor clears only the code; the typed number and any name stay.
    // Unlike doctorLeft, a found doctor gets no letterhead warning here.
    if (!found->found || !found->active) {
        cPezeshk_->clear();
        return;
    }
    nPezeshk_->setText(found->name);
    cPezeshk_->setText(found->code);
    numNoskhe_->setText(found->letterheads);
    doctorGroup_->setCurrentIndex(found->groupIndex < doctorGroup_->count() ? found->groupIndex : -1);
    codeTakhasos_->setText(found->specialty);
}

void ReceptionHeaderPanel::openDoctorsForm(bool takeLastCode)
{
    // The doctors screen is opened by its name. With takeLastCode set, the doctor list is read
    // once it returns and the last entry's code is put in the code box; an empty list leaves the
    // box as it is. No lookup is wired to the code box, so the name fills only when the field is
    // left.
    screen_directory::open(QStringLiteral("Tcode_pezeshk"), context_.session, window());
    if (!takeLastCode)
        return;
    auto doctors = DoctorStore(context_.session.db()).list();
    if (!doctors) {
        showSystemError(doctors.message());
        return;
    }
    if (!doctors->empty())
        cPezeshk_->setText(doctors->back().code);
}

void ReceptionHeaderPanel::executorLeft()
{
    // An unknown executor code is cleared, and focus stays where it is.
    if (!cGAks_->text().isEmpty() && nGAks_->text().isEmpty()) {
        showError(text::unknownCode);
        cGAks_->clear();
        return;
    }
    // With the film controls hidden, the next field is the age when the extra panel is open and
    // the mobile box otherwise. With the controls shown, no move is made here.
    if (!context_.filmControlsShown())
        context_.moveFocus(context_.extraShown() ? static_cast<QWidget*>(sen_) : tozihat_);
}

void ReceptionHeaderPanel::reporterLeft()
{
    // An unknown reporter code is cleared before the error is shown.
    if (!cPP_->text().isEmpty() && nPP_->text().isEmpty()) {
        cPP_->clear();
        showError(text::unknownCode);
    }
}

void ReceptionHeaderPanel::mobileLeft()
{
    // Patient kinds 0 and 2 go on to the hand number; every other kind goes straight to the
    // service code on the line panel.
    const int kind = bimarKind_->currentIndex();
    if (kind == 0 || kind == 2)
        context_.moveFocus(handNo_);
    else
        context_.moveFocusTo(QStringLiteral("c_geraphy"));
}

void ReceptionHeaderPanel::handNoLeft() { context_.moveFocus(cPlace_); }

void ReceptionHeaderPanel::wardLeft()
{
    // An unknown ward code is cleared; an empty code passes.
    if (!cPlace_->text().isEmpty() && nPlace_->text().isEmpty()) {
        showError(text::unknownWard);
        cPlace_->clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Pick lists.

void ReceptionHeaderPanel::pickInto(QLineEdit* code, QLineEdit* name, const LookupRequest& request)
{
    // Closing the list without a pick leaves both boxes unchanged. Setting the trimmed code runs
    // the box's name lookup, and the picked name is written after it, so the name from the list is
    // the one kept. A null name box sets only the code.
    const auto picked = Tsearch_c2::pick(context_.session.db(), request, window());
    if (!picked)
        return;
    code->setText(picked->code.trimmed());
    if (name)
        name->setText(picked->name);
}

void ReceptionHeaderPanel::pickGroup() { pickInto(cTservice_, nTservice_, ReceptionLookups::groupList()); }

void ReceptionHeaderPanel::pickInsurer() { pickInto(cBimeh_, nBimeh_, ReceptionLookups::insurerList()); }

void ReceptionHeaderPanel::pickExecutor()
{
    // The executor list depends on the group and line group at the moment it is opened.
    pickInto(cGAks_, nGAks_, ReceptionLookups::executorList(context_.group(), context_.lineGroup()));
}

void ReceptionHeaderPanel::pickReporter()
{
    pickInto(cPP_, nPP_, ReceptionLookups::reporterList(context_.group(), context_.lineGroup()));
}

void ReceptionHeaderPanel::pickWard() { pickInto(cPlace_, nPlace_, ReceptionLookups::wardList()); }

void ReceptionHeaderPanel::pickDoctor()
{
    // Setting the council number runs councilNumberTyped. The specialty is then overwritten with
    // the list's own value, trimmed. Focus moves on to the executor code.
    const auto picked = Tsearch_c2::pick(context_.session.db(), ReceptionLookups::doctorList(), window());
    if (!picked)
        return;
    nPezeshk_->setText(picked->name);
    cPezeshk_->setText(picked->code.trimmed());
    nezamP_->setText(picked->value(QStringLiteral("nezam_p")).toString());
    codeTakhasos_->setText(picked->value(QStringLiteral("takhasos")).toString().trimmed());
    context_.moveFocus(cGAks_);
}
