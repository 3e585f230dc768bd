/*
 * Runs the spreadsheet price correction from start to end: confirm, choose the file, read the
 * sheet, apply it to the database under a progress window, then report the rows taken. Each
 * declined or failed step returns before the next. A message is shown only for an unreadable
 * sheet, a failed apply or a finished one.
 */
#include "tariffs/ui/price_correction_run.h"

#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"
#include "tariffs/price_correction.h"
#include "tariffs/tariff_messages.h"
#include "tariffs/ui/tariff_dialogs.h"
#include "shell/ui/persian_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>

using namespace tariffs;

namespace {

// The shared progress dialog, named as this command's progress window is known.
void nameProgressWindow(QWidget* parent)
{
    // Takes the last direct child of the parent named workProgress, renames it TfrmBar and gives
    // it the label lblBar. Without a parent or such a child, nothing changes.
    if (!parent)
        return;
    const auto dialogs =
        parent->findChildren<QProgressDialog*>(QStringLiteral("workProgress"), Qt::FindDirectChildrenOnly);
    if (dialogs.isEmpty())
        return;
    QProgressDialog* bar = dialogs.last();
    bar->setObjectName(QStringLiteral("TfrmBar"));
    auto* label = new QLabel(tariff_text::priceWorking);
    label->setObjectName(QStringLiteral("lblBar"));
    // The progress dialog takes ownership of the label, so it is not deleted here.
    bar->setLabel(label);
}

}  // namespace

void runPriceCorrection(Session& session, QWidget* parent)
{
    if (!askTariffQuestion(parent, tariff_text::priceCaption, tariff_text::priceQuestion))
        return;
    QFileDialog chooser(parent, tariff_text::priceFileCaption);
    chooser.setObjectName(QStringLiteral("OpenDialog1"));
    makePersian(chooser);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setNameFilters({QStringLiteral("Excel (*.xls *.xlsx *.csv)"), QStringLiteral("همه فايل ها (*)")});
    chooser.setDirectory(QDir::homePath());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().first();

    auto sheet = SpreadsheetReader::read(path);
    if (!sheet) {
        showPlainMessage(parent, QStringLiteral("فايل خوانده نشد: ") + sheet.message());
        return;
    }
    // Declared outside the block below and so needs a starting value; apply always replaces it.
    Result<PriceCorrectionReport> done = Status::failure(tariff_text::priceCancelled);
    {
        // The braces end the progress window's lifetime before the outcome message is shown.
        WorkProgress progress(parent, tariff_text::priceWorking);
        nameProgressWindow(parent);
        done = PriceCorrection::apply(session.db(), *sheet, progress.callback());
    }
    if (!done) {
        showFailure(parent, done.status(), RefusalShown::InPlainMessage);
        return;
    }
    showPlainMessage(parent, tariff_text::pricesApplied(done->rows));
}
