#include "shell/shown_paths.h"

#include <gtest/gtest.h>

namespace {

const QString L(QChar(0x2066));
const QString P(QChar(0x2069));

TEST(ShownPaths, EachPathIsOneLeftToRightPieceAndTheRestIsKept)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        // glued to the Persian words on both sides, as the diskette message puts it
        {QStringLiteral("ديسکت بيمه تهيه گرديد/home/u/Documents/tamin.txtدر مسير "),
         QStringLiteral("ديسکت بيمه تهيه گرديد") + L + "/home/u/Documents/tamin.txt" + P + QStringLiteral("در مسير ")},
        // between blanks, with a blank and a Persian folder inside
        {QStringLiteral("پوشه /home/u/My Files/پوشه من/x.txt وجود ندارد"),
         QStringLiteral("پوشه ") + L + QStringLiteral("/home/u/My Files/پوشه من/x.txt") + P + QStringLiteral(" وجود ندارد")},
        // at the end after a colon, the sentence's full stop left outside
        {QStringLiteral("روي اين نوع فايل خروجي نوشته نمي شود: /dev/null."),
         QStringLiteral("روي اين نوع فايل خروجي نوشته نمي شود: ") + L + "/dev/null" + P + "."},
        {QStringLiteral("فايل C:\\bimeh\\tamin.txt"), QStringLiteral("فايل ") + L + "C:\\bimeh\\tamin.txt" + P},
        {QStringLiteral("فايل ~/radio.bak ساخته شد"), QStringLiteral("فايل ") + L + "~/radio.bak" + P + QStringLiteral(" ساخته شد")},
        // no path: a date, a ratio, plain Persian, text already isolated
        {QStringLiteral("تاريخ 1403/05/12 نادرست است"), QStringLiteral("تاريخ 1403/05/12 نادرست است")},
        {QStringLiteral("اطلاعات ورودي شما ناقص مي باشند"), QStringLiteral("اطلاعات ورودي شما ناقص مي باشند")},
        {QStringLiteral("فايل ") + L + "/a/b" + P, QStringLiteral("فايل ") + L + "/a/b" + P},
        {QStringLiteral("نسبت 1 / 2"), QStringLiteral("نسبت 1 / 2")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isolatePaths(c.text), c.shown) << c.text.toStdString();
        EXPECT_EQ(withoutIsolates(isolatePaths(c.text)), withoutIsolates(c.text));
    }
}

}  // namespace
