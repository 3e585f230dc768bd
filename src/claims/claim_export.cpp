#include "claims/claim_export.h"

#include "shell/database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace claim_export {

using namespace claims;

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

Status writeAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return Status::failure(QStringLiteral("پوشه %1 وجود ندارد").arg(QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Status::failure(
            QStringLiteral("فايل %1 نوشته نشد: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return Status::success();
}

Result<TagExport> writeTagFile(Database& db, const ClaimRequest& request, const QString& century, const QString& out,
                               const QString& folder, const ClaimProgress& progress)
{
    if (Status s = ClaimStore::check(request, true); !s)
        return s;
    ClaimStore store(db);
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
    result.path = out.isEmpty() ? resolvePath(insurer->pathName, folder) : out;
    const QByteArray bytes = claim_files::tagFile(*header, *prescriptions, &result.totals);
    if (Status s = writeAtomically(result.path, bytes); !s)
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
    auto centre = db.scalar(QStringLiteral("SELECT sarbarg FROM r_s_properties"));
    if (!centre)
        return centre.status();
    const claim_files::GeneralFiles files =
        claim_files::generalFiles(*prescriptions, centre->isNull() ? QString() : centre->toString());
    const QDir dir(folder);
    const QStringList paths{dir.filePath(kPrescriptionsFile), dir.filePath(kServicesFile), dir.filePath(kCentreFile)};
    // The three are written only after all three are made; each replaces its old file whole.
    for (const auto& [path, bytes] :
         {std::pair{paths[0], files.prescriptions}, {paths[1], files.services}, {paths[2], files.centre}})
        if (Status s = writeAtomically(path, bytes); !s)
            return s;
    return paths;
}

}  // namespace claim_export
