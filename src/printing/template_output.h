#pragma once

#include "printing/template_document.h"
#include "shell/status.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

// A filled template laid out into pages. The layout is made once at a fixed fine resolution and
// only scaled for each output, so the preview, the PDF and every printer break the pages at the
// same lines.
class TemplatePages {
public:
    TemplatePages(const TemplateDocument& document, const TemplateData& data);
    ~TemplatePages();

    int count() const;
    // Paints one page (from 0) for an output of the given resolution, with the printable area's
    // top-left corner (the paper inside its margins) at the painter's origin.
    void paint(QPainter& painter, int page, qreal dotsPerInch) const;

private:
    std::unique_ptr<QTextDocument> text_;
    QSizeF body_;  // the printable area in layout pixels
};

// The outputs of a template document: a PDF file, the default printer, page images.
namespace template_output {

// Writes the document as a PDF in one step: a failed write leaves no partial file behind.
Status writePdf(const TemplateDocument& document, const TemplateData& data, const QString& path);

// Sets the printer's paper from the template and prints every page; returns the pages printed.
int printOn(QPrinter& printer, const TemplateDocument& document, const TemplateData& data);

// Prints on the system's default printer without asking anything. False when there is no
// printer: the caller then shows the preview instead.
bool printOnDefaultPrinter(const TemplateDocument& document, const TemplateData& data);

// Whole pages (paper, margins and body) as images at the given resolution, for on-screen previews.
QList<QImage> pageImages(const TemplateDocument& document, const TemplateData& data, int dotsPerInch);

}  // namespace template_output
