#pragma once

#include "claims/claim_records.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The claim files the insurers' software reads, made from plain claim records. The writers open
// no database and no file: they return the bytes, and the caller checks what must be checked
// first and then saves them. The insurers parse these files byte by byte, so every rule below is
// fixed: Windows-1256 text, CR LF after every line, no byte-order mark.
namespace claim_files {

// The control totals a tag file shows beside the list: the list's insurer share (each
// prescription's insurer share rounded to a whole number, summed) and the file's (each service
// line's per-unit insurer share rounded, summed), and how many prescriptions were written. A
// share the database left empty counts as 0.
struct TagTotals {
    qint64 listInsurerShare = 0;
    qint64 fileInsurerShare = 0;
    int prescriptions = 0;
};

// The insurer's tag claim file: a header, then one block per prescription in the given order.
QByteArray tagFile(const claims::TagFileHeader& header, const std::vector<claims::ClaimPrescription>& prescriptions,
                   TagTotals* totals = nullptr);

// The three general comma-separated files.
struct GeneralFiles {
    QByteArray prescriptions;  // Disk_tl.txt: one line per prescription
    QByteArray services;       // Disk_Row.txt: one line per service line of each prescription
    QByteArray centre;         // name_STBL.txt: the centre's name, with no line end
};
GeneralFiles generalFiles(const std::vector<claims::ClaimPrescription>& prescriptions, const QString& centreName);

// Shortest decimal text of v with at most 15 significant digits: no grouping, no exponent,
// trailing zeros dropped, whole values without a point, zero without a sign. Empty for a value
// that is not finite.
QString number(double v);

// v rounded to an integer, halves to the even neighbour, as text ("0" for -0.4). Empty for a
// value that is not finite.
QString wholeNumber(double v);

// A yy/mm/dd date as the files write it: the century digits, then the year, month and day
// digits ("14" and "02/01/15" give "14020115"). Empty for an empty or blank ("  /  /  ") date.
QString claimDate(const QString& century, const QString& yymmdd);

// Text in the Windows-1256 code page. The Persian yeh and kaf (ی, ک) are written as the code
// page's Arabic letters (ي, ك), which the insurers' software expects, and Persian and
// Arabic-Indic digits as ASCII digits; any other character the code page lacks becomes '?'.
QByteArray windows1256(const QString& text);

}  // namespace claim_files
