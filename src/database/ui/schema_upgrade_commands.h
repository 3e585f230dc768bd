#pragma once

#include <QString>

class Database;
class QWidget;
class Session;

// The screens' side of bringing a database up to date: the system menu's commands and the run
// the repair form shares with them.
namespace schema_upgrade_screens {

inline const QString kUpgradeCaption = QStringLiteral("بازيابي ساختار جدول");
inline const QString kUpgradeQuestion = QStringLiteral("آيا از بازيابي ساختار جداول اطمينان داريد؟");
inline const QString kUpgradeDone = QStringLiteral("بازيابي ساختار جداول انجام شد.");
inline const QString kMarkersCaption = QStringLiteral("بازيابي ساختار جداول");
inline const QString kMarkersQuestion = QStringLiteral("آيا از انجام بازيابي ساختار جداول اطمينان داريد؟");
inline const QString kMarkersDone = QStringLiteral("بازيابي ساختار جداول انجام شد");

// Runs the whole upgrade under a progress dialog, then tells the user: the done message with
// what changed, or the reason it stopped (the steps done stay done). A session, when given, takes
// the tariff-book values at once. False when it did not finish, or when another run is still
// going.
bool runUpgrade(Database& db, Session* session, QWidget* parent);

// "*بازيابي ساختار جداول": asks, and on Yes runs the whole upgrade.
void upgradeCommand(Session& session, QWidget* parent);

// The hidden "بازيابي ساختار جداول" (Ctrl+Alt+S): asks, and on Yes gives the tariff-raise
// marker table the columns it lacks.
void tariffMarkersCommand(Session& session, QWidget* parent);

// The plain yes/no message box; true only when "بله" was chosen.
bool askYesNo(QWidget* parent, const QString& caption, const QString& question);

}  // namespace schema_upgrade_screens
