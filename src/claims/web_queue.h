#pragma once

#include "shell/status.h"

#include <QString>
#include <optional>

class Database;
class Session;

namespace claims {

// The outpatient prescriptions are reported to the insurers' electronic-prescription service by a
// separate sender program. This system only writes one row per prescription into tbl_WebSite, in
// the layout the sender reads, and starts the sender.

enum class QueueTable { Radiology, Sonography };

// Which prescriptions to queue: one insurer's, with whichever of the prescription numbers and
// print dates (datep, yy/mm/dd) are given; every given end is included.
struct QueueRequest {
    std::optional<qint64> fromNumber, toNumber;
    QString fromDate, toDate;
    std::optional<qint64> insurer;
    QueueTable table = QueueTable::Radiology;
    // The first prescription is queued again even when the sender has already sent it (its sent
    // row stays): the reception's "send again" of the prescription on screen. It applies to that
    // one prescription only.
    bool forceResend = false;
};

struct QueueOutcome {
    int queued = 0;       // prescriptions written to the queue
    int alreadySent = 0;  // prescriptions left alone because the sender has sent them
};

class WebQueue {
public:
    explicit WebQueue(Database& db) : db_(db) {}

    // An insurer, and both dates or a first prescription number ("اطلاعات ورودي شما ناقص مي
    // باشند"); dates given must be real and in order, numbers in order.
    static Status check(const QueueRequest& request);

    // Queues the insurer's outpatient prescriptions (inpatient and emergency lines never) that the
    // request selects, one row each, in the order of their prescription dates: a prescription whose
    // row the sender has sent is left alone, one still waiting is replaced by a fresh row. The
    // centre's web-service user and password are copied into each row, since the sender reads them
    // there; neither is shown or written anywhere else. century: the first two digits of today's
    // four-digit year, which widen the stored prescription dates. All rows or none are written.
    Result<QueueOutcome> QueueForWebSite(const QueueRequest& request, const QString& century);

    // What the desk is told afterwards.
    static QString outcomeMessage(const QueueOutcome& outcome);

private:
    Database& db_;
};

// A desk's queue command: the queue, widened with today's century, then the desk's sender when
// anything was queued. message is what the desk is told; sender, why the sender did not start.
struct DeskQueueOutcome {
    QueueOutcome queued;
    QString message;
    Status sender;
};
Result<DeskQueueOutcome> queueFromDesk(Session& session, const QueueRequest& request);

// The sender program: an absolute path in the desk's own settings file (claims/webSender), started
// directly, with no shell between, in its own folder.
namespace web_sender {
QString deskProgram();
void setDeskProgram(const QString& path);
// Refused, with the reason, when no path is set, the path is not absolute, or no program is there.
Status start(const QString& program);
inline Status startDeskProgram() { return start(deskProgram()); }
}  // namespace web_sender

namespace web_queue_text {
inline const QString reversedNumbers = QStringLiteral("شماره نسخه شروع بعد از شماره نسخه پايان مي باشد");
}  // namespace web_queue_text

}  // namespace claims
