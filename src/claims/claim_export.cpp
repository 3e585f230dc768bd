/*
 * Runs the two month-end claim exports against the database. Each one checks the request with
 * ClaimStore::check, reads its rows through a ClaimStore and gets the file bytes from the
 * claim_files writers. Only after that does it hand the bytes to output_file. Any failing step
 * returns its Status before anything is written, and an empty row set is refused with
 * claim_text::noData.
 */
#include "claims/claim_export.h"

#include "shell/database.h"
#include "shell/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace claim_export {

using namespace claims;

// A path with a drive letter or any backslash keeps only its last segment, split on either slash,
// and is placed in folder: "d:\x\y.txt" becomes folder/y.txt. Otherwise an absolute path is
// returned unchanged, and a relative one is joined to folder whole, subfolders included.
QString resolvePath(const QString& pathName, const QString& folder)
{
    const QString p = pathName.trimmed();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(p).hasMatch() || p.contains(QLatin1Char('\\'))) {
        const QString name = p.section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
        return QDir(folder).filePath(name);
    }
    if (QDir::isAbsolutePath(p))
        return p;
    return QDir(folder).filePath(p);
}

Result<TagExport> writeTagFile(Database& db, const ClaimRequest& request, const QString& century, const QString& out,
                               const QString& folder, const ClaimProgress& progress)
{
    if (Status s = ClaimStore::check(request, true); !s)
        return s;
    ClaimStore store(db);
    // Only the first chosen insurer decides the header and the default destination.
    auto insurer = store.insurer(request.insurers.first());
    if (!insurer)
        return insurer.status();
    if (out.isEmpty() && insurer->pathName.isEmpty())
        return Status::failure(claim_text::noPath);
    auto header = store.tagHeader(request, *insurer);
    if (!header)
        return header.status();
    header->century = century;
    auto prescriptions = store.viewClaim(request, progress);
    if (!prescriptions)
        return prescriptions.status();
    if (prescriptions->empty())
        return Status::failure(claim_text::noData);
    TagExport result;
    // An explicit out wins; PathName is resolved only when out is empty, and the check above has
    // already refused the case where both are empty.
    result.path = out.isEmpty() ? resolvePath(insurer->pathName, folder) : out;
    const QByteArray bytes = claim_files::tagFile(*header, *prescriptions, &result.totals);
    if (Status s = output_file::write(result.path, bytes); !s)
        return s;
    return result;
}

Result<QStringList> writeGeneralFiles(Database& db, const ClaimRequest& request, const QString& folder,
                                      const ClaimProgress& progress)
{
    if (Status s = ClaimStore::check(request, false); !s)
        return s;
    ClaimStore store(db);
    auto prescriptions = store.generalClaim(request, progress);
    if (!prescriptions)
        return prescriptions.status();
    if (prescriptions->empty())
        return Status::failure(claim_text::noData);
    // A NULL centre name is passed on as empty text, so name_STBL.txt is still written with its
    // comma layout.
    auto centre = db.scalar(QStringLiteral("SELECT sarbarg FROM r_s_properties"));
    if (!centre)
        return centre.status();
    const claim_files::GeneralFiles files =
        claim_files::generalFiles(*prescriptions, centre->isNull() ? QString() : centre->toString());
    const QDir dir(folder);
    const QStringList paths{dir.filePath(kPrescriptionsFile), dir.filePath(kServicesFile), dir.filePath(kCentreFile)};
    // The three belong together: all are replaced, or none.
    if (Status s = output_file::writeAll({{paths[0], files.prescriptions}, {paths[1], files.services},
                                          {paths[2], files.centre}});
        !s)
        return s;
    return paths;
}

}  // namespace claim_export
