/*
 * Builds a frameless modal yes/no question box and the askYesNo helper. Each button stores its
 * Answer in answer_ before accepting or rejecting. askYesNo compares warningAnswer() with Yes
 * rather than using exec's result. The question passes through isolatePaths on the way in and
 * withoutIsolates on the way out.
 */
#include "shell/ui/twarning.h"

#include "shell/shown_paths.h"
#include "shell/ui/above_form.h"
#include "shell/ui/dialog_look.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr quint32 kPanelColor = 5355502;
constexpr quint32 kMaroon = 0x000080;
}  // namespace

Twarning::Twarning(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("warning"));
    setModal(true);
    keepAboveForm(this);
    const QColor panelColor = dialog_look::fromTColor(kPanelColor);
    dialog_look::paint(this, panelColor, dialog_look::fromTColor(kMaroon));

    // Without a window frame the panel draws its own edge.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);

    label_ = new QLabel(QStringLiteral("آيا مايل به ثبت اطلاعات جديد هستيد؟"), frame);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setFont(dialog_look::persianFont(13, true));
    label_->setAlignment(Qt::AlignCenter);
    // Long questions wrap at the label's width, which is at least 360.
    label_->setWordWrap(true);
    label_->setMinimumWidth(360);

    yesButton_ = new QPushButton(QStringLiteral("بله"), frame);
    yesButton_->setObjectName(QStringLiteral("BitBtn2"));
    noButton_ = new QPushButton(QStringLiteral("خير"), frame);
    noButton_->setObjectName(QStringLiteral("BitBtn1"));
    for (QPushButton* button : {yesButton_, noButton_}) {
        button->setFont(dialog_look::persianFont(11, true));
        button->setPalette(QPalette());
        button->setMinimumWidth(90);
    }
    // Yes is the default button and showEvent focuses it, so Enter answers yes.
    yesButton_->setDefault(true);
    setTabOrder(yesButton_, noButton_);

    // answer_ is set before accept, so it is already in place when exec returns.
    connect(yesButton_, &QPushButton::clicked, this, [this] {
        answer_ = Yes;
        accept();
    });
    connect(noButton_, &QPushButton::clicked, this, [this] {
        answer_ = No;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yesButton_);
    buttons->addWidget(noButton_);
    buttons->addStretch();

    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(16, 16, 16, 12);
    inner->addWidget(label_);
    inner->addSpacing(8);
    inner->addLayout(buttons);

    auto* outer = new QVBoxLayout(this);
    // Zero outer margins let the boxed frame fill the frameless window and give it a visible edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

void Twarning::setQuestion(const QString& question)
{
    label_->setText(isolatePaths(question));
}

QString Twarning::question() const
{
    return withoutIsolates(label_->text());
}

void Twarning::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    yesButton_->setFocus(Qt::ActiveWindowFocusReason);
}

bool Twarning::askYesNo(QWidget* parent, const QString& question)
{
    Twarning dialog(parent);
    dialog.setQuestion(question);
    dialog.exec();
    // A close that skips both buttons does not set answer_ in this code.
    return dialog.warningAnswer() == Yes;
}
