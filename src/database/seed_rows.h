#pragma once

#include "shell/status.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

class Database;

// One row a new installation ships with: its code, its name and whether it starts active.
struct SeedRow {
    QVariant code;
    QString name;
    bool active = true;
};

// The rows of one table, written only while the table holds none.
struct SeedTable {
    QString table;  // a name of the schema catalogue
    QList<SeedRow> rows;
};

// The tariff book in force and its coefficients, as a new or brought-up-to-date database holds
// them in ts_s.
struct TariffBookSettings {
    int version;         // rvuverjen
    const char* date;    // verjendate, yy/mm/dd
    int rvuK;            // rvu_k
    int proK;            // pro_k: rials per professional unit
    int techK;           // tech_k: rials per technical unit
    int patientProK;     // bimarpro: the patient's part of the professional K
    int insurerProK;     // inspro: the insurer's part of the professional K
};

// The rows every installation needs whether or not it is a demo: the service groups reception,
// the services form and the claims rely on, the code lists the electronic-prescription queue
// translates through, the prescribers' specialities, and the tariff-book settings. A row that is
// already there is never changed, and a table that holds any row is left as it is, so a centre's
// own lists survive every run.
class SeedRows {
public:
    static const QList<SeedTable>& tables();
    static const TariffBookSettings& tariffBook();

    // Writes the rows of every table that has none, each table in its own transaction. Gives the
    // tables written, with the rows each received, in writing order.
    static Result<std::vector<std::pair<QString, int>>> writeWhereEmpty(Database& db);
    // The same for one table, in one transaction; gives the rows written.
    static Result<int> writeWhereEmpty(Database& db, const SeedTable& seed);

    // Fills the tariff-book settings of ts_s that are empty (null, 0 or blank), keeping every one
    // that has a value; a ts_s without its row gets one. Gives the columns filled.
    static Result<QStringList> fillTariffBookWhereEmpty(Database& db);
};
