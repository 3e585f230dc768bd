#include "reception/ui/reception_form.h"

#include "basedata/doctor_store.h"
#include "reception/insurance_number.h"
#include "reception/line_display.h"
#include "reception/patient_search.h"
#include "reception/pricing.h"
#include "reception/reception_messages.h"
#include "reception/ui/family_search.h"
#include "reception/ui/ins_no_frame.h"
#include "reception/ui/payments_form.h"
#include "reception/ui/ticket_printing.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"
#include "shell/ui/screen_directory.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using reception::ServiceGroup;

using reception_lookup::ReceptionLookups;

namespace {

using namespace form_keys;

namespace text = reception_text;

// The grey of a field that does not apply.
constexpr quint32 kLockedPartColor = 14079702;
// The marker n_film holds right after a film was added with Enter.
const QString kFilmAddedMarker = QStringLiteral(" ");
// Film list items proposed from the service's default films carry this flag.
constexpr int kProposedRole = Qt::UserRole + 1;

QColor rgb(quint32 value) { return QColor(QRgb(value)); }

void setBackground(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

QString amount(qint64 value) { return QString::number(value); }

}  // namespace

Tpaziresh_pasokh::Tpaziresh_pasokh(Session& session, QWidget* parent)
    : KeyboardDialog(parent), session_(session), store_(session), lookups_(session.db())
{
    setObjectName(QStringLiteral("Tpaziresh_pasokh"));
    setWindowTitle(QStringLiteral("پذيرش و پاسخ"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
    wireFields();
    setTabChain();
    setFixedSize(1100, 740);
}

Tpaziresh_pasokh::~Tpaziresh_pasokh() = default;

// ---------------------------------------------------------------------------------------------
// Building the screen.

QLineEdit* Tpaziresh_pasokh::codeBox(const char* name, int maxLength)
{
    auto* e = textBox(name, maxLength);
    e->setValidator(new DigitsOnly(e));
    e->setFixedWidth(maxLength > 6 ? 80 : 52);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QLineEdit* Tpaziresh_pasokh::nameBox(const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // A click does not enter a name box: the code beside it is where the user types.
    e->setFocusPolicy(Qt::NoFocus);
    setBackground(e, rgb(session_.LockedFieldColor));
    fields_.insert(e->objectName(), e);
    return e;
}

QLineEdit* Tpaziresh_pasokh::textBox(const char* name, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    fields_.insert(e->objectName(), e);
    return e;
}

MaskEdit* Tpaziresh_pasokh::dateBox(const char* name)
{
    auto* e = new MaskEdit(MaskEdit::dateTemplate(), this);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(80);
    fields_.insert(e->objectName(), e);
    return e;
}

QWidget* Tpaziresh_pasokh::field(const QString& name) const
{
    if (QWidget* w = fields_.value(name))
        return w;
    return findChild<QWidget*>(name);
}

void Tpaziresh_pasokh::build()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tlbMain"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pagecontrol"));
    reception_ = new QWidget;
    reception_->setObjectName(QStringLiteral("paziresh_r"));
    answers_ = new QWidget;
    answers_->setObjectName(QStringLiteral("pasokh_r"));
    pages_->addTab(reception_, QStringLiteral("پذيرش   CTRL+F1"));
    pages_->addTab(answers_, QStringLiteral("پاسخ   CTRL+F2"));
    new QVBoxLayout(answers_);

    auto* header = new QFrame(reception_);
    header->setObjectName(QStringLiteral("Panel1"));
    header->setFrameShape(QFrame::StyledPanel);
    buildHeader(header);

    auto* line = new QFrame(reception_);
    line->setObjectName(QStringLiteral("Panel3"));
    line->setFrameShape(QFrame::StyledPanel);
    buildLine(line);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("تاريخ پذيرش"),
                                       QStringLiteral("ساعت پذيرش"), QStringLiteral("كد گرافي"),
                                       QStringLiteral("نام گرافي")});
    grid_ = new QTableView(reception_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setFocusPolicy(Qt::ClickFocus);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 90);
    grid_->setColumnWidth(1, 100);
    grid_->setColumnWidth(2, 90);
    grid_->setColumnWidth(3, 90);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { ShowServiceLine(index.row()); });

    auto* totals = new QFrame(reception_);
    totals->setObjectName(QStringLiteral("Panel2"));
    totals->setFrameShape(QFrame::StyledPanel);
    buildTotals(totals);

    auto* buttons = new QFrame(reception_);
    buttons->setObjectName(QStringLiteral("Panel4"));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    auto caption = [this](const QString& t) { return new QLabel(t, this); };
    tarikhPaziresh_ = textBox("tarikh_paziresh", 0);
    saatPaziresh_ = textBox("saat_paziresh", 0);
    currentUser_ = textBox("sabt_k_paziresh", 0);
    for (QLineEdit* e : {tarikhPaziresh_, saatPaziresh_, currentUser_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        setBackground(e, rgb(session_.LockedFieldColor));
    }
    tarikhPaziresh_->setFixedWidth(80);
    tarikhPaziresh_->setLayoutDirection(Qt::LeftToRight);
    saatPaziresh_->setFixedWidth(56);
    saatPaziresh_->setLayoutDirection(Qt::LeftToRight);
    currentUser_->setFixedWidth(160);
    lastNumber_ = new QLabel(this);
    lastNumber_->setObjectName(QStringLiteral("last_noskheh_no"));
    lastNumber_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    top->addWidget(caption(QStringLiteral("زمان پذيرش:")));
    top->addWidget(tarikhPaziresh_);
    top->addWidget(saatPaziresh_);
    top->addSpacing(24);
    top->addWidget(caption(QStringLiteral("كاربر جاري:")));
    top->addWidget(currentUser_);
    top->addStretch(1);
    top->addWidget(caption(QStringLiteral("آخرين شماره نسخه پذيرش شده :")));
    top->addWidget(lastNumber_);
    top->addSpacing(12);

    auto* page = new QVBoxLayout(reception_);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addLayout(top);
    page->addWidget(header);
    page->addWidget(line);
    page->addWidget(grid_, 1);
    page->addWidget(totals);
    page->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(pages_, 1);

    buildExtraPanel(reception_);
    buildCommands();

    // The commands: pop-up menu of the reception page, tool bar and button panel.
    auto* popup = new QMenu(reception_);
    popup->setObjectName(QStringLiteral("PopMnuPaziresh"));
    for (const char* name : {"mnuSave", "mnuEdit", "mnuDelete", "mnuNew", "mnuPayments", "mnuTicket", "mnuReceipt",
                             "mnuPrevious", "mnuNext", "mnuQuote", "mnuAnswer", "mnuExit"})
        popup->addAction(actions_.value(QLatin1String(name)));
    reception_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(reception_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(reception_->mapToGlobal(at)); });

    for (const char* name : {"mnuPrevious", "mnuNext", "mnuStatement", "mnuWebSend"})
        toolBar->addAction(actions_.value(QLatin1String(name)));

    const struct {
        const char* name;
        const char* action;
        QString caption;
    } panelButtons[] = {
        {"btnSave", "mnuSave", QStringLiteral("ذخيره (F1)")},
        {"btnEdit", "mnuEdit", QStringLiteral("ويرايش (F2)")},
        {"btnDelete", "mnuDelete", QStringLiteral("حذف(Ctrl+F3)")},
        {"btnNew", "mnuNew", QStringLiteral("بيمار جديد(F4)")},
        {"btnPayments", "mnuPayments", QStringLiteral("پرداخت ها(F5)")},
        {"btnTicket", "mnuTicket", QStringLiteral("چاپ فيش (F6)")},
        {"btnReceipt", "mnuReceipt", QStringLiteral("رسيد بيمار(F8)")},
        {"btnQuote", "mnuQuote", QStringLiteral("استعلام قيمت (Ctrl+Q)")},
        {"btnExit", "mnuExit", QStringLiteral("خروج (F10)")},
    };
    for (const auto& b : panelButtons) {
        auto* button = new QPushButton(b.caption, buttons);
        button->setObjectName(QLatin1String(b.name));
        button->setAutoDefault(false);
        // Buttons do not take the focus from the field being typed in.
        button->setFocusPolicy(Qt::NoFocus);
        QAction* action = actions_.value(QLatin1String(b.action));
        button->setEnabled(action->isEnabled());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttonRow->addWidget(button);
    }
}

