#include "shell/ui/hosted_page.h"

HostedPage::HostedPage(QWidget* parent) : KeyboardDialog(parent)
{
    // A dialog by birth, a plain child widget of the host's tab here.
    setWindowFlags(Qt::Widget);
}

void HostedPage::showClock(const QString&) {}

void HostedPage::closeByKey(int) { emit closeWanted(); }
