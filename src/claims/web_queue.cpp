/*
 * The code queues one insurer's outpatient prescriptions as rows of tbl_website for a separate
 * sender program, and can start that program. check validates the request. QueueForWebSite builds
 * a filter over eventsradio or eventssono and, inside one transaction, reads the centre's web
 * credentials and reduces the lines to one Prescription per file and number. For each prescription
 * it skips one already sent unless a resend is forced, replaces any unsent row, and inserts a new
 * row with its services and doctor fields. queueFromDesk links the check, the server date, the
 * queueing and the start of the sender, and web_sender keeps the sender's path in a per-user INI
 * file.
 */
#include "claims/web_queue.h"

#include "claims/claim_store.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <vector>

namespace claims {

namespace {

// Any table other than sonography reads the radiology lines.
QString linesTable(QueueTable t)
{
    return t == QueueTable::Sonography ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
}

// The sender tells radiology ("03") from sonography ("04") by this code, in sParType and in the
// front of the queue's prescription key.
QString parType(QueueTable t) { return t == QueueTable::Sonography ? QStringLiteral("04") : QStringLiteral("03"); }

// The prescription kind the sender reports when the kind has no code of its own.
const QString kDefaultServiceType = QStringLiteral("4020");

// A text cut to the width of its queue column, so a long value never stops the whole queue; null
// stays null.
QVariant fit(const QVariant& value, int width)
{
    // A null value stays a null string-typed value, so the column receives NULL. Any other value
    // is cut to the width, for example a 25-character mobile number kept to its first 20
    // characters.
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    return value.toString().left(width);
}

// One prescription as the queue needs it: the values of its first line.
struct Prescription {
    // file is the line's rid and number is its radif; together they identify one prescription.
    qint64 file = 0;
    qint64 number = 0;
    QVariant prescriptionDate, mobile, councilNumber, doctorType, serviceType, bookletNumber, name, family;
};

}  // namespace

// Each failure names the form box it concerns. The insurer is always required, and the two dates
// are required unless a starting number is given.
Status WebQueue::check(const QueueRequest& r)
{
    const QString from = FillMaskDate(r.fromDate), to = FillMaskDate(r.toDate);
    if (!r.insurer)
        return Status::failure(claim_text::incomplete, QStringLiteral("c_bimeh"));
    // When no starting number is given: an empty first date points at MEdit1, and a filled first
    // date with an empty second date points at radif1.
    if ((from.isEmpty() || to.isEmpty()) && !r.fromNumber)
        return Status::failure(claim_text::incomplete, from.isEmpty() ? QStringLiteral("MEdit1") : QStringLiteral("radif1"));
    if (!from.isEmpty() && (!IsValidShamsiDate(from) || from.size() != 8))
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit1"));
    if (!to.isEmpty() && (!IsValidShamsiDate(to) || to.size() != 8))
        return Status::failure(claim_text::badDate, QStringLiteral("MEdit2"));
    // The dates are compared as text. Since both have been checked to be eight characters long,
    // the comparison runs digit by digit.
    if (!from.isEmpty() && !to.isEmpty() && from > to)
        return Status::failure(claim_text::reversedDates, QStringLiteral("MEdit1"));
    if (r.fromNumber && r.toNumber && *r.fromNumber > *r.toNumber)
        return Status::failure(web_queue_text::reversedNumbers, QStringLiteral("radif1"));
    return Status::success();
}

Result<QueueOutcome> WebQueue::QueueForWebSite(const QueueRequest& request, const QString& century)
{
    if (Status s = check(request); !s)
        return s;
    const QString t = linesTable(request.table);
    const QString type = parType(request.table);

    // Outpatient lines only: the line's own kind, and the file's where it says otherwise.
    QString where = QStringLiteral("e.bimar_kind = 1 AND COALESCE(r.bimar_kind, 1) = 1 AND e.ins_code = ?");
    // Values are appended in the same order as their placeholders, so each optional condition adds
    // exactly one of each.
    QVariantList values{*request.insurer};
    if (request.fromNumber) {
        where += QStringLiteral(" AND e.radif >= ?");
        values << *request.fromNumber;
    }
    if (request.toNumber) {
        where += QStringLiteral(" AND e.radif <= ?");
        values << *request.toNumber;
    }
    const QString fromDate = FillMaskDate(request.fromDate), toDate = FillMaskDate(request.toDate);
    if (!fromDate.isEmpty()) {
        where += QStringLiteral(" AND e.datep >= ?");
        values << fromDate;
    }
    if (!toDate.isEmpty()) {
        where += QStringLiteral(" AND e.datep <= ?");
        values << toDate;
    }

    QueueOutcome outcome;
    // All the reading and writing below runs in one db_.transaction. Returning a failure status
    // from the body ends the queueing with that status.
    Status s = db_.transaction([&](Database& tx) -> Status {
        outcome = QueueOutcome();
        auto props = tx.query(QStringLiteral("SELECT webopr, webpass FROM r_s_properties"));
        if (!props)
            return props.status();
        // The credentials come from the first row of r_s_properties only. A missing row stops the
        // run before anything is queued.
        if (props->empty())
            return Status::failure(QStringLiteral("تنظيمات مرکز (r_s_properties) ثبت نشده است"));
        const QVariant user = props->value(0, QStringLiteral("webopr"));
        const QVariant password = props->value(0, QStringLiteral("webpass"));

        // Ordering by daten, radif and row makes the first line seen for each prescription its
        // earliest line, and that line supplies the prescription's values.
        auto lines = tx.query(QStringLiteral("SELECT e.rid, e.radif, e.daten, e.tozihat, e.nezam_p, e.\"group\" AS doc_type, "
                                             "c.code AS service_type, r.ins_no, b.name, b.family FROM %1 e "
                                             "LEFT JOIN register r ON r.rid = e.rid "
                                             "LEFT JOIN bimar b ON b.pid_s = r.pid "
                                             "LEFT JOIN tbl_custservicetype c ON c.row = e.noe_noskhe "
                                             "WHERE %2 ORDER BY e.daten, e.radif, e.row")
                                  .arg(t, where),
                              values);
        if (!lines)
            return lines.status();
        // One queue row per prescription, its values from its first line.
        std::vector<Prescription> prescriptions;
        // The key is (rid, radif). Later lines of an already seen prescription are skipped.
        QHash<QPair<qint64, qint64>, bool> seen;
        for (const Row r : *lines) {
            const QPair<qint64, qint64> key{r["rid"].toLongLong(), r["radif"].toLongLong()};
            if (seen.contains(key))
                continue;
            seen.insert(key, true);
            Prescription p;
            p.file = key.first;
            p.number = key.second;
            const QString date = r.text("daten").trimmed();
            // The caller's century is put in front of the stored date, and an empty date stays
            // null.
            p.prescriptionDate = date.isEmpty() ? QVariant() : QVariant(century + date);
            p.mobile = r["tozihat"];
            p.councilNumber = r["nezam_p"];
            p.doctorType = r["doc_type"];
            // A prescription kind with no code of its own in tbl_custservicetype is reported as
            // kDefaultServiceType.
            p.serviceType = r.isNull("service_type") ? QVariant(kDefaultServiceType) : r["service_type"];
            p.bookletNumber = r["ins_no"];
            p.name = r["name"];
            p.family = r["family"];
            prescriptions.push_back(p);
        }

        bool force = request.forceResend;
        QHash<QString, Rows> doctors;
        for (const Prescription& p : prescriptions) {
            const QString key = type + QLatin1Char('-') + QString::number(p.number);
            const bool forced = force;
            force = false;  // the resend is for the first prescription only
            // The queue key joins the table code and the number, for example "03-125" for
            // radiology prescription 125. A row already marked as sent counts the prescription as
            // already sent, unless this is the forced first one.
            auto sent = tx.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_website WHERE radif = ? AND send = 1"), {key});
            if (!sent)
                return sent.status();
            if (sent->toLongLong() > 0 && !forced) {
                ++outcome.alreadySent;
                continue;
            }
            // Unsent rows for the same key are deleted, so queueing again replaces them instead of
            // adding duplicates. Rows already sent stay.
            if (auto removed = tx.exec(QStringLiteral("DELETE FROM tbl_website WHERE send = 0 AND radif = ?"), {key});
                !removed)
                return removed.status();

            // The priced services and their counts (a line without a count is one), one item per code.
            auto services = tx.query(QStringLiteral("SELECT rvucode, SUM(COALESCE(tedadgrafi, 1)) AS n FROM %1 "
                                                    "WHERE rid = ? AND radif = ? AND tarefeh <> 0 "
                                                    "GROUP BY rvucode ORDER BY MIN(%1.row)")
                                         .arg(t),
                                     {p.file, p.number});
            if (!services)
                return services.status();
            // Each item is "code,count" and the items are joined with '/', with the joined text
            // capped at 8000 characters. For example, two lines of code 701 with counts 1 and null
            // give "701,2".
            QStringList items;
            for (const Row sr : *services)
                items << sr.text("rvucode").trimmed() + QLatin1Char(',') + QString::number(sr["n"].toLongLong());

            const QString council = p.councilNumber.toString();
            // Doctors are cached by council number for this run. An empty result is cached too,
            // and it then gives null doctor fields.
            auto doctor = doctors.constFind(council);
            if (doctor == doctors.constEnd()) {
                auto found = tx.query(QStringLiteral("SELECT takhasos, name, family FROM rs_doctors WHERE nezam_p = ? "
                                                     "ORDER BY code"),
                                      {council});
                if (!found)
                    return found.status();
                doctor = doctors.insert(council, *found);
            }
            const Rows& d = *doctor;
            auto doctorValue = [&d](const char* column) {
                // When several doctors share a council number, the one with the lowest code is
                // used.
                return d.empty() ? QVariant() : d.value(0, QString::fromLatin1(column));
            };

            // The columns the sender reads; the others (its diagnosis, lab and physiotherapy
            // fields, sParList, InsCode, SerType) stay null.
            auto added = tx.exec(
                QStringLiteral("INSERT INTO tbl_website (readytosend, send, mobile, p1, p2, sbletserial, sprescdate, "
                               "sdocid, sdoc_spec, sdocfname, sdoclname, sdoc_type, spartype, scust_service_type, "
                               "sbastari, sparlistjson, s2k, radif, rid, pname, pfamily) "
                               "VALUES (1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', ?, '0', ?, ?, ?, ?)"),
                {fit(p.mobile, 20), fit(user, 50), fit(password, 50), fit(p.bookletNumber, 50),
                 fit(p.prescriptionDate, 50), fit(p.councilNumber, 50), fit(doctorValue("takhasos"), 50),
                 fit(doctorValue("name"), 50), fit(doctorValue("family"), 50), fit(p.doctorType, 50), type,
                 fit(p.serviceType, 50), items.join(QLatin1Char('/')).left(8000), key, QString::number(p.file),
                 fit(p.name, 100), fit(p.family, 100)});
            if (!added)
                return added.status();
            ++outcome.queued;
        }
        return Status::success();
    });
    if (!s)
        return s;
    return outcome;
}

QString WebQueue::outcomeMessage(const QueueOutcome& o)
{
    // The already-sent part is added only when at least one prescription was skipped.
    QString m = QStringLiteral("%1 نسخه آماده ارسال به وب سرويس شد").arg(o.queued);
    if (o.alreadySent > 0)
        m += QStringLiteral("؛ %1 نسخه پيش از اين ارسال شده بود").arg(o.alreadySent);
    return m;
}

Result<DeskQueueOutcome> queueFromDesk(Session& session, const QueueRequest& request)
{
    if (Status s = WebQueue::check(request); !s)
        return s;
    // The century is the first two characters of session.TodayFull, which is read only after
    // ServerDate has succeeded.
    auto today = session.ServerDate();
    if (!today)
        return today.status();
    auto queued = WebQueue(session.db()).QueueForWebSite(request, session.TodayFull.left(2));
    if (!queued)
        return queued.status();
    DeskQueueOutcome out;
    out.queued = *queued;
    out.message = WebQueue::outcomeMessage(*queued);
    // The sender is started only when something was queued. Its status is returned in out.sender
    // and does not turn the whole result into a failure.
    if (queued->queued > 0)
        out.sender = web_sender::startDeskProgram();
    return out;
}

namespace web_sender {

namespace {

const char* const kKey = "claims/webSender";

// The desk's own settings file, beside the user's other program settings.
struct DeskSettings : QSettings {
    // The settings are a per-user INI file, named by the organisation and application strings
    // given here.
    DeskSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("radiology"), QStringLiteral("desk")) {}
};

}  // namespace

QString deskProgram()
{
    DeskSettings settings;
    return settings.value(QLatin1String(kKey)).toString();
}

void setDeskProgram(const QString& path)
{
    DeskSettings settings;
    // An empty path removes the key, so deskProgram then returns an empty text.
    if (path.isEmpty())
        settings.remove(QLatin1String(kKey));
    else
        settings.setValue(QLatin1String(kKey), path);
}

// The path is checked in turn for being non-empty, absolute, an existing file and executable, and
// each failure gets its own message. The program is then started detached, with no arguments, in
// its own folder.
Status start(const QString& program)
{
    const QString path = program.trimmed();
    if (path.isEmpty())
        return Status::failure(QStringLiteral("مسير برنامه ارسال به وب سرويس در تنظيمات اين ميز (%1) تعيين نشده است")
                                   .arg(QLatin1String(kKey)));
    const QFileInfo file(path);
    if (!file.isAbsolute())
        return Status::failure(
            QStringLiteral("مسير برنامه ارسال به وب سرويس بايد كامل باشد: %1").arg(QDir::toNativeSeparators(path)));
    if (!file.isFile())
        return Status::failure(
            QStringLiteral("برنامه ارسال به وب سرويس پيدا نشد: %1").arg(QDir::toNativeSeparators(path)));
    if (!file.isExecutable())
        return Status::failure(
            QStringLiteral("برنامه ارسال به وب سرويس قابل اجرا نيست: %1").arg(QDir::toNativeSeparators(path)));
    // The program itself, no shell: nothing in the path is ever read as a command.
    if (!QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath()))
        return Status::failure(
            QStringLiteral("برنامه ارسال به وب سرويس اجرا نشد: %1").arg(QDir::toNativeSeparators(path)));
    return Status::success();
}

}  // namespace web_sender

}  // namespace claims
