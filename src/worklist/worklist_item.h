#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The groups the worklist serves, each to its own kind of device. A line belongs to one of them
// by where reception stored it: sonography lines (eventssono), mammography lines (eventsradio
// marked r_s_m, or a mammography service of the old group 0), and radiology lines (eventsradio,
// service group 1). A sonography service admitted under mammography is done on the ultrasound
// device, so it is served as sonography (its accession keeps the mammography letter). Lines of
// the other groups (echo, gamma, surgery) go to no device of this worklist.
enum class WorklistGroup { Radiology, Mammography, Sonography };

// The device of a group: the modality it is asked for and, when named, its AE title.
struct GroupDevice {
    QString modality;
    QString stationAeTitle;
};

// What the service serves, from the settings and the command's options.
struct WorklistOptions {
    int days = 1;        // today and the days before it: 1 is today only
    bool latin = false;  // names and descriptions in Latin letters for devices that read only ASCII
    GroupDevice radiology{QStringLiteral("CR"), {}};
    GroupDevice mammography{QStringLiteral("MG"), {}};
    GroupDevice sonography{QStringLiteral("US"), {}};

    const GroupDevice& device(WorklistGroup group) const
    {
        return group == WorklistGroup::Radiology     ? radiology
               : group == WorklistGroup::Mammography ? mammography
                                                     : sonography;
    }
};

// The matching keys of one query, as the device sent them. Empty texts and missing dates match
// everything; name, patient ID and accession may hold the wildcards * and ?.
struct WorklistFilter {
    std::optional<QDate> from;  // scheduled date, inclusive (Gregorian)
    std::optional<QDate> to;
    QString modality;
    QString stationAeTitle;
    QString patientName;  // family^name
    QString patientId;
    QString accessionNumber;
};

// One admitted line waiting for its examination, as the worklist gives it to a device.
struct WorklistItem {
    WorklistGroup group = WorklistGroup::Radiology;
    qint64 row = 0;            // the line's row in its table
    qint64 file = 0;           // rid: the patient ID
    qint64 prescription = 0;   // radif
    qint64 service = 0;
    QString family, name;      // as stored
    std::optional<int> age;    // years, when reception recorded it
    QString sex;               // M, F or empty
    QString accessionNumber;   // group letter + prescription number
    QString stepId;            // unique per line: the accession and the line's row
    QString serviceName;       // requested procedure and scheduled step description
    QDate scheduledDate;       // the admission date, converted from the Solar Hijri date
    QString scheduledTime;     // HHMMSS, or empty
    QString modality;
    QString stationAeTitle;
    QString referringFamily, referringName;  // the prescribing doctor; the printed name when unlisted
};
