/*
 * Wraps a window-modal QProgressDialog that appears only after 400 ms. Its callback turns the
 * work's done and total reports into the dialog's range and value, pumps events so the dialog
 * repaints and its cancel button responds, and returns false once cancelled. The callback holds a
 * raw pointer, so it must not be called after the WorkProgress is gone.
 */
#include "shell/ui/work_progress.h"

#include <QApplication>
#include <QProgressDialog>

WorkProgress::WorkProgress(QWidget* parent, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(label, QStringLiteral("انصراف"), 0, 0, parent))
{
    dialog_->setObjectName(QStringLiteral("workProgress"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(400);
    // With auto close and auto reset off, reaching the maximum neither hides nor resets the
    // dialog.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

WorkProgress::~WorkProgress() = default;

std::function<bool(qint64, qint64)> WorkProgress::callback()
{
    QProgressDialog* d = dialog_.get();
    return [d](qint64 done, qint64 total) {
        // The dialog counts in int; a month's lines stay far below its range.
        d->setMaximum(int(qMin<qint64>(total, INT_MAX)));
        d->setValue(int(qMin<qint64>(done, INT_MAX)));
        QApplication::processEvents();
        return !d->wasCanceled();
    };
}