void Tpaziresh_pasokh::buildHeader(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Four columns of caption and boxes, read from the right.
    auto place = [&](int row, int column, const QString& caption, std::initializer_list<QWidget*> boxes,
                     int span = 1, const char* captionName = nullptr) {
        auto* label = new QLabel(caption, panel);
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
        return label;
    };

    cTservice_ = codeBox("c_tservice", 4);
    nTservice_ = nameBox("n_tservice");
    shParvandeh_ = codeBox("sh_parvandeh", 12);
    findR_ = new QToolButton(panel);
    findR_->setObjectName(QStringLiteral("find_r"));
    findR_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    findR_->setToolTip(QStringLiteral("جستجو بر اساس نام خانوادگي"));
    findR_->setFocusPolicy(Qt::NoFocus);
    bimarKind_ = new QComboBox(panel);
    bimarKind_->setObjectName(QStringLiteral("Bimar_kind"));
    bimarKind_->addItems({QStringLiteral("بستري"), QStringLiteral("سرپايي"), QStringLiteral("اورژانس")});
    bimarKind_->setCurrentIndex(1);
    fields_.insert(bimarKind_->objectName(), bimarKind_);
    radif_ = codeBox("radif", 9);
    numNoskhe_ = nameBox("num_noskhe");
    numNoskhe_->setFixedWidth(52);
    numNoskhe_->setAlignment(Qt::AlignCenter);

    place(0, 0, QStringLiteral("گروه سرويس:"), {cTservice_, nTservice_});
    place(0, 1, QStringLiteral("شماره پرونده:"), {shParvandeh_, findR_, bimarKind_});
    place(0, 2, QStringLiteral("شماره نسخه:"), {radif_});
    place(0, 3, QStringLiteral("تعداد سربرگ :"), {numNoskhe_});

    cBimeh_ = codeBox("c_bimeh", 9);
    nBimeh_ = nameBox("n_bimeh");
    insNo_ = new TfraInsNo(panel);
    insNo_->setObjectName(QStringLiteral("sh_bimeh"));
    insNo_->setMinimumWidth(300);
    shDaftar_ = codeBox("sh_daftar", 3);
    etebarDate_ = dateBox("etebar_date");
    place(1, 0, QStringLiteral("بيمه:"), {cBimeh_, nBimeh_});
    place(1, 1, QStringLiteral("شماره بيمه:"), {insNo_});
    place(1, 2, QStringLiteral("ش صفحه دفترچه:"), {shDaftar_});
    place(1, 3, QStringLiteral("  تاريخ اعتبار:"), {etebarDate_});

    name_ = textBox("name", 25);
    family_ = textBox("family", 50);
    noeBimary_ = new QComboBox(panel);
    noeBimary_->setObjectName(QStringLiteral("noe_bimary"));
    noeBimary_->addItems({QStringLiteral("عادي"), QStringLiteral("تالاسمي"), QStringLiteral("كليوي"),
                          QStringLiteral("هموفيلي")});
    fields_.insert(noeBimary_->objectName(), noeBimary_);
    tarikhNoskheh_ = dateBox("tarikh_noskheh");
    tarikhPrint_ = dateBox("tarikh_print");
    name_->setFixedWidth(95);
    family_->setFixedWidth(130);
    place(2, 0, QStringLiteral("نام بيمار:"), {name_, family_});
    place(2, 1, QStringLiteral("نوع بيماري:"), {noeBimary_});
    place(2, 2, QStringLiteral("تاريخ نسخه:"), {tarikhNoskheh_});
    place(2, 3, QStringLiteral("تاريخ پرينت:"), {tarikhPrint_});

    sen_ = codeBox("sen", 2);
    sex_ = new QComboBox(panel);
    sex_->setObjectName(QStringLiteral("sex"));
    sex_->addItems({QStringLiteral("مرد"), QStringLiteral("زن")});
    fields_.insert(sex_->objectName(), sex_);
    auto* sexCaption = new QLabel(QStringLiteral("جنس:"), panel);
    sexCaption->setBuddy(sex_);
    cPezeshk_ = codeBox("c_pezeshk", 9);
    nPezeshk_ = textBox("n_pezeshk", 100);
    nPezeshk_->setMinimumWidth(120);
    plusLabel_ = new QLabel(QStringLiteral("(+)"), panel);
    plusLabel_->setObjectName(QStringLiteral("Label9"));
    plusLabel_->setCursor(Qt::PointingHandCursor);
    plusLabel_->setStyleSheet(QStringLiteral("color: #0000c0"));
    plusLabel_->installEventFilter(this);
    nezamP_ = textBox("nezam_p", 50);
    nezamP_->setFixedWidth(90);
    codeTakhasos_ = nameBox("code_takhasos");
    codeTakhasos_->setFixedWidth(60);
    doctorGroup_ = new QComboBox(panel);
    doctorGroup_->setObjectName(QStringLiteral("group"));
    doctorGroup_->addItems({QStringLiteral("پزشک"), QStringLiteral("دندانپزشک"), QStringLiteral("ماما")});
    doctorGroup_->setEnabled(false);
    fields_.insert(doctorGroup_->objectName(), doctorGroup_);
    place(3, 0, QStringLiteral(" سن:"), {sen_, sexCaption, sex_});
    place(3, 1, QStringLiteral("پزشك:"), {cPezeshk_, nPezeshk_, plusLabel_, codeTakhasos_});
    place(3, 2, QStringLiteral("نظام پزشكي :"), {nezamP_});
    place(3, 3, QStringLiteral("گروه پزشک:"), {doctorGroup_});

    cGAks_ = codeBox("c_g_aks", 9);
    nGAks_ = nameBox("n_g_aks");
    cPP_ = codeBox("c_p_p", 9);
    nPP_ = nameBox("n_p_p");
    tExpose_ = codeBox("t_expose", 4);
    tarikhPasokh_ = dateBox("tarikh_pasokh");
    place(4, 0, QStringLiteral("مجري سرويس:"), {cGAks_, nGAks_});
    QLabel* reporterCaption = place(4, 1, QStringLiteral("پزشك پاسخ دهنده:"), {cPP_, nPP_}, 1, "Label_c_p_p");
    QLabel* exposeCaption = place(4, 2, QStringLiteral("تعداد اكسپوز:"), {tExpose_}, 1, "Label_t_expose");
    QLabel* answerCaption = place(4, 3, QStringLiteral("تاريخ پاسخ:"), {tarikhPasokh_}, 1, "Label_tarikh_pasokh");

    tozihat_ = textBox("tozihat", 25);
    tozihat_->setFixedWidth(140);
    tozihat_->setLayoutDirection(Qt::LeftToRight);
    noeNoskhe_ = new QComboBox(panel);
    noeNoskhe_->setObjectName(QStringLiteral("noe_noskhe"));
    noeNoskhe_->addItems({QStringLiteral(" عادي"), QStringLiteral(" پزشک خانواده"),
                          QStringLiteral(" مراکز ملکي و غير ملکي"), QStringLiteral(" ماما")});
    noeNoskhe_->setCurrentIndex(-1);
    fields_.insert(noeNoskhe_->objectName(), noeNoskhe_);
    handNo_ = codeBox("hand_No", 11);
    cPlace_ = codeBox("c_place", 9);
    nPlace_ = nameBox("n_place");
    place(5, 0, QStringLiteral("موبايل:"), {tozihat_});
    place(5, 1, QStringLiteral("نوع نسخه:"), {noeNoskhe_});
    place(5, 2, QStringLiteral("شماره دستي:"), {handNo_});
    place(5, 3, QStringLiteral("بخش:"), {cPlace_, nPlace_});

    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
    filmOnly_ = {reporterCaption, cPP_, nPP_, exposeCaption, tExpose_, answerCaption, tarikhPasokh_};
}

void Tpaziresh_pasokh::buildLine(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    cGeraphy_ = codeBox("c_geraphy", 12);
    nGeraphy_ = nameBox("n_geraphy");
    nGeraphy_->setMinimumWidth(260);
    etCode_ = textBox("ETcode", 0);
    etCode_->hide();
    tedadGraf_ = codeBox("edtTedadGraf", 4);
    cFilm_ = codeBox("c_film", 9);
    nFilm_ = nameBox("n_film");
    nFilm_->setMinimumWidth(150);
    cTakhfifD_ = codeBox("c_takhfif_d", 9);
    nTakhfifD_ = nameBox("n_takhfif_d");
    mTakhfif_ = codeBox("m_takhfif", 12);
    dTakhfif_ = codeBox("d_takhfif", 3);

    filmM_ = new QListWidget(reception_);
    filmM_->setObjectName(QStringLiteral("film_m"));
    filmM_->setFrameShape(QFrame::Box);
    fields_.insert(filmM_->objectName(), filmM_);
    cFilmM_ = new QListWidget(this);
    cFilmM_->setObjectName(QStringLiteral("c_film_m"));
    cFilmM_->hide();
    filmSlot_ = new QWidget(panel);
    filmSlot_->setFixedHeight(33);
    filmSlot_->setMinimumWidth(200);
    filmSlot_->installEventFilter(this);
    panel->installEventFilter(this);
    deleteFilm_ = new QToolButton(panel);
    deleteFilm_->setObjectName(QStringLiteral("Image2"));
    deleteFilm_->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    deleteFilm_->setAutoRaise(true);
    deleteFilm_->setFocusPolicy(Qt::NoFocus);
    connect(deleteFilm_, &QToolButton::clicked, this, &Tpaziresh_pasokh::removeSelectedFilm);

    auto pair = [](std::initializer_list<QWidget*> boxes) {
        auto* h = new QHBoxLayout;
        h->setSpacing(3);
        for (QWidget* b : boxes)
            h->addWidget(b, qobject_cast<QLineEdit*>(b) && static_cast<QLineEdit*>(b)->isReadOnly() ? 1 : 0);
        return h;
    };
    auto label = [panel](const QString& t, QWidget* buddy, const char* objectName = nullptr) {
        auto* l = new QLabel(t, panel);
        l->setBuddy(buddy);
        if (objectName)
            l->setObjectName(QLatin1String(objectName));
        return l;
    };
    auto* filmCaption = label(QStringLiteral("فيلمهاي مصرف شده:"), cFilm_, "L_film");
    auto* filmHint = new QLabel(QStringLiteral("Del"), panel);
    filmHint->setObjectName(QStringLiteral("Label1"));

    grid->addWidget(label(QStringLiteral("گرافي:"), cGeraphy_), 0, 0);
    grid->addLayout(pair({cGeraphy_, nGeraphy_}), 0, 1);
    grid->addWidget(label(QStringLiteral("تعداد:"), tedadGraf_), 0, 2);
    grid->addWidget(tedadGraf_, 0, 3);
    grid->addWidget(filmCaption, 0, 4);
    grid->addLayout(pair({cFilm_, nFilm_}), 0, 5, 1, 2);

    grid->addWidget(label(QStringLiteral("تخفيف دهنده:"), cTakhfifD_), 1, 0);
    grid->addLayout(pair({cTakhfifD_, nTakhfifD_}), 1, 1);
    auto* discount = new QHBoxLayout;
    discount->addWidget(label(QStringLiteral("مبلغ تخفيف:"), mTakhfif_));
    discount->addWidget(mTakhfif_);
    discount->addSpacing(10);
    discount->addWidget(label(QStringLiteral("درصد تخفيف:"), dTakhfif_));
    discount->addWidget(dTakhfif_);
    grid->addLayout(discount, 1, 2, 1, 2);
    grid->addWidget(filmSlot_, 1, 5);
    auto* remove = new QVBoxLayout;
    remove->setSpacing(0);
    remove->addWidget(deleteFilm_);
    remove->addWidget(filmHint);
    grid->addLayout(remove, 1, 6);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(5, 2);

    filmOnly_ << filmCaption << cFilm_ << nFilm_ << filmM_ << deleteFilm_ << filmHint;
    lockDiscount(true);
}

