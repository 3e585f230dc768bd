/*
 * Maps a typed group code to a ServiceGroup and back. Blanks are trimmed first; "1", "2" and "3"
 * name the three groups, and empty text gives nothing. Any other text, such as "4" or "01", gives
 * Other, which maps back to an empty code.
 */
#include "reception/service_group.h"

namespace reception {

std::optional<ServiceGroup> groupOfCode(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    if (c == QLatin1String("1"))
        return ServiceGroup::Radiology;
    if (c == QLatin1String("2"))
        return ServiceGroup::Sonography;
    if (c == QLatin1String("3"))
        return ServiceGroup::Mammography;
    return ServiceGroup::Other;
}

QString codeOfGroup(ServiceGroup group)
{
    switch (group) {
    case ServiceGroup::Radiology:
        return QStringLiteral("1");
    case ServiceGroup::Sonography:
        return QStringLiteral("2");
    case ServiceGroup::Mammography:
        return QStringLiteral("3");
    case ServiceGroup::Other:
        break;
    }
    return QString();
}

}  // namespace reception
