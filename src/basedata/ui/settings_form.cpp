/*
 * Builds the settings dialog over one settings row. It holds six two-way choices, two heading
 * texts, the technical officer's and the web service's details, the DICOM worklist fields, and
 * commands to save, edit four print layouts and close. The constructor loads CentreSettings and
 * the worklist values through SettingsStore and fills the widgets. A load failure is recorded so
 * that showEvent can report it once the dialog is visible and then close it. values() and
 * worklistValues() read the widgets back. save() checks the worklist first, then writes the main
 * row, then the worklist columns.
 */
#include "basedata/ui/settings_form.h"

#include "basedata/settings_store.h"
#include "printing/ui/template_editor.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kShown = QStringLiteral("نمايش داده شود");
const QString kNotShown = QStringLiteral("نمايش داده نشود");

// The button copies the action's enabled state and tips only at creation. A click triggers the
// action, so the button and the pop-up menu run the same slot. Auto-default is off so that
// focusing a button does not make it Enter's target.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, QAction* action)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

}  // namespace

Tr_s_properties::Tr_s_properties(Database& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("r_s_properties"));
    setWindowTitle(QStringLiteral("تنظيمات"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    // The dialog opens at a fixed position on the parent's screen.
    move(197, 199);

    // Paper size, heading and preview: six yes/no pairs, the first button of each chosen until
    // the stored values arrive.
    auto* pairs = new QGridLayout;
    // makePair names each box after its settings column and names its two buttons with the
    // suffixes _1 and _0.
    pairs->addWidget(makePair(QStringLiteral(" سايز صفحه پاسخ راديولوژي : "), "a4_radio", QStringLiteral("A4"),
                              QStringLiteral("A5"), &a4Radio_),
                     0, 0);
    pairs->addWidget(makePair(QStringLiteral(" سايز صفحه پاسخ سونوگرافي : "), "a4_sono", QStringLiteral("A4"),
                              QStringLiteral("A5"), &a4Sono_),
                     0, 1);
    pairs->addWidget(makePair(QStringLiteral(" سربرگ در پاسخ راديولوژي :  "), "heder_radio", kShown, kNotShown,
                              &hederRadio_),
                     1, 0);
    pairs->addWidget(makePair(QStringLiteral(" سربرگ در پاسخ سونوگرافي :  "), "heder_sono", kShown, kNotShown,
                              &hederSono_),
                     1, 1);
    pairs->addWidget(makePair(QStringLiteral("پيش نمايش چاپ فيش"), "fishpreview", kShown, kNotShown, &fishPreview_),
                     2, 0);
    pairs->addWidget(
        makePair(QStringLiteral("پيش نمايش چاپ پاسخ"), "pasokhpreview", kShown, kNotShown, &pasokhPreview_), 2, 1);

    // Titles printed on answers and on lists and receipts.
    auto memoBox = [this](const QString& caption, const char* name, QPlainTextEdit** memo) {
        // The heading memos have a fixed height of 70. Tab moves the focus out instead of
        // inserting a tab character.
        auto* box = new QGroupBox(caption, this);
        *memo = new QPlainTextEdit(box);
        (*memo)->setObjectName(QString::fromLatin1(name));
        (*memo)->setTabChangesFocus(true);
        (*memo)->setFixedHeight(70);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(*memo);
        return box;
    };
    auto* memos = new QHBoxLayout;
    memos->addWidget(memoBox(QStringLiteral(" سربرگ پاسخها : "), "sarbarg_pasokh", &sarbargPasokh_));
    memos->addWidget(memoBox(QStringLiteral(" سربرگ ليستها و فيشها : "), "sarbarg", &sarbarg_));

    auto entry = [this](const char* name, int maxLength) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);  // the column's width
        return edit;
    };
    techName_ = entry("TechName", 100);
    techOrder_ = entry("TechOrder", 50);
    webOpr_ = entry("WebOpr", 50);
    webPass_ = entry("WebPass", 50);
    // The password is only masked on screen. values() still hands the text to the store as typed.
    webPass_->setEchoMode(QLineEdit::Password);

    auto* tech = new QGroupBox(QStringLiteral("مشخصات مسئول فني:"), this);
    auto* techLayout = new QFormLayout(tech);
    techLayout->addRow(QStringLiteral("نام و نام خانوادگي:"), techName_);
    techLayout->addRow(QStringLiteral("نظام پزشکي:"), techOrder_);
    auto* web = new QGroupBox(QStringLiteral("وب سرويس تاييد نسخه پاراکلينيک"), this);
    auto* webLayout = new QFormLayout(web);
    webLayout->addRow(QStringLiteral("نام کاربري:"), webOpr_);
    webLayout->addRow(QStringLiteral("کلمه عبور:"), webPass_);
    auto* people = new QHBoxLayout;
    people->addWidget(tech);
    people->addWidget(web);

    // The commands, also on the form's pop-up menu.
    auto command = [this](const QString& text) {
        // Each command is added to the dialog's own actions, which is what the ActionsContextMenu
        // policy lists in the pop-up menu.
        auto* action = new QAction(text, this);
        addAction(action);
        return action;
    };
    QAction* saveAction = command(QStringLiteral("ذخيره"));
    connect(saveAction, &QAction::triggered, this, &Tr_s_properties::save);
    // Each print layout opens in the template editor on its file under the working folder's print/.
    struct Layout {
        const char* name;
        QString text;
        TemplateKind kind;
    };
    const Layout layouts[] = {{"fishLayout", QStringLiteral("تنظيم پرينت فيش"), TemplateKind::Ticket},
                              {"residLayout", QStringLiteral("تنظيم پرينت رسيد"), TemplateKind::Receipt},
                              {"pasokhLayout", QStringLiteral("تنظيم پرينت پاسخ"), TemplateKind::Answer},
                              {"pasokhHLayout", QStringLiteral("تنظيم پرينت پاسخ حاملگي"),
                               TemplateKind::PregnancyAnswer}};
    QAction* closeAction = command(QStringLiteral("F10   خروج"));
    // WindowShortcut makes F10 work from any widget in the dialog. Closing rejects the dialog
    // without saving.
    closeAction->setShortcut(Qt::Key_F10);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    QPushButton* saveButton = commandButton(this, "saveButton", saveAction->text(), saveAction);
    // Save is the default button, so Enter in a line box presses it.
    saveButton->setDefault(true);
    buttons->addWidget(saveButton);
    for (const Layout& layout : layouts) {
        QAction* action = command(layout.text);
        // The kind is copied out because the layouts array is local to the constructor. The lambda
        // captures this copy by value.
        const TemplateKind kind = layout.kind;
        connect(action, &QAction::triggered, this, [this, kind] { editLayout(kind); });
        buttons->addWidget(commandButton(this, layout.name, layout.text, action));
    }
    buttons->addWidget(commandButton(this, "closeButton", closeAction->text(), closeAction));
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pairs);
    layout->addLayout(memos);
    layout->addLayout(people);
    layout->addWidget(makeWorklistBox());
    layout->addLayout(buttons);

    // Loading happens only after every widget exists. A failure is stored rather than shown here,
    // so the message appears after the dialog is up.
    SettingsStore store(db_);
    auto loaded = store.load();
    if (loaded) {
        showValues(*loaded);
    } else {
        loadFailed_ = true;
        loadFailure_ = loaded.status();
    }
    // If the worklist fails to load, its boxes stay empty and show their placeholders.
    if (auto worklist = store.loadWorklist())
        showWorklist(*worklist);
}

