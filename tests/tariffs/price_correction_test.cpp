/*
 * Checks PriceCorrection::apply, which reads a sheet with code and tarefeh columns and sets the
 * tariff of every service whose num equals a row's code. Each test seeds four services, parses a
 * CSV with SpreadsheetReader::parseCsv, applies it, and reads the tariffs back in service-code
 * order. The cases cover sheets that succeed with their counters, sheets refused as a whole with
 * the offending line, and a progress callback that stops the run. Both kinds of refusal must leave
 * every tariff at 1000.
 */
#include "tariffs/price_correction.h"
#include "tariffs/tariff_messages.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace tariffs;

namespace {

// Services 1 and 2 share the international code 100, service 3 has 200 and service 4 has 300;
// every tariff is 1000.
class PriceCorrectionTest : public EngineTest {
protected:
    void SetUp() override
    {
        // openDatabase has already recorded a skip or a fatal failure, so there is no database to
        // seed.
        if (!openDatabase())
            return;
        const char* seed[] = {
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (1, 'Chest PA', 1, 1000, 100)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (2, 'Chest AP', 1, 1000, 100)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (3, 'Skull', 1, 1000, 200)",
            "INSERT INTO services (code, name, tcode, tarefeh, num) VALUES (4, 'Abdomen', 2, 1000, 300)",
        };
        for (const char* sql : seed)
            ASSERT_TRUE(db().exec(QString::fromLatin1(sql))) << sql;
    }
    // Tariffs of services 1 to 4 in code order, the order of the expected vectors.
    std::vector<qint64> tariffs()
    {
        std::vector<qint64> out;
        auto rows = db().query(QStringLiteral("SELECT tarefeh FROM services ORDER BY code"));
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows->data)
            out.push_back(r.value(0).toLongLong());
        return out;
    }
    Result<PriceCorrectionReport> correct(const char* csv, const PriceCorrection::Progress& progress = {})
    {
        auto sheet = SpreadsheetReader::parseCsv(QByteArray(csv));
        EXPECT_TRUE(sheet.ok()) << sheet.message().toStdString();
        return PriceCorrection::apply(db(), *sheet, progress);
    }
};

const std::vector<qint64> kUnchanged{1000, 1000, 1000, 1000};

TEST_P(PriceCorrectionTest, EveryRowIsCountedAndEveryServiceOfAPricedCodeChanges)
{
    const struct {
        const char* csv;
        int rows, services, unknown, withoutCode, withoutPrice;
        std::vector<qint64> after;
    } cases[] = {
        // A code shared by two services changes both; extra columns and their order do not matter.
        {"name,tarefeh,code\nchest,5000,100\n", 1, 2, 0, 0, 0, {5000, 5000, 1000, 1000}},
        // A code no service has, a row without a price and a row without a code change nothing,
        // yet are counted.
        {"code,tarefeh\n999,7000\n200,\n,8000\n300,4500\n", 4, 1, 1, 1, 1, {1000, 1000, 1000, 4500}},
        // Headers in capitals, Persian digits; the later row of a code wins.
        {"CODE,Tarefeh\n۲۰۰,۲۵۰۰\n200,2600\n", 2, 2, 0, 0, 0, {1000, 1000, 2600, 1000}},
        // The largest tariff a sheet may give, and nothing.
        {"code,tarefeh\n300,99999999999\n200,0\n", 2, 2, 0, 0, 0, {1000, 1000, 0, 99999999999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        // All cases share one database, so tariffs are reset first; otherwise an earlier case's
        // prices would remain.
        ASSERT_TRUE(db().exec("UPDATE services SET tarefeh = 1000"));
        auto r = correct(c.csv);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_EQ(r->rows, c.rows);
        // services counts, for each priced row, the services it matched. Code 100 gives 2 in the
        // first case. In the third case the two rows for 200 each match service 3, giving 2. In
        // the second case only 300 matches a service, giving 1.
        EXPECT_EQ(r->services, c.services);
        EXPECT_EQ(r->unknownCodes, c.unknown);
        EXPECT_EQ(r->withoutCode, c.withoutCode);
        EXPECT_EQ(r->withoutPrice, c.withoutPrice);
        EXPECT_EQ(tariffs(), c.after);
        // The applied message is built from the row count, not the service count.
        EXPECT_EQ(tariff_text::pricesApplied(r->rows),
                  QString::number(c.rows) + QStringLiteral("  سطر از فايل Excel در برنامه اعمال گرديد. "));
    }
}

TEST_P(PriceCorrectionTest, ABadRowRefusesTheWholeFileWithItsLineAndChangesNothing)
{
    const struct {
        const char* csv;
        QString message;
    } cases[] = {
        {"code,tarefeh\n100,5000\n2x0,6000\n", tariff_text::priceCodeNotNumber.arg(3).arg("2x0")},
        {"code,tarefeh\n100,5000\n200,6000\n\n300,12.5\n", tariff_text::priceTariffNotNumber.arg(5).arg("12.5")},
        {"code,tarefeh\n100,5000\n200,-1\n", tariff_text::priceTariffNotNumber.arg(3).arg("-1")},
        {"code,tarefeh\n100,5000\n200,9223372036854775807\n",
         tariff_text::priceTariffTooLarge.arg(3).arg("9223372036854775807").arg(PriceCorrection::kMaxTariff)},
        {"code,tarefeh\n100,100000000000\n", tariff_text::priceTariffTooLarge.arg(2).arg("100000000000").arg(
                                                 PriceCorrection::kMaxTariff)},
        {"code,tarefeh\n100,۱۰۰۰۰۰۰۰۰۰۰۰\n",
         tariff_text::priceTariffTooLarge.arg(2).arg("۱۰۰۰۰۰۰۰۰۰۰۰").arg(PriceCorrection::kMaxTariff)},
        {"code,tarefeh\n100,9223372036854775808\n",
         tariff_text::priceTariffNotNumber.arg(2).arg("9223372036854775808")},
        {"num,tarefeh\n100,5000\n", tariff_text::priceColumnMissing.arg("code", "num | tarefeh")},
        {"code,price\n100,5000\n", tariff_text::priceColumnMissing.arg("tarefeh", "code | price")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        auto r = correct(c.csv);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.message);
        // Even the valid first row (100,5000) is not kept: one bad row takes back the whole file.
        EXPECT_EQ(tariffs(), kUnchanged);
    }
}

// The callback returns true to go on. Its third call is the first where done reaches 2; it returns
// false, the run ends with priceCancelled, and the rows already written are rolled back to 1000.
TEST_P(PriceCorrectionTest, StoppingHalfWayGivesEverythingBack)
{
    int calls = 0;
    auto r = correct("code,tarefeh\n100,5000\n200,6000\n300,7000\n", [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, 3);
        ++calls;
        return done < 2;
    });
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), tariff_text::priceCancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(tariffs(), kUnchanged);
}

// Each test runs once per engine; the PostgreSQL run skips itself when no server was started.
INSTANTIATE_TEST_SUITE_P(Engines, PriceCorrectionTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
