#pragma once

#include "printing/ui/report_preview.h"
#include "shell/persian_text.h"
#include "shell/ui/message_strip.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

// Presses a report dialog's "نمايش گزارش" and tells what came up: the refusal's text (error
// strip or message box), or the preview's title followed by the texts of its detail bands, one
// page after another. Every window that came up is closed. A dialog whose command has another
// name (the statement's "چاپ", btnPrintButton) names its button.
inline QStringList showReport(QDialog* dialog, report::BandKind band = report::BandKind::Detail,
                              const char* button = "btnShowButton")
{
    QStringList shown;
    ModalWatch watch([&shown, band](QWidget* w) {
        if (auto* preview = qobject_cast<report::ReportPreview*>(w)) {
            shown << preview->windowTitle();
            for (const auto& page : preview->report().pages)
                shown << page.texts(band);
        } else if (auto* strip = qobject_cast<MessageStrip*>(w)) {
            shown << strip->message();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown << box->text();
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
    });
    form_driver::child<QPushButton>(dialog, button)->click();
    QTest::qWait(30);
    return shown;
}

// Texts as a report prints them: left-to-right values among them (dates, times, Latin names,
// sizes) isolated, so a right-to-left line keeps their order.
inline QStringList printed(QStringList texts)
{
    for (QString& t : texts)
        t = isolateLeftToRight(t);
    return texts;
}
