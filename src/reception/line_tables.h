#pragma once

#include "reception/service_group.h"

#include <QString>

// Where a group's lines and payments are kept: sonography in eventssono and payment rows with
// tservice 2; every other group in eventsradio and payment rows with tservice 1. These are the
// values the tables store for a group; nothing else turns a group into them.
namespace LineTables {

inline bool isSono(reception::ServiceGroup group)
{
    return group == reception::ServiceGroup::Sonography;
}

inline QString linesTable(reception::ServiceGroup group)
{
    return isSono(group) ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// The tservice of the group's payment rows.
inline int paymentService(reception::ServiceGroup group)
{
    return isSono(group) ? 2 : 1;
}

// The tservice every sonography line carries.
inline constexpr int kSonographyLine = 2;

}  // namespace LineTables
