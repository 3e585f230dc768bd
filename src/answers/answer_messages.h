/*
 * Holds the texts the answers show, each an inline const QString in answer_text so every file that
 * includes it shares one definition. AnswerStore returns them through Status::failure, some with a
 * second argument naming a field. rights_text::noRight is brought in so that callers read every
 * answer text from this one namespace.
 */
#pragma once

#include "shell/rights_text.h"

#include <QString>

// What the answers say to the doctor and the typist: every refusal and confirmation, in one place.
namespace answer_text {

inline const QString unknownCode = QStringLiteral("اين كد موجود نمي باشد");
// Returned by AnswerStore::patient when the register has no row for the file number.
inline const QString patientNotListed = QStringLiteral("اين شماره در ليست بيماران  موجود نمي باشد.");
// Returned when the register row's tarkhis is exactly 1. Any other value, null included, lets the
// patient through.
inline const QString patientDischarged = QStringLiteral("اين بيمار ترخيص شده است!");
// Returned when the register row exists but no bimar row matches its pid.
inline const QString fileMissing = QStringLiteral("اين شماره پرونده موجود نمي باشد");
inline const QString serviceNotOnPrescription = QStringLiteral("اين كد گرافي در اين شماره رديف موجود نمي باشد");
inline const QString unknownDoctor = QStringLiteral("پزشكي با اين كد موجود نمي باشد");
inline const QString inactiveDoctor = QStringLiteral("كد اين پزشك در حال حاضر غير فعال مي باشد");
inline const QString unknownNormalAnswer = QStringLiteral("پاسخ نرمالي با اين کد موجود نمي باشد");
inline const QString noAnsweringDoctor = QStringLiteral("پزشك پاسخ دهنده مشخص نگرديده است");
inline const QString prescriptionFirst = QStringLiteral("ابتدا شماره رديف و كد گرافي مورد نظرتان را وارد كنيد");
// Returned by saveIn when the update matched no line. This covers a prescription missing from the
// group's table, and one outside the given file or service.
inline const QString notAnOutpatientPrescription = QStringLiteral("اين شماره رديف در ليست بيماران سرپايي موجود نمي باشد");
// Returned by printData when a target without a file has no line for its prescription.
inline const QString notAPrescription = QStringLiteral("اين شماره رديف در ليست بيماران موجود نمي باشد");
inline const QString answerSaved = QStringLiteral("پاسخ غير نرمال ثبت گرديد");
inline const QString pregnancyPrescriptionFirst = QStringLiteral("ابتدا شماره نسخه مورد نظر را وارد نماييد");
inline const QString pregnancySaved = QStringLiteral("اطلاعات شما ثبت گرديد");
using rights_text::noRight;
// %1: the most characters the answer body takes.
inline const QString bodyTooLong = QStringLiteral("متن پاسخ بيش از %1 حرف مي باشد");
// Returned by printData when no line of the target has a stored answer.
inline const QString noAnswer = QStringLiteral("براي اين نسخه پاسخي ثبت نشده است");
inline const QString noPregnancyRecord = QStringLiteral("براي اين نسخه پاسخ حاملگي ثبت نشده است");

}  // namespace answer_text
