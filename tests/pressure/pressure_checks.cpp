/*
 * Implements the checks that crash and desk runs make against a database once a worker was killed
 * or the desks finished. readJournal turns a worker's output into a Journal of what it began and
 * what it reported committed. snapshot reduces each prescription's lines and payments to one
 * string. compareAfterKill sets the journal against readPrescription's fresh reads and against
 * snapshots taken before and after the run. engineIntact, admissionsWhole and accountsAgree ask
 * the database directly, and every check returns its faults as lines of text.
 */
#include "pressure/pressure_checks.h"

#include "answers/answer_store.h"
#include "reception/admission_store.h"
#include "reception/patient_account.h"
#include "shell/database.h"
#include "shell/session.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <set>

using reception::ServiceGroup;

namespace pressure {

namespace {

ServiceGroup groupOf(const PrescriptionKey& key) { return key.sono ? ServiceGroup::Sonography : ServiceGroup::Radiology; }

// The name is pasted into SQL text rather than bound, so only these two literals ever reach a
// statement.
QString tableOf(bool sono) { return sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio"); }

// The rows a fault-finding statement gives, each as one line of text; a statement that fails is
// a fault of its own.
void collect(Database& db, const QString& what, const QString& sql, QStringList& faults)
{
    // A statement that fails gives one fault carrying the database's message, and no rows are
    // read.
    auto rows = db.query(sql);
    if (!rows) {
        faults << what + QStringLiteral(": ") + rows.message();
        return;
    }
    int shown = 0;
    for (const Row r : *rows) {
        // Only the first five rows are written out, each as column=value pairs; a sixth row adds
        // one summary line and stops. Twelve rows give five row lines and then "... 12 in all".
        if (++shown > 5) {
            faults << what + QStringLiteral(": ... %1 in all").arg(rows->size());
            break;
        }
        QStringList values;
        for (int c = 0; c < rows->columns.size(); ++c)
            values << rows->columns.at(c) + QLatin1Char('=') + rows->data[size_t(r.index())].at(c).toString();
        faults << what + QStringLiteral(": ") + values.join(QLatin1Char(' '));
    }
}

}  // namespace

QString PrescriptionKey::text() const
{
    // Three blank-separated tokens, such as "s 17 4" for sonography file 17, prescription 4;
    // readJournal reads them back from tokens 2 to 4 of a journal line.
    return QStringLiteral("%1 %2 %3").arg(sono ? QStringLiteral("s") : QStringLiteral("r")).arg(file).arg(prescription);
}

QString PrescriptionState::text() const
{
    return QStringLiteral("lines %1 tariff %2 insurer %3 pays %4 paid %5 answer %6")
        .arg(lines)
        .arg(tariff)
        .arg(insurer)
        .arg(patientPays)
        .arg(paid)
        .arg(answer);
}

std::optional<PrescriptionState> PrescriptionState::parse(const QStringList& t)
{
    // Only the labels at 0 and 10 are checked; the values are read from the odd positions whatever
    // labels stand before them.
    if (t.size() != 12 || t[0] != QLatin1String("lines") || t[10] != QLatin1String("answer"))
        return std::nullopt;
    PrescriptionState s;
    bool ok[5];
    s.lines = t[1].toInt(&ok[0]);
    s.tariff = t[3].toLongLong(&ok[1]);
    s.insurer = t[5].toLongLong(&ok[2]);
    s.patientPays = t[7].toLongLong(&ok[3]);
    s.paid = t[9].toLongLong(&ok[4]);
    s.answer = t[11];
    // Each of the five numbers is converted first and all are checked afterwards, so one bad
    // number rejects the whole state.
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    return s;
}

Result<PrescriptionState> readPrescription(Session& session, const PrescriptionKey& key)
{
    AdmissionStore store(session);
    // The totals panel is computed first and its failure ends the read; the line count and answers
    // come from the prescription's own table afterwards.
    auto totals = store.RefreshTotals(groupOf(key), QString::number(key.file), QString::number(key.prescription));
    if (!totals)
        return totals.status();
    auto rows = session.db().query(QStringLiteral("SELECT pasokh FROM %1 WHERE rid = ? AND radif = ?").arg(tableOf(key.sono)),
                                   {key.file, key.prescription});
    if (!rows)
        return rows.status();
    PrescriptionState s;
    s.lines = rows->size();
    s.tariff = totals->prescription.tariff;
    s.insurer = totals->prescription.insurer;
    s.patientPays = totals->prescription.patientPays;
    s.paid = totals->paid;
    // The set keeps distinct answers after shownBody and trimming. Lines reading "x", "x" and " x
    // " give {"x"} and so "x"; two different answers give "*"; no lines, or only empty answers,
    // give "-".
    std::set<QString> answers;
    for (const Row r : *rows)
        answers.insert(shownBody(r.text("pasokh")).trimmed());
    s.answer = answers.size() > 1 ? QStringLiteral("*")
               : answers.empty() || answers.begin()->isEmpty() ? QStringLiteral("-")
                                                               : *answers.begin();
    return s;
}

QStringList engineIntact(Database& db)
{
    QStringList faults;
    if (!db.isPostgres()) {
        // A healthy SQLite database answers with a single row reading "ok"; every other row, and a
        // first row that is not "ok", is reported as a fault.
        auto rows = db.query(QStringLiteral("PRAGMA integrity_check"));
        if (!rows)
            return {QStringLiteral("integrity_check: ") + rows.message()};
        for (const Row r : *rows)
            if (r.index() > 0 || rows->data[0].value(0).toString() != QLatin1String("ok"))
                faults << QStringLiteral("integrity_check: ") + rows->data[size_t(r.index())].value(0).toString();
        // Each row of foreign_key_check is one violation, so an empty result passes.
        collect(db, QStringLiteral("foreign_key_check"), QStringLiteral("PRAGMA foreign_key_check"), faults);
        return faults;
    }
    // Every row of every table read back, column by column.
    for (const QString& table : db.tables()) {
        // On PostgreSQL each table is read with a raw forward-only query and every value is
        // fetched, so stored data that cannot be read shows up as an error, which is reported
        // after the loop through lastError.
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(table))) {
            faults << table + QStringLiteral(": ") + q.lastError().text();
            continue;
        }
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                (void)q.value(c);
        if (q.lastError().isValid())
            faults << table + QStringLiteral(": ") + q.lastError().text();
    }
    // Constraints of the public schema that were added without being validated are listed as
    // faults.
    collect(db, QStringLiteral("constraint not valid"),
            QStringLiteral("SELECT conname FROM pg_constraint WHERE NOT convalidated "
                           "AND connamespace = 'public'::regnamespace"),
            faults);
    // The B-tree indexes checked against their tables where the server ships amcheck.
    auto amcheck = db.scalar(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'"));
    // When amcheck is missing and CREATE EXTENSION fails, the index check is skipped and no fault
    // is added. bt_index_check with true also checks that every heap tuple is in the index; a
    // damaged index makes the whole query fail, and that message becomes the one fault.
    if (amcheck && (amcheck->toInt() > 0 || db.exec(QStringLiteral("CREATE EXTENSION amcheck")))) {
        auto checked = db.query(QStringLiteral("SELECT c.relname, bt_index_check(c.oid::regclass, true) "
                                               "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                               "JOIN pg_am a ON a.oid = c.relam WHERE a.amname = 'btree' "
                                               "AND c.relnamespace = 'public'::regnamespace"));
        if (!checked)
            faults << QStringLiteral("index: ") + checked.message();
    }
    return faults;
}

QStringList admissionsWhole(Database& db)
{
    QStringList faults;
    // Each check is a statement whose rows are the faults, so an empty result passes. The film
    // check wants lines times default films per prescription and service: two lines of a service
    // with three default films need six film rows. The sonography duplicate check counts only
    // tservice = 2 rows.
    const std::pair<const char*, const char*> checks[] = {
        {"patient without file", "SELECT pid_s FROM bimar b WHERE NOT EXISTS (SELECT 1 FROM register r WHERE r.pid = b.pid_s)"},
        {"file without patient", "SELECT rid FROM register r WHERE NOT EXISTS (SELECT 1 FROM bimar b WHERE b.pid_s = r.pid)"},
        {"radiology line without file",
         "SELECT row, rid FROM eventsradio e WHERE NOT EXISTS (SELECT 1 FROM register r WHERE r.rid = e.rid)"},
        {"sonography line without file",
         "SELECT row, rid FROM eventssono e WHERE NOT EXISTS (SELECT 1 FROM register r WHERE r.rid = e.rid)"},
        {"payment without file",
         "SELECT rid, radif FROM d_pardakht p WHERE NOT EXISTS (SELECT 1 FROM register r WHERE r.rid = p.rid)"},
        {"radiology line without its mark", "SELECT row, radif FROM eventsradio WHERE r_s_m IS NULL"},
        {"prescription marked in part",
         "SELECT rid, radif FROM eventsradio GROUP BY rid, radif HAVING count(DISTINCT r_s_m) > 1"},
        {"films not those of the line",
         "SELECT e.radif, e.service, count(*) AS lines, "
         "(SELECT count(*) FROM film_ezafeh_r f WHERE f.radif = e.radif AND f.code_service = e.service) AS films, "
         "(SELECT count(*) FROM r_service_film s WHERE s.service = e.service) AS defaults "
         "FROM eventsradio e GROUP BY e.radif, e.service "
         "HAVING (SELECT count(*) FROM film_ezafeh_r f WHERE f.radif = e.radif AND f.code_service = e.service) "
         "<> count(*) * (SELECT count(*) FROM r_service_film s WHERE s.service = e.service)"},
        {"film without its line",
         "SELECT radif, code_service FROM film_ezafeh_r f WHERE NOT EXISTS "
         "(SELECT 1 FROM eventsradio e WHERE e.radif = f.radif AND e.service = f.code_service)"},
        {"file number twice", "SELECT rid FROM register GROUP BY rid HAVING count(*) > 1"},
        {"patient number twice", "SELECT pid FROM register GROUP BY pid HAVING count(*) > 1"},
        {"patient row twice", "SELECT pid_s FROM bimar GROUP BY pid_s HAVING count(*) > 1"},
        {"radiology prescription in two files",
         "SELECT radif FROM eventsradio GROUP BY radif HAVING count(DISTINCT rid) > 1"},
        {"sonography prescription in two files",
         "SELECT radif FROM eventssono WHERE tservice = 2 GROUP BY radif HAVING count(DISTINCT rid) > 1"},
        {"serial counter behind its numbers",
         "SELECT tserial, (SELECT max(radif) FROM eventsradio) AS drawn FROM ts_s "
         "WHERE COALESCE(tserial, 0) < (SELECT COALESCE(max(radif), 0) FROM eventsradio)"},
        {"payment not the sum of its parts",
         "SELECT rid, radif, par_shodeh FROM d_pardakht "
         "WHERE par_shodeh <> COALESCE(mab_naghd, 0) + COALESCE(mab_bon, 0) + COALESCE(mab_check, 0)"},
    };
    for (const auto& [what, sql] : checks)
        collect(db, QString::fromLatin1(what), QString::fromLatin1(sql), faults);
    return faults;
}

QString journalLine(const QString& op, const PrescriptionKey& key, const std::optional<PrescriptionState>& state)
{
    // A zero prescription number means none was drawn yet, and "new" stands in its place. A begin
    // for radiology file 17 reads "begin OP r 17 new"; a done line adds the twelve state tokens
    // after the key.
    const QString where = key.prescription ? key.text()
                                           : QStringLiteral("%1 %2 new").arg(key.sono ? QStringLiteral("s") : QStringLiteral("r")).arg(key.file);
    if (!state)
        return QStringLiteral("begin %1 %2\n").arg(op, where);
    return QStringLiteral("done %1 %2 %3\n").arg(op, where, state->text());
}

Journal readJournal(const QByteArray& output)
{
    Journal j;
    QList<QByteArray> lines = output.split('\n');
    // The kill can stop output mid-line, so only lines ended by a newline are trusted.
    lines.removeLast();  // after the last newline: empty, or a line the kill cut short
    for (const QByteArray& raw : lines) {
        // Skipping empty parts makes runs of blanks harmless; token 1, the operation, is never
        // read.
        const QStringList t = QString::fromUtf8(raw).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (t.size() >= 5 && (t[0] == QLatin1String("begin") || t[0] == QLatin1String("done"))) {
            PrescriptionKey key;
            key.sono = t[2] == QLatin1String("s");
            key.file = t[3].toLongLong();
            const bool drawn = t[4] != QLatin1String("new");
            key.prescription = drawn ? t[4].toLongLong() : 0;
            if (t[0] == QLatin1String("begin")) {
                // Only the latest begin counts: a begin on a drawn number sets inFlight, while one
                // on "new" clears it and sets inFlightNew instead.
                j.inFlight = drawn ? std::optional(key) : std::nullopt;
                j.inFlightNew = !drawn;
                continue;
            }
            // A done line must carry a drawn number and a state that parses; otherwise it becomes
            // an error line and is not counted.
            auto state = PrescriptionState::parse(t.mid(5));
            if (!state || !drawn) {
                j.errors << QStringLiteral("unreadable journal line: ") + QString::fromUtf8(raw);
                continue;
            }
            // A later done for the same key overwrites the earlier state, so the map keeps the
            // last state reported; a done also ends whatever was in flight.
            j.reported[key] = *state;
            j.inFlight.reset();
            j.inFlightNew = false;
            ++j.done;
        } else if (t.value(0) == QLatin1String("error")) {
            j.errors << QString::fromUtf8(raw);
        }
    }
    return j;
}

Result<Snapshot> snapshot(Database& db)
{
    Snapshot s;
    for (bool sono : {false, true}) {
        auto lines = db.query(QStringLiteral("SELECT rid, radif, count(*) AS n, sum(tarefeh * COALESCE(tedadgrafi, 1)) AS t, "
                                             "sum(pardakhtibimar * COALESCE(tedadgrafi, 1)) AS p, "
                                             "sum(pardakhtibimeh * COALESCE(tedadgrafi, 1)) AS i, "
                                             "min(COALESCE(pasokh, '')) AS a1, max(COALESCE(pasokh, '')) AS a2 "
                                             "FROM %1 GROUP BY rid, radif")
                                  .arg(tableOf(sono)));
        if (!lines)
            return lines.status();
        for (const Row r : *lines)
            s[{sono, r["rid"].toLongLong(), r["radif"].toLongLong()}] =
                QStringList{r.text("n"), QString::number(r["t"].toDouble()), QString::number(r["p"].toDouble()),
                            QString::number(r["i"].toDouble()), r.text("a1"), r.text("a2")}
                    .join(QLatin1Char(' '));
        // Payments are grouped by tservice, 2 for sonography and 1 for radiology. += creates the
        // entry when a prescription has payments but no lines, and its string then begins with "
        // paid".
        auto paid = db.query(QStringLiteral("SELECT rid, radif, count(*) AS n, sum(par_shodeh) AS r, sum(barghasht) AS b "
                                            "FROM d_pardakht WHERE tservice = ? GROUP BY rid, radif"),
                             {sono ? 2 : 1});
        if (!paid)
            return paid.status();
        for (const Row r : *paid)
            s[{sono, r["rid"].toLongLong(), r["radif"].toLongLong()}] +=
                QStringLiteral(" paid %1 %2 %3").arg(r.text("n")).arg(r["r"].toDouble()).arg(r["b"].toDouble());
    }
    return s;
}

QStringList compareAfterKill(Session& session, const Snapshot& before, const Snapshot& after, const Journal& journal,
                             int& lost)
{
    QStringList faults;
    auto isInFlight = [&](const PrescriptionKey& k) { return journal.inFlight && *journal.inFlight == k; };
    // First pass: each reported prescription, except the one in flight, must read back exactly as
    // last reported; a difference counts as lost.
    for (const auto& [key, reported] : journal.reported) {
        if (isInFlight(key))
            continue;
        auto now = readPrescription(session, key);
        if (!now) {
            faults << key.text() + QStringLiteral(": ") + now.message();
            continue;
        }
        if (*now != reported) {
            ++lost;
            faults << QStringLiteral("%1 reported %2, reads %3").arg(key.text(), reported.text(), now->text());
        }
    }
    // Second pass: what the journal never reported and was not in flight must be in the after
    // snapshot with the same string; a missing or changed one counts as lost.
    for (const auto& [key, was] : before) {
        if (journal.reported.count(key) || isInFlight(key))
            continue;
        auto it = after.find(key);
        if (it == after.end() || it->second != was) {
            ++lost;
            faults << QStringLiteral("%1 untouched was [%2], now [%3]")
                          .arg(key.text(), was, it == after.end() ? QStringLiteral("gone") : it->second);
        }
    }
    int unreported = 0;
    // Third pass: new prescriptions nobody reported are tolerated only while a begin on "new" is
    // pending, and only the first of them. With two such, the second becomes a fault. None of
    // these count as lost.
    for (const auto& [key, now] : after) {
        if (before.count(key) || journal.reported.count(key) || isInFlight(key))
            continue;
        if (!journal.inFlightNew || ++unreported > 1)
            faults << QStringLiteral("%1 appeared unreported: %2").arg(key.text(), now);
    }
    return faults;
}

QStringList accountsAgree(Session& session, const Journal& journal)
{
    QStringList faults;
    // The set keeps each (table, file) pair once, however many of its prescriptions were reported.
    std::set<std::pair<bool, qint64>> files;
    for (const auto& [key, state] : journal.reported)
        files.insert({key.sono, key.file});
    for (const auto& [sono, file] : files) {
        const ServiceGroup group = sono ? ServiceGroup::Sonography : ServiceGroup::Radiology;
        auto account = RefreshPatientAccount(session.db(), group, file);
        if (!account) {
            faults << account.message();
            continue;
        }
        // The prescriptions are taken from the file's payment rows of the matching tservice, not
        // from the journal.
        auto prescriptions = session.db().query(
            QStringLiteral("SELECT DISTINCT radif FROM d_pardakht WHERE rid = ? AND tservice = ?"), {file, sono ? 2 : 1});
        if (!prescriptions) {
            faults << prescriptions.message();
            continue;
        }
        qint64 paid = 0;
        AdmissionStore store(session);
        for (const Row r : *prescriptions) {
            auto t = store.RefreshTotals(group, QString::number(file), r.text("radif"));
            // A prescription whose totals fail is reported and left out of the sum, so its file
            // can then also show a mismatch.
            if (!t) {
                faults << t.message();
                continue;
            }
            paid += t->paid;
        }
        // The account's received minus refunded must equal the sum of its prescriptions' paid
        // totals.
        if (paid != account->received - account->refunded)
            faults << QStringLiteral("file %1 (%2): the account has %3 paid, its prescriptions %4")
                          .arg(file)
                          .arg(sono ? QStringLiteral("sonography") : QStringLiteral("radiology"))
                          .arg(account->received - account->refunded)
                          .arg(paid);
    }
    return faults;
}

}  // namespace pressure
