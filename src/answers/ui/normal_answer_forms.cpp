/*
 * Builds the form for normal-answer templates shared by Tp_n and Tp_n2. The constructor lays out
 * the code, service, title, two memos, alignment buttons and command bar, and wires keys to save,
 * cancel, close and the two lists. Each show made by the program calls startNew, which fetches the
 * next code from store_, clears every entry and resets editing_. listAll and listByService fetch
 * rows from store_ and pass them to Tpasokh_n_show::pick. take loads the chosen row and sets
 * editing_, so the next save sends SaveAs::Edit instead of New. After checks, save stores the
 * template, confirms and starts over.
 */
#include "answers/ui/normal_answer_forms.h"

#include "answers/ui/normal_answer_picker.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace text = normal_answer_text;

namespace {

// Builds an editable plain-text box whose paragraphs follow the given direction; the form makes
// one right-to-left box for Persian and one left-to-right box for Latin text.
QPlainTextEdit* memo(QWidget* parent, const char* name, Qt::LayoutDirection direction)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setLayoutDirection(direction);
    // The paragraphs run the memo's way whatever letters they start with. A plain-text memo
    // aligns its lines by the option's absolute side, so a right-to-left one says right.
    QTextOption option = m->document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m->document()->setDefaultTextOption(option);
    // Enter writes a new line in a memo; Tab leaves it.
    m->setTabChangesFocus(true);
    return m;
}

// Auto-default is off so Enter in an entry does not press the button, and NoFocus keeps it out of
// the Tab chain, so it is reached by mouse or by its shortcut.
QPushButton* listButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

// store_ is built from session.db() and session_ is held by reference, so the session must outlive
// the form.
NormalAnswerForm::NormalAnswerForm(Session& session, NormalAnswerKind kind, const QString& caption,
                                   const QString& byServiceText, QWidget* parent)
    : KeyboardDialog(parent), session_(session), store_(session.db()), kind_(kind)
{
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    // The code box is never typed into: startNew fills it with the next code and take fills it
    // with the code of a picked template.
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setReadOnly(true);
    code_->setFocusPolicy(Qt::NoFocus);
    code_->setMaximumWidth(90);

    service_ = new QLineEdit(this);
    service_->setObjectName(QStringLiteral("c_geraphy"));
    // Only digits are accepted, up to 18 of them; listByService still copes with a code that does
    // not convert to a number.
    service_->setValidator(new DigitsOnly(service_));
    service_->setMaxLength(18);
    service_->setMaximumWidth(90);
    // The name shown always belongs to the code in the box: a typed change drops it until checked.
    connect(service_, &QLineEdit::textEdited, this, [this] { serviceName_->clear(); });
    // Leaving the service box runs checkService to fill in the name beside it, and the pick key
    // opens the service list.
    onLeave(service_, [this] { checkService(); });
    onPick(service_, [this] { pickService(); });
    serviceName_ = new QLineEdit(this);
    serviceName_->setObjectName(QStringLiteral("n_geraphy"));
    serviceName_->setReadOnly(true);
    serviceName_->setFocusPolicy(Qt::NoFocus);

    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("onvan"));
    // The limit comes from the store; take may raise it for an older, longer title, and startNew
    // sets it back.
    title_->setMaxLength(NormalAnswerStore::kTitleLength);

    farsi_ = memo(this, "Memo1", Qt::RightToLeft);
    latin_ = memo(this, "Memo2", Qt::LeftToRight);

    right_ = new QRadioButton(QStringLiteral("راست چين  (CTRL+R)"), this);
    right_->setObjectName(QStringLiteral("RadioButton3"));
    left_ = new QRadioButton(QStringLiteral("چپ چين  (CTRL+L)"), this);
    left_->setObjectName(QStringLiteral("RadioButton4"));

    auto* listAllButton = listButton(this, "Button1", QStringLiteral("..."));
    connect(listAllButton, &QPushButton::clicked, this, &NormalAnswerForm::listAll);
    auto* byServiceButton = listButton(this, "Button2", byServiceText);
    connect(byServiceButton, &QPushButton::clicked, this, &NormalAnswerForm::listByService);

    // Each entry becomes a QAction added to the dialog with window context, so the shortcut fires
    // whichever child has focus.
    const struct {
        const char* name;
        QKeySequence key;
        std::function<void()> run;
    } keys[] = {
        {"listByServiceAction", QKeySequence(Qt::Key_F1), [this] { listByService(); }},
        {"rightAction", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { right_->setChecked(true); }},
        {"leftAction", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { left_->setChecked(true); }},
    };
    for (const auto& k : keys) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(k.name));
        a->setShortcut(k.key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, k.run);
        addAction(a);
    }

    // Column 0 holds the labels and column 1 the entries; column 2 takes the spare width, so the
    // service name box grows and the list button stays at the leading edge.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("كد:"), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(listAllButton, 0, 2, Qt::AlignLeading);
    grid->addWidget(new QLabel(QStringLiteral("گرافي :"), this), 1, 0);
    auto* serviceRow = new QHBoxLayout;
    serviceRow->addWidget(service_);
    serviceRow->addWidget(serviceName_, 1);
    serviceRow->addWidget(byServiceButton);
    grid->addLayout(serviceRow, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("عنوان پاسخ:"), this), 2, 0);
    grid->addWidget(title_, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* alignment = new QHBoxLayout;
    alignment->addWidget(right_);
    alignment->addWidget(left_);
    alignment->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The command buttons sit between two stretches, so they stay centred; buttonTakesFocus false
    // leaves focus in the entry being typed when F4 or F6 runs.
    CommandBar bar(this, buttons);
    bar.add({.name = "save", .text = QStringLiteral("ذخيره (F4)"), .key = Qt::Key_F4, .buttonTakesFocus = false},
            [this] { save(); });
    bar.add({.name = "cancel", .text = QStringLiteral("انصراف (F6)"), .key = Qt::Key_F6, .buttonTakesFocus = false},
            [this] { cancel(); });
    bar.add({.name = "close", .text = QStringLiteral("خروج (F10)"), .key = Qt::Key_F10, .buttonTakesFocus = false},
            [this] { reject(); });
    buttons->addStretch(1);

    // Each memo has stretch 1, so the two split any extra height evenly.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("پاسخ نرمال فارسي:"), this));
    layout->addWidget(farsi_, 1);
    layout->addWidget(new QLabel(QStringLiteral("پاسخ نرمال لاتين:"), this));
    layout->addWidget(latin_, 1);
    layout->addLayout(alignment);
    layout->addLayout(buttons);

    // Only these widgets are chained for Tab; the code box, name box and buttons have NoFocus and
    // are skipped.
    form_keys::chainTabOrder({service_, title_, farsi_, latin_, right_, left_});
    resize(640, 560);
}

