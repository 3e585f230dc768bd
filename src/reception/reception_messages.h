#pragma once

#include <QString>

// What the reception says to the desk: every refusal, confirmation and question its logic returns
// and its screens show, in one place, so that one message always reads the same wherever it comes
// from. The texts are the desk's established wording, blanks and stops included; tests compare
// them byte for byte.

// Admissions: the reception screen and the logic that saves, edits, deletes and loads its lines.
namespace reception_text {

// Typed values.
inline const QString digitsOnly = QStringLiteral("در اين قسمت فقط عدد وارد نماييد");
// %1: the column's size in letters.
inline const QString textTooLong = QStringLiteral("متن وارد شده بيش از %1 حرف مي باشد");
inline const QString badDate = QStringLiteral("تاريخ وارد شده نادرست مي باشد");
inline const QString countAboveZero = QStringLiteral("تعداد بايد بيشتر از صفر باشد");
inline const QString chooseAdmissionKind = QStringLiteral("نوع پذيرش را انتخاب نماييد");

// Codes.
inline const QString unknownGroup = QStringLiteral("اين کد گروه سرويس موجود نمي باشد");
inline const QString unknownInsurer = QStringLiteral(". اين كد بيمه موجود نمي باشد");
inline const QString unknownCode = QStringLiteral(". اين كد موجود نمي باشد");
// The ward's refusal has always read as the insurer's.
inline const QString& unknownWard = unknownInsurer;
inline const QString unknownService = QStringLiteral(". گرافي اي با اين كد موجود نمي باشد");
inline const QString unknownFilm = QStringLiteral(". اين كد فيلم موجود نمي باشد");
inline const QString filmNotAccepted = QStringLiteral(".كد اين فيلم در حال حاضر قابل قبول نمي باشد");
inline const QString doctorNotAccepted = QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد");
inline const QString fewLetterheads = QStringLiteral("تعداد سربرگ كمتر از 10 ميباشد");
inline const QString groupFirst = QStringLiteral("ابتدا گروه سريس را انتخاب نماييد");

// Dates of the prescription.
inline const QString bookletExpired = QStringLiteral("تاريخ اعتبار دفترچه تمام شده است . ");
inline const QString oldPrescription = QStringLiteral("بيش از 20 روز از تاريخ نسخه گذشته");

// Patient files.
inline const QString unknownFile = QStringLiteral("اين شماره در ليست بيماران  موجود نمي باشد.");
inline const QString discharged = QStringLiteral("اين بيمار ترخيص شده است!");

// Saving a line.
inline const QString noCouncilNumber = QStringLiteral("نظام يا تخصص پزشک را وارد نماييد");
inline const QString noPrescriptionKind = QStringLiteral("نوع نسخه پزشک را وارد نماييد");
inline const QString patientIncomplete = QStringLiteral("اطلاعات جهت ثبت ناقص مي باشند");
inline const QString lineIncomplete = QStringLiteral(".اطلاعات ورودي شما جهت ثبت ناقص مي باشند");
inline const QString discountTooLarge = QStringLiteral("مبلغ تخفيف از مبلغ پرداختي بيمار بيشتر مي باشد");
inline const QString discountPercentTooLarge = QStringLiteral("درصد تخفيف نمي تواند بيشتر از 100 باشد");
// %1: the prescription number.
inline const QString prescriptionOfAnotherFile = QStringLiteral("اين شماره رديف متعلق به پرونده ديگري مي باشد");
inline const QString prescriptionNotDrawn = QStringLiteral("اين شماره رديف هنوز صادر نشده است");
inline const QString lineSaved = QStringLiteral("اين گرافي با شماره رديف  %1  ثبت گرديد ");

// Editing.
inline const QString insuranceNumberRequired = QStringLiteral(" شماره بيمه حتمآ بايد وارد شود");
inline const QString noFileToEdit = QStringLiteral("پرونده اي جهت ويرايش باز نمي باشد");
inline const QString noFileToEditLine = QStringLiteral(".پرونده اي جهت ويرايش گرافي بيمار باز نمي باشد");
inline const QString kindUnchangeable = QStringLiteral("تغيير نوع پذيرش امکان پذير نمي باشد!");
inline const QString patientEdited = QStringLiteral("اطلاعات بيمار ويرايش گرديد");
inline const QString inputIncomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
inline const QString lineNotInFile = QStringLiteral("اين شماره پرونده موجود نمي باشد");
inline const QString lineEdited = QStringLiteral("اين گرافي ويرايش گرديد");

// Deleting.
inline const QString noFileToDelete = QStringLiteral("پرونده اي جهت حذف گرافي باز نمي باشد");
inline const QString noPrescriptionToDelete = QStringLiteral("شماره رديف مربوطه جهت حذف آن را وارد نماييد");
inline const QString prescriptionNotInFile = QStringLiteral("اين شماره رديف در اين شماره پرونده موجود نمي باشد");
inline const QString lineDeleted = QStringLiteral("اين شماره رديف حذف گرديد");

}  // namespace reception_text

