/*
 * Checks AmountInWords, which spells a rial amount in Persian words group by three digits, against
 * exact strings that include their spacing. It also checks that fractional amounts are rounded to
 * whole rials before spelling.
 */
#include "reports/amount_in_words.h"

#include <gtest/gtest.h>

TEST(AmountInWords, ReadsGroupsOfThreeDigitsAsTheStatementPrintsThem)
{
    const struct {
        qint64 rials;
        const char* words;
    } cases[] = {
        {15, "پانزده "},
        {20, "بيست  "},
        {1, "يك "},
        {100, "يكصد  "},
        {2002, "دو. هزار و دو."},
        {1250000, "يك ميليون و دويست و پنجاه  هزار "},
        {1000000000, "يك ميليارد "},
        {999999999999, "نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه"},
        {0, " "},
        // Past the billions, and below zero, the figures are printed.
        {1000000000000, "1000000000000"},
        {-5, "-5"},
    };
    // The expected strings keep the trailing and doubled spaces exactly as printed. Streaming the
    // amount names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(c.rials), QString::fromUtf8(c.words)) << c.rials;
}

TEST(AmountInWords, AFractionIsRoundedToWholeRialsFirst)
{
    // 14.6 rounds to 15 and 2001.5 up to 2002, so the double overload must give the same text as
    // the integer overload.
    EXPECT_EQ(AmountInWords(14.6), AmountInWords(qint64(15)));
    EXPECT_EQ(AmountInWords(2001.5), AmountInWords(qint64(2002)));
}
