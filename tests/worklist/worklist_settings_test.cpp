/*
 * Checks that worklist settings live in the settings row, are validated before anything is
 * written, and are shown and saved by the settings form, on both SQLite and Postgres.
 * SettingsStore is tested directly: a round trip, refusals that name the offending column, and a
 * schema without the worklist columns. Tr_s_properties is then driven through its line edits and
 * the Return key, checking what it shows, what it saves, and where focus goes when a field is
 * refused.
 */
#include "basedata/settings_store.h"
#include "basedata/ui/settings_form.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class WorklistSettingsTest : public EngineTest {};

// Fills every worklist field except the mammography station, so the form test can also check that
// an unset field shows empty.
WorklistSettings sample()
{
    WorklistSettings s;
    s.aeTitle = QStringLiteral("CENTRE_WL");
    s.port = 4242;
    s.bindAddress = QStringLiteral("192.168.1.10");
    s.modalityRadio = QStringLiteral("DX");
    s.modalityMamo = QStringLiteral("MG");
    s.modalitySono = QStringLiteral("US");
    s.stationRadio = QStringLiteral("XRAY1");
    s.stationSono = QStringLiteral("ECHO ROOM");
    return s;
}

TEST_P(WorklistSettingsTest, AreKeptInTheSettingsRowAndCheckedBeforeWriting)
{
    SettingsStore store(db());
    auto fresh = store.loadWorklist();
    ASSERT_TRUE(fresh) << fresh.message().toStdString();
    EXPECT_EQ(*fresh, WorklistSettings{});  // unset: the service takes its defaults

    ASSERT_TRUE(store.saveWorklist(sample()));
    auto loaded = store.loadWorklist();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, sample());

    // Each entry names the column the refusal must point to and a lambda that spoils one field of
    // an otherwise valid sample.
    struct Bad {
        const char* field;
        std::function<void(WorklistSettings&)> spoil;
    } bad[] = {
        {"wl_aetitle", [](WorklistSettings& s) { s.aeTitle = QStringLiteral("A_TITLE_LONGER_THAN_16"); }},
        {"wl_aetitle", [](WorklistSettings& s) { s.aeTitle = QStringLiteral("عنوان"); }},
        {"wl_aetitle", [](WorklistSettings& s) { s.aeTitle = QStringLiteral("A\\B"); }},
        {"wl_port", [](WorklistSettings& s) { s.port = 70000; }},
        {"wl_modality_sono", [](WorklistSettings& s) { s.modalitySono = QStringLiteral("us"); }},
        {"wl_station_radio", [](WorklistSettings& s) { s.stationRadio = QStringLiteral("   "); }},
    };
    for (const Bad& b : bad) {
        WorklistSettings s = sample();
        // A port of 1 stays in every case; only the wl_port case overwrites it, with 70000, which
        // is above the 65535 limit of a TCP port.
        s.port = 1;
        b.spoil(s);
        const Status refused = store.saveWorklist(s);
        EXPECT_FALSE(refused) << b.field;
        // The refusal must name the spoiled column, which is what lets the form move focus to the
        // matching line edit.
        EXPECT_EQ(refused.field(), QString::fromLatin1(b.field));
        EXPECT_FALSE(refused.message().isEmpty());
    }
    EXPECT_EQ(*store.loadWorklist(), sample());  // nothing refused was written
}

TEST_P(WorklistSettingsTest, AnOlderSettingsRowReadsAsUnsetAndIsNotWrittenTo)
{
    // Dropping all nine worklist columns gives the settings table the shape it has before the
    // worklist columns exist.
    for (const char* column : {"wl_aetitle", "wl_port", "wl_bind", "wl_modality_radio", "wl_modality_mamo",
                               "wl_modality_sono", "wl_station_radio", "wl_station_mamo", "wl_station_sono"})
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE r_s_properties DROP COLUMN %1").arg(column))) << column;
    SettingsStore store(db());
    auto loaded = store.loadWorklist();
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(*loaded, WorklistSettings{});
    const Status refused = store.saveWorklist(sample());
    EXPECT_FALSE(refused);
    // Saving must fail with a message that tells the user what to do, rather than silently writing
    // nothing.
    EXPECT_TRUE(refused.message().contains(QStringLiteral("radiology upgrade"))) << refused.message().toStdString();
}