void Tpaziresh_pasokh::buildTotals(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    const struct {
        const char* name;
        QString caption;
    } columns[] = {{"mablagh_kol", QStringLiteral("مبلغ كل:")},
                   {"sahm_bimeh", QStringLiteral("پرداختي   بيمه:")},
                   {"darsad_bimar", QStringLiteral("درصد بيمار:")},
                   {"edtSalamat", QStringLiteral("تخفيف يارانه سلامت:")},
                   {"sahm_bimar", QStringLiteral("مبلغ تخفيف:")},
                   {"pardakhty", QStringLiteral("پرداختي بيمار:")}};
    auto box = [&](const QString& name) {
        auto* e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(100);
        setBackground(e, rgb(session_.LockedFieldColor));
        totals_.insert(name, e);
        return e;
    };
    auto* wholeCaption = new QLabel(QStringLiteral("کل نسخه:"), panel);
    grid->addWidget(wholeCaption, 2, 0);
    int c = 1;
    for (const auto& col : columns) {
        auto* caption = new QLabel(col.caption, panel);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, c);
        grid->addWidget(box(QLatin1String(col.name)), 1, c);
        grid->addWidget(box(QLatin1String(col.name) + QLatin1Char('2')), 2, c);
        ++c;
    }
    grid->setColumnMinimumWidth(c, 16);
    ++c;
    const struct {
        const char* name;
        QString caption;
    } account[] = {{"bedehi", QStringLiteral("بدهي كل:")},
                   {"talabi", QStringLiteral("طلبي كل:")},
                   {"par_vaghee", QStringLiteral("پرداختي بيمار:")}};
    int row = 0;
    for (const auto& a : account) {
        grid->addWidget(new QLabel(a.caption, panel), row, c);
        QLineEdit* e = box(QLatin1String(a.name));
        if (row < 2)
            e->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
        grid->addWidget(e, row, c + 1);
        ++row;
    }
    grid->setColumnStretch(c + 2, 1);
}

void Tpaziresh_pasokh::buildExtraPanel(QWidget* page)
{
    extra_ = new QFrame(page);
    extra_->setObjectName(QStringLiteral("Pezafeh"));
    extra_->setFrameShape(QFrame::Panel);
    extra_->setFrameShadow(QFrame::Raised);
    extra_->setAutoFillBackground(true);
    QPalette pal = extra_->palette();
    pal.setColor(QPalette::Window, dialog_look::fromTColor(15265012));
    extra_->setPalette(pal);

    mamoGh_ = new QCheckBox(QStringLiteral("ماموي قبلي دارد و فاصله با ماموي قبلي                       ماه مي باشد."),
                            extra_);
    mamoGh_->setObjectName(QStringLiteral("mamo_gh"));
    mah_ = new QLineEdit(extra_);
    mah_->setObjectName(QStringLiteral("mah"));
    mah_->setMaxLength(4);
    mah_->setValidator(new DigitsOnly(mah_));
    mah_->setFixedWidth(50);
    mah_->setAlignment(Qt::AlignCenter);
    saratan_ = new QCheckBox(QStringLiteral("سابقه سرطان سينه در فاميل دارد."), extra_);
    saratan_->setObjectName(QStringLiteral("saratan"));
    address_ = new QLineEdit(extra_);
    address_->setObjectName(QStringLiteral("address"));
    address_->setMaxLength(250);
    tel_ = new QLineEdit(extra_);
    tel_->setObjectName(QStringLiteral("tel"));
    tel_->setMaxLength(15);
    auto* confirm = new QPushButton(QStringLiteral("تاييد"), extra_);
    confirm->setObjectName(QStringLiteral("Button11"));
    confirm->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, [this] {
        extra_->hide();
        moveFocusTo(cGeraphy_);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{mamoGh_, mah_, saratan_, address_, tel_})
        fields_.insert(w->objectName(), w);

    auto* grid = new QGridLayout(extra_);
    auto* mammo = new QHBoxLayout;
    mammo->addWidget(mamoGh_);
    mammo->addStretch(1);
    grid->addLayout(mammo, 0, 0, 1, 2);
    // The months box sits in the blank of the check box's sentence (placeMonths).
    grid->addWidget(saratan_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("آدرس:"), extra_), 2, 0);
    grid->addWidget(address_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("تلفن:"), extra_), 3, 0);
    grid->addWidget(tel_, 3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("(پس از تكميل اطلاعات ، جهت ادامه ، كليد تاييد را بزنيد.)"), extra_));
    bottom->addStretch(1);
    bottom->addWidget(confirm);
    grid->addLayout(bottom, 4, 0, 1, 2);
    extra_->resize(620, 180);
    extra_->hide();
}

