#include "support/modal_watch.h"

#include "shell/shown_paths.h"
#include "shell/ui/message_strip.h"
#include "shell/ui/tmsg.h"
#include "shell/ui/tmymsg1.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

struct ModalWatch::State {
    Handler handler;
    std::vector<Message> messages;
    bool active = true;
    // The window last handed to the handler; it clears itself when that window goes, so a new
    // window opened at once in the same place (a second message box on the stack) is handed over.
    QPointer<QWidget> last;
};

namespace {

QString textOf(QWidget* w)
{
    if (auto* list = qobject_cast<Tmymsg1*>(w))
        return list->windowTitle() + QLatin1Char('|') + list->lines().join(QLatin1Char('\n'));
    if (auto* msg = qobject_cast<Tmsg*>(w))
        return msg->windowTitle() + QLatin1Char('|') + msg->message();
    if (auto* strip = qobject_cast<MessageStrip*>(w))
        return strip->message();
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return withoutIsolates(box->text());
    return w->objectName();
}

void poll(std::shared_ptr<ModalWatch::State> s)
{
    QTimer::singleShot(5, qApp, [s] {
        if (!s->active)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != s->last && w->isVisible()) {
            if (s->handler) {
                // The handler may leave the window open a while: it is handed over once.
                s->last = w;
                s->handler(w);
            } else {
                s->messages.push_back({QString::fromLatin1(w->metaObject()->className()), textOf(w)});
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(QDialog::Rejected);
                else
                    w->close();
            }
        }
        if (!w)
            s->last = nullptr;
        poll(s);
    });
}

}  // namespace

ModalWatch::ModalWatch(Handler handler) : state_(std::make_shared<State>())
{
    state_->handler = std::move(handler);
    poll(state_);
}

ModalWatch::~ModalWatch() { state_->active = false; }

const std::vector<ModalWatch::Message>& ModalWatch::messages() const { return state_->messages; }

QStringList ModalWatch::texts() const
{
    QStringList t;
    for (const Message& m : state_->messages)
        t << m.text;
    return t;
}

void ModalWatch::clear() { state_->messages.clear(); }