// Spontaneous shows, such as the window system restoring the dialog, keep what was typed; a show
// made by the program resets the form to a new entry.
void NormalAnswerForm::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    if (!event->spontaneous())
        startNew();
}

// nextCode returns a Result; if it fails, the code box is left empty and the error is reported
// only after every entry is cleared.
void NormalAnswerForm::startNew()
{
    auto next = store_.nextCode(kind_);
    if (next)
        code_->setText(QString::number(*next));
    else
        code_->clear();
    editing_ = false;
    service_->clear();
    serviceName_->clear();
    title_->setMaxLength(NormalAnswerStore::kTitleLength);
    title_->clear();
    farsi_->clear();
    latin_->clear();
    showAlignment(QStringLiteral("R"));
    {
        const ExitsSuppressed quiet(this);
        service_->setFocus(Qt::OtherFocusReason);
    }
    // The system error appears over a form that is already reset.
    if (!next)
        showSystemError(this, next.message());
}

void NormalAnswerForm::showAlignment(const QString& alignment)
{
    if (alignment.isEmpty()) {
        // A template stored without one: neither button, as it was stored. Radio buttons that
        // exclude each other cannot both be cleared, so the rule is lifted for the moment.
        for (QRadioButton* b : {right_, left_}) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        return;
    }
    (alignment == QLatin1String("R") ? right_ : left_)->setChecked(true);
}

// An empty box passes without a lookup. Otherwise store_.checkService returns either the service
// name or a failure status, and on failure the name box is cleared, so save also sees the service
// as missing.
bool NormalAnswerForm::checkService()
{
    if (service_->text().trimmed().isEmpty()) {
        serviceName_->clear();
        return true;
    }
    auto name = store_.checkService(kind_, service_->text());
    if (!name) {
        serviceName_->clear();
        showFailure(this, name.status());
        return false;
    }
    serviceName_->setText(*name);
    return true;
}

void NormalAnswerForm::pickService()
{
    // A cancelled pick returns nothing and leaves both boxes as they were; a picked row sets the
    // code and name together, so no check is needed.
    if (const auto picked = Tsearch_c2::pick(session_.db(), NormalAnswerStore::serviceList(kind_), this)) {
        service_->setText(picked->code);
        serviceName_->setText(picked->name);
    }
}

// The rights of the current session decide, and the store supplies the refusal message for this
// kind.
bool NormalAnswerForm::allowed()
{
    if (NormalAnswerStore::mayChange(kind_, session_.CurrentRights))
        return true;
    Terrore::showError(this, NormalAnswerStore::noRight(kind_));
    return false;
}

// A failed query shows a system error and opens no picker; take ignores a picker closed without a
// choice.
void NormalAnswerForm::listAll()
{
    auto rows = store_.all(kind_);
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    take(Tpasokh_n_show::pick(*rows, this));
}

