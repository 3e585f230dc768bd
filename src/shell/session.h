#pragma once

#include "shell/status.h"
#include "shell/user_rights.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The state of one running desk: the database session, the logged-in user, today's date and the
// values read from the settings. Fields shared by many screens keep their established names.
class Session {
public:
    explicit Session(Database& db) : db_(db) {}

    Database& db() { return db_; }

    // Today's Solar Hijri date as yy/mm/dd from the server clock. The clock value last read is
    // reused until ServerTime reads the clock again, so one action never sees the date change
    // half-way. Also sets TodayFull (yyyy/mm/dd).
    Result<QString> ServerDate();
    // The server time as HH:MM; always reads the clock again.
    Result<QString> ServerTime();
    // The clock value ServerDate and ServerTime last read (reads it once if never read).
    Result<QDateTime> ServerMoment();

    // Numbering: each stores the number in its field as well as returning it.
    Result<qint64> AllocateSerial();
    Result<qint64> ComputeNextRadif();
    Result<qint64> ComputeNextSonoRadif();
    Result<qint64> ComputeNextNormalCode();
    Result<qint64> ComputeNextNormalCode2();

    // The century of TodayFull ("14" of 1403/05/07), used to widen two-digit years.
    int century() const;

    qint64 CurrentUserCode = 0;
    QString CurrentUserName;
    // The logged-in user's rights; reset at log-out so no one inherits another user's commands.
    UserRights CurrentRights;
    bool LoggedIn = false;
    // Insurer codes handled as social security, read once when the program connects.
    QStringList TaminCodes;
    QString Today;      // yy/mm/dd
    QString TodayFull;  // yyyy/mm/dd of the latest conversion
    QString AdmissionClock;
    QDateTime AdmissionMoment;
    QString LetterheadTitle;
    bool ReceiptPreview = false;
    bool AnswerPreview = false;
    int RvuVersion = 0;
    QString VersionDate;
    double ProK = 0;
    double TechK = 0;
    int InsurerProK = 0;
    int PatientProK = 0;
    // Backgrounds of read-only and editable entry fields, as 0xRRGGBB.
    quint32 LockedFieldColor = 0xFFF2E6;
    quint32 EditableFieldColor = 0xFFFFFF;
    qint64 NextRadif = 0;
    qint64 NextSonoRadif = 0;
    qint64 NextNormalCode = 0;
    qint64 NextNormalCode2 = 0;

private:
    Result<QDateTime> readClock();

    Database& db_;
    std::optional<QDateTime> clock_;
};
