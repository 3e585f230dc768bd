/*
 * Chooses between printing straight to the default printer and the modal preview, whose pages
 * template_output::printOn draws whenever the dialog asks for them.
 */
#include "printing/ui/template_printing.h"

#include "printing/ui/template_printer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace template_printing {

void print(QWidget* parent, const TemplateDocument& document, const TemplateData& data, bool preview)
{
    // With preview asked for, the default printer is never tried; when it reports no printer,
    // control falls through to the preview.
    if (!preview && template_output::printOnDefaultPrinter(document, data))
        return;
    template_printing::preview(parent, document, data);
}

void preview(QWidget* parent, const TemplateDocument& document, const TemplateData& data)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document.page().layout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("templatePrintPreview"));
    // The lambda holds document and data by reference, which holds only because exec blocks until
    // the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { template_output::printOn(*target, document, data); });
    dialog.exec();
}

}  // namespace template_printing
