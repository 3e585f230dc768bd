#pragma once

#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"
#include "shell/status.h"

#include <QString>

// The printed list of the active services of one modality: code, name, tariff and state, by
// name, with the centre's letterhead and the list's title on every page.
class ServiceListReport {
public:
    enum class Modality { Radiology, Sonography, Mammography };

    explicit ServiceListReport(Database& db) : db_(db) {}

    // The service group each choice lists.
    static qint64 groupCode(Modality modality);
    static QString title(Modality modality);

    // The active services of the modality's group, ordered by name.
    Result<Rows> services(Modality modality);

    static report::ReportLayout layout(const QString& letterheadTitle, const QString& title);

    // The list laid out into pages; printed even when the group has no active service.
    Result<report::LaidOutReport> build(Modality modality, const QString& letterheadTitle);

private:
    Database& db_;
};
