/*
 * Edits one print template's source beside a live picture of the pages it prints with sample
 * values. Each text change restarts a 300 ms single-shot timer, and only its timeout calls
 * refreshPreview. refreshPreview parses and checks the text, lists the problems, and redraws the
 * stack of pages at screen resolution. The text document's modified flag is the record of unsaved
 * changes: it is cleared after loading and after a successful save, and reject checks it before
 * closing. Saving goes through TemplateStore, so the file written is the working folder's override
 * of the default.
 */
#include "printing/ui/template_editor.h"

#include "printing/template_output.h"
#include "printing/template_samples.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The switch covers every kind, so reaching its end cannot happen.
QString captionOf(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::Ticket:
        return QStringLiteral("تنظيم پرينت فيش");
    case TemplateKind::Receipt:
        return QStringLiteral("تنظيم پرينت رسيد");
    case TemplateKind::Answer:
        return QStringLiteral("تنظيم پرينت پاسخ");
    case TemplateKind::PregnancyAnswer:
        return QStringLiteral("تنظيم پرينت پاسخ حاملگي");
    }
    Q_UNREACHABLE();
}

// The screen preview's resolution: the paper at about its real size on a common monitor.
constexpr int kPreviewDpi = 96;

// The pages one under another on a grey desk, as they come out of the printer.
QImage stack(const QList<QImage>& pages)
{
    // The desk is as wide as the widest page plus a gap on each side, and as tall as all pages
    // with a gap above each one and below the last. Two pages 600 wide and 800 and 700 high give
    // 624 by 12+812+712 = 1536. With no pages the result is a grey 24 by 12 image.
    constexpr int gap = 12;
    int width = 0;
    int height = gap;
    for (const QImage& page : pages) {
        width = std::max(width, page.width());
        height += page.height() + gap;
    }
    QImage desk(width + 2 * gap, height, QImage::Format_RGB32);
    desk.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&desk);
    int y = gap;
    for (const QImage& page : pages) {
        // Pages narrower than the widest sit at the left edge rather than centred.
        painter.drawImage(gap, y, page);
        y += page.height() + gap;
    }
    return desk;
}

}  // namespace

TemplateEditor::TemplateEditor(TemplateKind kind, const QString& workingFolder, QWidget* parent)
    : QDialog(parent), kind_(kind), store_(workingFolder), sample_(sampleData(kind))
{
    setObjectName(QStringLiteral("templateEditor"));
    setWindowTitle(captionOf(kind) + QStringLiteral(" - ") + TemplateStore::relativePath(kind));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    resize(1200, 760);

    // HTML reads left to right, whatever language its text is in.
    source_ = new QPlainTextEdit(this);
    source_->setObjectName(QStringLiteral("templateSource"));
    source_->setLayoutDirection(Qt::LeftToRight);
    source_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code.setPointSize(10);
    source_->setFont(code);
    // The centre's file when it reads, otherwise the default, so an unreadable file opens as the
    // default text and a save replaces it.
    source_->setPlainText(store_.source(kind));
    // Starting unmodified means an editor closed without edits does not ask about unsaved changes.
    source_->document()->setModified(false);

    pages_ = new QLabel;
    pages_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    preview_ = new QScrollArea(this);
    preview_->setObjectName(QStringLiteral("templatePreview"));
    preview_->setWidget(pages_);
    // With a resizable widget the label fills the scroll area, and its alignment keeps the page
    // stack centred at the top.
    preview_->setWidgetResizable(true);
    preview_->setFocusPolicy(Qt::StrongFocus);

    problems_ = new QLabel(this);
    problems_->setObjectName(QStringLiteral("templateProblems"));
    problems_->setWordWrap(true);
    problems_->setStyleSheet(QStringLiteral("color: #a00000;"));
    problems_->setTextFormat(Qt::PlainText);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(source_);
    splitter->addWidget(preview_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Half each from the start: the pages' picture would otherwise leave the preview a sliver.
    splitter->setSizes({1000, 1000});

    auto* saveButton = new QPushButton(QStringLiteral("ذخيره"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // Neither button becomes the dialog's default, so Enter does not save or close the dialog.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto* closeButton = new QPushButton(QStringLiteral("F10   خروج"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);
    // Goes through the reject override, so the unsaved-changes question is asked here too.
    connect(closeButton, &QPushButton::clicked, this, &TemplateEditor::reject);

    // Shortcuts on actions added to the dialog work wherever the focus is inside it, including the
    // text editor.
    auto* saveAction = new QAction(this);
    saveAction->setShortcut(QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    addAction(saveAction);
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_F10);
    connect(closeAction, &QAction::triggered, this, &TemplateEditor::reject);
    addAction(closeAction);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(problems_);
    layout->addLayout(buttons);

    // Typing is not held up by a redraw per key: the preview follows once the typing pauses.
    refresh_.setObjectName(QStringLiteral("previewRefresh"));
    refresh_.setSingleShot(true);
    refresh_.setInterval(300);
    connect(&refresh_, &QTimer::timeout, this, &TemplateEditor::refreshPreview);
    // Every change restarts the timer, so the preview is redrawn once, 300 ms after the last
    // keystroke.
    connect(source_, &QPlainTextEdit::textChanged, &refresh_, qOverload<>(&QTimer::start));

    // Drawn once straight away, so the pages show before any edit is made.
    refreshPreview();
    source_->setFocus();
}

TemplateEditor::TemplateEditor(TemplateKind kind, QWidget* parent)
    : TemplateEditor(kind, QDir::currentPath(), parent)
{
}

bool TemplateEditor::isModified() const { return source_->document()->isModified(); }

bool TemplateEditor::save()
{
    // Writes the text whether or not it parses. On failure the modified flag stays set, so closing
    // still asks.
    const Status saved = store_.save(kind_, source_->toPlainText());
    if (!saved) {
        showFailure(this, saved);
        return false;
    }
    source_->document()->setModified(false);
    return true;
}

void TemplateEditor::reject()
{
    // Answering no keeps the dialog open with the text as it is.
    if (isModified()
        && !Twarning::askYesNo(this, QStringLiteral("تغييرات ذخيره نشده است. بدون ذخيره خارج مي شويد؟")))
        return;
    QDialog::reject();
}

void TemplateEditor::refreshPreview()
{
    const QString text = source_->toPlainText();
    QStringList lines;
    const auto parsed = TemplateDocument::parse(text);
    // A broken template prints the default until it is mended; the preview keeps its last good pages.
    if (!parsed)
        lines << QStringLiteral("تا رفع اشكال، الگوي پيش فرض چاپ مي شود.");
    // The check runs on the text even when parsing failed, so its problems are listed under the
    // fallback note.
    for (const TemplateProblem& problem : TemplateDocument::check(text, sample_))
        lines << describe(problem);
    problems_->setText(lines.join(QLatin1Char('\n')));
    problems_->setVisible(!lines.isEmpty());
    // Without a parsed document both the picture and previewPages_ keep their last values.
    if (!parsed)
        return;
    // kPreviewDpi sets the pixel size of each page image, and so the size of the stack in the
    // scroll area.
    const QList<QImage> pages = template_output::pageImages(*parsed, sample_, kPreviewDpi);
    previewPages_ = int(pages.size());
    pages_->setPixmap(QPixmap::fromImage(stack(pages)));
}
