/*
 * Runs the service list print dialog Tp_chap_service on both SQLite and PostgreSQL, with four
 * services in groups 1, 2 and 4 and a letterhead title in the session. A ModalWatch catches each
 * report preview the dialog opens, records its caption, the service names from its detail bands
 * and the letterhead from its column header, then ends it. The test steps through the three radio
 * buttons with Down, previews each with Enter, expects each modality's services, and closes the
 * dialog with Escape.
 */
#include "basedata/ui/tp_chap_service.h"

#include "printing/ui/report_preview.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/modal_watch.h"
#include "support/test_database.h"

#include <QRadioButton>
#include <gtest/gtest.h>

using namespace form_driver;
using report::BandKind;

namespace {

class ServiceListDialogTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Returns early when openDatabase fails; nothing is seeded then.
        if (!openDatabase())
            return;
        const struct {
            qint64 code, group;
            const char* name;
        } services[] = {{1001, 1, "ساق"}, {1002, 1, "بازو"}, {2001, 2, "شكم"}, {4001, 4, "پستان"}};
        for (const auto& s : services) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tarefeh, tcode, active) "
                                                 "VALUES (?, ?, 1000, ?, 1)"),
                                  {s.code, QString::fromUtf8(s.name), s.group}));
        }
        session = std::make_unique<Session>(db());
        session->LetterheadTitle = QStringLiteral("مركز تصويربرداري");
    }

    // What the preview showed: its caption and the names listed.
    struct Shown {
        QString caption;
        QStringList names;
        QString letterhead;
    };

    std::unique_ptr<Session> session;
};

TEST_P(ServiceListDialogTest, ArrowsChooseTheModalityEnterPreviewsItsListEscCloses)
{
    Tp_chap_service dialog(*session);
    std::vector<Shown> shown;
    ModalWatch watch([&shown](QWidget* w) {
        if (auto* preview = qobject_cast<report::ReportPreview*>(w)) {
            Shown s{preview->windowTitle(), {}, {}};
            for (const auto& page : preview->report().pages) {
                const QStringList details = page.texts(BandKind::Detail);
                // Detail texts come four per service with the name second, so indices 1, 5, 9 and
                // so on are taken.
                for (int i = 1; i < details.size(); i += 4)
                    s.names << details[i];
                // The letterhead is the fourth column header text; each page overwrites the value
                // from the page before.
                s.letterhead = page.texts(BandKind::ColumnHeader).value(3);
            }
            shown.push_back(s);
        }
        // Any dialog, the preview included, is ended with done(0) so the key press that opened it
        // returns.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(0);
    });
    showActive(&dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" چاپ سرويسها و كدهاي مربوط به آنها"));
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioButton1")->isChecked());
    EXPECT_EQ(focusName(&dialog), QStringLiteral("RadioButton1"));

    // The watch tells one preview from the next only once it has seen none open in between.
    const auto preview = [&dialog](int key) {
        press(&dialog, key);
        QTest::qWait(50);
    };
    preview(Qt::Key_Return);
    press(&dialog, Qt::Key_Down);
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioButton2")->isChecked());
    preview(Qt::Key_Return);
    press(&dialog, Qt::Key_Down);
    EXPECT_TRUE(child<QRadioButton>(&dialog, "RadioButton3")->isChecked());
    // Key_Enter, the keypad key, previews just as Return does.
    preview(Qt::Key_Enter);

    ASSERT_EQ(shown.size(), 3u);
    const struct {
        QString caption;
        QStringList names;
    } expected[] = {{"ليست سرويسهاي راديولوژي", {"بازو", "ساق"}},
                    {"ليست سرويسهاي سونوگرافي", {"شكم"}},
                    {"ليست سرويسهاي ماموگرافي", {"پستان"}}};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].caption, expected[i].caption);
        EXPECT_EQ(shown[i].names, expected[i].names);
        EXPECT_EQ(shown[i].letterhead, session->LetterheadTitle);
    }
    EXPECT_TRUE(dialog.isVisible());

    press(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceListDialogTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
