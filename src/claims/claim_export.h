#pragma once

#include "claims/claim_files.h"
#include "claims/claim_store.h"
#include "shell/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Database;

// The month-end claim jobs, the same for the diskette form and the command line: every check is
// made and every row read before a file is touched, and each file is written in one step, so a
// refused or failed export leaves the previous file exactly as it was.
namespace claim_export {

// Where the insurer's claim file goes. Its PathName was often written for another machine
// ("c:\bimeh\tamin.txt"): a path with a drive letter, or a relative one, is taken as that file
// name inside `folder`; an absolute path of this machine is kept.
QString resolvePath(const QString& pathName, const QString& folder);

struct TagExport {
    QString path;
    claim_files::TagTotals totals;
};
// The first chosen insurer's tag claim file: to `out` when given, otherwise to the insurer's
// PathName resolved against `folder`.
Result<TagExport> writeTagFile(Database& db, const claims::ClaimRequest& request, const QString& century,
                               const QString& out, const QString& folder, const claims::ClaimProgress& progress = {});

// The three general files (Disk_tl.txt, Disk_Row.txt, name_STBL.txt) in `folder`; gives their paths.
Result<QStringList> writeGeneralFiles(Database& db, const claims::ClaimRequest& request, const QString& folder,
                                      const claims::ClaimProgress& progress = {});

// The general files' names.
inline const QString kPrescriptionsFile = QStringLiteral("Disk_tl.txt");
inline const QString kServicesFile = QStringLiteral("Disk_Row.txt");
inline const QString kCentreFile = QStringLiteral("name_STBL.txt");

}  // namespace claim_export
