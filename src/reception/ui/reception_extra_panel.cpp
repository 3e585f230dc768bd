/*
 * Builds an extra admission panel as a raised, coloured frame that starts hidden. It holds two
 * check boxes, a months box, the address and phone boxes, and a confirm button. The months box is
 * placed outside the layout, over the blank in the first check box's sentence. An event filter on
 * that check box re-runs placeMonths each time the check box moves or resizes. openOver shows the
 * panel over a given widget. fill copies the fields into an AdmissionForm, showLine loads them
 * from a service line, and the confirm button hides the panel and then emits confirmed.
 */
#include "reception/ui/reception_extra_panel.h"

#include "reception/admission_checks.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/digits_only.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

ReceptionExtraPanel::ReceptionExtraPanel(QWidget* page) : QFrame(page)
{
    setObjectName(QStringLiteral("Pezafeh"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dialog_look::fromTColor(15265012));
    setPalette(pal);

    mamoGh_ = new QCheckBox(QStringLiteral("ماموي قبلي دارد و فاصله با ماموي قبلي                       ماه مي باشد."),
                            this);
    mamoGh_->setObjectName(QStringLiteral("mamo_gh"));
    // Filtered only so the months box can follow the check box when the layout moves or resizes
    // it.
    mamoGh_->installEventFilter(this);
    mah_ = new QLineEdit(this);
    mah_->setObjectName(QStringLiteral("mah"));
    mah_->setMaxLength(4);
    mah_->setValidator(new DigitsOnly(mah_));
    mah_->setFixedWidth(50);
    mah_->setAlignment(Qt::AlignCenter);
    saratan_ = new QCheckBox(QStringLiteral("سابقه سرطان سينه در فاميل دارد."), this);
    saratan_->setObjectName(QStringLiteral("saratan"));
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    // The address and phone limits come from AdmissionChecks, so the boxes cannot hold more than
    // those checks accept.
    address_->setMaxLength(AdmissionChecks::TextLimit::address);
    tel_ = new QLineEdit(this);
    tel_->setObjectName(QStringLiteral("tel"));
    tel_->setMaxLength(AdmissionChecks::TextLimit::tel);
    auto* confirm = new QPushButton(QStringLiteral("تاييد"), this);
    confirm->setObjectName(QStringLiteral("Button11"));
    confirm->setAutoDefault(false);
    connect(confirm, &QPushButton::clicked, this, [this] {
        // The panel is hidden before confirmed is emitted, so receivers already see it closed.
        hide();
        emit confirmed();
    });

    auto* grid = new QGridLayout(this);
    auto* mammo = new QHBoxLayout;
    mammo->addWidget(mamoGh_);
    mammo->addStretch(1);
    grid->addLayout(mammo, 0, 0, 1, 2);
    // The months box sits in the blank of the check box's sentence (placeMonths).
    grid->addWidget(saratan_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("آدرس:"), this), 2, 0);
    grid->addWidget(address_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("تلفن:"), this), 3, 0);
    grid->addWidget(tel_, 3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("(پس از تكميل اطلاعات ، جهت ادامه ، كليد تاييد را بزنيد.)"), this));
    bottom->addStretch(1);
    bottom->addWidget(confirm);
    grid->addLayout(bottom, 4, 0, 1, 2);
    // This size sets the width that openOver centres with.
    resize(620, 180);
    hide();
}

QList<QWidget*> ReceptionExtraPanel::fields() const { return {mamoGh_, mah_, saratan_, address_, tel_}; }

void ReceptionExtraPanel::fill(AdmissionForm& f) const
{
    f.previousMammo = mamoGh_->isChecked();
    f.months = mah_->text();
    f.cancerHistory = saratan_->isChecked();
    f.address = address_->text();
    f.tel = tel_->text();
}

void ReceptionExtraPanel::showLine(const ServiceLineView& v)
{
    mamoGh_->setChecked(v.previousMammo);
    mah_->setText(v.months);
    saratan_->setChecked(v.cancerHistory);
    address_->setText(v.address);
    tel_->setText(v.tel);
}

void ReceptionExtraPanel::clear()
{
    for (QLineEdit* e : {mah_, address_, tel_})
        e->clear();
    mamoGh_->setChecked(false);
    saratan_->setChecked(false);
}

void ReceptionExtraPanel::openOver(QWidget* over)
{
    // Over the grid, where nothing is typed.
    const QPoint at = over->mapTo(parentWidget(), QPoint(0, 0));
    // The panel is centred horizontally over `over` and aligned with its top. For example, with
    // `over` 800 wide and the panel 620 wide, it sits 90 pixels to the right of `over`'s left
    // edge.
    move(at.x() + (over->width() - width()) / 2, at.y());
    show();
    raise();
}

bool ReceptionExtraPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mamoGh_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeMonths();
    // The event is never consumed; the filter only reacts to it.
    return QFrame::eventFilter(watched, event);
}

void ReceptionExtraPanel::placeMonths()
{
    // The sentence reads "... with the previous one [months] months."; the box covers the blank.
    const QString sentence = mamoGh_->text();
    // The blank starts at the first double space, and gapEnd walks over every space after it.
    // Without a double space the months box is not moved.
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
    // In right-to-left text the sentence runs from the right edge of the contents box. For
    // example, with the right edge at 600, the text before the blank 200 wide and the blank 80
    // wide, the centre is 600 − 200 − 40 = 360.
    const int centre = mamoGh_->isRightToLeft() ? text.right() - before - gap / 2 : text.left() + before + gap / 2;
    // The position is mapped into panel coordinates and centred vertically on the check box. raise
    // draws the box above the check box's text.
    const QPoint at = mamoGh_->mapTo(this, QPoint(centre - mah_->width() / 2, (mamoGh_->height() - mah_->height()) / 2));
    mah_->move(at);
    mah_->raise();
}
