#pragma once

#include "printing/template_document.h"

class QPrinter;

// A template document on a printer. The pages are those of template_output's PDF and images.
namespace template_output {

// Sets the printer's paper from the template and prints every page; returns the pages printed.
int printOn(QPrinter& printer, const TemplateDocument& document, const TemplateData& data);

// Prints on the system's default printer without asking anything. False when there is no
// printer: the caller then shows the preview instead.
bool printOnDefaultPrinter(const TemplateDocument& document, const TemplateData& data);

}  // namespace template_output
