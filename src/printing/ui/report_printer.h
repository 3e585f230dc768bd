#pragma once

#include "printing/laid_out_report.h"
#include "shell/status.h"

class QPrinter;

// A laid-out report on a printer. The pages are painted as report::writePdf paints them.
namespace report {

// Paints the pages onto a printer already set up (the preview's, or a chosen one), keeping to
// the page range the printer was given; every page when it has none.
Status printPages(QPrinter& printer, const LaidOutReport& report);

// Prints on the default printer without asking. Gives false, without printing, when the machine
// has no printer, so the caller can show the preview instead.
Result<bool> printOnDefaultPrinter(const LaidOutReport& report, const QString& title = {});

// Sets a printer's paper and orientation to the report's, with the whole sheet to paint on.
void preparePrinter(QPrinter& printer, const LaidOutReport& report);

}  // namespace report
