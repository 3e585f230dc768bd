/*
 * Builds and runs the pregnancy sonography answer dialog: named line edits kept in boxes_, a notes
 * box, and save and print buttons with F7 and F8 keys. Each box's object name is also its key in
 * PregnancyRecord, so fill() and record() move values between the boxes and a record by name
 * alone. The first non-spontaneous show loads the prescription's record and focuses the first
 * measurement. save() stores that record together with the answer page's answer, and
 * saveAndPrint() prints only after a successful save.
 */
#include "answers/ui/pregnancy_form.h"

#include "answers/answer_messages.h"
#include "answers/ui/answer_page.h"
#include "printing/template_store.h"
#include "printing/ui/template_printing.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The measurements: the value's box, its week's box and the caption.
const struct {
    // Each name here is the box's object name and its record key, both set by the box lambda in
    // build().
    const char* value;
    const char* week;
    const char* caption;
} kMeasurements[] = {
    {"crl1", "crl2", "CRL ="}, {"bpd1", "bpd2", "BPD ="}, {"fl1", "fl2", "F.L ="},
    {"hc1", "hc2", "H.C ="},   {"ac1", "ac2", "A.C ="},
};

// The findings below them, one box a row.
const struct {
    // The name works as a record key in the same way as the kMeasurements names.
    const char* name;
    const char* caption;
} kFindings[] = {
    {"presentation", "PRESENTATION"}, {"fetal", "FETAL, HEART"}, {"placenta", "PLACENTA"},
    {"amniotic", "AMNIOTIC, LFUID"},  {"fetus", "FETUS NO."},    {"efbw", "EFBW ="},
    {"edc", "EDC(AVERAGE) ="},
};

}  // namespace

// The week a measurement matches is typed into the blanks of one sentence: "matches week ___ of
// the 40 weeks of pregnancy". The box lies over the blanks, after the sentence's first words.
QLabel* Tf_hamelegi::weekSentence(QLineEdit* week)
{
    // The run of spaces in the middle is the blank the week box is laid over. Its width sizes the
    // box, so changing the number of spaces changes the box's width.
    const QString sentence = QStringLiteral("مطابق هفته :                                      از 40 هفته حاملگي مي باشد.");
    auto* label = new QLabel(sentence, this);
    label->setObjectName(QLatin1String("lbl_") + week->objectName());
    // The search looks for two spaces in a row, so the single spaces between the first words are
    // skipped. blanksTo then walks to the end of that run of spaces.
    const qsizetype blanksFrom = sentence.indexOf(QStringLiteral("  "));
    qsizetype blanksTo = blanksFrom;
    while (blanksTo < sentence.size() && sentence.at(blanksTo) == QLatin1Char(' '))
        ++blanksTo;
    // The measuring uses the label's own font, so the box lines up with the text as it is drawn.
    const QFontMetrics metrics(label->font());
    // The layout is set on the label itself, so the week box becomes a child drawn over the
    // label's text rather than beside it.
    auto* inside = new QHBoxLayout(label);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    // The leading spacing is the width of the text up to and including the first blank, so the box
    // starts one space into the blanks.
    inside->addSpacing(metrics.horizontalAdvance(sentence.left(blanksFrom + 1)));
    // The box is the blanks' width less three spaces. For example, 10 blanks of 4 px each give 40
    // − 12 = 28 px.
    week->setFixedWidth(metrics.horizontalAdvance(sentence.mid(blanksFrom, blanksTo - blanksFrom)) -
                        3 * metrics.horizontalAdvance(QLatin1Char(' ')));
    inside->addWidget(week);
    // The stretch keeps the fixed-width box at its offset instead of spreading it along the label.
    inside->addStretch(1);
    return label;
}

