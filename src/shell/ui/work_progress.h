#pragma once

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress dialog of a long piece of work (a month's claim, a report): shown once the work
// takes more than a moment, moving as the work reports, with a cancel button. While it lives the
// window under it takes no other command, so the work cannot be started twice at once.
class WorkProgress {
public:
    WorkProgress(QWidget* parent, const QString& label);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // What the work calls: how many of how many are done (total 0 when not known); false once
    // the user cancelled.
    std::function<bool(qint64 done, qint64 total)> callback();

private:
    std::unique_ptr<QProgressDialog> dialog_;
};
