#pragma once

// Records what each modal the base-data forms raise says, and closes it: the problem list's
// lines joined by newlines, the message form's text and caption, a strip's message.

#include "shell/ui/message_strip.h"
#include "shell/ui/tmsg.h"
#include "shell/ui/tmymsg1.h"
#include "support/modal_watch.h"

#include <QDialog>
#include <QMessageBox>
#include <memory>

class ModalTexts {
public:
    ModalTexts()
        : texts_(std::make_shared<QStringList>()),
          watch_([texts = texts_](QWidget* w) {
              if (auto* list = qobject_cast<Tmymsg1*>(w))
                  *texts << list->windowTitle() + QLatin1Char('|') + list->lines().join(QLatin1Char('\n'));
              else if (auto* msg = qobject_cast<Tmsg*>(w))
                  *texts << msg->windowTitle() + QLatin1Char('|') + msg->message();
              else if (auto* strip = qobject_cast<MessageStrip*>(w))
                  *texts << strip->message();
              else if (auto* box = qobject_cast<QMessageBox*>(w))
                  *texts << box->text();
              else
                  *texts << w->objectName();
              if (auto* d = qobject_cast<QDialog*>(w))
                  d->done(0);
              else
                  w->close();
          })
    {
    }

    const QStringList& texts() const { return *texts_; }
    void clear() { texts_->clear(); }

private:
    std::shared_ptr<QStringList> texts_;
    ModalWatch watch_;
};