// Every test in the suite runs once per engine; engineName turns the parameter into the test name
// suffix.
INSTANTIATE_TEST_SUITE_P(Engines, WorklistSettingsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

class WorklistSettingsFormTest : public EngineTest {};

TEST_P(WorklistSettingsFormTest, TheSettingsFormShowsAndSavesTheWorklistFields)
{
    ASSERT_TRUE(SettingsStore(db()).saveWorklist(sample()));
    Tr_s_properties form(db());
    ModalWatch messages;
    showActive(&form);
    const std::pair<const char*, const char*> shown[] = {
        {"wl_aetitle", "CENTRE_WL"}, {"wl_port", "4242"},          {"wl_bind", "192.168.1.10"},
        {"wl_modality_radio", "DX"}, {"wl_station_radio", "XRAY1"}, {"wl_station_sono", "ECHO ROOM"},
        {"wl_station_mamo", ""},
    };
    for (const auto& [name, text] : shown)
        EXPECT_EQ(child<QLineEdit>(&form, name)->text(), QString::fromUtf8(text)) << name;

    // A modality typed in small letters is kept in capitals; the port is typed anew.
    child<QLineEdit>(&form, "wl_modality_mamo")->setText(QStringLiteral("mg"));
    auto* port = child<QLineEdit>(&form, "wl_port");
    // Focus, select all and typing through key events replace 4242 with 104 the way a user would,
    // so the edit's own input handling runs.
    port->setFocus();
    port->selectAll();
    type(port, QStringLiteral("104"));
    // Return saves the form; the store is reopened afterwards so the check reads what reached the
    // database, not what the form holds.
    press(&form, Qt::Key_Return);
    auto saved = SettingsStore(db()).loadWorklist();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->port, 104);
    EXPECT_EQ(saved->modalityMamo, QStringLiteral("MG"));
    // No message box may appear on a valid save; the joined texts explain a failure if one does.
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().join(" | ").toStdString();

    // A bad AE title is refused, focus goes to it and nothing of the row is written.
    child<QLineEdit>(&form, "wl_station_sono")->setText(QStringLiteral("روم"));
    // TechName is changed in the same save, and focus is left on it, so the test can show that
    // focus moves away to the refused field and that no part of the row is written.
    child<QLineEdit>(&form, "TechName")->setText(QStringLiteral("نام تازه"));
    child<QLineEdit>(&form, "TechName")->setFocus();
    press(&form, Qt::Key_Return);
    EXPECT_FALSE(messages.messages().empty());
    EXPECT_EQ(focusName(&form), QStringLiteral("wl_station_sono"));
    EXPECT_EQ(SettingsStore(db()).loadWorklist()->stationSono, QStringLiteral("ECHO ROOM"));
    // The technician name must still differ from the new text, so the whole row write was
    // abandoned, not just the worklist part.
    EXPECT_NE(db().scalar(QStringLiteral("SELECT techname FROM r_s_properties"))->toString(),
              QStringLiteral("نام تازه"));
}

// A picture of the form with its worklist box for a person to look at; written only when
// RADIOLOGY_SCREENSHOT_DIR names a folder.
TEST_P(WorklistSettingsFormTest, ScreenshotForReview)
{
    const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
    // Only the SQLite run writes the picture, so a second run on Postgres does not overwrite the
    // same file.
    if (folder.isEmpty() || GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "set RADIOLOGY_SCREENSHOT_DIR to write the picture";
    ASSERT_TRUE(SettingsStore(db()).saveWorklist(sample()));
    Tr_s_properties form(db());
    showActive(&form);
    ASSERT_TRUE(form.grab().save(folder + QStringLiteral("/settings-worklist.png")));
}

INSTANTIATE_TEST_SUITE_P(Engines, WorklistSettingsFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