QWidget* Tr_s_properties::makeWorklistBox()
{
    auto* box = new QGroupBox(QStringLiteral("ليست کار دستگاهها (DICOM Worklist)"), this);
    box->setObjectName(QStringLiteral("worklistBox"));
    // Worklist entries are laid out left to right inside the right-to-left dialog. The
    // placeholders show the defaults used when a box is left empty.
    auto latinEntry = [box](const char* name, int maxLength) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);
        edit->setLayoutDirection(Qt::LeftToRight);
        return edit;
    };
    wlAeTitle_ = latinEntry("wl_aetitle", 16);
    wlAeTitle_->setPlaceholderText(WorklistSettings::defaultAeTitle());
    wlPort_ = latinEntry("wl_port", 5);
    // Only integers from 1 to 65535 are accepted, which fits the five-character cap.
    wlPort_->setValidator(new QIntValidator(1, 65535, wlPort_));
    wlPort_->setPlaceholderText(QString::number(WorklistSettings::kDefaultPort));
    wlBind_ = latinEntry("wl_bind", 64);
    wlBind_->setPlaceholderText(WorklistSettings::defaultBindAddress());

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("عنوان AE:"), box), 0, 0);
    grid->addWidget(wlAeTitle_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("پورت:"), box), 0, 2);
    grid->addWidget(wlPort_, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("نشاني شبکه:"), box), 0, 4);
    grid->addWidget(wlBind_, 0, 5);
    struct Group {
        QString caption;
        const char* modality;
        const char* station;
        const char* defaultModality;
    };
    const Group groups[] = {{QStringLiteral("راديولوژي"), "wl_modality_radio", "wl_station_radio", "CR"},
                            {QStringLiteral("ماموگرافي"), "wl_modality_mamo", "wl_station_mamo", "MG"},
                            {QStringLiteral("سونوگرافي"), "wl_modality_sono", "wl_station_sono", "US"}};
    // Index 0 is radiology, 1 is mammography and 2 is sonography. showWorklist and worklistValues
    // use the same order.
    for (int i = 0; i < 3; ++i) {
        wlModality_[i] = latinEntry(groups[i].modality, 16);
        wlModality_[i]->setPlaceholderText(QString::fromLatin1(groups[i].defaultModality));
        wlStation_[i] = latinEntry(groups[i].station, 16);
        grid->addWidget(new QLabel(groups[i].caption + QStringLiteral(" - نوع دستگاه:"), box), i + 1, 0);
        grid->addWidget(wlModality_[i], i + 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("عنوان AE دستگاه:"), box), i + 1, 2);
        grid->addWidget(wlStation_[i], i + 1, 3);
    }
    return box;
}

