#pragma once

#include "shell/status.h"

class Database;

// Numbers for files, prescriptions and templates. Each must be drawn inside the transaction that
// writes the row carrying it: the counter is raised atomically, and max+1 is read under a lock
// held to the end of that transaction, so two desks saving at once never get the same number.
// Outside a transaction max+1 is only a preview (the "next number" label).
namespace Numbering {

// Raises ts_s.tserial (a null counter counts from 0) and returns the new value.
Result<qint64> AllocateSerial(Database& db);
// max(radif)+1 over eventsradio (1 when empty).
Result<qint64> ComputeNextRadif(Database& db);
// max(radif)+1 over the sonography lines (1 when none).
Result<qint64> ComputeNextSonoRadif(Database& db);
// max(code)+1 of the radiology and mammography normal-answer templates.
Result<qint64> ComputeNextNormalCode(Database& db);
// max(code)+1 of the sonography normal-answer templates.
Result<qint64> ComputeNextNormalCode2(Database& db);

}  // namespace Numbering
