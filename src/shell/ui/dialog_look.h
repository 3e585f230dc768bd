#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QTextEdit;
class QWidget;

// The common look of the message dialogs: colours given the old way, the Persian font, the hint.
namespace dialog_look {

// Colours were chosen as Windows colour numbers, laid out 0x00BBGGRR (blue in the high byte).
QColor fromTColor(quint32 tcolor);

// A font that shapes Persian: the first of the Persian-capable families installed, otherwise the
// application font (Qt then falls back per glyph, so the text is still readable).
QFont persianFont(int pointSize, bool bold = false);

// The tooltip of the list and message forms.
QString escHint();

// Right-to-left, the Persian font and the given background and text colours on one widget.
void paint(QWidget* widget, const QColor& background, const QColor& text);

// Plain text into a memo with every paragraph aligned the same way. Qt::AlignLeft without
// Qt::AlignAbsolute is the leading edge, which is the right in a right-to-left memo.
void setMemoText(QTextEdit* memo, const QString& text, Qt::Alignment alignment);

}  // namespace dialog_look
