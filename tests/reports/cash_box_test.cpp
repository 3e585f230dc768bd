/*
 * Tests cash_box::run, which gathers the payments of a date and time range from d_pardakht and
 * totals each kind's cash, cheque, voucher and refund. It works out each kind's debt from the
 * patient shares in eventsradio and lays the list out as a report page. The fixture seeds one
 * patient file, two cashiers and ten payments in and around the period. Each case calls run once
 * and checks the listed prescription numbers, the named totals and the page's bands; for bad input
 * it checks the message and the field it points at. The suite is instantiated for both SQLite and
 * Postgres.
 */
#include "reports/cash_box.h"
#include "support/test_database.h"

#include "shell/persian_text.h"
#include <gtest/gtest.h>

using namespace cash_box;

// Lets gtest print a QString as quoted text in failure messages instead of as raw bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Payments of three days, 03/05/10 to 03/05/12, and one on each side, by cashiers 5 and 6, for
// radiology (kind 1) and sonography (kind 2). Each payment has its own prescription number, so a
// list is told by its numbers. Patient shares: radiology 1000 x 3 on 03/05/11 and 500 (no count)
// on 03/05/12, 9999 on 03/05/13; none for sonography.
class CashBoxTest : public EngineTest {
protected:
    void SetUp() override
    {
        // Without an open database, SetUp seeds nothing and returns without failing.
        if (!openDatabase())
            return;
        // Cashier codes 5 and 6 get names so that the title can show the chosen cashier.
        ASSERT_TRUE(db().exec("INSERT INTO t_user (code, name, pass) VALUES (5, 'Sara', 'x'), (6, 'Reza', 'y')"));
        ASSERT_TRUE(db().exec("INSERT INTO register (rid, pid) VALUES (70, 700)"));
        ASSERT_TRUE(db().exec("INSERT INTO bimar (pid, pid_s, name, family) VALUES (700, 700, 'Ali', 'Karimi')"));
        const struct {
            int radif, kind, cashier;
            const char* date;
            const char* time;
            int cash, cheque, voucher, refund;
        } payments[] = {
            {1, 1, 5, "03/05/10", "17:59", 100, 0, 0, 0},   {2, 1, 5, "03/05/10", "18:00", 200, 0, 0, 0},
            {3, 2, 6, "03/05/11", "03:00", 0, 400, 0, 0},   {4, 1, 6, "03/05/12", "08:00", 0, 0, 800, 0},
            {5, 2, 5, "03/05/12", "08:01", 1600, 0, 0, 0},  {6, 1, 5, "03/05/09", "20:00", 3200, 0, 0, 0},
            {7, 1, 5, "03/05/11", "12:00", 0, 0, 0, 50},    {8, 2, 5, "03/05/12", "07:00", 25, 0, 0, 0},
            {9, 2, 6, "03/05/10", "19:00", 10, 0, 0, 0},    {10, 2, 6, "03/05/13", "01:00", 6400, 0, 0, 0},
        };
        // Every payment belongs to file 70, and each has its own radif. The list of radif values
        // therefore shows exactly which payments a range picked up.
        for (const auto& p : payments)
            ASSERT_TRUE(db().exec("INSERT INTO d_pardakht (rid, radif, tservice, opr, pardate, par_time, mab_naghd, "
                                  "mab_check, mab_bon, barghasht) VALUES (70, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                  {p.radif, p.kind, p.cashier, p.date, p.time, p.cash, p.cheque, p.voucher, p.refund}));
        // The NULL count on the second share still counts once, and the 9999 share dated 03/05/13
        // falls after every period tested.
        ASSERT_TRUE(db().exec("INSERT INTO eventsradio (rid, radif, service, sdate, pardakhtibimar, tedadgrafi) VALUES "
                              "(70, 1, 11, '03/05/11', 1000, 3), (70, 2, 11, '03/05/12', 500, NULL), "
                              "(70, 3, 11, '03/05/13', 9999, 1)"));
    }

    // Gathers kind_cash, _cheque, _voucher, _refund and _total in that order, joined by spaces, so
    // one string states a kind's five figures. A missing total is simply left out.
    static QString totals(const reports::Run& run, const char* kind)
    {
        QStringList out;
        for (const char* part : {"_cash", "_cheque", "_voucher", "_refund", "_total"})
            for (const reports::Total& t : run.totals)
                if (t.name == QLatin1String(kind) + QLatin1String(part))
                    out << t.value.toString();
        return out.join(u' ');
    }
    // A missing total records a failure and returns -1, so an absent name can never pass as a
    // zero.
    static qint64 total(const reports::Run& run, const char* name)
    {
        for (const reports::Total& t : run.totals)
            if (t.name == QLatin1String(name))
                return t.value.toLongLong();
        ADD_FAILURE() << "no total " << name;
        return -1;
    }
};

// Joins the radif of each listed row, in the report's order.
QString prescriptions(const Rows& rows)
{
    QStringList out;
    for (const Row r : rows)
        out << r.text("radif");
    return out.join(u' ');
}

// Space-separated amounts as the list prints them, grouped by thousands.
QString grouped(const QString& amounts)
{
    QStringList out;
    for (const QString& a : amounts.split(u' '))
        out << groupedAmount(a.toLongLong());
    return out.join(u' ');
}

// Drops blank texts so that a band's texts can be checked by position among the filled ones.
QStringList filled(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty())
            out << t;
    return out;
}

}  // namespace

