#pragma once

#include "shell/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <compare>
#include <map>
#include <optional>

class Database;
class Session;

// What the crash and desk runs check a database against after a worker was killed or the desks
// finished. Every check gives the faults it found as lines of text; none found is an empty list.
namespace pressure {

// One prescription: the table its lines are in (sonography or radiology), its file and number.
struct PrescriptionKey {
    bool sono = false;
    qint64 file = 0;
    qint64 prescription = 0;
    auto operator<=>(const PrescriptionKey&) const = default;
    QString text() const;
};

// A prescription as the desk sees it after a command: its lines, the totals panel the reception
// computes for it (RefreshTotals) and the answer its lines carry ("-" for none, "*" when the
// lines carry different answers).
struct PrescriptionState {
    int lines = 0;
    qint64 tariff = 0, insurer = 0, patientPays = 0, paid = 0;
    QString answer;
    bool operator==(const PrescriptionState&) const = default;
    QString text() const;  // blank-separated tokens, no blank inside one
    static std::optional<PrescriptionState> parse(const QStringList& tokens);
};

Result<PrescriptionState> readPrescription(Session& session, const PrescriptionKey& key);

// The engine's own check: SQLite's integrity check; on PostgreSQL every table read through,
// every constraint validated and, where the amcheck extension can be had, every B-tree index
// checked.
QStringList engineIntact(Database& db);

// No half-written admission, no number drawn twice, no counter behind the numbers it gave:
// - every patient (bimar) has its file (register) and every file its patient; every line and
//   payment its file;
// - a radiology line carries its mammography mark (r_s_m), the same on every line of its
//   prescription, and exactly the default films of its service (film_ezafeh_r), no film row is
//   left without its line;
// - file numbers and prescription numbers are unique, ts_s.tserial is not behind the
//   radiology numbers;
// - a payment row's received amount is the sum of its parts.
// The film and mark checks hold for lines written the way the workers write them (the default
// films, no service twice in one prescription).
QStringList admissionsWhole(Database& db);

// What a worker's standard output says it did. "begin OP TABLE FILE PRESCRIPTION" before a
// command ("new" for a number not drawn yet), "done OP TABLE FILE PRESCRIPTION state..." once it
// was committed and read back. A line cut short by the kill is ignored.
struct Journal {
    std::map<PrescriptionKey, PrescriptionState> reported;  // the last state reported of each
    std::optional<PrescriptionKey> inFlight;                 // begun on an existing prescription, not done
    bool inFlightNew = false;                                // begun on a number not drawn yet, not done
    int done = 0;
    QStringList errors;                                      // lines the worker gave up on
};
Journal readJournal(const QByteArray& output);
QString journalLine(const QString& op, const PrescriptionKey& key, const std::optional<PrescriptionState>& state);

// Every prescription's lines and money in a few grouped statements, to see that what no command
// touched stayed as it was.
using Snapshot = std::map<PrescriptionKey, QString>;
Result<Snapshot> snapshot(Database& db);

// After a kill: what the journal reports committed reads back exactly (nothing lost), what it
// did not touch is as the snapshot before the run had it, and a prescription nobody reported
// exists only for the one command the kill interrupted. Counts the lost or changed ones in lost.
QStringList compareAfterKill(Session& session, const Snapshot& before, const Snapshot& after, const Journal& journal,
                             int& lost);

// The file account (RefreshPatientAccount) of each touched file agrees with the totals panels of
// its prescriptions about what was paid.
QStringList accountsAgree(Session& session, const Journal& journal);

}  // namespace pressure
