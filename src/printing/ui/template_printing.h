#pragma once

#include "printing/template_document.h"

class QWidget;

// Putting a template document in front of the user: on the default printer, or in the preview.
namespace template_printing {

// With preview asked for (the centre's preview setting), or when the machine has no printer, opens
// the preview; otherwise prints on the default printer without a dialog.
void print(QWidget* parent, const TemplateDocument& document, const TemplateData& data, bool preview);

// The modal print preview (objectName "templatePrintPreview"), from which the user may print.
void preview(QWidget* parent, const TemplateDocument& document, const TemplateData& data);

}  // namespace template_printing
