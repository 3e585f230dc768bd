/*
 * Tests ServiceListReport. services(m) is expected to return the active services of one modality's
 * group in name order. build lays them out in report pages whose column header carries the page
 * number, the letterhead and the modality's title. addService inserts raw rows into services, and
 * listedNames reads back only the name column. The long-list test also writes a PDF through
 * report::writePdf and counts its page objects against pageCount.
 */
#include "basedata/service_list_report.h"

#include "printing/report_output.h"
#include "support/test_database.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::BandKind;
using Modality = ServiceListReport::Modality;

// Failures print Persian texts readably.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class ServiceListReportTest : public EngineTest {
protected:
    void addService(qint64 code, const QString& name, qint64 tariff, qint64 group, int active = 1)
    {
        // The placeholders follow the column order code, name, tarefeh, tcode, active, which is
        // why this helper takes the tariff before the group.
        auto added = db().exec(QStringLiteral("INSERT INTO services (code, name, tarefeh, tcode, active) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               {code, name, tariff, group, active});
        ASSERT_TRUE(added) << added.message().toStdString();
    }

    QStringList listedNames(Modality m)
    {
        auto rows = ServiceListReport(db()).services(m);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList names;
        if (rows) {
            // Reading by column name means the report query must keep a column called name.
            for (int i = 0; i < rows->size(); ++i)
                names << rows->value(i, QStringLiteral("name")).toString();
        }
        return names;
    }
};

TEST_P(ServiceListReportTest, ListsTheActiveServicesOfTheChosenGroupByName)
{
    // Letters whose order is the same in every collation.
    addService(1001, QStringLiteral("جمجمه"), 100, 1);
    addService(1002, QStringLiteral("بازو"), 200, 1);
    addService(1003, QStringLiteral("تنه"), 300, 1);
    addService(1004, QStringLiteral("ران"), 300, 1, 0);  // inactive
    addService(2000, QStringLiteral("شكم"), 400, 2);
    addService(3000, QStringLiteral("قلب"), 500, 20);
    addService(4000, QStringLiteral("پستان"), 600, 4);
    addService(5, QStringLiteral("ماموگرافي قديم"), 600, 0);  // mammography of older rows is not group 4

    // Radiology lists group 1 only, sonography group 2 and mammography group 4. The inactive 1004
    // and the rows in groups 20 and 0 appear in no list.
    const struct {
        Modality modality;
        QStringList names;
        QString title;
    } cases[] = {
        {Modality::Radiology, {"بازو", "تنه", "جمجمه"}, "ليست سرويسهاي راديولوژي"},
        {Modality::Sonography, {"شكم"}, "ليست سرويسهاي سونوگرافي"},
        {Modality::Mammography, {"پستان"}, "ليست سرويسهاي ماموگرافي"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(listedNames(c.modality), c.names);
        auto list = ServiceListReport(db()).build(c.modality, QStringLiteral("مركز"));
        ASSERT_TRUE(list);
        // Each group fits on one page, and its column header must hold the modality's title.
        ASSERT_EQ(list->pageCount(), 1);
        EXPECT_TRUE(list->pages[0].texts(BandKind::ColumnHeader).contains(c.title));
    }
}

TEST_P(ServiceListReportTest, ALongListPrintsTheHeaderOnEveryPageAndEachServiceOnce)
{
    // All 120 rows go in one transaction. Names are zero-padded to three digits, so name order
    // matches number order, from 001 to 120.
    auto added = db().transaction([&](Database&) {
        for (int i = 1; i <= 120; ++i)
            addService(1000 + i, QStringLiteral("گرافي %1").arg(i, 3, 10, QLatin1Char('0')), 10000 * i, 1);
        return Status::success();
    });
    ASSERT_TRUE(added);
    const QString letterhead = QStringLiteral("مركز تصويربرداري پزشكي");
    auto list = ServiceListReport(db()).build(Modality::Radiology, letterhead);
    ASSERT_TRUE(list) << list.message().toStdString();
    // 120 rows must spread over at least three pages; the exact count is left to the layout.
    ASSERT_GE(list->pageCount(), 3);

    QStringList details;
    for (const auto& page : list->pages) {
        SCOPED_TRACE(page.number);
        // Every page repeats the same nine header texts in this order, and only the page number
        // changes.
        EXPECT_EQ(page.texts(BandKind::ColumnHeader),
                  (QStringList{"هوالشافي", "شماره صفحه :", QString::number(page.number), letterhead,
                               "ليست سرويسهاي راديولوژي", "کد گرافي", "نام گرافي", "تعرفه", "فعال/غيرفعال"}));
        details += page.texts(BandKind::Detail);
    }
    // Each service gives four detail texts (code, name, tariff, state), so 480 texts means every
    // service printed exactly once across all pages. The first and last groups of four check the
    // order and the tariff 10000 * i, for example 1200000 for i = 120.
    ASSERT_EQ(details.size(), 120 * 4);
    EXPECT_EQ(details.mid(0, 4), (QStringList{"1001", "گرافي 001", "10000", "فعال"}));
    EXPECT_EQ(details.mid(119 * 4, 4), (QStringList{"1120", "گرافي 120", "1200000", "فعال"}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("services.pdf"));
    ASSERT_TRUE(report::writePdf(*list, path));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Matches /Type /Page not followed by s, so page objects are counted and the /Pages tree node
    // is not.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Latin-1 maps each PDF byte onto one character, so binary content does not upset the match.
    EXPECT_EQ(QString::fromLatin1(pdf.readAll()).count(pageObject), list->pageCount());
}

TEST_P(ServiceListReportTest, AGroupWithoutActiveServicesStillPrintsItsHeader)
{
    // The only mammography service is inactive, so the list has no rows.
    addService(4000, QStringLiteral("پستان"), 600, 4, 0);
    auto list = ServiceListReport(db()).build(Modality::Mammography, QStringLiteral("مركز"));
    ASSERT_TRUE(list);
    // An empty list is not refused: one page still carries the header and holds no detail texts.
    EXPECT_FALSE(list->refused);
    ASSERT_EQ(list->pageCount(), 1);
    EXPECT_TRUE(list->pages[0].texts(BandKind::ColumnHeader).contains("ليست سرويسهاي ماموگرافي"));
    EXPECT_TRUE(list->pages[0].texts(BandKind::Detail).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceListReportTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         engineName);

}  // namespace
