/*
 * Checks Tr_s_properties, the settings dialog that edits the row of r_s_properties, against a
 * freshly installed SQLite schema. Each test writes the row with SQL first, then builds the dialog
 * so that it loads those values. The tests check that the radio button pairs and entries mirror
 * the row, that saving with Enter stores the choices without a message and keeps the dialog open,
 * and that a missing row gives an error and closes it. They also check that each layout button
 * opens its own file from the print folder under the working directory, and that F10 and Escape
 * reject.
 */
#include "basedata/ui/settings_form.h"

#include "database/schema_installer.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

class SettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        // The installer result carries a message that is printed if it fails.
        auto installed = SchemaInstaller::install(db());
        ASSERT_TRUE(installed) << installed.message().toStdString();
    }
    Database& db() { return test_.db(); }

    TestDatabase test_{Engine::Sqlite};
};

TEST_F(SettingsFormTest, ShowsTheStoredRowWithThePasswordMasked)
{
    // The UPDATE has no WHERE clause, so it sets the row the installer left; techname NULL checks
    // that a null shows as an empty entry.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "UPDATE r_s_properties SET a4_radio = 0, a4_sono = 1, heder_radio = 1, heder_sono = 0, fishpreview = 0, "
        "pasokhpreview = 1, sarbarg = 'مركز نمونه', sarbarg_pasokh = 'بخش پاسخ', techname = NULL, "
        "techorder = '4455', webopr = 'desk', webpass = 'secret'")));
    Tr_s_properties form(db());
    ModalWatch messages;
    showActive(&form);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("تنظيمات"));
    // The button of each pair that shows the stored value is the one chosen.
    const std::vector<std::pair<const char*, bool>> chosen = {
        {"a4_radio_0", true},    {"a4_sono_1", true},   {"heder_radio_1", true},
        {"heder_sono_0", true},  {"fishpreview_0", true}, {"pasokhpreview_1", true}};
    for (const auto& [name, checked] : chosen)
        EXPECT_EQ(child<QRadioButton>(&form, name)->isChecked(), checked) << name;
    EXPECT_EQ(child<QPlainTextEdit>(&form, "sarbarg")->toPlainText(), QStringLiteral("مركز نمونه"));
    EXPECT_EQ(child<QPlainTextEdit>(&form, "sarbarg_pasokh")->toPlainText(), QStringLiteral("بخش پاسخ"));
    EXPECT_EQ(child<QLineEdit>(&form, "TechName")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(&form, "TechOrder")->text(), QStringLiteral("4455"));
    EXPECT_EQ(child<QLineEdit>(&form, "WebOpr")->text(), QStringLiteral("desk"));
    auto* webPass = child<QLineEdit>(&form, "WebPass");
    EXPECT_EQ(webPass->text(), QStringLiteral("secret"));
    // The password is loaded as stored but shown masked.
    EXPECT_EQ(webPass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SettingsFormTest, ChoosingA5AndSavingStoresZeroWithoutAMessageAndTheFormStaysOpen)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE r_s_properties SET a4_radio = 1, a4_sono = 1, webopr = 'x'")));
    Tr_s_properties form(db());
    ModalWatch messages;
    showActive(&form);

    // Clicking the 0 button of a4_radio changes it from the 1 it was set to.
    QTest::mouseClick(child<QRadioButton>(&form, "a4_radio_0"), Qt::LeftButton);
    // Clearing the entry is expected to store an empty string rather than NULL, as checked below.
    child<QLineEdit>(&form, "WebOpr")->clear();
    child<QPlainTextEdit>(&form, "sarbarg")->setPlainText(QStringLiteral("عنوان تازه"));
    // Enter in an entry presses the default button, "ذخيره".
    child<QLineEdit>(&form, "TechName")->setFocus();
    press(&form, Qt::Key_Return);

    auto row = db().query(QStringLiteral("SELECT a4_radio, a4_sono, webopr, sarbarg FROM r_s_properties"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(0, "a4_radio").toInt(), 0);
    EXPECT_EQ(row->value(0, "a4_sono").toInt(), 1);
    EXPECT_FALSE(row->value(0, "webopr").isNull());
    EXPECT_EQ(row->value(0, "webopr").toString(), QString());
    EXPECT_EQ(row->value(0, "sarbarg").toString(), QStringLiteral("عنوان تازه"));
    EXPECT_TRUE(messages.messages().empty());
    // Saving leaves the dialog open.
    EXPECT_TRUE(form.isVisible());
}

TEST_F(SettingsFormTest, WithoutTheRowTheFormSaysSoAndCloses)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM r_s_properties")));
    Tr_s_properties form(db());
    ModalWatch messages;
    // Only shown, not activated; the check waits until the dialog hides itself after reporting the
    // missing row.
    form.show();
    ASSERT_TRUE(waitFor([&] { return !form.isVisible(); }));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].kind, QStringLiteral("Terrore"));
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("اطلاعات موجود نمي باشد"));
    // One error message, and the dialog ends rejected.
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(SettingsFormTest, EachPrintLayoutCommandEditsItsFileInTheWorkingFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("print")));
    const QString previous = QDir::currentPath();
    // The layout files are found relative to the working directory, so it is moved into the
    // temporary folder; Restore puts it back even when an assertion returns early.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    struct Restore {
        QString path;
        ~Restore() { QDir::setCurrent(path); }
    } restore{previous};

    const std::pair<const char*, const char*> commands[] = {{"fishLayout", "print/fish.fr3"},
                                                            {"residLayout", "print/resid.fr3"},
                                                            {"pasokhLayout", "print/pasokh.fr3"},
                                                            {"pasokhHLayout", "print/pasokh_h.fr3"}};
    for (const auto& [button, file] : commands) {
        SCOPED_TRACE(button);
        // The centre's own copy, marked, so the editor is seen to open this file and no other.
        const QString marker = QStringLiteral("<p>%1</p>").arg(QString::fromLatin1(button));
        QFile own(folder.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(marker.toUtf8());
        own.close();

        Tr_s_properties form(db());
        showActive(&form);
        QString opened;
        QString title;
        // Reads the editor's templateSource text and title as soon as it opens, then closes it so
        // the click returns and the loop goes on.
        ModalWatch watch([&](QWidget* w) {
            if (auto* source = w->findChild<QPlainTextEdit*>(QStringLiteral("templateSource")))
                opened = source->toPlainText();
            title = w->windowTitle();
            w->close();
        });
        auto* command = child<QPushButton>(&form, button);
        EXPECT_TRUE(command->isEnabled());
        QTest::mouseClick(command, Qt::LeftButton);
        EXPECT_EQ(opened, marker);
        // The editor title starts with the caption of the button that opened it.
        EXPECT_TRUE(title.startsWith(command->text())) << title.toStdString();
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(SettingsFormTest, F10AndEscClose)
{
    for (int key : {Qt::Key_F10, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Tr_s_properties form(db());
        showActive(&form);
        // The focus sits in an entry, so the keys are checked from there and not only from the
        // dialog itself.
        child<QLineEdit>(&form, "WebOpr")->setFocus();
        press(&form, key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
}

}  // namespace
