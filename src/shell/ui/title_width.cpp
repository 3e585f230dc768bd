#include "shell/ui/title_width.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>

namespace {

// Room for the title bar's icon and its three buttons.
constexpr int kTitleBarExtras = 160;

void widenToTitle(QWidget* window)
{
    if (window->minimumWidth() == window->maximumWidth() || window->windowTitle().isEmpty())
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
    if (window->width() < needed)
        window->resize(needed, window->height());
}

// A watcher of its own, so the window's event filter (which forms override) is not run on events
// of a window still being built.
class TitleWidth : public QObject {
public:
    explicit TitleWidth(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                widenToTitle(w);
        }
        return false;
    }
};

}  // namespace

void fitWidthToTitle(QWidget* window)
{
    if (window)
        new TitleWidth(window);
}
