/*
 * Tests connectDatabase of StartWindow against a ci.cnf file: each bad file must fail with a
 * message box that names the reason, and the window must stay up, right-to-left, with no session.
 * A good test database must connect and show today's date in the connectionState label.
 * answerModal records and dismisses the modal box the call opens, so that connectDatabase can
 * return.
 */
#include "shell/session.h"
#include "shell/ui/desktop.h"
#include "support/test_database.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString text;
};

void answerModal(Seen* seen)
{
    // A zero-delay timer fires once an event loop runs, including the modal box's own loop; when
    // no modal widget is up yet, the timer schedules itself again.
    QTimer::singleShot(0, [seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen->text = box->text();
            box->accept();
        } else if (w) {
            w->close();
        } else {
            answerModal(seen);  // not up yet
        }
    });
}

TEST(StartWindow, ConfigurationFailuresShowTheReasonAndTheWindowStays)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray cnf;
        const char* reasonPart;
    } cases[] = {
        {"missing", {}, "ci.cnf"},
        {"malformed", "0-sqlite---radio", "*"},
        {"unreachable", "1-127.0.0.1:1-nobody--radio*", ""},
        {"no database file", "0-sqlite---absent*", "absent.db"},
    };
    for (const Case& c : cases) {
        // Removed first so the missing case really has no file and each other case starts from its
        // own contents.
        QFile::remove(dir.filePath("ci.cnf"));
        if (!c.cnf.isEmpty()) {
            QFile f(dir.filePath("ci.cnf"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.cnf);
        }
        StartWindow w;
        w.show();
        Seen seen;
        answerModal(&seen);
        EXPECT_FALSE(w.connectDatabase(dir.filePath("ci.cnf"))) << c.name;
        EXPECT_FALSE(seen.text.isEmpty()) << c.name;
        // An empty reasonPart matches any text, so the unreachable case only requires that some
        // message appeared.
        EXPECT_TRUE(seen.text.contains(QString::fromUtf8(c.reasonPart))) << c.name << ": " << seen.text.toStdString();
        EXPECT_TRUE(w.isVisible()) << c.name;
        EXPECT_EQ(w.session(), nullptr);
        EXPECT_EQ(w.layoutDirection(), Qt::RightToLeft);
    }
}

TEST(StartWindow, ConnectsAndShowsToday)
{
    TestDatabase t(Engine::Sqlite);
    ASSERT_TRUE(t.ready());
    StartWindow w;
    ASSERT_TRUE(w.connectDatabase(t.configPath()));
    ASSERT_NE(w.session(), nullptr);
    EXPECT_EQ(w.session()->Today.size(), 8);
    auto* state = w.findChild<QLabel*>("connectionState");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->text().contains(w.session()->Today));
}

}  // namespace
