/*
 * Shows an insurance number as one wide first edit followed by three digit parts of 4, 2 and 2
 * characters. setSocial() decides whether the parts apply: each part is enabled with a white
 * background or disabled in grey, and social_ also governs every automatic move between the edits.
 * Enter and completed typing walk from the first edit through the parts. Leaving a part pads it,
 * and signals tell the owner when the first edit or the page part is finished or left. parts(),
 * setParts() and SplitInsNo() convert between the edits and InsuranceNumber::Parts.
 */
#include "reception/ui/ins_no_frame.h"

#include "reception/admission_checks.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/form_keys.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace form_keys;

// The grey of a part that does not apply to the insurer.
constexpr quint32 kLockedPartColor = 14079702;

}  // namespace

TfraInsNo::TfraInsNo(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TfraInsNo"));
    setFrameShape(QFrame::NoFrame);
    // The number reads left to right, as it is written on the booklet.
    setLayoutDirection(Qt::LeftToRight);

    auto edit = [this](const char* name, int maxLength, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setAlignment(Qt::AlignCenter);
        // The frame filters every edit itself, so Enter and focus loss are handled in
        // eventFilter().
        e->installEventFilter(this);
        if (width > 0)
            e->setFixedWidth(width);
        return e;
    };
    // The whole number of other insurers goes into the first part.
    meli_ = edit("edtMeliCode", AdmissionChecks::TextLimit::insuranceNumber, 0);
    meli_->setMinimumWidth(110);
    item_ = edit("edtInsNo", 4, 52);
    book_ = edit("edtBookNo", 2, 34);
    page_ = edit("edtPageNo", 2, 34);
    for (QLineEdit* e : {item_, book_, page_})
        e->setValidator(new DigitsOnly(e));

    // The label appears while the first edit holds exactly 10 characters. It keeps its space when
    // hidden, so the edits do not shift as it toggles.
    digitLabel_ = new QLabel(QStringLiteral("10 رقم"), this);
    digitLabel_->setObjectName(QStringLiteral("lblDigit"));
    digitLabel_->setStyleSheet(QStringLiteral("color: #0000c0"));
    QSizePolicy keep = digitLabel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    digitLabel_->setSizePolicy(keep);
    digitLabel_->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(digitLabel_);
    layout->addWidget(meli_, 1);
    for (QLineEdit* e : {item_, book_, page_}) {
        auto* dash = new QLabel(QStringLiteral("-"), this);
        layout->addWidget(dash);
        layout->addWidget(e);
    }
    setFocusProxy(meli_);

    // textChanged also reacts to setText, so the label follows stored numbers as well as typing.
    connect(meli_, &QLineEdit::textChanged, this,
            [this](const QString& text) { digitLabel_->setVisible(text.size() == 10); });
    // Only typing moves on; filling the edits from a stored number does not.
    connect(meli_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (social_ && text.size() == 10)
            item_->setFocus(Qt::TabFocusReason);
    });
    connect(item_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (social_ && text.size() == 4)
            book_->setFocus(Qt::TabFocusReason);
    });
    connect(book_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (social_ && book_->isEnabled() && text.size() == 2)
            page_->setFocus(Qt::TabFocusReason);
    });

    // The frame starts out non-social, with the three parts disabled and grey.
    setSocial(false);
}

void TfraInsNo::paintPart(QLineEdit* part, bool enabled)
{
    part->setEnabled(enabled);
    QPalette pal = part->palette();
    // The grey comes from a stored color value converted by dialog_look::fromTColor.
    pal.setColor(QPalette::Base, enabled ? QColor(Qt::white) : dialog_look::fromTColor(kLockedPartColor));
    part->setPalette(pal);
}

void TfraInsNo::setSocial(bool social)
{
    social_ = social;
    for (QLineEdit* e : {item_, book_, page_})
        paintPart(e, social);
}

// Enables and whitens the parts without touching social_, so the automatic moves still follow the
// last setSocial().
void TfraInsNo::enableParts()
{
    for (QLineEdit* e : {item_, book_, page_})
        paintPart(e, true);
}

InsuranceNumber::Parts TfraInsNo::parts() const
{
    return {meli_->text(), item_->text(), book_->text(), page_->text()};
}

void TfraInsNo::setParts(const InsuranceNumber::Parts& p)
{
    meli_->setText(p.meli);
    item_->setText(p.item);
    book_->setText(p.book);
    page_->setText(p.page);
}

void TfraInsNo::SplitInsNo(const QString& stored)
{
    // All four edits are emptied, and then filled with what InsuranceNumber::SplitInsNo makes of
    // the stored text.
    for (QLineEdit* e : {meli_, item_, book_, page_})
        e->clear();
    setParts(InsuranceNumber::SplitInsNo(stored));
}

bool TfraInsNo::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the first edit goes to the item part when social, and otherwise reports
    // meliCodeFinished. Enter in the item part is handled only when social; Enter in the book or
    // page part is always handled.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == meli_) {
            if (social_)
                item_->setFocus(Qt::TabFocusReason);
            else
                emit meliCodeFinished();
            return true;
        }
        if (watched == item_ && social_) {
            book_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == book_) {
            page_->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (watched == page_) {
            emit pageFinished();
            return true;
        }
    }
    // Only a focus loss to another control counts. Each part is then padded to its width by
    // InsuranceNumber::padPart, and pageLeft is sent only when social.
    if (event->type() == QEvent::FocusOut && leftForAnotherControl(event)) {
        if (watched == meli_) {
            emit meliCodeLeft();
        } else if (watched == item_) {
            item_->setText(InsuranceNumber::padPart(item_->text(), 4));
        } else if (watched == book_) {
            book_->setText(InsuranceNumber::padPart(book_->text(), 2));
        } else if (watched == page_) {
            page_->setText(InsuranceNumber::padPart(page_->text(), 2));
            if (social_)
                emit pageLeft(page_->text());
        }
    }
    return QFrame::eventFilter(watched, event);
}