// The dialog keeps references to the session and the answer page, so both must outlive it. Nothing
// is loaded here; showEvent does the loading.
Tf_hamelegi::Tf_hamelegi(Session& session, AnswerPage& answers, qint64 prescription, QWidget* parent)
    : KeyboardDialog(parent), session_(session), answers_(answers), prescription_(prescription)
{
    setObjectName(QStringLiteral("Tf_hamelegi"));
    setWindowTitle(QStringLiteral("اطلاعات پاسخ حاملگي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setModal(true);
    build();
}

void Tf_hamelegi::build()
{
    // Every line edit is made through this lambda. It gets its name, the record's maximum length
    // for that name, left-to-right entry, and an entry in boxes_, which fill() and record()
    // iterate.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(PregnancyRecord::maxLength(QLatin1String(name)));
        e->setLayoutDirection(Qt::LeftToRight);
        boxes_.insert(QLatin1String(name), e);
        return e;
    };

    auto* grid = new QGridLayout;
    int row = 0;
    // Each measurement row holds its caption, the value box, and the week sentence with its own
    // box across three columns.
    for (const auto& m : kMeasurements) {
        grid->addWidget(new QLabel(QLatin1String(m.caption), this), row, 0);
        grid->addWidget(box(m.value), row, 1);
        grid->addWidget(weekSentence(box(m.week)), row, 2, 1, 3);
        ++row;
    }
    for (const auto& f : kFindings) {
        grid->addWidget(new QLabel(QLatin1String(f.caption), this), row, 0);
        grid->addWidget(box(f.name), row, 1, 1, 3);
        ++row;
    }
    // The gestational age is entered as three boxes in one cell: g_age, then the weeks box g_w and
    // the days box g_day.
    grid->addWidget(new QLabel(QStringLiteral("G.AGE ="), this), row, 0);
    auto* age = new QHBoxLayout;
    age->addWidget(box("g_age"));
    age->addWidget(new QLabel(QStringLiteral("W"), this));
    age->addWidget(box("g_w"));
    age->addWidget(new QLabel(QStringLiteral("Day"), this));
    age->addWidget(box("g_day"));
    grid->addLayout(age, row, 1, 1, 3);
    ++row;
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("molahezat"));
    // Tab moves on to the next widget instead of typing a tab into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setFixedHeight(70);
    grid->addWidget(new QLabel(QStringLiteral(" ملاحظات  "), this), row, 0);
    grid->addWidget(notes_, row, 1, 1, 4);

    saveButton_ = new QPushButton(QStringLiteral("F7  ذخيره"), this);
    saveButton_->setObjectName(QStringLiteral("btnSave"));
    auto* print = new QPushButton(QStringLiteral("F8  ذخيره و پرينت پاسخ اين  گرافي "), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto* close = new QPushButton(QStringLiteral("F10   خروج"), this);
    close->setObjectName(QStringLiteral("btnExit"));
    // No button becomes the dialog's default, so Enter in a box does not press one of them.
    for (QPushButton* b : {saveButton_, print, close})
        b->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(print, &QPushButton::clicked, this, [this] { saveAndPrint(); });
    // Closing rejects the dialog without saving anything.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The shortcuts are actions added to the dialog itself, so F7 and F8 work whichever child has
    // the focus.
    auto key = [this](const QKeySequence& k, std::function<void()> run) {
        auto* a = new QAction(this);
        a->setShortcut(k);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
    };
    key(Qt::Key_F7, [this] { save(); });
    key(Qt::Key_F8, [this] { saveAndPrint(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The arrows: down and up a column of measurements and on through the findings, left from a
    // value to its week and right back.
    const int n = int(std::size(kMeasurements));
    // presentation, the first finding, is where Down lands from the last measurement row, from
    // both its value and its week.
    QWidget* presentation = boxes_.value(QStringLiteral("presentation"));
    for (int i = 0; i < n; ++i) {
        QLineEdit* value = boxes_.value(QLatin1String(kMeasurements[i].value));
        QLineEdit* week = boxes_.value(QLatin1String(kMeasurements[i].week));
        QWidget* nextValue = i + 1 < n ? boxes_.value(QLatin1String(kMeasurements[i + 1].value)) : presentation;
        QWidget* nextWeek = i + 1 < n ? boxes_.value(QLatin1String(kMeasurements[i + 1].week)) : presentation;
        QWidget* previousValue = i > 0 ? boxes_.value(QLatin1String(kMeasurements[i - 1].value)) : nullptr;
        QWidget* previousWeek = i > 0 ? boxes_.value(QLatin1String(kMeasurements[i - 1].week)) : nullptr;
        // The fields are left, up, right and down, and nullptr assigns no move for that arrow.
        // From a value, Left goes to its week; from a week, Right returns to the value.
        setArrows(value, {week, previousValue, nullptr, nextValue});
        setArrows(week, {nullptr, previousWeek, value, nextWeek});
    }
    // This is the vertical chain below the measurements: the findings, the age, the notes and the
    // save button. Each item steps up to the one before and down to the one after.
    QList<QWidget*> chain{presentation};
    for (const char* name : {"fetal", "placenta", "amniotic", "fetus", "efbw", "edc", "g_age"})
        chain << boxes_.value(QLatin1String(name));
    chain << notes_ << saveButton_;
    QWidget* lastMeasurement = boxes_.value(QLatin1String(kMeasurements[n - 1].value));
    // The loop stops before the last element, so the save button gets no arrows. The first item
    // steps up to the last measurement's value.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget* up = i > 0 ? chain[i - 1] : lastMeasurement;
        if (chain[i] == notes_)
            continue;  // the notes keep their arrows for the text
        setArrows(chain[i], {nullptr, up, nullptr, chain[i + 1]});
    }
    // g_age is set again after the loop: Left goes to g_w, Up to edc and Down to notes. The chain
    // ends with edc, g_age, notes and the save button, so with 10 items, size − 4 = 6 is edc.
    setArrows(boxes_.value(QStringLiteral("g_age")),
              {boxes_.value(QStringLiteral("g_w")), chain[chain.size() - 4], nullptr, notes_});
    // g_w and g_day only move sideways between the three age boxes; they are given no up or down
    // move.
    setArrows(boxes_.value(QStringLiteral("g_w")),
              {boxes_.value(QStringLiteral("g_day")), nullptr, boxes_.value(QStringLiteral("g_age")), nullptr});
    setArrows(boxes_.value(QStringLiteral("g_day")), {nullptr, nullptr, boxes_.value(QStringLiteral("g_w")), nullptr});
    resize(640, 560);
}

void Tf_hamelegi::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only the application's own show reloads, so restoring never overwrites typed
    // values.
    if (event->spontaneous())
        return;
    // A load failure is shown first. Both a failure and an absent record then fall back to
    // PregnancyRecord::defaults().
    auto loaded = PregnancyStore(session_).load(prescription_);
    if (!loaded)
        showSystemError(this, loaded.message());
    fill(loaded && *loaded ? **loaded : PregnancyRecord::defaults());
    boxes_.value(QStringLiteral("crl1"))->setFocus(Qt::OtherFocusReason);
}

void Tf_hamelegi::fill(const PregnancyRecord& record)
{
    // Each box takes the record's value under its own name. Record keys that have no box are not
    // shown, except molahezat, which goes to the notes.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        (*it)->setText(record.value(it.key()));
    notes_->setPlainText(record.value(QStringLiteral("molahezat")));
}

PregnancyRecord Tf_hamelegi::record() const
{
    PregnancyRecord r;
    // Every box's text is stored under its name, so the record has one key per box plus molahezat.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        r.values.insert(it.key(), (*it)->text());
    r.values.insert(QStringLiteral("molahezat"), notes_->toPlainText());
    return r;
}

bool Tf_hamelegi::save()
{
    // The answer page's target, answer text, answering doctor and service names are saved in the
    // same call as the record.
    Status saved = PregnancyStore(session_).save(prescription_, record(), answers_.target(), answers_.answerText(),
                                                  answers_.answeringDoctor(), answers_.serviceNames());
    if (!saved) {
        showFailure(this, saved);
        return false;
    }
    // On success the two messages appear one after the other: the answer is saved, then the
    // pregnancy data.
    showPlainMessage(this, answer_text::answerSaved);
    Tok::showConfirmation(this, answer_text::pregnancySaved);
    return true;
}

void Tf_hamelegi::saveAndPrint()
{
    // Nothing is printed when the save fails; save() has already shown why.
    if (!save())
        return;
    // The print data is read back by prescription and the target's file, after the save has stored
    // the typed values.
    auto data = PregnancyStore(session_).printData(prescription_, answers_.target().file);
    if (!data) {
        showFailure(this, data.status());
        return;
    }
    // The pregnancy answer template is printed with the session's AnswerPreview setting passed
    // through.
    template_printing::print(this, TemplateStore().load(TemplateKind::PregnancyAnswer), *data, session_.AnswerPreview);
}