TEST_P(CashBoxTest, ListsThePaymentsOfThePeriodWithTheTakingsOfEachKindAndTheDebt)
{
    if (!t)
        return;
    // Worked "whole days" case. Radiology payments 1, 2, 4 and 7 give cash 100 + 200 = 300,
    // voucher 800 and refund 50, so the total is 300 + 0 + 800 - 50 = 1050. They are listed as 1,
    // 2, 7, 4 by date and time, followed by sonography 9, 3, 8, 5.
    const struct {
        const char* what;
        Request request;
        const char* listed;  // prescription numbers, radiology first, each kind by date and time
        const char* radiology;
        const char* sonography;
        // A kind's debt is its patient shares dated in the period, taken by date alone, less its
        // takings. Radiology's 1000 x 3 plus 500 is 3500, so its debt is 3500 - 1050. The debt is
        // not narrowed by cashier or time, and it can go negative, as 500 - 800 within one day.
        qint64 radiologyDebt, sonographyDebt;
    } cases[] = {
        {"whole days", {"03/05/10", "03/05/12", "  :  ", "  :  ", {}, false},
         "1 2 7 4 9 3 8 5", "300 0 800 50 1050", "1635 400 0 0 2035", 3500 - 1050, 0},
        // Day 1 from 18:00, all of day 2, day 3 up to 08:00, both bounds included.
        {"across days", {"03/05/10", "03/05/12", "18:00", "08:00", {}, false},
         "2 7 4 9 3 8", "200 0 800 50 950", "35 400 0 0 435", 3500 - 950, 0},
        // The cashier holds in every part of the period: not 9 on day 1, 3 on day 2 or 4 on day 3.
        {"across days, one cashier", {"03/05/10", "03/05/12", "18:00", "08:00", 5, false},
         "2 7 8", "200 0 0 50 150", "25 0 0 0 25", 3500 - 150, 0},
        {"within one day", {"03/05/12", "03/05/12", "07:00", "08:00", {}, false}, "4 8", "0 0 800 0 800",
         "25 0 0 0 25", 500 - 800, 0},
        // One time alone is not used: whole days.
        {"one time blank", {"03/05/10", "03/05/12", "18:00", "  :  ", {}, false},
         "1 2 7 4 9 3 8 5", "300 0 800 50 1050", "1635 400 0 0 2035", 3500 - 1050, 0},
        {"one time empty", {"03/05/10", "03/05/12", "", "08:00", {}, false},
         "1 2 7 4 9 3 8 5", "300 0 800 50 1050", "1635 400 0 0 2035", 3500 - 1050, 0},
        // No radiology payment: its takings are 0 and its debt is the whole of its shares.
        {"no payment of a kind", {"03/05/11", "03/05/11", "  :  ", "  :  ", 6, false}, "3", "0 0 0 0 0",
         "0 400 0 0 400", 3000, 0},
        {"totals only", {"03/05/10", "03/05/12", "18:00", "08:00", {}, true},
         "2 7 4 9 3 8", "200 0 800 50 950", "35 400 0 0 435", 3500 - 950, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = cash_box::run(db(), c.request, "مرکز", 14);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(prescriptions(run->rows), QLatin1String(c.listed));
        EXPECT_EQ(totals(*run, "radiology"), QLatin1String(c.radiology));
        EXPECT_EQ(totals(*run, "sonography"), QLatin1String(c.sonography));
        EXPECT_EQ(total(*run, "radiology_debt"), c.radiologyDebt);
        EXPECT_EQ(total(*run, "sonography_debt"), c.sonographyDebt);
        // The grand total must equal the radiology total plus the sonography total.
        EXPECT_EQ(total(*run, "all_total"), total(*run, "radiology_total") + total(*run, "sonography_total"));

        // Every case here fits on a single page, so only page 0 is examined.
        ASSERT_EQ(run->pages.pages.size(), 1u);
        const report::LaidOutPage& page = run->pages.pages[0];
        const QStringList detail = page.texts(report::BandKind::Detail);
        const QStringList captions = page.texts(report::BandKind::ColumnHeader);
        const QStringList summary = filled(page.texts(report::BandKind::Summary));
        if (c.request.totalsOnly) {
            EXPECT_TRUE(detail.isEmpty());
            EXPECT_TRUE(captions.isEmpty());
            EXPECT_FALSE(page.texts(report::BandKind::PageHeader).contains(QStringLiteral("تعداد کل سطرها:")));
        } else {
            // Each listed row lays out 11 texts, the count that the payment-line test spells out.
            EXPECT_EQ(detail.size(), run->rows.size() * 11);
            EXPECT_TRUE(captions.contains(QStringLiteral("م برگشتي")));
            EXPECT_TRUE(page.texts(report::BandKind::PageHeader).contains(QStringLiteral("تعداد کل سطرها:")));
        }
        // The summary's radiology line, and the footer's net and four sums of every row listed.
        const int radiology = int(summary.indexOf(QStringLiteral("مجموع راديو:")));
        ASSERT_GE(radiology, 0);
        // The five texts after the radiology caption are its five figures, grouped by thousands.
        EXPECT_EQ(summary.mid(radiology + 1, 5).join(u' '), grouped(QLatin1String(c.radiology)));
        const QStringList footer = filled(page.texts(report::BandKind::PageFooter));
        // The footer holds a caption, the grand total, and four sums.
        ASSERT_EQ(footer.size(), 6);
        EXPECT_EQ(footer.at(0), QStringLiteral("مجموع :"));
        EXPECT_EQ(footer.at(1), groupedAmount(total(*run, "all_total")));
        // The footer's four sums are all-kinds cash, cheque, voucher and refund: the first four of
        // the five "all" figures.
        EXPECT_EQ(footer.mid(2).join(u' '), grouped(totals(*run, "all").section(u' ', 0, 3)));
    }
}

TEST_P(CashBoxTest, ThePaymentLinesCarryThePatientAndTheKind)
{
    if (!t)
        return;
    // From 18:00 to 19:00 on 03/05/10 only payments 2 (radiology) and 9 (sonography) fall in, and
    // they are listed radiology first.
    auto run = cash_box::run(db(), {"03/05/10", "03/05/10", "18:00", "19:00", {}, false}, "مرکز", 14);
    ASSERT_TRUE(run) << run.message().toStdString();
    // Each line reads: running row number, file, date, time, patient name, prescription number,
    // cash, cheque, voucher, refund, and the kind's name.
    EXPECT_EQ(run->pages.pages[0].texts(report::BandKind::Detail),
              (QStringList{"1", "70", isolateLeftToRight("03/05/10"), isolateLeftToRight("18:00"),
                           isolateLeftToRight("Ali Karimi"), "2", "200", "0", "0", "0", "راديو", "2", "70",
                           isolateLeftToRight("03/05/10"), isolateLeftToRight("19:00"),
                           isolateLeftToRight("Ali Karimi"), "9", "10", "0", "0", "0", "سونو"}));
}

TEST_P(CashBoxTest, TheTitleSaysThePeriodItsTimesAndTheCashier)
{
    if (!t)
        return;
    // Times appear in the title only when both are given: the second case has a start time but a
    // blank end, so the title shows the cashier without times.
    const struct {
        Request request;
        const char* title;
    } cases[] = {
        {{"03/05/10", "03/05/12", "  :  ", "  :  ", {}, false},
         "كاركرد صندوق از تاريخ :  03/05/10  لغايت تاريخ :   03/05/12"},
        {{"03/05/10", "03/05/12", "18:00", "  :  ", 6, false},
         "كاركرد صندوق از تاريخ :  03/05/10  لغايت تاريخ :   03/05/12    صندوقدار :  Reza"},
        {{"03/05/10", "03/05/12", "18:00", "08:00", 5, false},
         "كاركرد صندوق از تاريخ :  03/05/10 ساعت 18:00  لغايت تاريخ :   03/05/12 ساعت 08:00    صندوقدار :  Sara"},
    };
    for (const auto& c : cases) {
        auto run = cash_box::run(db(), c.request, "مرکز", 14);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(run->title, QString::fromUtf8(c.title));
    }
}

TEST_P(CashBoxTest, IncompleteOrWrongInputIsRefusedAtItsBox)
{
    if (!t)
        return;
    // A blank from date and an empty to date both point at MEdit1. A month of 13 points at MEdit2.
    // Hour 24, a space inside the hour, and minute 60 point at the time box at fault. An unknown
    // cashier gives a message with no field.
    const struct {
        Request request;
        const char* message;
        const char* field;
    } cases[] = {
        {{"  /  /  ", "03/05/12", "", "", {}, false}, "اطلاعات ناقص مي باشند", "MEdit1"},
        {{"03/05/10", "", "", "", {}, false}, "اطلاعات ناقص مي باشند", "MEdit1"},
        {{"03/05/10", "03/13/12", "", "", {}, false}, "تاريخ وارد شده نادرست مي باشد", "MEdit2"},
        {{"03/05/10", "03/05/12", "24:00", "08:00", {}, false}, "ساعت وارد شده نادرست مي باشد", "MaskEdit1"},
        {{"03/05/10", "03/05/12", "18:00", "8 :00", {}, false}, "ساعت وارد شده نادرست مي باشد", "MaskEdit2"},
        {{"03/05/10", "03/05/12", "18:00", "08:60", {}, false}, "ساعت وارد شده نادرست مي باشد", "MaskEdit2"},
        {{"03/05/10", "03/05/12", "", "", 99, false}, ". اين كد موجود نمي باشد", ""},
    };
    for (const auto& c : cases) {
        auto run = cash_box::run(db(), c.request, "مرکز", 14);
        ASSERT_FALSE(run);
        EXPECT_EQ(run.message(), QString::fromUtf8(c.message));
        // The field names the input box the screen should return focus to.
        EXPECT_EQ(run.status().field(), QLatin1String(c.field));
        // All of these are refusals of user input, not database or system errors.
        EXPECT_FALSE(run.status().isSystemFailure());
    }
}

// Each test runs once per engine, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, CashBoxTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);
