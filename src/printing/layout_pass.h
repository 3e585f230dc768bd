#pragma once

#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"

namespace report {

// Lays the rows out into pages: places every visible band, breaks pages where the next band does
// not fit, and works out every total as of the place each cell prints. Pure: the same rows and
// layout give the same pages, and nothing is painted.
//
// Text is measured for a 1200 dpi device with unhinted fonts, and stored broken into lines, so the
// painter prints exactly the lines that were measured.
LaidOutReport layOutReport(const ReportLayout& layout, const Rows& rows);

}  // namespace report
