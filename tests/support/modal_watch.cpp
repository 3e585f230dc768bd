#include "support/modal_watch.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

struct ModalWatch::State {
    Handler handler;
    QStringList seen;
    bool active = true;
    QWidget* last = nullptr;
};

namespace {

QString textOf(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return box->text();
    if (auto* panel = w->findChild<QLabel*>(QStringLiteral("Panel1")))
        return panel->text();
    return w->objectName();
}

void poll(std::shared_ptr<ModalWatch::State> s)
{
    QTimer::singleShot(5, qApp, [s] {
        if (!s->active)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != s->last) {
            s->last = w;
            if (s->handler) {
                s->handler(w);
            } else {
                s->seen << textOf(w);
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(0);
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

const QStringList& ModalWatch::seen() const { return state_->seen; }
