#pragma once

#include "reception/reception_messages.h"
#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

// One discount granted on a patient file (takhfifb), with the name of its giver.
struct DiscountEntry {
    qint64 row = 0;      // the entry's identity
    qint64 giver = 0;    // manba: a code of the discount givers (takhfif)
    QString giverName;   // empty when the giver is gone
    qint64 amount = 0;   // mablagh
    QString date;        // tdate, yy/mm/dd
};

struct DiscountGiver {
    qint64 code = 0;
    QString name;
};

// What the ledger's entry boxes hold when the user saves.
struct DiscountLedgerSave {
    QString giver;   // Edit100
    QString date;    // edit102, the "  /  /  " mask
    QString amount;  // Edit103
    bool newEntry = false;           // "جديد" was pressed: the entry is added
    std::optional<qint64> shownRow;  // otherwise the entry shown is changed (or, at 0, deleted)
};

// The discount ledger of patient files.
class DiscountLedger {
public:
    explicit DiscountLedger(Database& db) : db_(db) {}

    enum class Outcome {
        NothingSaved,  // no giver: nothing to save
        Deleted,       // an amount of 0 removed the entry shown (or there was none to remove)
        Saved,         // the entry was added or changed
    };

    // The file's entries in the order they were made.
    Result<std::vector<DiscountEntry>> entries(qint64 fileNumber);
    static qint64 total(const std::vector<DiscountEntry>& entries);

    // The name of an active giver with the code; nothing for any other code.
    Result<std::optional<QString>> activeGiverName(const QString& code);
    // The active givers by name.
    Result<std::vector<DiscountGiver>> activeGivers();

    // Saves the boxes: a giver of 0, an empty one or one that is not an active giver saves nothing;
    // an amount of 0 (or none) deletes the entry shown unless a new one is being made; otherwise
    // the entry is added or the one shown is changed. A date that is not a real date and an
    // amount that is not a number of rials are refused with the box to focus.
    Result<Outcome> save(qint64 fileNumber, const DiscountLedgerSave& boxes, int century);

private:
    Database& db_;
};