// The insurance number's four parts.
namespace insurance_text {
inline const QString meliTenDigits = QStringLiteral("آيتم كد ملي مربوط به شماره بيمه بايد 10 رقم باشد");
inline const QString incomplete = QStringLiteral("اطلاعات شماره بيمه را كامل وارد نماييد");
inline const QString noPage = QStringLiteral("ايتم شماره صفحه مربوط به شماره بيمه را وارد نماييد");
inline const QString itemFourDigits = QStringLiteral("آيتم دوم مربوط به شماره بيمه بايد 4 رقم باشد");
inline const QString bookTwoDigits = QStringLiteral("آيتم سوم مربوط به شماره دفترچه بايد دو رقم باشد");
inline const QString pageTwoDigits = QStringLiteral("آيتم چهارم مربوط به شماره صفحه بايد دورقم باشد");
}  // namespace insurance_text

// The payments form.
namespace payment_text {
inline const QString caption = QStringLiteral("پرداختهاي بيمار");
inline const QString errorTitle = QStringLiteral("مديريت تشخيص خطا");
inline const QString unknownPatient = QStringLiteral("براي اين بيمار اطلاعاتي ثبت نشده است");
inline const QString notEnough = QStringLiteral("اطلاعات كافي نيست");
inline const QString badReceived = QStringLiteral("! عدد پرداختي اشتباه است");
inline const QString badRefund = QStringLiteral("! عدد برگشتي اشتباه است");
inline const QString refundAboveReceived = QStringLiteral("! ميزان دريافتي ازاين بيمار كمتر از ميزان برگشتي خواهد شد");
inline const QString badValue = QStringLiteral("!مقدار وارد شده صحيح نيست");
inline const QString saved = QStringLiteral("مبالغ دريافتي از بيمار ثبت شد");
inline const QString noFileForDiscounts = QStringLiteral("شماره پرونده دندانپزشكي وارد نشده");
}  // namespace payment_text

// The cheque of a payment.
namespace cheque_text {
inline const QString caption = QStringLiteral("مشخصات چک");
inline const QString unknownBank = QStringLiteral("اين كد موجود نمي باشد.");
inline const QString noSerial = QStringLiteral("شماره سريال چک را وارد کنيد");
inline const QString noDate = QStringLiteral("تاريخ  چک را وارد کنيد");
inline const QString noAccount = QStringLiteral("شماره حساب چک را وارد کنيد");
inline const QString noAmount = QStringLiteral("مبلغ چک را وارد کنيد");
inline const QString noBank = QStringLiteral("بانک چک را وارد کنيد");
inline const QString noBranch = QStringLiteral("شعبه بانک چک را وارد کنيد");
inline const QString noPayee = QStringLiteral("وجه چک چک را وارد کنيد");
inline const QString noHolder = QStringLiteral("صاحب حساب چک را وارد کنيد");
}  // namespace cheque_text

// The discount ledger of a file.
namespace discount_text {
inline const QString caption = QStringLiteral("تخفيفات");
inline const QString& badDate = reception_text::badDate;
inline const QString& badAmount = payment_text::badValue;
}  // namespace discount_text

// The admission ticket and the receipt.
namespace ticket_text {
inline const QString noPrescription = QStringLiteral("بيمار و شماره نسخه مورد نظر را وارد نماييد");
// The question asked before a receipt is printed again, around the number already printed.
inline const QString reprintBefore = QStringLiteral("براي اين بيمار ");
inline const QString reprintAfter = QStringLiteral(" باررسيد چاپ شده است") + QStringLiteral(" مجددا انجام شود");
}  // namespace ticket_text
