#pragma once

#include "printing/template_document.h"
#include "shell/status.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <memory>

class QPagedPaintDevice;
class QPainter;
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
    // Paints every page on a paged output (a PDF writer, a printer) that the painter is open on,
    // starting a new sheet between them; gives the number of pages.
    int paintAll(QPagedPaintDevice& device, QPainter& painter) const;

private:
    void draw(QPainter& painter, int page, qreal dotsPerInch) const;

    std::unique_ptr<QTextDocument> text_;
    QSizeF body_;  // the printable area in layout pixels
};

// The outputs of a template document: a PDF file, page images. Printers are served by
// printing/ui/template_printer.h.
namespace template_output {

// Writes the document as a PDF in one step: a failed write leaves no partial file behind.
Status writePdf(const TemplateDocument& document, const TemplateData& data, const QString& path);

// Whole pages (paper, margins and body) as images at the given resolution, for on-screen previews.
QList<QImage> pageImages(const TemplateDocument& document, const TemplateData& data, int dotsPerInch);

}  // namespace template_output
