#pragma once

#include "claims/claim_records.h"
#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"
#include "shell/status.h"

#include <QString>
#include <vector>

// The printed claim list of an insurer and a period: one entry per prescription with its service
// lines under it, the page's sums and the running sums at the foot of every page, what the
// previous pages came to at the head of the next, and the grand totals at the end. Every sum runs
// over the lines' amounts per single service (tariff, insurer's share, patient's share); an
// amount the database left empty counts as 0.
//
// A screen shows it with report::previewReport(parent, claim_list::build(title, list), title.title)
// (printing/ui/report_preview.h), or prints it with report::printReportDirect.
namespace claim_list {

struct ListTitle {
    QString letterhead;  // the centre's title, as the settings hold it
    QString title;       // the modality, the period and the insurers, as the caller words them
};

// The report's rows: one per service line, carrying its prescription's columns, the
// prescriptions in the order given. A prescription without lines still gets one row, with its
// service columns empty and "line" null, so it is listed and numbered but counts no line.
// Columns: entry (the prescription's place in the list), radif, name, family, no_bimeh, line,
// pezeshk, nezam_p, daten, geraphy_name, tarefeh, pardakhtibimeh, sahmp.
Rows rows(const std::vector<claims::ClaimPrescription>& prescriptions);

// The list's layout on A4 portrait; it prints even when there is nothing to list.
report::ReportLayout layout(const ListTitle& title);

// The list laid out into pages, ready for the preview, a printer or a PDF.
report::LaidOutReport build(const ListTitle& title, const std::vector<claims::ClaimPrescription>& prescriptions);

// Writes the list to a PDF file; the file appears whole or not at all.
Status writePdf(const ListTitle& title, const std::vector<claims::ClaimPrescription>& prescriptions,
                const QString& path);

}  // namespace claim_list
