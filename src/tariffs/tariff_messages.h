#pragma once

#include "shell/rights_text.h"

#include <QString>

// What the tariff maintenance commands say to the user: every refusal, question and confirmation
// in one place.
namespace tariff_text {

// The fixed raises and their re-apply form.
inline const QString structureFirst =
    QStringLiteral("قبل از اعمال تغييرات نيازاست بازيابي ساختار جداول انجام شود سپس تغيير تعرفه!");
inline const QString alreadyApplied = QStringLiteral("تغييرات قبلا اعمال شده است!");
inline const QString radiologyRaised = QStringLiteral("15% تعرفه راديولوژي اعمال شد!");
inline const QString sonographyRaised = QStringLiteral("10% تعرفه سونوگرافي اعمال شد!");
inline const QString reapplyCaption = QStringLiteral("بازيابي افزايش تعرفه ها");
inline const QString wrongAccessCode = QStringLiteral("رمز ورودي اشتباه است؟");
inline const QString noAccessCode = QStringLiteral(
    "رمز ورود اين بخش هنوز تعيين نشده است. مدير سيستم بايد آن را با فرمان radiology tariffs set-code تعيين کند.");
// %1: the fewest and %2 the most digits of an access code.
inline const QString accessCodeShape = QStringLiteral("رمز ورود بايد از %1 تا %2 رقم باشد");

// The percentage change of whole service groups.
inline const QString groupsCaption = QStringLiteral("فرم تغيير تعرفه راديولوژي و ...");
inline const QString chooseService = QStringLiteral("سرويس مورد نظر را انتخاب کنيد");
inline const QString enterPercent = QStringLiteral("مقدار درصد را وارد نماييد");
// %1: the largest percentage.
inline const QString percentTooLarge = QStringLiteral("مقدار درصد افزايش حداکثر %1 مي باشد");
inline const QString groupsChanged = QStringLiteral("ترميم پايگاه داده  با موفقيت انجام شد");
inline QString confirmYear(const QString& year)
{
    return QStringLiteral("آيا از تغيير تعرفه ها در سال ") + year + QStringLiteral("مطمئن هستيد");
}
inline QString groupChangedThisYear(const QString& groupName, const QString& year)
{
    return QStringLiteral("تعرفه سرويس  ") + groupName + QStringLiteral(" ") + QStringLiteral("در تاريخ") + year +
           QStringLiteral(" قبلا تغيير يافته است");
}
// %1: the service's code, %2 its tariff.
inline const QString tariffTooLarge =
    QStringLiteral("تعرفه سرويس %1 (%2 ريال) بزرگ تر از آن است که افزايش يابد؛ هيچ تعرفه اي تغيير نکرد");

// The price correction from a spreadsheet.
inline const QString priceCaption = QStringLiteral("اصلاح قيمت");
inline const QString priceQuestion = QStringLiteral("آيا از انجام اصلاح قيمت ها اطمينان داريد؟");
inline const QString priceWorking = QStringLiteral("در حال اصلاح قيمت ها..... ");
inline const QString priceFileCaption = QStringLiteral("فايل قيمت هاي جديد");
inline QString pricesApplied(int rows)
{
    return QString::number(rows) + QStringLiteral("  سطر از فايل Excel در برنامه اعمال گرديد. ");
}
// %1: the missing column's name, %2 the header row as read.
inline const QString priceColumnMissing =
    QStringLiteral("ستون %1 در سطر اول فايل نيست (سطر اول: %2). ستون هاي لازم code و tarefeh هستند؛ هيچ قيمتي تغيير نکرد.");
// %1: the row's line in the file, %2 the cell as read.
inline const QString priceCodeNotNumber =
    QStringLiteral("سطر %1 فايل: کد «%2» عدد صحيح نيست؛ فايل اعمال نشد و هيچ قيمتي تغيير نکرد.");
inline const QString priceTariffNotNumber =
    QStringLiteral("سطر %1 فايل: تعرفه «%2» مبلغ صحيحي به ريال نيست؛ فايل اعمال نشد و هيچ قيمتي تغيير نکرد.");
// %1: the row's line in the file, %2 the cell as read, %3 the largest tariff.
inline const QString priceTariffTooLarge =
    QStringLiteral("سطر %1 فايل: تعرفه «%2» بيش از %3 ريال است؛ فايل اعمال نشد و هيچ قيمتي تغيير نکرد.");
inline const QString priceCancelled = QStringLiteral("اصلاح قيمت ها متوقف شد و هيچ قيمتي تغيير نکرد.");

// The social-security settings.
inline const QString socialSecurityCaption = QStringLiteral("تنظيمات بيمه تامين اجتماعي");
inline const QString enterSocialSecurityCode = QStringLiteral("مقدار کد تامين اجتماعي را وارد کنيد");
inline const QString pleaseWait = QStringLiteral("لطفا منتظر بمانيد....");

using rights_text::noRight;

}  // namespace tariff_text
