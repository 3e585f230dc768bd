// Four desks at once on one database, each admitting, paying, answering, printing the receipt of
// one shared prescription and writing the claim file into its own folder: no desk sees an error
// (a busy database or a transaction the server gave up on is run again before it reaches one),
// no number is given twice, and no counter loses a raise.
#include "pressure/pressure_checks.h"
#include "support/demo_desk.h"
#include "support/test_database.h"
#include "workers/desk_actions.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

using pressure::PrescriptionKey;
using reception::ServiceGroup;

namespace {

// SetUp leaves session_ null when the database does not open, and the test asserts on it first.
class DesksTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!openDatabase(false))
            return;
        session_ = openDemoDesk(db());
    }
    // Returns the first value of the query's result as an integer.
    qint64 number(const char* sql) { return db().scalar(QString::fromLatin1(sql))->toLongLong(); }

    std::unique_ptr<Session> session_;
};

TEST_P(DesksTest, FourDesksAtOnceSeeNoErrorGiveNoNumberTwiceAndLoseNoCount)
{
    ASSERT_TRUE(session_);
    constexpr int kDesks = 4;
    constexpr int kRounds = 30;

    auto catalogue = desk::readCatalogue(db());
    ASSERT_TRUE(catalogue.ok()) << catalogue.message().toStdString();
    // The prescription every desk prints a receipt of.
    desk::Desk here(*session_, *catalogue, 7);
    // One prescription is admitted before the workers start, and each desk prints receipts of it.
    auto shared = here.admitNewPatient(ServiceGroup::Radiology);
    ASSERT_TRUE(shared.ok()) << shared.message().toStdString();
    constexpr qint64 kLetterheads = 100000;
    // The doctor's count is expected to fall by one per admission: 100000 − 4 × 30 = 99880.
    ASSERT_TRUE(db().exec("UPDATE rs_doctors SET num_noskhe = ? WHERE code = ?", {kLetterheads, catalogue->doctor}).ok());
    // The serial and register counts are baselines, since the demo desk already holds data.
    const qint64 serialBefore = number("SELECT tserial FROM ts_s");
    const qint64 filesBefore = number("SELECT count(*) FROM register");

    QProcess desks[kDesks];
    for (int i = 0; i < kDesks; ++i) {
        const QString folder = QDir(t->folder()).filePath(QStringLiteral("desk%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Each desk gets the number 100 + i, so desks 100 to 103 differ, plus the rounds, its own
        // folder, and the shared file and prescription.
        desks[i].start(DESK_WORKER, {QStringLiteral("desk"), t->configPath(), QString::number(100 + i),
                                     QString::number(kRounds), folder, QString::number(shared->file),
                                     QString::number(shared->prescription)});
    }
    std::set<qint64> files, receipts;
    std::set<std::pair<QString, qint64>> prescriptions;
    int radiologyPrescriptions = 0, claims = 0;
    for (QProcess& p : desks) {
        // The desks run at once; they are only collected in order, each given up to 280 s.
        ASSERT_TRUE(p.waitForFinished(280000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("finished 0\n"))) << out.toStdString();
        // A line "error …" fails the test. "file N" and "receipt N" must be unique across all
        // desks, "prescription K N" unique as a pair, and each "claim" line is counted.
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            const QStringList w = line.split(' ');
            if (w[0] == QLatin1String("error"))
                ADD_FAILURE() << "a desk saw: " << line.toStdString();
            else if (w[0] == QLatin1String("file"))
                EXPECT_TRUE(files.insert(w[1].toLongLong()).second) << "file given twice: " << line.toStdString();
            else if (w[0] == QLatin1String("prescription")) {
                EXPECT_TRUE(prescriptions.insert({w[1], w[2].toLongLong()}).second)
                    << "prescription given twice: " << line.toStdString();
                // The comparison adds 1 only for prescriptions of kind r.
                radiologyPrescriptions += w[1] == QLatin1String("r");
            } else if (w[0] == QLatin1String("receipt"))
                EXPECT_TRUE(receipts.insert(w[1].toLongLong()).second) << "receipt counted twice: " << line.toStdString();
            else if (w[0] == QLatin1String("claim"))
                ++claims;
        }
    }
    // 4 desks × 30 rounds gives 120 admissions, each giving one file, one prescription and one
    // receipt.
    const int admissions = kDesks * kRounds;
    EXPECT_EQ(int(files.size()), admissions);
    EXPECT_EQ(int(prescriptions.size()), admissions);
    EXPECT_EQ(int(receipts.size()), admissions);
    // 4 × (30 / 5) = 24 claim files.
    EXPECT_EQ(claims, kDesks * (kRounds / 5));

    // Every raise of a counter counted once.
    EXPECT_EQ(number("SELECT tserial FROM ts_s"), serialBefore + radiologyPrescriptions);
    EXPECT_EQ(db().scalar("SELECT num_noskhe FROM rs_doctors WHERE code = ?", {catalogue->doctor})->toLongLong(),
              kLetterheads - admissions);
    // Each admission printed one receipt of the shared prescription, so its count must reach 120
    // with no raise lost.
    EXPECT_EQ(db().scalar("SELECT tedad FROM radio_resid WHERE rid = ? AND radif = ?",
                          {shared->file, shared->prescription})->toLongLong(),
              admissions);
    // The highest receipt number equals the number of admissions, 120.
    EXPECT_EQ(*receipts.rbegin(), admissions);
    EXPECT_EQ(number("SELECT count(*) FROM register"), filesBefore + admissions);
    // The mammography rounds marked their prescriptions whole, the radiology rounds none.
    const int mammographyRounds = kDesks * (kRounds / 3);
    EXPECT_EQ(number("SELECT count(DISTINCT radif) FROM eventsradio WHERE r_s_m = 1"), mammographyRounds);
    // Every prescription paid once and answered.
    EXPECT_EQ(number("SELECT count(*) FROM d_pardakht"), admissions);
    // Every admission's prescription was answered; only the shared one, made outside the rounds,
    // stays unanswered.
    EXPECT_EQ(number("SELECT count(*) FROM eventsradio WHERE pasokh IS NULL OR pasokh = ''"), 1);  // the shared one
    EXPECT_EQ(number("SELECT count(*) FROM eventssono WHERE pasokh IS NULL OR pasokh = ''"), 0);
    for (int i = 0; i < kDesks; ++i)
        EXPECT_GT(QFileInfo(QDir(t->folder()).filePath(QStringLiteral("desk%1/claim.txt").arg(i))).size(), 0);

    // The integrity and whole-admission checks run once all writers have finished.
    const QStringList faults = pressure::engineIntact(db()) + pressure::admissionsWhole(db());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // The operations count is four per admission, plus the radiology serial raises, plus the
    // claims.
    std::cout << "desks: " << kDesks << " rounds: " << kRounds << " admissions: " << admissions
              << " operations: " << admissions * 4 + radiologyPrescriptions + claims << "\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
