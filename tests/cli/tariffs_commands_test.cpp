/*
 * Runs the tariffs command of the built program: the fixed and percentage raises, the price
 * correction from a CSV sheet, the social-security set-up, and setting an access code read from
 * standard input. Each test runs init, then adds three services and one register row, so prices
 * start at 10000 + 9130 + 870 = 20000 rials. tariffs() puts the config option after the job, and
 * sum() reads the total of all prices. The tests compare that total after each command to see
 * which prices changed.
 */
#include "support/command_run.h"
#include "support/test_database.h"
#include "tariffs/tariff_messages.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Radiology services 1 and 2 at 10000 and 9130 rials (international codes 100 and 200),
// sonography service 3 at 870 (code 300); service groups 1 and 2 as init ships them; one file of insurer 3 with an
// 18-character insurance number.
class TariffsCommands : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_ENGINE(GetParam());
        t = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(t->ready());
        ASSERT_EQ(radiology({"init", "--config", t->configPath()}).code, 0);
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (1, 'Chest', 1, 10000, 100)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (2, 'Skull', 1, 9130, 200)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (3, 'Abdomen', 2, 870, 300)",
            "INSERT INTO register (rid, ins_code, ins_no) VALUES (1, 3, '123456789012345678')",
        };
        // The sql pointer is streamed into the assertion message, so a failed seed statement shows
        // its own text.
        for (const char* sql : seed)
            ASSERT_TRUE(t->db().exec(QString::fromLatin1(sql))) << sql;
    }
    CommandResult tariffs(const QStringList& args)
    {
        QStringList all{"tariffs"};
        all << args.first() << "--config" << t->configPath() << args.mid(1);
        return radiology(all);
    }
    // The total of all service prices as text, 20000 right after SetUp.
    QString sum() { return t->db().scalar("SELECT SUM(tarefeh) FROM services")->toString(); }
    std::unique_ptr<TestDatabase> t;
};

}  // namespace

// The steps run in order on one database, and each one depends on the one before. A 15% raise of
// group 1 turns 10000 into 11500 and 9130 into 10500, total 22870. A second plain raise is refused
// with code 1 and the total stays the same. --reapply raises group 1 again, to 13225 + 12075 + 870
// = 26170. The raise of group 2 then takes the sonography service from 870 to 1000, total 26300.
TEST_P(TariffsCommands, TheFixedRaiseRunsOnceFromTheMenuAndOnceMoreAsAReapply)
{
    const struct {
        QStringList args;
        int code;
        QString out;
        QString sum;
    } steps[] = {
        {{"raise", "--group", "1"}, 0,
         "group: 1\npercent: 15\nmarker: ts.radio_tarefe = Radio_Tarefe88\nservices: 2\n", "22870"},
        {{"raise", "--group", "1"}, 1, "", "22870"},
        {{"raise", "--group", "1", "--reapply"}, 0,
         "group: 1\npercent: 15\nmarker: ts.tarefehradio = Radio_Tarefe88\nservices: 2\n", "26170"},
        {{"raise", "--group", "2"}, 0, "group: 2\npercent: 10\nmarker: ts.sono_tarefe = Sono_tarefe88\nservices: 1\n",
         "26300"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.args.join(' ').toStdString());
        CommandResult r = tariffs(s.args);
        EXPECT_EQ(r.code, s.code) << r.err.toStdString();
        EXPECT_EQ(r.out, s.out);
        EXPECT_EQ(sum(), s.sum);
        // Only the refused step has an error to check, and it must be the alreadyApplied text with
        // the command's prefix and one newline.
        if (s.code == 1) {
            EXPECT_EQ(r.err, "tariffs raise: " + tariff_text::alreadyApplied + "\n");
        }
    }
}

