#pragma once

#include "shell/status.h"

class Database;

// Brings an older users table to the current layout: the old 14-column layout loses gozareshS and
// gains tarif15 and cash (0 for everyone); passwords still kept in clear are replaced by their
// hashes. One transaction; harmless to run again.
class UserTableUpgrade {
public:
    static Status run(Database& db);
};
