/*
 * Builds and wires the answers tab: a head of lookup boxes (group, file, prescription, service,
 * doctor, normal answer), three answer memos with their own text direction, a read-only
 * mammography panel, and a row of command buttons that mirror keyboard actions. The constructor's
 * order matters: build() creates the widgets and the "buttons" layout, buildCommands() adds
 * actions and their buttons to that layout, and wire() connects the boxes last. The boxes'
 * textChanged handlers keep each name box in step with its code. The leave and pick handlers hand
 * off to the steps in answer_page_steps.cpp. The host drives the page through setShown, takeOver,
 * reset and showClock.
 */
#include "answers/ui/answer_page.h"

#include "answers/answer_document.h"
#include "answers/answer_messages.h"
#include "answers/normal_answer_store.h"
#include "answers/ui/normal_answer_picker.h"
#include "answers/ui/pregnancy_form.h"
#include "printing/template_store.h"
#include "printing/ui/template_printing.h"
#include "reception/line_tables.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/line_list.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using reception::ServiceGroup;

namespace {

namespace text = answer_text;

// A maxLength of 0 or less sets no limit. digits adds the DigitsOnly validator and centres the
// text. readOnly also drops the focus, so Tab skips the box.
QLineEdit* box(QWidget* parent, const char* name, int maxLength, bool digits, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (digits) {
        e->setValidator(new DigitsOnly(e));
        e->setAlignment(Qt::AlignCenter);
    }
    if (readOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Tab moves to the next field instead of typing a tab into the text. A height of 0 leaves the
// height free, so the memo can take the stretch of its layout row.
QPlainTextEdit* memo(QWidget* parent, const char* name, int height)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setTabChangesFocus(true);
    if (height > 0)
        m->setFixedHeight(height);
    return m;
}

// Two radio buttons "راست چين" / "چپ چين" in a row of their own.
std::pair<QRadioButton*, QRadioButton*> directionPair(QWidget* parent, const char* right, const char* left)
{
    auto* r = new QRadioButton(QStringLiteral("راست چين"), parent);
    r->setObjectName(QLatin1String(right));
    auto* l = new QRadioButton(QStringLiteral("چپ چين"), parent);
    l->setObjectName(QLatin1String(left));
    auto* group = new QWidget(parent);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(r);
    row->addWidget(l);
    row->addStretch(1);
    // The right button starts checked, before wire() connects anything, so no toggled signal fires
    // for it; wire() therefore applies the matching direction to each memo by hand.
    r->setChecked(true);
    return {r, l};
}

}  // namespace

// Trims the text, then refuses empty text or text of more than 15 characters before parsing.
// toLongLong fails on anything that is not a whole number. For example " 42 " gives 42, while ""
// and "12a" give nothing.
std::optional<qint64> AnswerPage::number(const QLineEdit* box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty() || t.size() > 15)
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// store_ and lookups_ share the session's database. The page starts hidden so its actions'
// shortcuts are off until the host shows the tab.
AnswerPage::AnswerPage(Session& session, QWidget* parent)
    : HostedPage(parent), session_(session), store_(session), lookups_(session.db())
{
    setObjectName(QStringLiteral("pasokh_r"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    build();
    buildCommands();
    wire();
    setShown(false);
}

AnswerPage::~AnswerPage() = default;

// ---------------------------------------------------------------------------------------------
// Building the page.

void AnswerPage::build()
{
    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    auto label = [this](const QString& caption) { return new QLabel(caption, this); };

    // cTservice_ takes up to 4 digits. The read-only nTservice_ beside it is filled by the
    // textChanged handler in wire(), and groupLeft() relies on that name to spot an unknown code.
    cTservice_ = box(this, "c_tservice2", 4, true);
    cTservice_->setFixedWidth(50);
    nTservice_ = box(this, "n_tservice2", 0, false, true);
    shParvandeh_ = box(this, "sh_parvandeh_p", 12, true);
    radif_ = box(this, "radif_p", 9, true);
    auto* searchLines = new QToolButton(this);
    searchLines->setObjectName(QStringLiteral("search_radif_r"));
    searchLines->setText(QStringLiteral("..."));
    searchLines->setToolTip(QStringLiteral("جستجو بر اساس نام خانوادگي"));
    searchLines->setFocusPolicy(Qt::NoFocus);
    connect(searchLines, &QToolButton::clicked, this, [this] { pickLine(); });
    // The date and time boxes show either the empty mask templates (see clearHeader) or the loaded
    // line's stored moment; the user never types in them.
    tarikhPaziresh_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    tarikhPaziresh_->setObjectName(QStringLiteral("tarikh_paziresh_p"));
    tarikhPaziresh_->setReadOnly(true);
    tarikhPaziresh_->setFocusPolicy(Qt::NoFocus);
    saatPaziresh_ = box(this, "saat_paziresh_p", 5, false, true);
    saatPaziresh_->setFixedWidth(60);

    head->addWidget(label(QStringLiteral("گروه سرويس:")), 0, 0);
    head->addWidget(cTservice_, 0, 1);
    head->addWidget(nTservice_, 0, 2);
    head->addWidget(label(QStringLiteral("شماره پرونده:")), 0, 3);
    head->addWidget(shParvandeh_, 0, 4);
    head->addWidget(label(QStringLiteral("شماره نسخه:")), 0, 5);
    auto* prescriptionRow = new QHBoxLayout;
    prescriptionRow->addWidget(radif_);
    prescriptionRow->addWidget(searchLines);
    head->addLayout(prescriptionRow, 0, 6);
    head->addWidget(label(QStringLiteral("زمان پذيرش:")), 0, 7);
    auto* momentRow = new QHBoxLayout;
    momentRow->addWidget(tarikhPaziresh_);
    momentRow->addWidget(saatPaziresh_);
    head->addLayout(momentRow, 0, 8);

    name_ = box(this, "name_p", 0, false, true);
    family_ = box(this, "family_p", 0, false, true);
    pezeshkM_ = box(this, "pezeshk_m", 0, false, true);
    sabtK_ = box(this, "sabt_k_p", 0, false, true);
    head->addWidget(label(QStringLiteral("نام بيمار:")), 1, 0);
    head->addWidget(name_, 1, 1, 1, 2);
    head->addWidget(family_, 1, 3, 1, 2);
    head->addWidget(label(QStringLiteral("پزشك معالج:")), 1, 5);
    head->addWidget(pezeshkM_, 1, 6);
    head->addWidget(label(QStringLiteral("ثبت كننده پاسخ:")), 1, 7);
    head->addWidget(sabtK_, 1, 8);

    cGraphy_ = box(this, "c_graphy_b", 12, true);
    graphyNames_ = box(this, "graphy_b", 0, false, true);
    head->addWidget(label(QStringLiteral("گرافي هاي بيمار :")), 2, 0);
    head->addWidget(cGraphy_, 2, 1);
    head->addWidget(graphyNames_, 2, 2, 1, 7);

    cPezeshk_ = box(this, "c_pezeshk_p", 9, true);
    nPezeshk_ = box(this, "n_pezeshk_p", 0, false, true);
    // normalCode_ also gets the page as its event filter in wire(), so Enter here inserts a normal
    // answer.
    normalCode_ = box(this, "Edit1", 9, true);
    normalTitle_ = box(this, "Edit2", 0, false, true);
    latin_ = new QCheckBox(QStringLiteral("لاتين"), this);
    latin_->setObjectName(QStringLiteral("CheckBox1"));
    head->addWidget(label(QStringLiteral("پزشك پاسخ دهنده:")), 3, 0);
    head->addWidget(cPezeshk_, 3, 1);
    head->addWidget(nPezeshk_, 3, 2, 1, 3);
    head->addWidget(label(QStringLiteral("انتخاب پاسخ نرمال:")), 3, 5);
    head->addWidget(normalCode_, 3, 6);
    auto* normalRow = new QHBoxLayout;
    normalRow->addWidget(normalTitle_, 1);
    normalRow->addWidget(latin_);
    head->addLayout(normalRow, 3, 7, 1, 2);
    head->setColumnStretch(2, 2);
    head->setColumnStretch(8, 1);

    // The three parts of the answer, each with its direction.
    header_ = memo(this, "Pasokh_p_h", 48);
    body_ = memo(this, "pasokh_p", 0);
    footer_ = memo(this, "pasokh_p_f", 40);
    std::tie(headerRight_, headerLeft_) = directionPair(this, "R1", "R2");
    std::tie(bodyRight_, bodyLeft_) = directionPair(this, "RadioButton6", "RadioButton5");
    std::tie(footerRight_, footerLeft_) = directionPair(this, "R5", "R6");
    // Two digits at most, starting at 14; applyFontSize bounds it again.
    fontSize_ = box(this, "font_size", 2, true);
    fontSize_->setText(QStringLiteral("14"));
    fontSize_->setFixedWidth(40);
    auto* word = new QPushButton(QStringLiteral("Word"), this);
    word->setObjectName(QStringLiteral("word"));
    word->setToolTip(QStringLiteral("تايپ در محيط ورد"));
    word->setAutoDefault(false);
    word->setFocusPolicy(Qt::NoFocus);
    // The Word button opens a document prepared from the group, file and prescription texts.
    connect(word, &QPushButton::clicked, this, [this] { openDocument(); });

    auto* text = new QGridLayout;
    auto directions = [](QRadioButton* r, QRadioButton* l) {
        auto* row = new QHBoxLayout;
        row->addWidget(r);
        row->addWidget(l);
        row->addStretch(1);
        return row;
    };
    text->addWidget(header_, 0, 1);
    text->addLayout(directions(headerRight_, headerLeft_), 0, 2);
    text->addWidget(label(QStringLiteral("پاسخ پزشك :")), 1, 0, Qt::AlignTop);
    text->addWidget(body_, 1, 1);
    auto* bodySide = new QVBoxLayout;
    bodySide->addLayout(directions(bodyRight_, bodyLeft_));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Font Size"), this));
    sizeRow->addWidget(fontSize_);
    sizeRow->addStretch(1);
    bodySide->addLayout(sizeRow);
    bodySide->addWidget(word);
    bodySide->addStretch(1);
    text->addLayout(bodySide, 1, 2);
    text->addWidget(footer_, 2, 1);
    text->addLayout(directions(footerRight_, footerLeft_), 2, 2);
    text->setColumnStretch(1, 1);
    text->setRowStretch(1, 1);

    // The line's mammography details, shown on request.
    mammography_ = new QFrame(this);
    mammography_->setObjectName(QStringLiteral("Pezafeh2"));
    mammography_->setFrameShape(QFrame::StyledPanel);
    auto* m = new QGridLayout(mammography_);
    for (const auto& [name, caption] : {std::pair{"sen_p", "سن:"}, {"mah_p", "ماه:"}, {"address_p", "آدرس:"},
                                        {"tel_p", "تلفن:"}}) {
        QLineEdit* e = box(mammography_, name, 0, false, true);
        mammographyBoxes_.insert(QLatin1String(name), e);
        // The hash has just grown by this box, so at is its zero-based position, and each box
        // takes two grid columns. For example, the third entry gives at = 2, so its label goes in
        // column 4 and the box in column 5. This needs the four names to be distinct; a repeated
        // name would not grow the hash.
        const int at = int(mammographyBoxes_.size()) - 1;
        m->addWidget(new QLabel(QString::fromUtf8(caption), mammography_), 0, at * 2);
        m->addWidget(e, 0, at * 2 + 1);
    }
    previousMammogram_ = new QCheckBox(QStringLiteral("ماموي قبلي دارد و فاصله با ماموي قبلي               ماه مي باشد"),
                                       mammography_);
    previousMammogram_->setObjectName(QStringLiteral("mamo_ghp"));
    cancerHistory_ = new QCheckBox(QStringLiteral("سابقه سرطان سينه در فاميل دارد"), mammography_);
    cancerHistory_->setObjectName(QStringLiteral("saratan_p"));
    // The check boxes only show the loaded line's flags.
    for (QCheckBox* c : {previousMammogram_, cancerHistory_}) {
        c->setEnabled(false);
    }
    auto* confirm = new QPushButton(QStringLiteral("تاييد"), mammography_);
    confirm->setObjectName(QStringLiteral("Button3"));
    confirm->setAutoDefault(false);
    // The confirm button only hides the panel; nothing is written.
    connect(confirm, &QPushButton::clicked, mammography_, &QWidget::hide);
    m->addWidget(previousMammogram_, 1, 0, 1, 4);
    m->addWidget(cancerHistory_, 1, 4, 1, 3);
    m->addWidget(confirm, 1, 7);
    mammography_->hide();
    // The button that opens and closes the panel is kept hidden; the panel is only looked at now and then.
    auto* moreMammography = new QPushButton(QStringLiteral("اطلاعات بيشتر جهت ماموگرافي"), this);
    moreMammography->setObjectName(QStringLiteral("btnMamoDetails"));
    moreMammography->setAutoDefault(false);
    moreMammography->setFocusPolicy(Qt::NoFocus);
    // Each click shows the panel when it is hidden and hides it when it is shown.
    connect(moreMammography, &QPushButton::clicked, this,
            [this] { mammography_->setVisible(mammography_->isHidden()); });
    moreMammography->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    page->addLayout(head);
    page->addWidget(moreMammography);
    page->addWidget(mammography_);
    page->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    // command() finds this layout by the object name, so the name and the order build() before
    // buildCommands() must be kept.
    buttons->setObjectName(QStringLiteral("buttons"));
    page->addLayout(buttons);
}

QAction* AnswerPage::command(const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // WindowShortcut lets the key fire while any field of the window has focus, not only the page
    // itself.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    // actions_ is keyed by the object name; wire() reads "mnuPregnancy" from it, and setShown()
    // walks it.
    actions_.insert(QLatin1String(name), action);

    // Its button, which never takes the focus from the field being typed in.
    auto* button = new QPushButton(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                                       QLatin1Char(')'),
                                   this);
    button->setObjectName(QStringLiteral("btn_") + QLatin1String(name));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button follows the action's enabled state, so disabling mnuPregnancy also greys its
    // button.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    findChild<QHBoxLayout*>(QStringLiteral("buttons"))->addWidget(button);
    return action;
}

void AnswerPage::buildCommands()
{
    command("mnuFarsi", QStringLiteral("پاسخ فارسي"), Qt::Key_F5, [this] { pickFarsiAnswer(); });
    command("mnuLatin", QStringLiteral("پاسخ لاتين"), Qt::Key_F6, [this] { pickLatinAnswer(); });
    command("mnuSaveAnswer", QStringLiteral("ثبت"), Qt::Key_F7, [this] { saveAnswer(); });
    command("mnuPrintAnswer", QStringLiteral("ثبت و چاپ پاسخ اين گرافي"), Qt::Key_F8, [this] { saveAndPrint(); });
    command("mnuNewAnswer", QStringLiteral("جديد"), Qt::Key_F9, [this] { clearForNew(); });
    // Enabled while the group is sonography.
    command("mnuPregnancy", QStringLiteral("پاسخ حاملگي"), Qt::Key_F11, [this] { openPregnancyForm(); })
        ->setEnabled(false);
}

void AnswerPage::wire()
{
    connect(cTservice_, &QLineEdit::textChanged, this, [this](const QString& code) {
        // The pregnancy action is switched on by comparing the trimmed code with "2" directly,
        // before and regardless of the name lookup below.
        actions_.value(QStringLiteral("mnuPregnancy"))->setEnabled(code.trimmed() == QLatin1String("2"));
        auto found = lookups_.group(code);
        // On a failed lookup nTservice_ keeps its old text.
        if (!found) {
            showSystemError(this, found.message());
            return;
        }
        nTservice_->setText(found->shownName());
    });
    // A new prescription number refreshes the list of its service names.
    connect(radif_, &QLineEdit::textChanged, this, [this] { rebuildServiceNames(); });
    connect(cGraphy_, &QLineEdit::textChanged, this, [this] {
        const auto code = number(cGraphy_);
        // With no number in the box, the prescription's full list of service names is shown
        // instead. rebuildServiceNames leaves the names alone while the box still holds any text.
        if (!code) {
            rebuildServiceNames();
            return;
        }
        // A failed lookup empties the names box.
        auto name = store_.serviceName(*code);
        graphyNames_->setText(name ? *name : QString());
    });
    connect(cPezeshk_, &QLineEdit::textChanged, this, [this] {
        const auto code = number(cPezeshk_);
        if (!code) {
            nPezeshk_->clear();
            return;
        }
        // A name is shown only when the lookup succeeds, finds a doctor and that doctor is active.
        // Which doctor table is read depends on sonographyDoctors(), so it follows group() and
        // lineGroup_.
        auto doctor = store_.answeringDoctor(sonographyDoctors(), *code);
        nPezeshk_->setText(doctor && *doctor && (*doctor)->active ? (*doctor)->name : QString());
    });
    connect(normalCode_, &QLineEdit::textChanged, this, [this] {
        const auto code = number(normalCode_);
        if (!code) {
            normalTitle_->clear();
            return;
        }
        auto found = NormalAnswerStore(session_.db()).byCode(*code);
        // When the code is not found, the previous title stays; normalCodeLeft() reports the
        // unknown code when the box is left.
        if (found && *found)
            normalTitle_->setText((*found)->title);
    });
    connect(body_, &QPlainTextEdit::textChanged, this, [this] {
        // The stored body fits its column: typing past the end is refused with a beep.
        const QString t = body_->toPlainText();
        if (t.size() <= AnswerStore::kMaxBody)
            return;
        // Cutting the text back would raise textChanged again, so the blocker keeps this handler
        // from running on its own change. The cursor is moved to the end because setPlainText puts
        // it at the start. For example, pasting text past kMaxBody keeps only the first kMaxBody
        // characters.
        QApplication::beep();
        QSignalBlocker quiet(body_);
        body_->setPlainText(t.left(AnswerStore::kMaxBody));
        body_->moveCursor(QTextCursor::End);
    });
    // Each edit of the size box is applied to all three memos at once.
    connect(fontSize_, &QLineEdit::textChanged, this, [this] { applyFontSize(); });
    // Each radio button maps to its memo and to whether it means left to right.
    const std::pair<QRadioButton*, std::pair<QPlainTextEdit*, bool>> directions[] = {
        {headerRight_, {header_, false}}, {headerLeft_, {header_, true}}, {bodyRight_, {body_, false}},
        {bodyLeft_, {body_, true}},       {footerRight_, {footer_, false}}, {footerLeft_, {footer_, true}}};
    for (const auto& [button, target] : directions) {
        connect(button, &QRadioButton::toggled, this, [this, target = target](bool on) {
            // Only the button being turned on acts; the toggled-off signal of its partner is
            // ignored, so each change is applied once.
            if (on)
                setDirection(target.first, target.second);
        });
    }
    // These calls match the right-hand buttons that directionPair checked before the handlers
    // above were connected.
    for (QPlainTextEdit* m : {header_, body_, footer_})
        setDirection(m, false);
    applyFontSize();

    onLeave(cTservice_, [this] { groupLeft(); });
    onLeave(shParvandeh_, [this] { fileLeft(); });
    onLeave(radif_, [this] { prescriptionLeft(); });
    onLeave(cGraphy_, [this] { serviceLeft(); });
    onLeave(cPezeshk_, [this] { doctorLeft(); });
    onLeave(normalCode_, [this] { normalCodeLeft(); });
    onPick(cTservice_, [this] {
        // The picked code is written into the box, so the textChanged handler above fills the
        // group's name.
        const auto picked = Tsearch_c2::pick(session_.db(), reception_lookup::ReceptionLookups::groupList(), this);
        if (picked)
            cTservice_->setText(picked->code.trimmed());
    });
    // F2-style picking in the service box opens the file's line list, the same as the "..."
    // button.
    onPick(cGraphy_, [this] { pickLine(); });
    onPick(cPezeshk_, [this] { pickDoctor(); });
    onPick(normalCode_, [this] { pickNormalAnswer(); });
    // The filter must be installed on the box for eventFilter to see its key presses.
    normalCode_->installEventFilter(this);
}

bool AnswerPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the normal-answer code inserts that answer and stays; with the box empty it moves
    // on, so a second Enter never inserts the answer twice.
    if (watched == normalCode_ && event->type() == QEvent::KeyPress &&
        form_keys::isEnter(static_cast<QKeyEvent*>(event)) && !normalCode_->text().trimmed().isEmpty()) {
        insertNormalAnswer();
        // Returning true keeps the Enter key from going further, so it neither moves the focus nor
        // reaches the host.
        return true;
    }
    // Every other event goes to the base class unchanged.
    return HostedPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// What the host asks.

void AnswerPage::setShown(bool shown)
{
    // A hidden QAction's shortcut does not fire, so this is what limits the keys to the shown tab;
    // the buttons stay on the page.
    for (QAction* a : std::as_const(actions_))
        a->setVisible(shown);
    if (shown)
        cTservice_->setFocus(Qt::OtherFocusReason);
}

void AnswerPage::takeOver(const QString& name, const QString& value)
{
    // quiet is held until the method returns, across the box changes below. Names other than
    // "group" and "prescription" are ignored.
    ExitsSuppressed quiet(this);
    if (name == QLatin1String("group")) {
        cTservice_->setText(value.trimmed());
    } else if (name == QLatin1String("prescription")) {
        radif_->setText(value.trimmed());
        // prescriptionLeft() is called directly because setting the text alone does not run the
        // leave step. The focus is then moved back to the group box, over the service box that
        // prescriptionLeft() chose.
        prescriptionLeft();
        cTservice_->setFocus(Qt::OtherFocusReason);
    }
}

void AnswerPage::reset()
{
    ExitsSuppressed quiet(this);
    shParvandeh_->clear();
    radif_->clear();
    cPezeshk_->clear();
    normalCode_->clear();
    clearHeader();
    clearText();
    // The answer is recorded against the current user, and the group box goes back to the code
    // "1".
    sabtK_->setText(session_.CurrentUserName);
    cTservice_->setText(QStringLiteral("1"));
    mammography_->hide();
    // Clearing lineGroup_ means the doctor lookups follow group() alone again.
    lineGroup_.reset();
}

void AnswerPage::showClock(const QString& time)
{
    // While storedTime_ is set, the box keeps the loaded prescription's time instead of the clock.
    if (!storedTime_)
        saatPaziresh_->setText(time);
}

// ---------------------------------------------------------------------------------------------
// Values.

ServiceGroup AnswerPage::group() const
{
    // Any code other than those of sonography and mammography is answered as radiology.
    const auto g = reception::groupOfCode(cTservice_->text());
    // An unknown or unparsed code counts as radiology too.
    return !g || *g == ServiceGroup::Other ? ServiceGroup::Radiology : *g;
}

bool AnswerPage::sonographyDoctors() const { return AnswerStore::sonographyDoctors(group(), lineGroup_); }

AnswerTarget AnswerPage::target() const
{
    // An empty or unreadable prescription box is sent as 0. The file and the service stay empty
    // when their boxes hold no number.
    return AnswerTarget{group(), number(shParvandeh_), number(radif_).value_or(0), number(cGraphy_)};
}

AnswerText AnswerPage::answerText() const
{
    AnswerText t;
    t.header = header_->toPlainText();
    t.body = body_->toPlainText();
    t.footer = footer_->toPlainText();
    t.headerLeftToRight = headerLeft_->isChecked();
    t.bodyLeftToRight = bodyLeft_->isChecked();
    t.footerLeftToRight = footerLeft_->isChecked();
    return t;
}

std::optional<qint64> AnswerPage::answeringDoctor() const { return number(cPezeshk_); }

QString AnswerPage::serviceNames() const { return graphyNames_->text(); }

void AnswerPage::showError(const QString& message) { Terrore::showError(this, message); }

void AnswerPage::clearHeader()
{
    // Clearing the time resets storedTime_, so showClock writes the running time again.
    tarikhPaziresh_->setText(MaskEdit::dateTemplate());
    saatPaziresh_->setText(MaskEdit::timeTemplate());
    storedTime_ = false;
    for (QLineEdit* e : {name_, family_, pezeshkM_})
        e->clear();
    for (QLineEdit* e : std::as_const(mammographyBoxes_))
        e->clear();
    previousMammogram_->setChecked(false);
    cancerHistory_->setChecked(false);
}

void AnswerPage::clearText()
{
    // The service box is emptied with its signals blocked, so its textChanged handler does not
    // rebuild the service names here; the names box is cleared just after.
    QSignalBlocker quiet(cGraphy_);
    cGraphy_->clear();
    graphyNames_->clear();
    for (QPlainTextEdit* m : {body_, header_, footer_})
        m->clear();
}

void AnswerPage::setDirection(QPlainTextEdit* memo, bool leftToRight)
{
    // Both the widget's direction and the document's default text option are set, so the cursor
    // side and the paragraph alignment change together.
    const Qt::LayoutDirection d = leftToRight ? Qt::LeftToRight : Qt::RightToLeft;
    memo->setLayoutDirection(d);
    QTextOption option = memo->document()->defaultTextOption();
    option.setTextDirection(d);
    option.setAlignment(leftToRight ? Qt::AlignLeft : Qt::AlignRight);
    memo->document()->setDefaultTextOption(option);
}

void AnswerPage::applyFontSize()
{
    // An empty box is set to "1". That raises textChanged again, and the second pass applies the
    // size of 1.
    if (fontSize_->text().trimmed().isEmpty()) {
        fontSize_->setText(QStringLiteral("1"));
        return;
    }
    // The size is bounded to 1 to 72 points. For example "99" gives 72 and "0" gives 1.
    const int size = qBound(1, fontSize_->text().toInt(), 72);
    for (QPlainTextEdit* m : {header_, body_, footer_}) {
        QFont f = m->font();
        f.setPointSize(size);
        m->setFont(f);
    }
}