void Tpaziresh_pasokh::buildCommands()
{
    auto command = [this](const char* name, const QString& caption, const QKeySequence& key,
                          std::function<void()> handler, bool enabled = true) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(enabled);
        if (handler)
            connect(action, &QAction::triggered, this, std::move(handler));
        addAction(action);
        actions_.insert(action->objectName(), action);
        return action;
    };
    command("mnuSave", QStringLiteral("ذخيره"), Qt::Key_F1, [this] { save(); });
    command("mnuEdit", QStringLiteral("ويرايش"), Qt::Key_F2, [this] { edit(); });
    command("mnuDelete", QStringLiteral("حذف"), QKeySequence(Qt::CTRL | Qt::Key_F3), [this] { remove(); });
    command("mnuNew", QStringLiteral("بيمار جديد"), Qt::Key_F4, [this] { newPatient(); });
    command("mnuPayments", QStringLiteral("پرداخت ها"), Qt::Key_F5, [this] { openPaymentsForm(); });
    command("mnuTicket", QStringLiteral("چاپ فيش "), Qt::Key_F6,
            [this] { ticket_printing::printTicket(session_, this, screenValues()); });
    command("mnuReceipt", QStringLiteral("رسيد بيمار"), Qt::Key_F8,
            [this] { ticket_printing::printReceipt(session_, this, screenValues()); });
    // Opened for mammography: the insurers' files ask about earlier mammograms.
    command("ezafeh", QStringLiteral("اطلاعات بيشتر جهت ديسكت بيمه F7"), Qt::Key_F7,
            [this] { toggleExtraInformation(); }, false);
    command("mnuExit", QStringLiteral("خروج"), Qt::Key_F10, [this] { CloseReception(); });
    command("mnuReception", QStringLiteral("پذيرش"), QKeySequence(Qt::CTRL | Qt::Key_F1),
            [this] { pages_->setCurrentWidget(reception_); });
    command("mnuAnswer", QStringLiteral("پاسخ"), QKeySequence(Qt::CTRL | Qt::Key_F2),
            [this] { pages_->setCurrentWidget(answers_); });
    command("mnuPrevious", QStringLiteral("بيمار قبلي"), QKeySequence(Qt::CTRL | Qt::Key_P),
            [this] { previousPrescription(); });
    command("mnuNext", QStringLiteral("بيمار بعدي"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { nextPrescription(); });
    command("mnuGroupOne", QString(), QKeySequence(Qt::ALT | Qt::Key_F1), [this] {
        if (pages_->currentWidget() == reception_)
            cTservice_->setText(reception::codeOfGroup(ServiceGroup::Radiology));
    });
    command("mnuQuote", QStringLiteral("استعلام قيمت"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { showQuote(); });
    command("mnuStatement", QStringLiteral("صورتحساب بيمار"), {}, {}, false);
    command("mnuWebSend", QStringLiteral("ارسال اينترنتي"), {}, {}, false);
}

void Tpaziresh_pasokh::wireFields()
{
    // Every field of the reception page is watched for its keys and for being left.
    for (QWidget* w : fields_)
        w->installEventFilter(this);
    for (QLineEdit* part : {insNo_->meliCode(), insNo_->item(), insNo_->booklet(), insNo_->page()})
        fields_.insert(part->objectName(), part);

    // Being left.
    const std::pair<QWidget*, std::function<void()>> exits[] = {
        {cTservice_, [this] { groupLeft(); }},
        {shParvandeh_, [this] { fileLeft(); }},
        {radif_, [this] { prescriptionLeft(); }},
        {cBimeh_, [this] { insurerLeft(); }},
        {etebarDate_, [this] { validityDateLeft(); }},
        {tarikhNoskheh_, [this] { prescriptionDateLeft(); }},
        {tarikhPrint_, [this] { printDateLeft(); }},
        {tarikhPasokh_, [this] { answerDateLeft(); }},
        {cPezeshk_, [this] { doctorLeft(); }},
        {nezamP_, [this] { councilNumberLeft(); }},
        {cGAks_, [this] { executorLeft(); }},
        {cPP_, [this] { reporterLeft(); }},
        {tozihat_, [this] { mobileLeft(); }},
        {handNo_, [this] { moveFocusTo(cPlace_); }},
        {cPlace_, [this] { wardLeft(); }},
        {cGeraphy_, [this] { serviceLeft(); }},
        {cFilm_, [this] { filmLeft(); }},
        {cTakhfifD_, [this] { discountGiverLeft(); }},
        {mTakhfif_, [this] {
             if (!mTakhfif_->text().isEmpty())
                 dTakhfif_->clear();
         }},
        {dTakhfif_, [this] {
             if (!dTakhfif_->text().isEmpty())
                 mTakhfif_->clear();
         }},
    };
    for (const auto& [box, step] : exits)
        onLeave(box, step);

    // Arrow keys: the field each one reaches, as the fields sit on the screen.
    const struct {
        const char* name;
        ArrowTargets to;  // left, up, right, down
    } arrows[] = {
        {"c_tservice", {"sh_parvandeh", "", "", "c_bimeh"}},
        {"sh_parvandeh", {"radif", "", "c_tservice", "edtMeliCode"}},
        {"radif", {"c_bimeh", "", "sh_parvandeh", "sh_daftar"}},
        {"c_bimeh", {"edtMeliCode", "c_tservice", "radif", "name"}},
        {"sh_daftar", {"etebar_date", "radif", "edtMeliCode", "tarikh_noskheh"}},
        {"etebar_date", {"", "sh_daftar", "", ""}},
        {"name", {"family", "c_bimeh", "etebar_date", "sen"}},
        {"family", {"noe_bimary", "c_bimeh", "name", "sex"}},
        {"noe_bimary", {"tarikh_noskheh", "edtMeliCode", "family", "c_pezeshk"}},
        {"tarikh_noskheh", {"tarikh_print", "sh_daftar", "noe_bimary", ""}},
        {"tarikh_print", {"sen", "", "tarikh_noskheh", "nezam_p"}},
        {"sen", {"sex", "name", "tarikh_print", "c_g_aks"}},
        {"sex", {"c_pezeshk", "", "sen", ""}},
        {"c_pezeshk", {"n_pezeshk", "noe_bimary", "sex", "c_p_p"}},
        {"n_pezeshk", {"nezam_p", "noe_bimary", "c_pezeshk", "c_p_p"}},
        {"nezam_p", {"c_g_aks", "tarikh_print", "n_pezeshk", "tarikh_noskheh"}},
        {"c_g_aks", {"c_p_p", "sen", "nezam_p", "c_geraphy"}},
        {"c_p_p", {"t_expose", "c_pezeshk", "c_g_aks", ""}},
        {"t_expose", {"tarikh_pasokh", "", "c_p_p", ""}},
        {"tarikh_pasokh", {"tozihat", "nezam_p", "t_expose", "tozihat"}},
        {"tozihat", {"c_geraphy", "c_g_aks", "tarikh_pasokh", ""}},
        {"c_geraphy", {"edtTedadGraf", "tozihat", "tozihat", "c_takhfif_d"}},
        {"edtTedadGraf", {"c_film", "c_geraphy", "c_geraphy", ""}},
        {"c_film", {"c_takhfif_d", "tozihat", "edtTedadGraf", ""}},
        {"c_takhfif_d", {"", "c_geraphy", "c_film", ""}},
    };
    for (const auto& a : arrows)
        setArrows(field(QLatin1String(a.name)),
                  {field(a.to.left), field(a.to.up), field(a.to.right), field(a.to.down)});

    // Page Down and Insert.
    auto pickPair = [this](QLineEdit* code, QLineEdit* name, std::function<LookupRequest()> request) {
        return [this, code, name, request] {
            const auto picked = Tsearch_c2::pick(session_.db(), request(), this);
            if (!picked)
                return;
            code->setText(picked->code.trimmed());
            if (name)
                name->setText(picked->name);
        };
    };
    const std::pair<QWidget*, std::function<void()>> picks[] = {
        {cTservice_, pickPair(cTservice_, nTservice_, [] { return ReceptionLookups::groupList(); })},
        {cBimeh_, pickPair(cBimeh_, nBimeh_, [] { return ReceptionLookups::insurerList(); })},
        {cGAks_, pickPair(cGAks_, nGAks_,
                          [this] { return ReceptionLookups::executorList(group(), etCode_->text()); })},
        {cPP_, pickPair(cPP_, nPP_,
                        [this] { return ReceptionLookups::reporterList(group(), etCode_->text()); })},
        {cGeraphy_, pickPair(cGeraphy_, nullptr, [this] { return ReceptionLookups::serviceList(group()); })},
        {cFilm_, pickPair(cFilm_, nFilm_, [] { return ReceptionLookups::filmList(); })},
        {cTakhfifD_, [this, pickGiver = pickPair(cTakhfifD_, nullptr, [] { return ReceptionLookups::discountGiverList(); })] {
             pickGiver();
             // A giver picked opens the discount as one typed does.
             if (!mTakhfif_->isReadOnly())
                 moveFocusTo(mTakhfif_);
         }},
        {cPlace_, pickPair(cPlace_, nPlace_, [] { return ReceptionLookups::wardList(); })},
        {shParvandeh_, [this] {
             familySearch()->setGroup(group());
             familySearch()->showSearch();
         }},
        {cPezeshk_, [this] {
             const auto picked = Tsearch_c2::pick(session_.db(), ReceptionLookups::doctorList(), this);
             if (!picked)
                 return;
             nPezeshk_->setText(picked->name);
             cPezeshk_->setText(picked->code.trimmed());
             nezamP_->setText(picked->value(QStringLiteral("nezam_p")).toString());
             codeTakhasos_->setText(picked->value(QStringLiteral("takhasos")).toString().trimmed());
             moveFocusTo(cGAks_);
         }},
    };
    for (const auto& [box, pick] : picks)
        onPick(box, pick);

    // Typing.
    connect(cTservice_, &QLineEdit::textChanged, this, [this] {
        auto found = lookups_.group(cTservice_->text());
        if (found)
            nTservice_->setText(found->shownName());
        else
            showSystemError(this, found.message());
    });
    connect(shParvandeh_, &QLineEdit::textEdited, this, [this] {
        if (totals_.value(QStringLiteral("pardakhty"))->text() == QLatin1String("0"))
            totals_.value(QStringLiteral("bedehi"))->setText(QStringLiteral("0"));
        radif_->clear();
    });
    connect(cBimeh_, &QLineEdit::textChanged, this, &Tpaziresh_pasokh::insurerTyped);
    connect(nezamP_, &QLineEdit::textChanged, this, &Tpaziresh_pasokh::councilNumberTyped);
    connect(nPezeshk_, &QLineEdit::textEdited, this, [this] { cPezeshk_->clear(); });
    auto nameOf = [this](QLineEdit* code, QLineEdit* name,
                         std::function<Result<reception_lookup::CodeName>(const QString&)> find) {
        connect(code, &QLineEdit::textChanged, this, [this, code, name, find] {
            auto found = find(code->text());
            if (found)
                name->setText(found->shownName());
            else
                showSystemError(this, found.message());
        });
    };
    nameOf(cGAks_, nGAks_, [this](const QString& c) { return lookups_.executor(group(), etCode_->text(), c); });
    nameOf(cPP_, nPP_, [this](const QString& c) { return lookups_.reporter(group(), etCode_->text(), c); });
    nameOf(cPlace_, nPlace_, [this](const QString& c) { return lookups_.ward(c); });
    nameOf(cFilm_, nFilm_, [this](const QString& c) { return lookups_.film(c); });
    connect(cGeraphy_, &QLineEdit::textChanged, this, &Tpaziresh_pasokh::serviceTyped);
    connect(cTakhfifD_, &QLineEdit::textChanged, this, [this] { discountGiverTyped(false); });
    connect(cTakhfifD_, &QLineEdit::textEdited, this, [this] { discountGiverTyped(true); });

    // The insurance number.
    connect(insNo_, &TfraInsNo::meliCodeLeft, this, [this] {
        if (!exitsSuppressed())
            meliCodeLeft();
    });
    connect(insNo_, &TfraInsNo::meliCodeFinished, this, [this] { moveFocusTo(shDaftar_); });
    connect(insNo_, &TfraInsNo::pageFinished, this, [this] { moveFocusTo(etebarDate_); });
    connect(insNo_, &TfraInsNo::pageLeft, this, [this](const QString& page) { shDaftar_->setText(page); });

    connect(findR_, &QToolButton::clicked, this, [this] {
        familySearch()->setGroup(group());
        familySearch()->showSearch();
    });
}

void Tpaziresh_pasokh::setTabChain()
{
    const char* const order[] = {
        "c_tservice", "sh_parvandeh", "Bimar_kind", "radif", "c_bimeh", "edtMeliCode", "edtInsNo", "edtBookNo",
        "edtPageNo", "sh_daftar", "etebar_date", "name", "family", "noe_bimary", "tarikh_noskheh", "tarikh_print",
        "sen", "sex", "noe_noskhe", "c_pezeshk", "n_pezeshk", "nezam_p", "c_g_aks", "c_p_p", "t_expose",
        "tarikh_pasokh", "tozihat", "hand_No", "c_place", "c_geraphy", "edtTedadGraf", "c_film", "c_takhfif_d",
        "m_takhfif", "d_takhfif", "film_m", "mamo_gh", "mah", "saratan", "address", "tel", "Button11"};
    QWidget* previous = nullptr;
    for (const char* name : order) {
        QWidget* w = field(QLatin1String(name));
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and clearing.

void Tpaziresh_pasokh::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Coming back from being minimised is not a new showing.
    if (event->spontaneous())
        return;
    ExitsSuppressed quiet(this);
    ClearAdmission();
    ClearServiceLine();
    for (QLineEdit* e : {cPezeshk_, codeTakhasos_, cGAks_, cPlace_, handNo_, cPP_, shParvandeh_, tozihat_, radif_})
        e->clear();
    clearTotals(QString());
    totals_.value(QStringLiteral("bedehi"))->setText(QStringLiteral("0"));
    totals_.value(QStringLiteral("talabi"))->setText(QStringLiteral("0"));
    currentUser_->setText(session_.CurrentUserName);
    pages_->setCurrentWidget(reception_);
    cTservice_->setText(reception::codeOfGroup(ServiceGroup::Radiology));
    showFilmControls(true);
    auto next = session_.ComputeNextRadif();
    if (next)
        lastNumber_->setText(QString::number(*next));
    else
        showSystemError(this, next.message());
    extra_->hide();
    placeFilmList();
    cTservice_->setFocus(Qt::OtherFocusReason);
}

QString Tpaziresh_pasokh::today()
{
    if (!session_.Today.isEmpty())
        return session_.Today;
    auto date = session_.ServerDate();
    if (!date) {
        showSystemError(this, date.message());
        return QString();
    }
    session_.Today = *date;
    return *date;
}

void Tpaziresh_pasokh::clearTotals(const QString& value)
{
    for (QLineEdit* e : totals_)
        e->setText(value);
}

void Tpaziresh_pasokh::ClearAdmission()
{
    clearTotals(QString());
    const QString date = today();
    tarikhPaziresh_->setText(date);
    session_.AdmissionMoment = QDateTime::currentDateTime();
    session_.AdmissionClock = session_.AdmissionMoment.toString(QStringLiteral("HH:mm"));
    saatPaziresh_->setText(session_.AdmissionClock);
    name_->clear();
    family_->clear();
    for (MaskEdit* d : {tarikhNoskheh_, tarikhPasokh_, tarikhPrint_})
        d->setText(date);
    insNo_->enableParts();
    insNo_->SplitInsNo(QString());
    for (QLineEdit* e : {nPezeshk_, nezamP_, cPP_, nPP_, cPlace_, handNo_, cTakhfifD_, nTakhfifD_, mTakhfif_, dTakhfif_,
                         sen_, mah_, address_, tel_})
        e->clear();
    shDaftar_->setText(QStringLiteral("0"));
    etebarDate_->clear();
    sex_->setCurrentIndex(1);
    doctorGroup_->setCurrentIndex(0);
    noeBimary_->setCurrentIndex(0);
    mamoGh_->setChecked(false);
    saratan_->setChecked(false);
    lines_.clear();
    currentLine_ = -1;
    model_->removeRows(0, model_->rowCount());
}

void Tpaziresh_pasokh::ClearServiceLine()
{
    for (QLineEdit* e : {cGeraphy_, nGeraphy_, cFilm_, nFilm_, cTakhfifD_, nTakhfifD_, mTakhfif_, dTakhfif_})
        e->clear();
    tedadGraf_->setText(QStringLiteral("1"));
    filmM_->clear();
    cFilmM_->clear();
    filmsProposedFor_.clear();
    lockDiscount(true);
}

void Tpaziresh_pasokh::lockDiscount(bool locked)
{
    for (QLineEdit* e : {mTakhfif_, dTakhfif_}) {
        e->setReadOnly(locked);
        e->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        setBackground(e, rgb(locked ? session_.LockedFieldColor : session_.EditableFieldColor));
    }
}

void Tpaziresh_pasokh::showError(const QString& message) { Terrore::showError(this, message); }

std::optional<ServiceGroup> Tpaziresh_pasokh::chosenGroup() const
{
    return reception::groupOfCode(cTservice_->text());
}

// Where no group is chosen the screen reads and looks up as for any other group.
ServiceGroup Tpaziresh_pasokh::group() const
{
    return chosenGroup().value_or(ServiceGroup::Other);
}

bool Tpaziresh_pasokh::isTamin() const
{
    return InsuranceNumber::IsTaminInsurer(cBimeh_->text(), session_.TaminCodes);
}

// ---------------------------------------------------------------------------------------------
// Keys and leaving fields.

void Tpaziresh_pasokh::closeByKey(int) { CloseReception(); }

bool Tpaziresh_pasokh::eventFilter(QObject* watched, QEvent* event)
{
    // The keys and exits every form shares come first: a pick list, an arrow key, a field left.
    if (KeyboardDialog::eventFilter(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (watched == cPezeshk_ && key->text() == QLatin1String("+")) {
            openDoctorsForm(true);
            return true;
        }
        const bool typesText = !key->text().isEmpty() && key->text().at(0).isPrint();
        if (watched == cGeraphy_ && cTservice_->text().trimmed().isEmpty() && (typesText || isEnter(key))) {
            showError(text::groupFirst);
            return true;
        }
        if (watched == cFilm_ && isEnter(key))
            return filmKey(key);
        if (watched == filmM_ && k == Qt::Key_Delete) {
            removeSelectedFilm();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == filmM_)
            filmListFocus(false);
        break;
    case QEvent::FocusIn:
        if (watched == filmM_)
            filmListFocus(true);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == filmSlot_ || (filmSlot_ && watched == filmSlot_->parentWidget()))
            placeFilmList();
        if (watched == mamoGh_)
            placeMonths();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == plusLabel_) {
            openDoctorsForm(false);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// Leaving the group chooses the lines table and resets the screen for it.
void Tpaziresh_pasokh::groupLeft()
{
    if (!cTservice_->text().isEmpty() && nTservice_->text().isEmpty()) {
        showError(text::unknownGroup);
        cTservice_->clear();
    }
    applyGroup();
    moveFocusTo(shParvandeh_);
}

void Tpaziresh_pasokh::applyGroup()
{
    auto resetFor = [this](bool sono) {
        for (QLineEdit* e : {cGAks_, nGAks_, cPP_, nPP_, tozihat_})
            e->clear();
        showFilmControls(!sono);
        ClearAdmission();
        ClearServiceLine();
        auto next = sono ? session_.ComputeNextSonoRadif() : session_.ComputeNextRadif();
        if (next)
            lastNumber_->setText(QString::number(*next));
        else
            showSystemError(this, next.message());
        radif_->clear();
        shParvandeh_->clear();
    };
    switch (group()) {
    case ServiceGroup::Radiology:
        resetFor(false);
        break;
    case ServiceGroup::Mammography:
        if (!filmControlsShown()) {
            resetFor(false);
            tozihat_->clear();
        }
        actions_.value(QStringLiteral("ezafeh"))->setEnabled(true);
        break;
    case ServiceGroup::Sonography:
        resetFor(true);
        break;
    case ServiceGroup::Other:
        break;
    }
}

void Tpaziresh_pasokh::showFilmControls(bool visible)
{
    for (QWidget* w : filmOnly_)
        w->setVisible(visible);
    if (visible)
        placeFilmList();
}

bool Tpaziresh_pasokh::filmControlsShown() const { return !cFilm_->isHidden(); }

// Leaving the file number loads the file.
void Tpaziresh_pasokh::fileLeft()
{
    if (shParvandeh_->text().trimmed().isEmpty()) {
        ClearAdmission();
        ClearServiceLine();
        totals_.value(QStringLiteral("bedehi"))->setText(QStringLiteral("0"));
        totals_.value(QStringLiteral("talabi"))->setText(QStringLiteral("0"));
        return;
    }
    LoadAdmission();
}

void Tpaziresh_pasokh::LoadAdmission() { loadFile(); }

bool Tpaziresh_pasokh::loadFile()
{
    auto file = store_.LoadAdmission(shParvandeh_->text());
    if (!file) {
        if (!file.status().isSystemFailure()) {
            ClearAdmission();
            ClearServiceLine();
        }
        showFailure(this, file.status());
        return false;
    }
    ClearAdmission();
    ClearServiceLine();
    cBimeh_->setText(file->insurerCode);
    ApplyInsurerKind();
    insNo_->setParts(file->insNo);
    if (file->patientKind && *file->patientKind >= 0 && *file->patientKind < bimarKind_->count())
        bimarKind_->setCurrentIndex(*file->patientKind);
    name_->setText(file->name);
    family_->setText(file->family);
    reloadLines();
    RefreshTotals();
    return true;
}

void Tpaziresh_pasokh::reloadLines()
{
    // The selected line stays selected when it is still there.
    const bool keeping = currentLine_ >= 0 && currentLine_ < int(lines_.size());
    const qint64 keep = keeping ? lines_[size_t(currentLine_)].row : -1;
    lines_.clear();
    currentLine_ = -1;
    model_->removeRows(0, model_->rowCount());
    const auto file = reception_lookup::codeNumber(shParvandeh_->text());
    if (!file)
        return;
    auto rows = store_.fileLines(group(), *file);
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    lines_ = std::move(*rows);
    for (int r = 0; r < int(lines_.size()); ++r) {
        const ServiceLine& line = lines_[size_t(r)];
        QList<QStandardItem*> items;
        for (const QString& cell : {LineDisplay::number(line.prescription), line.date, line.time,
                                    LineDisplay::number(line.service), line.serviceName})
            items << new QStandardItem(cell);
        model_->appendRow(items);
        if (keeping && line.row == keep)
            currentLine_ = r;
    }
    selectGridRow(currentLine_);
}

void Tpaziresh_pasokh::selectGridRow(int row)
{
    if (row >= 0 && row < model_->rowCount()) {
        grid_->setCurrentIndex(model_->index(row, 0));
    } else {
        grid_->setCurrentIndex(QModelIndex());
        grid_->clearSelection();
    }
}

void Tpaziresh_pasokh::RefreshTotals()
{
    auto totals = store_.RefreshTotals(group(), shParvandeh_->text(), radif_->text());
    if (!totals) {
        showSystemError(this, totals.message());
        return;
    }
    showTotals(*totals, true);
}

void Tpaziresh_pasokh::showTotals(const TotalsPanel& t, bool bothRows)
{
    auto row = [this](const TotalsRow& r, const QString& suffix) {
        totals_.value(QStringLiteral("mablagh_kol") + suffix)->setText(amount(r.tariff));
        totals_.value(QStringLiteral("sahm_bimeh") + suffix)->setText(amount(r.insurer));
        totals_.value(QStringLiteral("darsad_bimar") + suffix)->setText(amount(r.patientShare));
        totals_.value(QStringLiteral("edtSalamat") + suffix)->setText(amount(r.subsidy));
        totals_.value(QStringLiteral("sahm_bimar") + suffix)->setText(amount(r.discount));
        totals_.value(QStringLiteral("pardakhty") + suffix)->setText(amount(r.patientPays));
    };
    row(t.line, QString());
    if (bothRows)
        row(t.prescription, QStringLiteral("2"));
    totals_.value(QStringLiteral("bedehi"))->setText(amount(t.debt));
    totals_.value(QStringLiteral("talabi"))->setText(amount(t.credit));
    totals_.value(QStringLiteral("par_vaghee"))->setText(amount(t.paid));
}

// Leaving the prescription number loads the file that holds it and shows it.
void Tpaziresh_pasokh::prescriptionLeft()
{
    const auto number = reception_lookup::codeNumber(radif_->text());
    if (!number)
        return;
    showPrescription(*number);
}

void Tpaziresh_pasokh::showPrescription(qint64 number)
{
    auto file = store_.fileOfPrescription(group(), number);
    if (!file) {
        showSystemError(this, file.message());
        return;
    }
    if (!*file) {
        radif_->clear();
        return;
    }
    shParvandeh_->setText(QString::number(**file));
    if (!loadFile())
        return;
    radif_->setText(QString::number(number));
    // The prescription typed, not the file's first one.
    int index = 0;
    for (int r = 0; r < int(lines_.size()); ++r) {
        if (lines_[size_t(r)].prescription == number) {
            index = r;
            break;
        }
    }
    ShowServiceLine(index);
}

void Tpaziresh_pasokh::ShowServiceLine(int index)
{
    if (lines_.empty())
        return;
    if (index < 0 || index >= int(lines_.size()))
        index = 0;
    ExitsSuppressed quiet(this);
    const ServiceLine& line = lines_[size_t(index)];
    const ServiceLineView v = serviceLineView(line);
    currentLine_ = index;
    selectGridRow(index);

    radif_->setText(v.prescription);
    cGeraphy_->setText(v.serviceCode);
    tedadGraf_->setText(v.count);
    if (chosenGroup() == ServiceGroup::Radiology && v.mammography)
        cTservice_->setText(reception::codeOfGroup(ServiceGroup::Mammography));
    cBimeh_->setText(v.insurerCode);
    ApplyInsurerKind();
    insNo_->setParts(InsuranceNumber::fromStored(v.insNoTamin, isTamin()));
    etebarDate_->setText(v.validityDate);
    etCode_->setText(v.lineGroup);
    cGAks_->setText(v.executor);
    cPP_->setText(v.reporter);
    cTakhfifD_->setText(v.discountGiver);
    mTakhfif_->setText(v.discountAmount);
    dTakhfif_->setText(v.discountPercent);
    cPlace_->setText(v.ward);
    handNo_->setText(v.handNo);
    sen_->setText(v.age);
    sex_->setCurrentIndex(v.sexIndex >= 0 && v.sexIndex < sex_->count() ? v.sexIndex : 0);
    doctorGroup_->setCurrentIndex(v.doctorGroupIndex < doctorGroup_->count() ? v.doctorGroupIndex : -1);
    shDaftar_->setText(v.bookletPage);
    noeBimary_->setCurrentIndex(v.diseaseKind >= 0 && v.diseaseKind < noeBimary_->count() ? v.diseaseKind : 0);
    noeNoskhe_->setCurrentIndex(v.prescriptionKind >= 0 && v.prescriptionKind < noeNoskhe_->count() ? v.prescriptionKind
                                                                                                     : 0);
    mamoGh_->setChecked(v.previousMammo);
    mah_->setText(v.months);
    saratan_->setChecked(v.cancerHistory);
    address_->setText(v.address);
    tel_->setText(v.tel);
    tarikhNoskheh_->setText(v.prescriptionDate);
    tarikhPasokh_->setText(v.answerDate);
    tExpose_->setText(v.exposures);
    tozihat_->setText(v.mobile);
    tarikhPrint_->setText(v.printDate);
    nPezeshk_->setText(v.doctorName);
    cPezeshk_->setText(v.doctorCode);
    nezamP_->setText(v.councilNumber);

    auto totals = store_.lineTotals(group(), line);
    if (totals)
        showTotals(*totals, false);
    else
        showSystemError(this, totals.message());

    filmM_->clear();
    cFilmM_->clear();
    filmsProposedFor_ = v.serviceCode;
    if (chosenGroup() == ServiceGroup::Radiology || chosenGroup() == ServiceGroup::Mammography) {
        const auto prescription = reception_lookup::codeNumber(v.prescription);
        const auto service = reception_lookup::codeNumber(v.serviceCode);
        if (prescription && service) {
            auto films = store_.lineFilms(*prescription, *service);
            if (!films)
                showSystemError(this, films.message());
            else
                for (const auto& [code, name] : *films)
                    addFilm(code, name, false);
        }
    }
    moveFocusTo(cGeraphy_);
}

// The insurer.
void Tpaziresh_pasokh::insurerTyped()
{
    auto found = lookups_.insurer(cBimeh_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    nBimeh_->setText(found->shownName());
    if (found->found && found->active)
        ApplyInsurerKind();
}

void Tpaziresh_pasokh::insurerLeft()
{
    if (!cBimeh_->text().isEmpty() && nBimeh_->text().isEmpty()) {
        showError(text::unknownInsurer);
        cBimeh_->clear();
    }
    ApplyInsurerKind();
}

void Tpaziresh_pasokh::ApplyInsurerKind()
{
    const bool tamin = isTamin();
    insNo_->setSocial(tamin);
    shDaftar_->setEnabled(!tamin);
    setBackground(shDaftar_, tamin ? dialog_look::fromTColor(kLockedPartColor) : QColor(Qt::white));
}

void Tpaziresh_pasokh::meliCodeLeft()
{
    const QString meli = insNo_->meliCode()->text();
    if (cBimeh_->text().trimmed().isEmpty() || meli.isEmpty())
        return;
    auto rows = PatientSearch(session_.db()).byInsuranceNumber(cBimeh_->text(), meli, isTamin());
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    if (rows->empty())
        return;
    familySearch()->setGroup(group());
    familySearch()->showFound(*rows);
}

Tfind_familyB* Tpaziresh_pasokh::familySearch()
{
    if (!familySearch_) {
        familySearch_ = new Tfind_familyB(session_, this);
        connect(familySearch_, &Tfind_familyB::filePicked, this, &Tpaziresh_pasokh::filePicked);
    }
    return familySearch_;
}

void Tpaziresh_pasokh::filePicked(qint64 file)
{
    ExitsSuppressed quiet(this);
    activateWindow();
    shParvandeh_->setText(QString::number(file));
    radif_->clear();
    fileLeft();
    moveFocusTo(shDaftar_);
}

// Dates.
bool Tpaziresh_pasokh::checkDate(MaskEdit* box)
{
    box->setText(FillMaskDate(box->text()));
    if (IsValidShamsiDate(box->text(), session_.century()))
        return true;
    showError(text::badDate);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

void Tpaziresh_pasokh::validityDateLeft()
{
    if (etebarDate_->isBlank())
        return;
    if (!checkDate(etebarDate_))
        return;
    auto serverDate = session_.ServerDate();
    if (!serverDate) {
        showSystemError(this, serverDate.message());
        return;
    }
    if (etebarDate_->text() < *serverDate) {
        showError(text::bookletExpired);
        etebarDate_->setFocus(Qt::OtherFocusReason);
        return;
    }
    moveFocusTo(name_);
}

void Tpaziresh_pasokh::prescriptionDateLeft()
{
    if (tarikhNoskheh_->isBlank())
        return;
    checkDate(tarikhNoskheh_);
    // Old prescriptions are only warned about; the date is kept.
    auto moment = session_.ServerMoment();
    if (!moment) {
        showSystemError(this, moment.message());
        return;
    }
    const QString limit = MiladiToShamsi(moment->date().addDays(-20));
    if (tarikhNoskheh_->text() < limit)
        showError(text::oldPrescription);
}

void Tpaziresh_pasokh::printDateLeft()
{
    if (!tarikhPrint_->isBlank())
        checkDate(tarikhPrint_);
}

void Tpaziresh_pasokh::answerDateLeft()
{
    if (tarikhPasokh_->isBlank())
        return;
    if (!checkDate(tarikhPasokh_))
        return;
    moveFocusTo(extra_->isVisible() ? static_cast<QWidget*>(sex_) : tozihat_);
}

// Leaving the doctor's code.
void Tpaziresh_pasokh::doctorLeft()
{
    if (cPezeshk_->text().isEmpty()) {
        nPezeshk_->clear();
        nezamP_->clear();
        return;
    }
    auto found = lookups_.doctor(cPezeshk_->text());
    if (!found) {
        showSystemError(this, found.message());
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
    if (!found->active) {
        nPezeshk_->clear();
        showError(text::doctorNotAccepted);
        cPezeshk_->clear();
        cPezeshk_->setFocus(Qt::OtherFocusReason);
        return;
    }
    nPezeshk_->setText(found->name);
    nezamP_->setText(found->councilNumber);
    numNoskhe_->setText(found->letterheads);
    doctorGroup_->setCurrentIndex(found->groupIndex < doctorGroup_->count() ? found->groupIndex : -1);
    codeTakhasos_->setText(found->specialty);
    const QString left = numNoskhe_->text();
    if (!left.isEmpty() && left != QLatin1String("-1") && left.toLongLong() < 10)
        showError(text::fewLetterheads);
}

void Tpaziresh_pasokh::councilNumberTyped()
{
    auto found = lookups_.doctorByCouncilNumber(nezamP_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    codeTakhasos_->setText(found->found && found->active ? found->specialty : QString());
}

void Tpaziresh_pasokh::councilNumberLeft()
{
    if (nezamP_->text().trimmed().isEmpty()) {
        nPezeshk_->clear();
        nezamP_->clear();
        return;
    }
    auto found = lookups_.doctorByCouncilNumber(nezamP_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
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

void Tpaziresh_pasokh::openDoctorsForm(bool takeLastCode)
{
    screen_directory::open(QStringLiteral("Tcode_pezeshk"), session_, this);
    if (!takeLastCode)
        return;
    auto doctors = DoctorStore(session_.db()).list();
    if (!doctors) {
        showSystemError(this, doctors.message());
        return;
    }
    if (!doctors->empty())
        cPezeshk_->setText(doctors->back().code);
}

// Executor, reporting doctor, mobile, ward.
void Tpaziresh_pasokh::executorLeft()
{
    if (!cGAks_->text().isEmpty() && nGAks_->text().isEmpty()) {
        showError(text::unknownCode);
        cGAks_->clear();
        return;
    }
    if (!filmControlsShown())
        moveFocusTo(extra_->isVisible() ? static_cast<QWidget*>(sen_) : tozihat_);
}

void Tpaziresh_pasokh::reporterLeft()
{
    if (!cPP_->text().isEmpty() && nPP_->text().isEmpty()) {
        cPP_->clear();
        showError(text::unknownCode);
    }
}

void Tpaziresh_pasokh::mobileLeft()
{
    const int kind = bimarKind_->currentIndex();
    moveFocusTo(kind == 0 || kind == 2 ? static_cast<QWidget*>(handNo_) : cGeraphy_);
}

void Tpaziresh_pasokh::wardLeft()
{
    if (!cPlace_->text().isEmpty() && nPlace_->text().isEmpty()) {
        showError(text::unknownWard);
        cPlace_->clear();
    }
}

// The service.
void Tpaziresh_pasokh::serviceTyped()
{
    auto found = lookups_.service(group(), cGeraphy_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (found->found && found->active) {
        nGeraphy_->setText(found->name);
        etCode_->setText(found->lineGroup);
        lineRvuCode_ = found->rvuCode;
    } else {
        nGeraphy_->clear();
        etCode_->clear();
    }
}

void Tpaziresh_pasokh::serviceLeft()
{
    if (cGeraphy_->text().isEmpty())
        return;
    const QString lineGroup = etCode_->text().trimmed();
    if (nGeraphy_->text().isEmpty() || (chosenGroup() == ServiceGroup::Radiology && lineGroup != QLatin1String("1")) ||
        (chosenGroup() == ServiceGroup::Sonography && lineGroup != QLatin1String("2"))) {
        showError(text::unknownService);
        cGeraphy_->clear();
        etCode_->clear();
        return;
    }
    proposeDefaultFilms();
}

// The default films of the accepted service replace those proposed for a service typed before;
// films added by hand stay.
void Tpaziresh_pasokh::proposeDefaultFilms()
{
    const QString code = cGeraphy_->text().trimmed();
    if (!filmControlsShown() || code.isEmpty() || code == filmsProposedFor_ || nGeraphy_->text().isEmpty())
        return;
    const auto service = reception_lookup::codeNumber(code);
    if (!service)
        return;
    auto films = lookups_.defaultFilms(*service);
    if (!films) {
        showSystemError(this, films.message());
        return;
    }
    for (int i = filmM_->count() - 1; i >= 0; --i) {
        if (filmM_->item(i)->data(kProposedRole).toBool()) {
            delete filmM_->takeItem(i);
            delete cFilmM_->takeItem(i);
        }
    }
    for (const reception_lookup::Film& f : *films)
        addFilm(f.code, f.name, true);
    filmsProposedFor_ = code;
}

void Tpaziresh_pasokh::addFilm(qint64 code, const QString& name, bool proposed)
{
    auto* item = new QListWidgetItem(name, filmM_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kProposedRole, proposed);
    new QListWidgetItem(QString::number(code), cFilmM_);
}

bool Tpaziresh_pasokh::filmKey(QKeyEvent*)
{
    if (cFilm_->text().isEmpty())
        return false;  // Enter moves on; leaving the field decides
    auto found = lookups_.film(cFilm_->text());
    if (!found) {
        showSystemError(this, found.message());
        return true;
    }
    if (!found->found || !found->active)
        return false;  // leaving the field reports it
    const auto code = reception_lookup::codeNumber(cFilm_->text());
    if (!code)
        return false;
    addFilm(*code, found->name, false);
    cFilm_->clear();
    nFilm_->setText(kFilmAddedMarker);
    return true;
}

void Tpaziresh_pasokh::filmLeft()
{
    if (cFilm_->text().isEmpty()) {
        // Right after a film was added the first Enter stays, so several films go in a row.
        if (nFilm_->text() == kFilmAddedMarker) {
            nFilm_->clear();
            cFilm_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    auto found = lookups_.film(cFilm_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (found->found && found->active)
        return;
    showError(found->found ? text::filmNotAccepted : text::unknownFilm);
    nFilm_->clear();
    cFilm_->clear();
    cFilm_->setFocus(Qt::OtherFocusReason);
}

void Tpaziresh_pasokh::removeSelectedFilm()
{
    const int row = filmM_->currentRow();
    if (row < 0 || !filmM_->currentItem() || !filmM_->currentItem()->isSelected())
        return;
    delete filmM_->takeItem(row);
    delete cFilmM_->takeItem(row);
}

void Tpaziresh_pasokh::filmListFocus(bool focused)
{
    filmM_->setFixedHeight(focused ? 200 : 33);
    if (focused)
        filmM_->raise();
}

void Tpaziresh_pasokh::placeMonths()
{
    // The sentence reads "... with the previous one [months] months."; the box covers the blank.
    const QString sentence = mamoGh_->text();
    const int gapStart = sentence.indexOf(QStringLiteral("  "));
    if (gapStart < 0)
        return;
    int gapEnd = gapStart;
    while (gapEnd < sentence.size() && sentence.at(gapEnd) == QLatin1Char(' '))
        ++gapEnd;
    QStyleOptionButton option;
    option.initFrom(mamoGh_);
    option.text = sentence;
    const QRect text = mamoGh_->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, mamoGh_);
    const QFontMetrics metrics(mamoGh_->font());
    const int before = metrics.horizontalAdvance(sentence.left(gapStart));
    const int gap = metrics.horizontalAdvance(sentence.mid(gapStart, gapEnd - gapStart));
    const int centre = mamoGh_->isRightToLeft() ? text.right() - before - gap / 2 : text.left() + before + gap / 2;
    const QPoint at = mamoGh_->mapTo(extra_, QPoint(centre - mah_->width() / 2, (mamoGh_->height() - mah_->height()) / 2));
    mah_->move(at);
    mah_->raise();
}

void Tpaziresh_pasokh::placeFilmList()
{
    if (!filmSlot_ || !filmM_)
        return;
    const QPoint at = filmSlot_->mapTo(reception_, QPoint(0, 0));
    filmM_->move(at);
    filmM_->setFixedWidth(filmSlot_->width());
    if (!filmM_->hasFocus())
        filmM_->setFixedHeight(33);
    filmM_->raise();
}

// The discount giver.
void Tpaziresh_pasokh::discountGiverTyped(bool typedByUser)
{
    if (cTakhfifD_->text().isEmpty()) {
        nTakhfifD_->clear();
        mTakhfif_->clear();
        dTakhfif_->clear();
        lockDiscount(true);
        return;
    }
    auto found = lookups_.discountGiver(cTakhfifD_->text());
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    nTakhfifD_->setText(found->shownName());
    const bool usable = found->found && found->active;
    lockDiscount(!usable);
    if (usable && typedByUser)
        moveFocusTo(mTakhfif_);
}

void Tpaziresh_pasokh::discountGiverLeft()
{
    if (cTakhfifD_->text().isEmpty() || !nTakhfifD_->text().isEmpty())
        return;
    showError(text::unknownCode);
    cTakhfifD_->clear();
    mTakhfif_->clear();
    dTakhfif_->clear();
    lockDiscount(true);
}

// ---------------------------------------------------------------------------------------------
// Commands.

AdmissionForm Tpaziresh_pasokh::typedForm() const
{
    AdmissionForm f;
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
    f.previousMammo = mamoGh_->isChecked();
    f.months = mah_->text();
    f.cancerHistory = saratan_->isChecked();
    f.address = address_->text();
    f.tel = tel_->text();
    f.admissionDate = tarikhPaziresh_->text();
    f.serviceCode = cGeraphy_->text();
    f.count = tedadGraf_->text();
    f.discountGiver = cTakhfifD_->text();
    f.discountAmount = mTakhfif_->text();
    f.discountPercent = dTakhfif_->text();
    for (int i = 0; i < cFilmM_->count(); ++i)
        f.films << cFilmM_->item(i)->text().toLongLong();
    if (currentLine_ >= 0 && currentLine_ < int(lines_.size()))
        f.selectedRow = lines_[size_t(currentLine_)].row;
    return f;
}

void Tpaziresh_pasokh::save()
{
    // A service typed and saved at once has its default films too.
    if (!cGeraphy_->text().isEmpty() && !nGeraphy_->text().isEmpty())
        proposeDefaultFilms();
    applyOutcome(store_.save(typedForm()), Command::Save);
}

void Tpaziresh_pasokh::edit() { applyOutcome(store_.edit(typedForm()), Command::Edit); }

void Tpaziresh_pasokh::remove() { applyOutcome(store_.remove(typedForm()), Command::Remove); }

void Tpaziresh_pasokh::applyOutcome(const AdmissionOutcome& outcome, Command command)
{
    ExitsSuppressed quiet(this);
    if (!outcome.fileNumber.isEmpty())
        shParvandeh_->setText(outcome.fileNumber);
    if (!outcome.admissionClock.isEmpty()) {
        session_.AdmissionClock = outcome.admissionClock;
        saatPaziresh_->setText(outcome.admissionClock);
    }
    if (outcome.prescription && command == Command::Save)
        radif_->setText(QString::number(*outcome.prescription));
    if (command != Command::Remove && !outcome.lineWritten && outcome.priced) {
        mTakhfif_->setText(outcome.discount ? amount(outcome.discount->amount) : QString());
        dTakhfif_->setText(outcome.discount ? amount(outcome.discount->percent) : QString());
    }

    // The grid and the totals follow every command on an open file.
    if (!shParvandeh_->text().isEmpty()) {
        if (outcome.ok() && command == Command::Save)
            currentLine_ = -1;
        if (outcome.ok() && command == Command::Remove)
            currentLine_ = -1;
        reloadLines();
        if (outcome.ok() && command == Command::Save && outcome.prescription) {
            // The line just saved is the selected one: the last of its prescription.
            for (int r = int(lines_.size()) - 1; r >= 0; --r) {
                if (lines_[size_t(r)].prescription == *outcome.prescription) {
                    currentLine_ = r;
                    selectGridRow(r);
                    break;
                }
            }
        }
        RefreshTotals();
    }

    for (const Status& error : outcome.errors)
        showFailure(this, error);
    if (!outcome.plainMessage.isEmpty())
        showPlainMessage(this, outcome.plainMessage);
    if (!outcome.confirmation.isEmpty())
        Tok::showConfirmation(this, outcome.confirmation);
    if (!outcome.ok())
        return;

    if (command == Command::Save && outcome.prescription)
        lastNumber_->setText(QString::number(*outcome.prescription));
    if (outcome.lineWritten || command == Command::Remove) {
        ClearServiceLine();
        moveFocusTo(outcome.focus.isEmpty() ? QStringLiteral("c_geraphy") : outcome.focus);
    } else if (!outcome.focus.isEmpty()) {
        moveFocusTo(outcome.focus);
    }
}

void Tpaziresh_pasokh::openPaymentsForm()
{
    const PaymentsClosed closed =
        openPayments(session_, this, group(), shParvandeh_->text(), radif_->text());
    ExitsSuppressed quiet(this);
    if (!shParvandeh_->text().isEmpty()) {
        totals_.value(QStringLiteral("bedehi"))->setText(amount(closed.debt));
        totals_.value(QStringLiteral("talabi"))->setText(amount(closed.credit));
    }
    RefreshTotals();
}

TicketScreenValues Tpaziresh_pasokh::screenValues() const
{
    TicketScreenValues v;
    v.group = group();
    v.fileNumber = shParvandeh_->text();
    v.prescription = radif_->text();
    v.patientName = name_->text().trimmed() + QLatin1Char(' ') + family_->text().trimmed();
    v.age = sen_->text();
    v.insurerName = nBimeh_->text();
    v.doctorName = nPezeshk_->text();
    v.debt = totals_.value(QStringLiteral("bedehi"))->text().toLongLong();
    v.paid = totals_.value(QStringLiteral("par_vaghee"))->text().toLongLong();
    return v;
}

void Tpaziresh_pasokh::newPatient()
{
    ExitsSuppressed quiet(this);
    ClearServiceLine();
    ClearAdmission();
    radif_->clear();
    shParvandeh_->clear();
    moveFocusTo(cTservice_);
}

void Tpaziresh_pasokh::previousPrescription()
{
    const auto number = reception_lookup::codeNumber(radif_->text());
    if (!number)
        return;
    ExitsSuppressed quiet(this);
    radif_->setText(QString::number(*number - 1));
    showPrescription(*number - 1);
}

void Tpaziresh_pasokh::nextPrescription()
{
    // Like the previous command, nothing to count from on an empty number.
    const auto number = reception_lookup::codeNumber(radif_->text());
    if (!number)
        return;
    const qint64 next = *number + 1;
    ExitsSuppressed quiet(this);
    radif_->setText(QString::number(next));
    showPrescription(next);
}

void Tpaziresh_pasokh::toggleExtraInformation()
{
    if (extra_->isVisible()) {
        extra_->hide();
        moveFocusTo(cGeraphy_);
        return;
    }
    // Over the grid, where nothing is typed.
    const QPoint at = grid_->mapTo(reception_, QPoint(0, 0));
    extra_->move(at.x() + (grid_->width() - extra_->width()) / 2, at.y());
    extra_->show();
    extra_->raise();
    moveFocusTo(sen_);
}

void Tpaziresh_pasokh::showQuote()
{
    const auto service = reception_lookup::codeNumber(cGeraphy_->text());
    if (!service || nGeraphy_->text().isEmpty()) {
        showError(text::unknownService);
        moveFocusTo(cGeraphy_);
        return;
    }
    Pricing::QuoteRequest request;
    request.service = *service;
    request.insurer = reception_lookup::codeNumber(cBimeh_->text());
    request.date = tarikhPaziresh_->text();
    request.count = reception_lookup::codeNumber(tedadGraf_->text()).value_or(1);
    request.discount.amount = reception_lookup::codeNumber(mTakhfif_->text());
    if (!request.discount.amount)
        request.discount.percent = reception_lookup::codeNumber(dTakhfif_->text());
    auto quote = store_.quote(cTservice_->text(), request);
    if (!quote) {
        showFailure(this, quote.status());
        return;
    }
    const qint64 n = quote->count;
    const QStringList lines{
        QStringLiteral("گرافي: %1 - %2").arg(quote->service).arg(quote->serviceName),
        QStringLiteral("تعداد: %1").arg(n),
        QStringLiteral("مبلغ كل: %1").arg(quote->price.lineTariff * n),
        QStringLiteral("درصد بيمه: %1").arg(quote->insurerPercent),
        QStringLiteral("پرداختي   بيمه: %1").arg(Pricing::roundHalfEven(quote->price.insurerShare * double(n))),
        QStringLiteral("درصد بيمار: %1").arg(Pricing::roundHalfEven(quote->price.patientShare * double(n))),
        QStringLiteral("مبلغ تخفيف: %1").arg(quote->discount.amount),
        QStringLiteral("پرداختي بيمار: %1").arg(quote->discount.payable * n),
    };
    ShowMsgDialog(this, lines.join(QLatin1Char('\n')), QStringLiteral("استعلام قيمت"), true);
}

void Tpaziresh_pasokh::CloseReception()
{
    ExitsSuppressed quiet(this);
    ClearAdmission();
    ClearServiceLine();
    totals_.value(QStringLiteral("bedehi"))->setText(QStringLiteral("0"));
    totals_.value(QStringLiteral("talabi"))->setText(QStringLiteral("0"));
    if (familySearch_)
        familySearch_->close();
    reject();
}