void Tr_s_properties::showWorklist(const WorklistSettings& s)
{
    wlAeTitle_->setText(s.aeTitle);
    // A port of zero or less shows an empty box, so the default placeholder appears instead.
    wlPort_->setText(s.port > 0 ? QString::number(s.port) : QString());
    wlBind_->setText(s.bindAddress);
    const QString modalities[] = {s.modalityRadio, s.modalityMamo, s.modalitySono};
    const QString stations[] = {s.stationRadio, s.stationMamo, s.stationSono};
    for (int i = 0; i < 3; ++i) {
        wlModality_[i]->setText(modalities[i]);
        wlStation_[i]->setText(stations[i]);
    }
}

WorklistSettings Tr_s_properties::worklistValues() const
{
    WorklistSettings s;
    s.aeTitle = wlAeTitle_->text().trimmed();
    // An empty or non-numeric port reads as 0 through toInt, which showWorklist in turn shows as
    // empty.
    s.port = wlPort_->text().trimmed().toInt();
    s.bindAddress = wlBind_->text().trimmed();
    // Modality names are stored in upper case, so "cr" is saved as CR. Station titles are only
    // trimmed.
    s.modalityRadio = wlModality_[0]->text().trimmed().toUpper();
    s.modalityMamo = wlModality_[1]->text().trimmed().toUpper();
    s.modalitySono = wlModality_[2]->text().trimmed().toUpper();
    s.stationRadio = wlStation_[0]->text().trimmed();
    s.stationMamo = wlStation_[1]->text().trimmed();
    s.stationSono = wlStation_[2]->text().trimmed();
    return s;
}