void NormalAnswerForm::listByService()
{
    // An empty service box lists nothing: the error is shown and focus goes back to the box.
    if (service_->text().trimmed().isEmpty()) {
        Terrore::showError(this, text::noServiceForList);
        service_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A code too long to be a number names no service and so lists nothing.
    const auto service = typedNumber(service_->text());
    // When the code does not convert, an empty successful result is used, so the picker opens with
    // no rows and closes again when Enter is pressed.
    auto rows = service ? store_.ofService(kind_, *service) : Result<std::vector<NormalAnswer>>(std::vector<NormalAnswer>());
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    take(Tpasokh_n_show::pick(*rows, this));
}

// A template taken from a list switches the form to editing, and its code stays in the code box
// for save to use.
void NormalAnswerForm::take(const std::optional<NormalAnswer>& picked)
{
    if (!picked)
        return;
    const NormalAnswer& a = *picked;
    editing_ = true;
    code_->setText(QString::number(a.code));
    service_->setText(QString::number(a.service));
    // An old title longer than the limit is shown whole; the save then asks for it shorter
    // rather than cutting it silently.
    title_->setMaxLength(std::max<int>(NormalAnswerStore::kTitleLength, int(a.title.size())));
    title_->setText(a.title);
    farsi_->setPlainText(a.farsi);
    latin_->setPlainText(a.latin);
    showAlignment(a.alignment);
    // Focus moves to the title only if the stored service still checks; otherwise the failure is
    // shown and focus stays where it was.
    if (checkService()) {
        const ExitsSuppressed quiet(this);
        title_->setFocus(Qt::OtherFocusReason);
    }
}

// The checks run in this order: rights, then the service, then the required fields. For example,
// with an accepted service and a blank title, only the title is flagged and it gets focus.
void NormalAnswerForm::save()
{
    if (!allowed())
        return;
    // The code in the box is checked as leaving it would, so the name beside it is its own.
    if (!checkService())
        return;
    // A service whose check gave an empty name counts as missing, just like an empty box.
    QWidget* missing = service_->text().trimmed().isEmpty() || serviceName_->text().isEmpty() ? service_
                       : title_->text().trimmed().isEmpty()                                    ? title_
                                                                                               : nullptr;
    if (missing) {
        Terrore::showError(this, text::incomplete);
        missing->setFocus(Qt::OtherFocusReason);
        return;
    }
    NormalAnswer a;
    // A new template is sent with code 0; save returns the code the store gave it.
    a.code = editing_ ? code_->text().toLongLong() : 0;
    a.service = typedNumber(service_->text()).value_or(0);
    a.title = title_->text();
    a.farsi = farsi_->toPlainText();
    a.latin = latin_->toPlainText();
    // Both buttons clear (a template stored without an alignment) is stored as left, as saving
    // always has.
    a.alignment = right_->isChecked() ? QStringLiteral("R") : QStringLiteral("L");
    // editing_ is copied because startNew clears it before the confirmation text is chosen and
    // shown.
    const bool editing = editing_;
    auto stored = store_.save(kind_, a, editing ? NormalAnswerStore::SaveAs::Edit : NormalAnswerStore::SaveAs::New);
    if (!stored) {
        showFailure(this, stored.status());
        return;
    }
    // The code the template was given is on show while the confirmation is.
    code_->setText(QString::number(*stored));
    Tok::showConfirmation(this, editing ? text::edited : text::saved);
    // After a successful save the form always returns to a fresh entry with the next code.
    startNew();
}

// Cancelling drops the typed text and also leaves editing mode.
void NormalAnswerForm::cancel() { startNew(); }

// The caption depends on the kind; the assertion rejects sonography in debug builds, since Tp_n2
// covers that kind.
Tp_n::Tp_n(Session& session, NormalAnswerKind kind, QWidget* parent)
    : NormalAnswerForm(session, kind,
                       kind == NormalAnswerKind::Mammography ? QStringLiteral("ثبت يا ويرايش پاسخ نرمال يك ماموگرافي")
                                                             : QStringLiteral("ثبت يا ويرايش پاسخ نرمال يك گرافي"),
                       QStringLiteral("..."), parent)
{
    Q_ASSERT(kind != NormalAnswerKind::Sonography);
    setObjectName(QStringLiteral("Tp_n"));
}

// The kind is fixed to sonography, and the by-service button caption shows its F1 key.
Tp_n2::Tp_n2(Session& session, QWidget* parent)
    : NormalAnswerForm(session, NormalAnswerKind::Sonography, QStringLiteral("اطلاعات پاسخ نرمال يك گرافي"),
                       QStringLiteral("...  F1"), parent)
{
    setObjectName(QStringLiteral("Tp_n2"));
}
