// The merge's fuzz target reads and merges in memory only; the one writer the merge's file reaches
// is left out of the fuzz build (it would pull the claim store and the database in) and refuses.
#include "claims/claim_export.h"

namespace claim_export {

Status writeAtomically(const QString&, const QByteArray&)
{
    return Status::failure(QStringLiteral("the fuzz build writes no file"));
}

}  // namespace claim_export
