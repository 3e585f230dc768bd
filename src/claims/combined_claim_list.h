#pragma once

#include "claims/claim_list_report.h"
#include "claims/combined_claim.h"
#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/status.h"

#include <QString>
#include <vector>

// The printed combined claim list, on Letter paper: the claim list's bands with a count column.
// Every amount of a service line prints as the amount times its count, or as the amount itself
// when that comes to 0 (no count, or a count of 0); the prescription's, page's, running,
// carried-forward and grand sums add up those printed amounts, and the prescription's total line
// also sums the counts.
//
// A screen shows it with report::previewReport(parent, combined_claim_list::build(title, rows),
// title.title).
namespace combined_claim_list {

// The report's rows: one per service line, carrying its prescription's columns, the rows in the
// order given (a row without lines still gets one, with its service columns empty). Columns:
// entry, radif, r_s, name, family, no_bimeh, line, pezeshk, nezam_p, daten, geraphy_name,
// tedadgrafi, tarefeh, pardakhtibimeh, sahmp (the last three per unit, as stored).
Rows rows(const std::vector<claims::CombinedPrescription>& prescriptions);

// The list's layout on Letter portrait; it prints even when there is nothing to list.
report::ReportLayout layout(const claim_list::ListTitle& title);

report::LaidOutReport build(const claim_list::ListTitle& title,
                            const std::vector<claims::CombinedPrescription>& prescriptions);

// Writes the list to a PDF file; the file appears whole or not at all.
Status writePdf(const claim_list::ListTitle& title, const std::vector<claims::CombinedPrescription>& prescriptions,
                const QString& path);

}  // namespace combined_claim_list
