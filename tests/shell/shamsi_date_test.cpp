/*
 * Tests Shamsi date handling: MiladiToShamsi and toShamsi convert Gregorian dates, the leap rules
 * of both calendars, ShamsiCentury, and the text helpers NormalizeShamsi, IsValidShamsiDate,
 * FillMaskDate and CheckMaskDate. The conversion is checked at hand-picked dates and also against
 * QCalendar's Jalali system for every day from 1960 to 2057. The mask helpers take the yy/mm/dd
 * text of a masked entry, where untyped places are blanks, and FillMaskDate's output is what
 * IsValidShamsiDate then judges.
 */
#include "shell/shamsi_date.h"

#include <QCalendar>
#include <QDate>
#include <gtest/gtest.h>

// Readable failure messages for texts (file-local: other test files may print them their way).
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Persian and Arabic-Indic digits, as today's keyboards type them.
QString persian(const char16_t* s) { return QString::fromUtf16(s); }

TEST(ShamsiConversion, KnownDaysAroundNewYearAndWinter)
{
    struct Case {
        QDate gregorian;
        const char* shortForm;
        const char* fullForm;
    };
    // Each case gives the two-digit-year short form that MiladiToShamsi returns and the four-digit
    // full form it writes through its out parameter.
    const Case cases[] = {
        {QDate(2021, 3, 21), "00/01/01", "1400/01/01"},
        {QDate(2021, 3, 20), "99/12/30", "1399/12/30"},  // 1399 is leap
        {QDate(2020, 3, 20), "99/01/01", "1399/01/01"},
        {QDate(2023, 1, 1), "01/10/11", "1401/10/11"},
        {QDate(2025, 3, 20), "03/12/30", "1403/12/30"},  // the leap day after the five-year gap
        {QDate(2025, 3, 21), "04/01/01", "1404/01/01"},
    };
    for (const Case& c : cases) {
        QString full;
        EXPECT_EQ(MiladiToShamsi(c.gregorian, u'/', &full), QString::fromLatin1(c.shortForm))
            << c.gregorian.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(full, QString::fromLatin1(c.fullForm));
    }
}

TEST(ShamsiConversion, WritesTheGivenSeparatorAndClearsOutputForInvalidDate)
{
    QString full;
    // The separator argument is used in both the short and the full form.
    EXPECT_EQ(MiladiToShamsi(QDate(2021, 3, 21), u'-', &full), QStringLiteral("00-01-01"));
    EXPECT_EQ(full, QStringLiteral("1400-01-01"));

    // An invalid QDate gives an empty short form, clears the out text and yields a default
    // ShamsiDate.
    EXPECT_EQ(MiladiToShamsi(QDate(), u'/', &full), QString());
    EXPECT_TRUE(full.isEmpty());
    EXPECT_EQ(toShamsi(QDate()), ShamsiDate{});
}

