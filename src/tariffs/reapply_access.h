#pragma once

#include "shell/status.h"
#include "tariffs/tariff_raises.h"

#include <QString>

class Database;

namespace tariffs {

// The access codes of the tariff re-apply form, one for each fixed raise. They are settings of
// the installation, kept in ts as argon2id hashes like the users' passwords, and set by the
// administrator from the command line; the program carries no code of its own, so until one is
// set the form lets no one in.
class ReapplyAccess {
public:
    explicit ReapplyAccess(Database& db) : db_(db) {}

    static constexpr int kMinDigits = 6;
    static constexpr int kMaxDigits = 12;

    static QString codeColumn(RaiseGroup group);

    // Whether a code has been set for the group's re-apply.
    Result<bool> isSet(RaiseGroup group);
    // Whether typed is the group's code; false also when none has been set.
    Result<bool> matches(RaiseGroup group, const QString& typed);
    // Sets (or replaces) the group's code: kMinDigits to kMaxDigits digits 0-9. Adds the column
    // to ts of an older layout, and the row when ts has none.
    Status set(RaiseGroup group, const QString& code);

private:
    Result<QString> storedHash(RaiseGroup group);

    Database& db_;
};

}  // namespace tariffs
