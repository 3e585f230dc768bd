#include "database/ui/schema_upgrade_commands.h"

#include "database/schema_upgrade.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/work_progress.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace schema_upgrade_screens {

namespace {

// What changed, one "label: rows" line per step that changed anything.
QString changeLines(const UpgradeReport& report)
{
    QStringList lines;
    for (const UpgradeStep& step : report.steps)
        if (step.rows > 0)
            lines << QStringLiteral("%1: %2").arg(step.label).arg(step.rows);
    return lines.isEmpty() ? QStringLiteral("تغييري لازم نبود") : lines.join(QLatin1Char('\n'));
}

void tellDone(QWidget* parent, const QString& caption, const QString& text, const UpgradeReport& report)
{
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("upgradeDone"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setFont(dialog_look::persianFont(11));
    box.setInformativeText(changeLines(report));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("تاييد"));
    box.exec();
}

}  // namespace

bool askYesNo(QWidget* parent, const QString& caption, const QString& question)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("upgradeQuestion"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setFont(dialog_look::persianFont(11));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("بله"));
    box.button(QMessageBox::No)->setText(QStringLiteral("خير"));
    box.setDefaultButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

bool runUpgrade(Database& db, Session* session, QWidget* parent)
{
    // The progress dialog keeps the window under it from taking commands; this keeps any other
    // way in (a second window, a queued click) from starting a second run on the same desk.
    static bool running = false;
    if (running)
        return false;
    running = true;
    const auto done = qScopeGuard([] { running = false; });

    auto report = [&] {
        WorkProgress progress(parent, QStringLiteral("بازيابي ساختار جداول ..."));
        return SchemaUpgrade::run(db, progress.callback());
    }();
    if (!report) {
        // The steps done so far stay done; running it again finishes the rest.
        showSystemError(parent, report.message());
        return false;
    }
    // The desk prices with the values just written, not with those read at log-in.
    if (session)
        SchemaUpgrade::mirrorTariffBook(*session);
    tellDone(parent, kMarkersCaption, kUpgradeDone, *report);
    return true;
}

void upgradeCommand(Session& session, QWidget* parent)
{
    if (!askYesNo(parent, kUpgradeCaption, kUpgradeQuestion))
        return;
    runUpgrade(session.db(), &session, parent);
}

void tariffMarkersCommand(Session& session, QWidget* parent)
{
    if (!askYesNo(parent, kMarkersCaption, kMarkersQuestion))
        return;
    auto report = SchemaUpgrade::addTariffMarkers(session.db());
    if (!report) {
        showSystemError(parent, report.message());
        return;
    }
    tellDone(parent, kMarkersCaption, kMarkersDone, *report);
}

}  // namespace schema_upgrade_screens
