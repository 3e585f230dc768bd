#pragma once

#include "database/schema_installer.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class Database;
class Session;

// One step of an upgrade and how many rows it changed (0 when it found nothing to do).
struct UpgradeStep {
    QString key;    // the name the command prints, e.g. services_rvucode
    QString label;  // what the screens show
    qint64 rows = 0;
};

// The codes a base-data table lists on more than one row. Old databases had no unique key on them;
// the look-ups read one value per such code, and the upgrade only names them, deleting nothing.
struct DuplicateCodes {
    QString table;
    QList<qint64> codes;  // ascending
};

// What an upgrade or a seeding did: the tables, columns and views of the schema, then every data
// step in the order it ran.
struct UpgradeReport {
    SchemaReport schema;
    std::vector<UpgradeStep> steps;
    // After an upgrade: each of the code tables with the codes it lists twice (none: empty list).
    std::vector<DuplicateCodes> duplicates;

    // Rows the step changed; -1 when no step of that name ran.
    qint64 rows(const QString& key) const;
    // Everything the run changed: the rows of every step, and the tables and columns added.
    qint64 changes() const;
};

// How far an upgrade is: steps done of all; false stops it before the next step.
using UpgradeProgress = std::function<bool(qint64 done, qint64 total)>;

// Brings a database of an older layout up to date, from any desk, as often as wanted: every step
// tests for what it adds and runs in its own transaction, so a run stopped half-way is finished
// by the next one, and a run over a database already up to date changes nothing but the fixed
// tariff-book values. The insurers' coverage periods are never touched.
class SchemaUpgrade {
public:
    // The steps in order: clear-text passwords hashed (and the users table of the oldest layout
    // converted); missing tables, columns and indexes added and the views rebuilt over them;
    // services and service lines given their tariff-book code where it is missing or "-1"; the
    // tariff-book version written into old rows that have none; the tariff-book settings of ts_s
    // rewritten with the book in force; the shipped rows written into empty tables.
    static Result<UpgradeReport> run(Database& db, const UpgradeProgress& progress = {});

    // The service groups, services, insurers and doctors whose code more than one row holds.
    static Result<std::vector<DuplicateCodes>> duplicateCodes(Database& db);

    // What a new database gets besides its tables: the shipped rows in empty tables and the
    // tariff-book settings where they are empty. Run again, it changes nothing.
    static Result<UpgradeReport> seed(Database& db);

    // The tariff-raise marker table ts: created, or given the columns it lacks.
    static Result<UpgradeReport> addTariffMarkers(Database& db);

    // True while ts_s lacks the K coefficients, or holds none, or holds 0: every price would come
    // out as nothing, so the desk must be repaired before anyone logs in.
    static Result<bool> tariffBookMissing(Database& db);

    // The session's copies of the tariff-book values, as the upgrade has just written them.
    static void mirrorTariffBook(Session& session);
};
