#pragma once

#include "printing/laid_out_report.h"
#include "shell/status.h"

// Printers are served by printing/ui/report_printer.h.
namespace report {

// Writes the pages to a PDF file. The file appears whole or not at all: it is written beside
// its name and moved into place when complete. A refused empty report writes nothing and gives
// the caller's refusal.
Status writePdf(const LaidOutReport& report, const QString& path, const QString& title = {});

}  // namespace report
