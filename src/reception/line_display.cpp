/*
 * Turns a stored ServiceLine into the texts and indexes the reception's fields take. Missing
 * values become empty texts, zero codes and zero discount parts become empty as well, and missing
 * dates become the blank mask from AdmissionChecks. serviceLineView fills the fields of one line,
 * and listRows gives each line's four cells for the file's list.
 */
#include "reception/line_display.h"

#include "reception/admission_checks.h"
#include "reception/pricing.h"

namespace LineDisplay {

QString number(const std::optional<qint64>& value)
{
    // Unlike code below, 0 shows as "0" here; only a missing value is empty.
    return value ? QString::number(*value) : QString();
}

QList<QStringList> listRows(const std::vector<ServiceLine>& lines)
{
    QList<QStringList> rows;
    for (const ServiceLine& line : lines)
        rows << QStringList{number(line.prescription), line.date, line.time, line.serviceName};
    return rows;
}

QString date(const QString& stored)
{
    return stored.isEmpty() ? AdmissionChecks::blankDate() : stored;
}

}  // namespace LineDisplay

namespace {

// Codes left empty (or 0) are shown empty.
QString code(const std::optional<qint64>& value)
{
    return value && *value != 0 ? QString::number(*value) : QString();
}

// A discount part as whole rials; nothing or 0 shows empty.
QString wholeAmount(const std::optional<double>& value)
{
    // A stored amount is passed through Pricing::roundHalfEven before it is shown, so the box
    // holds a whole number.
    return !value || *value == 0 ? QString() : QString::number(Pricing::roundHalfEven(*value));
}

}  // namespace

ServiceLineView serviceLineView(const ServiceLine& l)
{
    using LineDisplay::date;
    using LineDisplay::number;
    ServiceLineView v;
    v.row = l.row;
    v.prescription = number(l.prescription);
    v.serviceCode = number(l.service);
    // A line with no stored count shows "1", the count the account queries also assume for a null
    // count.
    v.count = l.count ? QString::number(*l.count) : QStringLiteral("1");
    v.mammography = l.mammography;
    v.insurerCode = number(l.insurer);
    // A null stays an invalid QVariant, so InsuranceNumber::fromStored sees isNull and empties the
    // insurance frame.
    v.insNoTamin = l.insNoTamin ? QVariant(*l.insNoTamin) : QVariant();
    v.validityDate = date(l.validityDate);
    v.lineGroup = number(l.lineGroup);
    v.executor = code(l.executor);
    v.reporter = code(l.reporter);
    v.discountGiver = code(l.discountGiver);
    v.discountAmount = wholeAmount(l.discountAmount);
    v.discountPercent = wholeAmount(l.discountPercent);
    v.ward = number(l.ward);
    v.handNo = l.handNo;
    v.age = number(l.age);
    // Stored sex, doctor group and prescription kind count from 1, while the list indexes count
    // from 0: a sex of 2 selects index 1. A missing sex or kind selects index 0; a missing doctor
    // group gives -1, which selects nothing.
    v.sexIndex = l.sex ? *l.sex - 1 : 0;
    v.doctorGroupIndex = l.doctorGroup ? *l.doctorGroup - 1 : -1;
    // A missing booklet page shows "0", not an empty box.
    v.bookletPage = l.bookletPage ? QString::number(*l.bookletPage) : QStringLiteral("0");
    // The disease kind is used as stored, without the shift to a 0-based index; a missing one is
    // 0.
    v.diseaseKind = l.diseaseKind.value_or(0);
    v.prescriptionKind = l.prescriptionKind ? *l.prescriptionKind - 1 : 0;
    v.previousMammo = l.previousMammo;
    v.months = number(l.months);
    v.cancerHistory = l.cancerHistory;
    v.address = l.address;
    v.tel = l.tel;
    v.prescriptionDate = date(l.prescriptionDate);
    v.answerDate = date(l.answerDate);
    v.printDate = date(l.printDate);
    v.exposures = number(l.exposures);
    v.mobile = l.mobile;
    v.doctorName = l.doctorName;
    v.doctorCode = number(l.doctorCode);
    v.councilNumber = l.councilNumber;
    v.sdate = l.date;
    v.stime = l.time;
    return v;
}
