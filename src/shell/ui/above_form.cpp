/*
 * Watches one dialog with an event filter that the dialog owns. On Show it raises and activates
 * the dialog. When the dialog loses activation it looks again one event-loop turn later, and
 * raises it only if the newly active window is the dialog's own form.
 */
#include "shell/ui/above_form.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class AboveForm : public QObject {
public:
    // Parented to the dialog, so the filter is deleted together with it.
    explicit AboveForm(QDialog* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            bringUp();
        } else if (watched == dialog_ && event->type() == QEvent::WindowDeactivate) {
            // The activation settles after this event: look once it has.
            QTimer::singleShot(0, this, [this] {
                QWidget* active = QApplication::activeWindow();
                // No parent widget means there is no form to compare with, so nothing is raised.
                QWidget* form = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
                if (dialog_->isVisible() && dialog_->isModal() && form && active == form)
                    bringUp();
            });
        }
        // Returns false, so the dialog still gets every event this filter sees.
        return false;
    }

private:
    void bringUp()
    {
        dialog_->raise();
        dialog_->activateWindow();
    }

    QPointer<QDialog> dialog_;
};

}  // namespace

void keepAboveForm(QDialog* dialog)
{
    if (dialog)
        new AboveForm(dialog);
}
