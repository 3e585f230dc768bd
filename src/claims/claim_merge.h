#pragma once

#include "shell/rights_text.h"
#include "shell/status.h"
#include "shell/user_rights.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One tag claim file made of several: an insurer may take the radiology and the sonography files
// of a month as one. The prescriptions of every file are put in prescription-date order and
// numbered again from 1, under the first file's header with the new count in its <RC> line. The
// files' lines are kept byte for byte (Windows-1256, whatever letters they hold); only the <SQ>
// numbers and the <RC> count are written anew, and every line ends in CR LF.
namespace claim_merge {

// One tag claim file to merge: its name (for messages) and its bytes.
struct MergeInput {
    QString name;
    QByteArray bytes;
};

// One prescription of the merged file, as the summary list shows it.
struct MergedPrescription {
    int number = 0;              // its <SQ> in the merged file
    QString name, family;        // NE, FY: the patient
    QString insuranceNumber;     // SN
    QString councilNumber;       // PC: the doctor's council number
    QString doctor;              // PN
    QString prescriptionDate;    // ND as yyyy/mm/dd (as written when it is not eight digits)
    std::optional<qint64> total;         // PS + IS, rounded to a whole number
    std::optional<qint64> insurerShare;  // IS, rounded
    std::optional<qint64> patientShare;  // PS, rounded
    QString services;            // the services' national codes (MG), each with its count (MD) above 1
    QString file;                // the input it came from
};

// What the merge came to: the first file's period and centre, and every prescription in order.
struct MergeSummary {
    QString from, to;    // FD, TD of the first file, as yyyy/mm/dd
    QString centreName;  // DN of the first file
    std::vector<MergedPrescription> prescriptions;
};

struct Merged {
    QByteArray bytes;
    MergeSummary summary;
};

// Merges the files in the order given (the same file twice counts twice). Every file must be a
// whole tag claim file: "<Y>", a header "<HR>" .. "</HR>" with its <RC> line, prescriptions each
// "<X>", "<PH>", the <SQ> line, the lines up to "</X>", and "</Y>" at the end; Windows-1256 text
// (plain ASCII too), never UTF-8 or UTF-16, whole or in part; no field longer than the column it
// comes from (claim_file_check). A file that is not is refused with its name and the line at
// fault; nothing is merged then. A first file without prescriptions gives its header and nothing
// else.
Result<Merged> merge(const std::vector<MergeInput>& inputs);

// The most of a file the merge reads: far more than any month's claim file.
inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

// Reads the files and merges them in memory; writes nothing. Refuses no input, no output, an
// input that is missing or unreadable, and an input that is the output itself (under any name).
Result<Merged> readAndMerge(const QStringList& inputs, const QString& output);

// readAndMerge, then the merged file written in one step, only once every file was read and
// checked: a refused merge leaves an old output exactly as it was.
Result<MergeSummary> mergeFiles(const QStringList& inputs, const QString& output);

// Whether the user may make a merged file: the right of the menu command that opens it.
bool mayMerge(const UserRights& rights);

namespace merge_text {
using rights_text::noRight;
inline const QString noInput = QStringLiteral("هيچ فايلي براي ديسکت کلي انتخاب نشده است");
inline const QString noOutput = QStringLiteral("مسير و نام فايل اصلي انتخاب نشده است");
// %1: the file.
inline const QString inputIsOutput = QStringLiteral("فايل %1 همان فايل اصلي (خروجي) است و نمي تواند اضافه شود");
inline const QString missing = QStringLiteral("فايل %1 وجود ندارد");
inline const QString unreadable = QStringLiteral("فايل %1 خوانده نشد: %2");
// %1: the file, %2: the cap in megabytes.
inline const QString tooLarge = QStringLiteral("فايل %1 بزرگتر از %2 مگابايت است و ديسکت بيمه نيست");
// %1: the file, %2: the line number, %3: what is wrong there.
inline const QString notTagFile = QStringLiteral("فايل %1 ديسکت بيمه نيست (سطر %2: %3)");
// The insurer the list is for.
inline const QString unknownInsurer = QStringLiteral("اين كد بيمه موجود نمي باشد");
inline const QString inactiveInsurer = QStringLiteral(". اين بيمه در حال حاضر فعال نيست");
}  // namespace merge_text

}  // namespace claim_merge
