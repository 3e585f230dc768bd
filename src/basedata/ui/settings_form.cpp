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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kShown = QStringLiteral("نمايش داده شود");
const QString kNotShown = QStringLiteral("نمايش داده نشود");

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
    move(197, 199);

    // Paper size, heading and preview: six yes/no pairs, the first button of each chosen until
    // the stored values arrive.
    auto* pairs = new QGridLayout;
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
    closeAction->setShortcut(Qt::Key_F10);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    QPushButton* saveButton = commandButton(this, "saveButton", saveAction->text(), saveAction);
    saveButton->setDefault(true);
    buttons->addWidget(saveButton);
    for (const Layout& layout : layouts) {
        QAction* action = command(layout.text);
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
    layout->addLayout(buttons);

    SettingsStore store(db_);
    auto loaded = store.load();
    if (loaded) {
        showValues(*loaded);
    } else {
        loadFailed_ = true;
        loadFailure_ = loaded.status();
    }
}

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
    for (const auto& [pair, value] : pairs)
        (value ? pair->first : pair->second)->setChecked(true);
    sarbargPasokh_->setPlainText(s.sarbarg_pasokh);
    sarbarg_->setPlainText(s.sarbarg);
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
    const Status saved = store.save(values());
    if (!saved)
        showFailure(this, saved);
}

void Tr_s_properties::editLayout(TemplateKind kind)
{
    TemplateEditor editor(kind, this);
    editor.exec();
}

void Tr_s_properties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
