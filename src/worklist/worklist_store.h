#pragma once

#include "shell/status.h"
#include "worklist/worklist_item.h"

#include <QDate>
#include <QString>
#include <vector>

class Database;

// Reads the worklist from the lines reception stored: every line of the served groups admitted
// in the last days that has no answer yet, with its patient, service and prescribing doctor.
// Only reads; every key of the device's query is a bound value.
class WorklistStore {
public:
    WorklistStore(Database& db, WorklistOptions options) : db_(db), options_(std::move(options)) {}

    // The items matching the filter among the lines admitted from today - (days - 1) to today
    // (today: the server's date, Gregorian), ordered by admission date and time, prescription
    // and line. The patient name is matched here only when it is given in Persian or the items
    // are in Persian; a Latin pattern against Latin items is left to matchesLatinName().
    Result<std::vector<WorklistItem>> find(const WorklistFilter& filter, const QDate& today);

    // A DICOM pattern (* any run, ? one character) as a LIKE pattern with % _ and \ escaped
    // (ESCAPE '\'), Persian yeh and kaf in one form, lower case.
    static QString likePattern(const QString& dicomPattern);
    // Whether a text matches a DICOM pattern, ignoring case.
    static bool wildcardMatch(const QString& pattern, const QString& text);
    // The accession number of a line: R radiology, M mammography admission, S sonography table,
    // then the prescription number. Radiology and mammography numbers come from one counter and
    // sonography numbers from another, so the letter keeps the two apart.
    static QString accessionNumber(bool sonographyTable, bool mammographyAdmission, qint64 prescription);

    const WorklistOptions& options() const { return options_; }

private:
    Database& db_;
    WorklistOptions options_;
};
