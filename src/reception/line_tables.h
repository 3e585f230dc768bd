#pragma once

#include <QString>

// Where a group's lines and payments are kept: sonography (group "2") in eventssono and payment
// rows with tservice 2; every other group in eventsradio and payment rows with tservice 1.
namespace LineTables {

inline bool isSono(const QString& group)
{
    return group.trimmed() == QLatin1String("2");
}

inline QString linesTable(const QString& group)
{
    return isSono(group) ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

inline int paymentService(const QString& group)
{
    return isSono(group) ? 2 : 1;
}

}  // namespace LineTables
