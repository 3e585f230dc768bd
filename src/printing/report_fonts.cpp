/*
 * Chooses the report font families and builds report fonts from them; the chosen list is worked
 * out once, at the first call, and then reused.
 */
#include "printing/report_fonts.h"

#include <QFontDatabase>

namespace report {

QStringList persianFontFamilies()
{
    static const QStringList chosen = [] {
        const QStringList preferred = {QStringLiteral("Nazli"), QStringLiteral("Noto Naskh Arabic"),
                                       QStringLiteral("Noto Sans Arabic")};
        const QStringList installed = QFontDatabase::families();
        QStringList families;
        for (const QString& family : preferred) {
            // Matched without regard to case; the list keeps the preferred order and may come out
            // empty.
            if (installed.contains(family, Qt::CaseInsensitive))
                families << family;
        }
        return families;
    }();
    return chosen;
}

QFont reportFont(const QStringList& families, double pointSize, bool bold)
{
    QFont font;
    // An empty list leaves QFont's default family in place.
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Widths measured for the layout must hold on every printer resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace report