// Every day of 1960-2057 against Qt's Jalali calendar, which follows the same 33-year rule
// over that span. The old table-driven conversion went wrong outside 1993-2028.
TEST(ShamsiConversion, EveryDayMatchesIndependentJalaliCalendar)
{
    const QCalendar jalali(QCalendar::System::Jalali);
    int mismatches = 0;
    // About 35,800 days, each compared through the full form, the short form and the ShamsiDate
    // fields.
    for (QDate d(1960, 1, 1); d <= QDate(2057, 12, 31); d = d.addDays(1)) {
        const QCalendar::YearMonthDay expected = jalali.partsFromDate(d);
        // The expected text is zero-padded to 4, 2 and 2 digits so that it compares as text with
        // MiladiToShamsi's output.
        const QString expectedFull = QStringLiteral("%1/%2/%3")
                                         .arg(expected.year, 4, 10, QChar(u'0'))
                                         .arg(expected.month, 2, 10, QChar(u'0'))
                                         .arg(expected.day, 2, 10, QChar(u'0'));
        QString full;
        const QString shortForm = MiladiToShamsi(d, u'/', &full);
        const ShamsiDate s = toShamsi(d);
        if (full != expectedFull || shortForm != expectedFull.mid(2) || s.year != expected.year
            || s.month != expected.month || s.day != expected.day) {
            // Only the first five mismatches are reported, so one broken rule does not flood the
            // log; the count still fails the test.
            if (++mismatches <= 5)
                ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": got "
                              << full.toStdString() << ", expected " << expectedFull.toStdString();
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ShamsiLeap, FollowsThe33YearRuleWithItsFiveYearGaps)
{
    // 1403 to 1408 is a five-year gap between leap years, where the 33-year rule departs from a
    // plain every-four-years pattern.
    for (int y : {1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412})
        EXPECT_TRUE(IsShamsiLeap(y)) << y;
    for (int y : {1371, 1374, 1400, 1402, 1404, 1407, 1437})
        EXPECT_FALSE(IsShamsiLeap(y)) << y;

    // Qt's calendar agrees up to 1435; 1436, whose leap day would fall in March 2058, is past
    // the span where the two are known to agree.
    const QCalendar jalali(QCalendar::System::Jalali);
    // Compared year by year with QCalendar over 1338 to 1435.
    for (int y = 1338; y <= 1435; ++y)
        EXPECT_EQ(IsShamsiLeap(y), jalali.isLeapYear(y)) << y;
}

TEST(GregorianLeap, CenturyRule)
{
    // A year divisible by 100 is leap only when it is also divisible by 400: 2000 and 1600 are
    // leap, 1900 and 2100 are not.
    const std::pair<int, bool> cases[] = {
        {2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false}, {1600, true}};
    for (auto [year, leap] : cases)
        EXPECT_EQ(IsGregorianLeap(year), leap) << year;
}

TEST(ShamsiCentury, ReadFromTodayFull)
{
    // The century is the first two digits of a four-digit-year TodayFull text; empty or unreadable
    // text gives kDefaultShamsiCentury.
    EXPECT_EQ(ShamsiCentury(QStringLiteral("1402/05/07")), 14);
    EXPECT_EQ(ShamsiCentury(QStringLiteral("1399/12/30")), 13);
    EXPECT_EQ(ShamsiCentury(QString()), kDefaultShamsiCentury);
    EXPECT_EQ(ShamsiCentury(QStringLiteral("x4")), kDefaultShamsiCentury);
}

TEST(NormalizeShamsi, WidensAndPadsOrLeavesUnreadableTextAlone)
{
    struct Case {
        QString text;
        QChar separator;
        int century;
        QString expected;
    };
    // A two-digit year gets the given century in front, so 02 becomes 1402 with century 14 and
    // 1302 with 13; month and day are padded to two digits, blanks are dropped and Persian or
    // Arabic-Indic digits become ASCII. A separator other than the one given makes the text
    // unreadable.
    const Case cases[] = {
        {"1402/5/7", u'/', 14, "1402/05/07"},
        {"02/05/07", u'/', 14, "1402/05/07"},
        {"02/05/07", u'/', 13, "1302/05/07"},
        {" 2/ 5/ 7", u'/', 14, "1402/05/07"},
        {"1402-5-7", u'-', 14, "1402-05-07"},
        {persian(u"\u06F1\u06F4\u06F0\u06F2/\u06F5/\u06F7"), u'/', 14, "1402/05/07"},
        {persian(u"\u0660\u0662/\u0660\u0665/\u0660\u0667"), u'/', 14, "1402/05/07"},
        // Unreadable: returned exactly as given.
        {"02/05/", u'/', 14, "02/05/"},
        {"02//07", u'/', 14, "02//07"},
        {"020507", u'/', 14, "020507"},
        {"02/a5/07", u'/', 14, "02/a5/07"},
        {"02/-5/07", u'/', 14, "02/-5/07"},
        {"02/05/07", u'-', 14, "02/05/07"},
        {"", u'/', 14, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeShamsi(c.text, c.separator, c.century), c.expected)
            << c.text.toStdString();

    // The defaults read a slash-separated text and use century 14, as 02 becomes 1402.
    EXPECT_EQ(NormalizeShamsi(QStringLiteral("02/05/07")), QStringLiteral("1402/05/07"));
}

TEST(IsValidShamsiDate, MonthLengthsLeapDaysAndCentury)
{
    struct Case {
        QString text;
        int century;
        bool valid;
    };
    // Empty text and the blank mask both count as valid. Month 12 has a 30th day only in a leap
    // year, judged after the year is widened: 99/12/30 passes with century 13 (1399) but fails
    // with 14 (1499). 1402/07/31 fails while 1402/06/31 passes, and a year of three or five digits
    // is rejected.
    const Case cases[] = {
        {"", 14, true},
        {"  /  /  ", 14, true},  // an entry nobody typed in
        {"1403/12/30", 14, true},
        {"1402/12/30", 14, false},
        {"1402/12/29", 14, true},
        {"1402/07/31", 14, false},
        {"1402/06/31", 14, true},
        {"1402/11/30", 14, true},
        {"1402/5/7", 14, true},
        {"03/12/30", 14, true},   // widened to 1403, leap
        {"04/12/30", 14, false},  // 1404 is common
        {"99/12/30", 13, true},   // 1399, leap
        {"99/12/30", 14, false},  // 1499 is common
        {persian(u"\u06F0\u06F3/\u06F1\u06F2/\u06F3\u06F0"), 14, true},
        {"1402/00/01", 14, false},
        {"1402/13/01", 14, false},
        {"1402/01/00", 14, false},
        {"1402/01/32", 14, false},
        {"140/05/07", 14, false},
        {"14020/05/07", 14, false},
        {"02/05/", 14, false},
        {"02/ 5/  ", 14, false},
        {"02/0a/07", 14, false},
        {"02/05/07x", 14, false},
        {"02/05/07/01", 14, false},
        {"020507", 14, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidShamsiDate(c.text, c.century), c.valid)
            << c.text.toStdString() << " century " << c.century;
}

TEST(FillMaskDate, BlanksBecomeZerosAndSlashesAreAlwaysWritten)
{
    // The untyped mask and empty text become empty; otherwise each blank in the date becomes a
    // zero, dashes become slashes and digits become ASCII, so " 2/  /  " becomes 02/00/00.
    const std::pair<QString, QString> cases[] = {
        {"  /  /  ", ""},
        {"", ""},
        {"02/ 5/ 7", "02/05/07"},
        {"02/05/07", "02/05/07"},
        {" 2/  /  ", "02/00/00"},
        {"02-05-07", "02/05/07"},
        {persian(u"\u06F0\u06F2/ \u06F5/\u06F0\u06F7"), "02/05/07"},
        // Text past a date's eight characters stays, so it is never taken for the date; blanks
        // after it (a padded column) go.
        {"05/09/01 or 1=1", "05/09/01 or 1=1"},
        {"05/ 9/ 1x", "05/09/01x"},
        {"05/09/01; --", "05/09/01; --"},
        {"05/09/01  ", "05/09/01"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FillMaskDate(text), expected) << text.toStdString();

    // The filled text of a partly typed entry is what the date check then judges.
    EXPECT_TRUE(IsValidShamsiDate(FillMaskDate(QStringLiteral("03/12/3 "))));
    EXPECT_FALSE(IsValidShamsiDate(FillMaskDate(QStringLiteral("02/05/  "))));
    // The trailing text that FillMaskDate keeps makes the date check fail.
    EXPECT_FALSE(IsValidShamsiDate(FillMaskDate(QStringLiteral("05/09/01 or 1=1"))));
}

TEST(CheckMaskDate, BlankInvalidOrPadded)
{
    // CheckMaskDate returns "1" for the untyped mask, "0" for a rejected date, and otherwise the
    // date with blanks made zeros. A blank in place of a whole field, a zero month or day, or year
    // 00 gives "0".
    const std::pair<QString, QString> cases[] = {
        {"  /  /  ", "1"},
        {"02/05/07", "02/05/07"},
        {"02/ 5/ 7", "02/05/07"},
        {"02/5 /9 ", "02/05/09"},
        {"02/12/31", "02/12/31"},
        {persian(u"\u06F0\u06F2/ \u06F5/ \u06F9"), "02/05/09"},
        {"00/05/07", "0"},
        {"02/13/01", "0"},
        {"02/05/32", "0"},
        {"02/00/07", "0"},
        {"02/ 0/07", "0"},
        {"02/05/00", "0"},
        {"02/05/0 ", "0"},
        {"02/  /07", "0"},
        {"02/05/  ", "0"},
        {"0a/05/07", "0"},
        {"02/05", "0"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CheckMaskDate(text), expected) << text.toStdString();
}

}  // namespace
