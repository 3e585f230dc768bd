/*
 * Small helpers shared by the message dialogs: colour conversion, font choice, a fixed hint text,
 * palette painting and memo paragraph alignment.
 */
#include "shell/ui/dialog_look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

namespace dialog_look {

QColor fromTColor(quint32 tcolor)
{
    // Red is the low byte: 0x000000FF gives red 255 and 0x00FF0000 gives blue 255; the top byte is
    // ignored.
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

QFont persianFont(int pointSize, bool bold)
{
    static const QStringList preferred = {QStringLiteral("Nazli"), QStringLiteral("Noto Naskh Arabic"),
                                          QStringLiteral("Noto Sans Arabic")};
    QFont font = QApplication::font();
    const QStringList installed = QFontDatabase::families();
    QStringList families;
    for (const QString& family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QString escHint()
{
    return QStringLiteral("جهت لغو عمليات كليدEsc رافشار دهيد.");
}

void paint(QWidget* widget, const QColor& background, const QColor& text)
{
    widget->setLayoutDirection(Qt::RightToLeft);
    QPalette palette = widget->palette();
    // Both Window and Base are set, so plain backgrounds and entry areas take the same colour.
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
    // Without auto-fill, the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setMemoText(QTextEdit* memo, const QString& text, Qt::Alignment alignment)
{
    memo->setPlainText(text);
    QTextCursor cursor(memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(alignment);
    format.setLayoutDirection(Qt::RightToLeft);
    // Merging over the whole document sets every paragraph's alignment and direction and keeps the
    // rest of its format.
    cursor.mergeBlockFormat(format);
}

}  // namespace dialog_look
