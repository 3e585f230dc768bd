/*
 * Makes the boxes the reception panels are built from: plain text boxes, digits-only centered code
 * boxes, read-only name boxes that take no focus and show the locked color, and fixed-width date
 * mask boxes.
 */
#include "reception/ui/reception_panel_kit.h"

#include "shell/ui/digits_only.h"
#include "shell/ui/mask_edit.h"

#include <QLineEdit>
#include <QPalette>

namespace reception_boxes {

void setBackground(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

// QColor(QRgb) takes red, green and blue from the value and sets the alpha to opaque.
QColor rgb(quint32 value) { return QColor(QRgb(value)); }

QLineEdit* textBox(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A length of 0 or less leaves QLineEdit's own limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QLineEdit* codeBox(QWidget* parent, const char* name, int maxLength)
{
    auto* e = textBox(parent, name, maxLength);
    e->setValidator(new DigitsOnly(e));
    // Example: length 12 gives 80 pixels and length 4 gives 52.
    e->setFixedWidth(maxLength > 6 ? 80 : 52);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QLineEdit* nameBox(QWidget* parent, const char* name, quint32 lockedColor)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // A click does not enter a name box: the code beside it is where the user types.
    e->setFocusPolicy(Qt::NoFocus);
    setBackground(e, rgb(lockedColor));
    return e;
}

MaskEdit* dateBox(QWidget* parent, const char* name)
{
    auto* e = new MaskEdit(MaskEdit::dateTemplate(), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(80);
    return e;
}

}  // namespace reception_boxes
