/*
 * Builds the path of a prescription's word-processor document from the desk folder and three
 * checked numbers, and keeps that folder in a per-user INI settings file. path checks the inputs
 * and returns the name without touching the disk. prepare goes through path and, only when no file
 * is there yet, creates the folder and writes a minimal right-to-left document. deskFolder and
 * setDeskFolder each open their own settings object on the same file and key, so a folder set is
 * what the next read returns.
 */
#include "answers/answer_document.h"

#include "shell/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace answer_document {

namespace {

// The one key both deskFolder and setDeskFolder use, in the INI file the user scope gives for the
// names radiology and desk.
const char* const kKey = "answers/documentFolder";

// The desk's own settings file, beside the user's other program settings.
struct DeskSettings : QSettings {
    DeskSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("radiology"), QStringLiteral("desk")) {}
};

// Digits only, at most 15 of them, as every number field of the program.
bool plainNumber(const QString& text)
{
    // Only ASCII digits count, so Persian digits, signs, spaces and decimal points are refused.
    // For example "0123" passes, while "12a", "-5", an empty string and any 16-digit number fail.
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The smallest document a word processor opens as right to left, in the system's Persian font.
const char kEmptyDocument[] = "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Tahoma;}}"
                              "\\rtlpar\\rtlch\\f0\\fs28\\par}\n";

}  // namespace

QString deskFolder()
{
    // The fallback is rebuilt on every call and used only when the key is absent. A stored empty
    // string comes back as it is, and path then refuses it.
    const QString fallback = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                 .filePath(QStringLiteral("RADIO/word_doc"));
    DeskSettings settings;
    return settings.value(QLatin1String(kKey), fallback).toString();
}

void setDeskFolder(const QString& folder)
{
    DeskSettings settings;
    settings.setValue(QLatin1String(kKey), folder);
}

Result<QString> path(const QString& folder, const QString& group, const QString& file, const QString& prescription)
{
    // Surrounding spaces are dropped before the checks and in the name. For example, group " 2 ",
    // file "1534" and prescription "77" give "2_1534_77.doc" under the folder. The numbers are
    // checked before the folder, so missing numbers are reported first.
    const QString g = group.trimmed(), f = file.trimmed(), p = prescription.trimmed();
    if (!plainNumber(g) || !plainNumber(f) || !plainNumber(p))
        return Status::failure(QStringLiteral("ابتدا گروه، شماره پرونده و شماره نسخه را وارد نماييد"));
    if (folder.trimmed().isEmpty())
        return Status::failure(QStringLiteral("پوشه اسناد پاسخ تعيين نشده است"));
    return QDir(folder).absoluteFilePath(QStringLiteral("%1_%2_%3.doc").arg(g, f, p));
}

Result<QString> prepare(const QString& folder, const QString& group, const QString& file, const QString& prescription)
{
    auto target = path(folder, group, file, prescription);
    if (!target)
        return target;
    // An existing document is returned before mkpath and the write, so a document the doctor has
    // already edited is never replaced.
    if (QFileInfo::exists(*target))
        return target;
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("پوشه %1 ساخته نشد").arg(QDir::toNativeSeparators(folder)));
    // The size leaves out the array's terminating NUL, so the file holds exactly the text. Any
    // failure from output_file::write is passed through as the result.
    if (Status s = output_file::write(*target, QByteArray(kEmptyDocument, qsizetype(sizeof kEmptyDocument - 1))); !s)
        return s;
    return target;
}

}  // namespace answer_document
