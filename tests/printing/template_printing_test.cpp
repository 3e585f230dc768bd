/*
 * Checks that template_printing::print shows the preview instead of printing when a preview is
 * asked for, and also when the machine has no default printer. For each case run, the test expects
 * watch.texts() to hold only templatePrintPreview.
 */
#include "printing/ui/template_printing.h"

#include "printing/template_samples.h"
#include "printing/template_store.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"

#include <QPrinterInfo>
#include <QTemporaryDir>

using namespace form_driver;

namespace {

TEST(TemplatePrintingTest, WithoutAPrinterOrWithPreviewAskedForThePreviewOpens)
{
    QTemporaryDir dir;
    const TemplateStore store(dir.path());
    const TemplateDocument ticket = store.load(TemplateKind::Ticket);
    const TemplateData data = sampleData(TemplateKind::Ticket);

    std::vector<bool> previewFlags = {true};
    // Direct printing can only fall back where the machine has no printer.
    if (QPrinterInfo::defaultPrinter().isNull())
        previewFlags.push_back(false);
    for (bool preview : previewFlags) {
        // Tags any failure with the preview flag that produced it.
        SCOPED_TRACE(preview);
        ModalWatch watch;
        // The call is made with a null parent, so no window is needed.
        template_printing::print(nullptr, ticket, data, preview);
        EXPECT_EQ(watch.texts(), QStringList{QStringLiteral("templatePrintPreview")});
    }
}

}  // namespace
