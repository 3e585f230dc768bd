#pragma once

#include <QString>

namespace rights_text {

// What a screen or command says when the current user lacks the right it needs.
inline const QString noRight = QStringLiteral("شما مجوز استفاده از اين قسمت را نداريد");

}  // namespace rights_text
