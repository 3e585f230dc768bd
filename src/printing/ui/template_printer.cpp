/*
 * Prints a template document filled with data on a printer, setting the printer's page layout from
 * the document first. printOn returns how many pages were painted, or 0 when nothing could be
 * printed; printOnDefaultPrinter reduces that count to a yes or no.
 */
#include "printing/ui/template_printer.h"

#include "printing/template_output.h"
#include "shell/output_file.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace template_output {

int printOn(QPrinter& printer, const TemplateDocument& document, const TemplateData& data)
{
    // With full page off, the painter's origin is the printable area's corner rather than the
    // sheet's.
    printer.setFullPage(false);
    printer.setPageLayout(document.page().layout());
    // "Print to file" in the print dialog writes straight to its file: the same files are off limits.
    if (!printer.outputFileName().isEmpty() && !output_file::checkTarget(printer.outputFileName()))
        return 0;
    TemplatePages pages(document, data);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const int printed = pages.paintAll(printer, painter);
    painter.end();
    return printed;
}

bool printOnDefaultPrinter(const TemplateDocument& document, const TemplateData& data)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // True only when at least one page was painted; false as well when the machine has no default
    // printer.
    return printOn(printer, document, data) > 0;
}

}  // namespace template_output