// The first button is checked until showValues runs, and values() reads a checked first button as
// true.
QWidget* Tr_s_properties::makePair(const QString& caption, const char* column, const QString& firstText,
                                   const QString& secondText, RadioPair* pair)
{
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(column));
    pair->first = new QRadioButton(firstText, box);
    pair->first->setObjectName(QString::fromLatin1(column) + QStringLiteral("_1"));
    pair->second = new QRadioButton(secondText, box);
    pair->second->setObjectName(QString::fromLatin1(column) + QStringLiteral("_0"));
    pair->first->setChecked(true);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(pair->first);
    layout->addWidget(pair->second);
    layout->addStretch();
    return box;
}

void Tr_s_properties::showValues(const CentreSettings& s)
{
    const std::pair<const RadioPair*, bool> pairs[] = {{&a4Radio_, s.a4_radio},       {&a4Sono_, s.a4_sono},
                                                       {&hederRadio_, s.heder_radio}, {&hederSono_, s.heder_sono},
                                                       {&fishPreview_, s.fishpreview}, {&pasokhPreview_, s.pasokhpreview}};
    // True checks the first button and false the second. Both buttons share one group box, so Qt's
    // auto-exclusive radio buttons uncheck the other one.
    for (const auto& [pair, value] : pairs)
        (value ? pair->first : pair->second)->setChecked(true);
    sarbargPasokh_->setPlainText(s.sarbarg_pasokh);
    sarbarg_->setPlainText(s.sarbarg);
    // An absent name or number leaves its box empty. values() always writes the box's text back.
    if (s.techname)
        techName_->setText(*s.techname);
    if (s.techorder)
        techOrder_->setText(*s.techorder);
    webOpr_->setText(s.webopr);
    webPass_->setText(s.webpass);
}

CentreSettings Tr_s_properties::values() const
{
    CentreSettings s;
    s.a4_radio = a4Radio_.first->isChecked();
    s.a4_sono = a4Sono_.first->isChecked();
    s.heder_radio = hederRadio_.first->isChecked();
    s.heder_sono = hederSono_.first->isChecked();
    s.fishpreview = fishPreview_.first->isChecked();
    s.pasokhpreview = pasokhPreview_.first->isChecked();
    s.sarbarg_pasokh = sarbargPasokh_->toPlainText();
    s.sarbarg = sarbarg_->toPlainText();
    s.techname = techName_->text();
    s.techorder = techOrder_->text();
    s.webopr = webOpr_->text();
    s.webpass = webPass_->text();
    return s;
}

void Tr_s_properties::save()
{
    SettingsStore store(db_);
    // The worklist's fields are checked first, so a refused one leaves the whole row as it was.
    const WorklistSettings worklist = worklistValues();
    if (const Status checked = SettingsStore::checkWorklist(worklist); !checked) {
        showFailure(this, checked);
        // checked.field() gives the object name of the refused box. findChild returns null when no
        // box has that name, and then the focus does not move.
        if (auto* field = findChild<QLineEdit*>(checked.field()))
            field->setFocus();
        return;
    }
    // The main row is written before the worklist columns, so a worklist failure leaves the main
    // row already saved.
    const Status saved = store.save(values());
    if (!saved) {
        showFailure(this, saved);
        return;
    }
    // An older database without the worklist's columns takes the row's other fields; nothing is
    // lost as long as no worklist field was filled.
    if (const Status written = store.saveWorklist(worklist); !written && !(worklist == WorklistSettings{}))
        showFailure(this, written);
}

void Tr_s_properties::editLayout(TemplateKind kind)
{
    // The editor is modal: exec returns only when it closes.
    TemplateEditor editor(kind, this);
    editor.exec();
}

void Tr_s_properties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag is cleared first so that showing the dialog again does not report the failure
    // twice. The queued call lets the dialog finish showing before the message opens and reject
    // closes it.
    if (!loadFailed_)
        return;
    // Without the settings row there is nothing to edit: say so once the form is up, then close.
    loadFailed_ = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showFailure(this, loadFailure_);
            reject();
        },
        Qt::QueuedConnection);
}
