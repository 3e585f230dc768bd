/*
 * Saves an image of each report dialog as first shown, for a person to look at, and asserts
 * nothing about the pictures. The test seeds two services and an insurer with Persian names so the
 * lists show real script. It then takes each named factory in turn, shows the dialog it makes,
 * lets pending events run, and writes a grab to /tmp/shots/report-<name>.png.
 */
#include "reports/ui/cash_box_dialog.h"
#include "reports/ui/day_book_dialog.h"
#include "reports/ui/film_statistics_dialog.h"
#include "reports/ui/income_dialog.h"
#include "reports/ui/inpatient_statement_dialog.h"
#include "reports/ui/performance_dialog.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

// The report dialogs as a user sees them, saved to /tmp/shots for a look (run with
// --gtest_also_run_disabled_tests).
TEST(ReportDialogs, DISABLED_Screenshots)
{
    TestDatabase test(Engine::Sqlite);
    ASSERT_TRUE(test.ready());
    ASSERT_TRUE(SchemaInstaller::install(test.db()));
    ASSERT_TRUE(test.db().exec("INSERT INTO services (code, name, tcode, active) VALUES (1, 'گرافي قفسه سينه', 1, 1), "
                               "(2, 'گرافي جمجمه', 1, 1)"));
    ASSERT_TRUE(test.db().exec("INSERT INTO organs_m (code, name, active) VALUES (3, 'تامين اجتماعي', 1)"));
    Session session(test.db());
    session.CurrentRights = UserRights::all();
    QDir().mkpath("/tmp/shots");
    // One watcher is held across the whole loop, so it spans every dialog's show.
    ModalWatch messages;
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
        {"income", [&] { return new Tp_daramad(session, Tp_daramad::List::RadiologyIncome); }},
        {"debtors", [&] { return new Tp_daramad(session, Tp_daramad::List::Debtors); }},
        {"cashbox", [&] { return new Tp_karkerd_sandogh(session); }},
        {"performance", [&] { return new RadiologyPerformanceDialog(session); }},
        {"daybook", [&] { return new Tm_g_geraphy(session); }},
        {"films", [&] { return new Tp_amar_g(session); }},
        {"statement", [&] { return new Tr_sorathesab(session); }},
    };
    for (const auto& [name, make] : dialogs) {
        // The unique_ptr owns each new dialog, so it is deleted before the next one is made.
        std::unique_ptr<QDialog> dialog(make());
        form_driver::showActive(dialog.get());
        // Letting pending events run first means the grab captures the dialog after layout and
        // painting.
        QApplication::processEvents();
        dialog->grab().save(QStringLiteral("/tmp/shots/report-%1.png").arg(QLatin1String(name)));
    }
}