// A 10% change over groups 2 and 1 touches all three services and lists the groups in the order
// given. Repeating it for group 1 is not an error: it exits 0, changes nothing and lists group 1
// as already changed this year. A zero percent, group 3 (which init does not ship) and --percent
// with --reapply are option errors, exit code 2.
TEST_P(TariffsCommands, ThePercentageChangeNamesTheGroupsItLeft)
{
    CommandResult r = tariffs({"raise", "--group", "2,1", "--percent", "10"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("changed: سونوگرافي, راديولوژي\nalready_changed_this_year: \nservices: 3\n")))
        << r.out.toStdString();
    r = tariffs({"raise", "--group", "1", "--percent", "10"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("changed: \nalready_changed_this_year: راديولوژي\nservices: 0\n"))) << r.out.toStdString();
    for (const QStringList& bad : {QStringList{"raise", "--group", "1", "--percent", "0"},
                                   QStringList{"raise", "--group", "3"},
                                   QStringList{"raise", "--group", "1", "--percent", "5", "--reapply"}})
        EXPECT_EQ(tariffs(bad).code, 2) << bad.join(' ').toStdString();
}

// The sheet's code column is the services' international code (num). Code 100 sets service 1 to
// 12000, 999 matches no service, and 300 has no price. So one service changes and the total
// becomes 12000 + 9130 + 870 = 22000. rows counts the three data lines after the header.
TEST_P(TariffsCommands, TheCorrectionAndTheSocialSecuritySetUpSayWhatTheyChanged)
{
    const QString sheet = t->folder() + "/prices.csv";
    QFile f(sheet);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("code,tarefeh\n100,12000\n999,5\n300,\n");
    f.close();
    CommandResult r = tariffs({"correct", sheet});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "file: prices.csv\nrows: 3\nservices: 1\nunknown_codes: 1\nwithout_code: 0\nwithout_price: 1\n");
    EXPECT_EQ(sum(), "22000");

    // A tariff past the largest one is refused with its line, and no price changes.
    for (const char* tariff : {"9223372036854775807", "100000000000"}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("code,tarefeh\n100,5\n300,") + tariff + "\n");
        f.close();
        r = tariffs({"correct", sheet});
        EXPECT_EQ(r.code, 1) << tariff;
        EXPECT_TRUE(r.err.contains(QStringLiteral("سطر 3 فايل: تعرفه «%1» بيش از").arg(tariff))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // Read without sum(): a tariff let through would overflow SQLite's sum.
        auto total = t->db().scalar("SELECT SUM(tarefeh) FROM services");
        ASSERT_TRUE(total) << total.message().toStdString();
        EXPECT_EQ(total->toString(), "22000");
    }

    // For insurer 3, the one register row is copied and reformatted: its 18-digit number
    // 123456789012345678 is split 10-4-2-2 into 1234567890-1234-56-78.
    r = tariffs({"social-security", "--insurers", "3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "insurers: 3\nregister: copied 1, reformatted 1\neventsradio: copied 0, reformatted 0\n"
                     "eventssono: copied 0, reformatted 0\ntamincode: 3 (set now)\n");
    EXPECT_EQ(t->db().scalar("SELECT insnotamin FROM register")->toString(), "1234567890-1234-56-78");
}

// closeWriteChannel ends standard input after the one line, so the command sees end of input
// instead of waiting for more. Afterwards the stored sono code begins with an Argon2id hash
// prefix, not the digits typed, and the radio code stays NULL.
TEST_P(TariffsCommands, TheAccessCodeIsReadFromStandardInput)
{
    QProcess p;
    p.start(RADIOLOGY_BINARY, {"tariffs", "set-code", "--kind", "sono", "--config", t->configPath()});
    p.write("424242\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "code: set for sono\n");
    EXPECT_TRUE(t->db().scalar("SELECT tarefehsonocode FROM ts")->toString().startsWith("$argon2id$"));
    EXPECT_TRUE(t->db().scalar("SELECT tarefehradiocode FROM ts")->isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, TariffsCommands, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
