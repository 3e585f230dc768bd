/*
 * Tests the InsuranceNumber helpers that split an insurance number into national code, item,
 * booklet and page, join the parts back, build the forms stored for an insurer, and check the
 * parts before saving. The hyphenated text is the joined form. The stored forms come as a
 * hyphenated version and a digits-only version, and what they hold depends on the insurer code and
 * the flag passed with it.
 */
#include "reception/insurance_number.h"

#include <gtest/gtest.h>

using namespace InsuranceNumber;

TEST(InsuranceNumber, ComposeAndSplit)
{
    EXPECT_EQ(ComposeInsNo({"1234567890", "0007", "03", "12"}), QStringLiteral("1234567890-0007-03-12"));
    // Empty parts are zero-padded to their width: four for the item, two each for booklet and
    // page.
    EXPECT_EQ(ComposeInsNo({"1234567890", "", "", ""}), QStringLiteral("1234567890-0000-00-00"));

    const Parts p = SplitInsNo(QStringLiteral("1234567890-0007-03-12"));
    EXPECT_EQ(p.meli, QStringLiteral("1234567890"));
    EXPECT_EQ(p.item, QStringLiteral("0007"));
    EXPECT_EQ(p.book, QStringLiteral("03"));
    EXPECT_EQ(p.page, QStringLiteral("12"));

    const Parts empty = SplitInsNo(QString());
    EXPECT_EQ(empty.meli, QString());
    EXPECT_EQ(empty.item, QStringLiteral("0000"));
    EXPECT_EQ(empty.book, QStringLiteral("00"));
    EXPECT_EQ(empty.page, QStringLiteral("00"));

    // Text with no hyphens is taken whole as the national code, and the other parts keep their
    // zero defaults.
    const Parts shortText = SplitInsNo(QStringLiteral("12345"));
    EXPECT_EQ(shortText.meli, QStringLiteral("12345"));
    EXPECT_EQ(shortText.item, QStringLiteral("0000"));

    // With the flag false, the stored text is kept whole as the national code, hyphen and letters
    // included; a null value gives an empty code.
    EXPECT_EQ(fromStored(QStringLiteral("ABC-123"), false).meli, QStringLiteral("ABC-123"));
    EXPECT_EQ(fromStored(QStringLiteral("1234567890-0007-03-12"), true).book, QStringLiteral("03"));
    EXPECT_EQ(fromStored(QVariant(), true).meli, QString());
    EXPECT_EQ(padPart(QStringLiteral("7"), 4), QStringLiteral("0007"));
    EXPECT_EQ(padPart(QStringLiteral("3"), 2), QStringLiteral("03"));
}

TEST(InsuranceNumber, StoredFormsByInsurerKind)
{
    const Parts tamin{"1234567890", "0007", "", "12"};
    Stored s = toStored(tamin, "5", true);
    EXPECT_EQ(*s.insNoTamin, QStringLiteral("1234567890-0007-00-12"));  // an empty booklet is "00"
    // The digits-only form joins 1234567890, 0007, 00 and 12 without hyphens.
    EXPECT_EQ(*s.insNo, QStringLiteral("1234567890000712"));

    // Another insurer keeps only the first part, whatever the other parts still hold.
    s = toStored(tamin, "3", false);
    EXPECT_EQ(*s.insNoTamin, QStringLiteral("1234567890"));
    EXPECT_EQ(*s.insNo, QStringLiteral("1234567890"));

    s = toStored({"", "0000", "00", "00"}, "0", false);
    // With no national code, insurer code 0 stores 0 in both columns, while code 3 leaves both
    // unset.
    EXPECT_EQ(*s.insNoTamin, QStringLiteral("0"));
    EXPECT_EQ(*s.insNo, QStringLiteral("0"));

    s = toStored({"", "0000", "00", "00"}, "3", false);
    EXPECT_FALSE(s.insNoTamin);
    EXPECT_FALSE(s.insNo);

    // The insurer code is trimmed before it is looked up in the list; an empty code is not found.
    EXPECT_TRUE(IsTaminInsurer(" 5", {"5", "6"}));
    EXPECT_FALSE(IsTaminInsurer("", {"5"}));
}

TEST(InsuranceNumber, SocialSecurityChecksInOrder)
{
    struct Case {
        Parts parts;
        bool onEdit;
        const char* message;  // empty: passes
        const char* field;
    } cases[] = {
        {{"123456789", "0007", "03", "12"}, false, "آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد", "edtMeliCode"},
        {{"123456789", "0007", "03", "12"}, true, "آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد", "edtInsNo"},
        {{"1234567890", "", "03", "12"}, false, "اطلاعات شماره بيمه را كامل وارد نماييد", "edtInsNo"},
        {{"1234567890", "0007", "03", "00"}, false, "ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد", "edtPageNo"},
        {{"1234567890", "0007", "03", ""}, false, "ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد", "edtPageNo"},
        {{"1234567890", "07", "03", "12"}, false, "آيتم دوم مربوط به شماره بيمه بايد 4 رقم باشد", "edtInsNo"},
        {{"1234567890", "0007", "3", "12"}, false, "آيتم سوم مربوط به شماره دفترچه بايد دو رقم باشد", "edtBookNo"},
        {{"1234567890", "0007", "03", "123"}, false, "آيتم چهارم مربوط به شماره صفحه بايد دورقم باشد", "edtPageNo"},
        {{"1234567890", "0007", "03", "12"}, false, "", ""},
    };
    for (const Case& c : cases) {
        // Each case breaks one rule. The first two differ only in onEdit, which moves the focus
        // for a short national code from edtMeliCode to edtInsNo.
        const Status s = checkBeforeSave(c.parts, true, c.onEdit);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message)) << c.parts.meli.toStdString() << " " << c.parts.page.toStdString();
        EXPECT_EQ(s.field(), QString::fromLatin1(c.field));
    }
    // With the second argument false, no check applies, so even all-empty parts pass.
    EXPECT_TRUE(checkBeforeSave({"", "", "", ""}, false, false).ok());
}
