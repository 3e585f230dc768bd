#pragma once

#include "reception/service_line.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// How the reception's screens show a stored line: the texts its fields take. Logic returns lines
// as stored (ServiceLine); only the screens turn them into text, through these.
namespace LineDisplay {

// A number as a box shows it; empty for nothing.
QString number(const std::optional<qint64>& value);
// A date box's text: the stored date, or the blank mask.
QString date(const QString& stored);
// The file's lines as the line list shows them: prescription, date, time, service name.
QList<QStringList> listRows(const std::vector<ServiceLine>& lines);

}  // namespace LineDisplay

// One line of the open file as the reception's fields show it (empty texts for nulls).
struct ServiceLineView {
    qint64 row = 0;
    QString prescription;   // radif
    QString serviceCode;    // c_geraphy
    QString count;          // edtTedadGraf ("1" when null)
    bool mammography = false;  // a line admitted under the mammography group
    QString insurerCode;
    QVariant insNoTamin;    // as stored, for InsuranceNumber::fromStored
    QString validityDate;   // blank mask when null
    QString lineGroup;      // ETcode: the line's tservice
    QString executor, reporter, discountGiver, discountAmount, discountPercent;  // empty for 0
    QString ward, handNo;
    QString age;
    int sexIndex = 0;
    int doctorGroupIndex = -1;
    QString bookletPage;    // "0" when null
    int diseaseKind = 0;
    int prescriptionKind = 0;
    bool previousMammo = false;
    QString months;
    bool cancerHistory = false;
    QString address, tel;
    QString prescriptionDate, answerDate, printDate;  // blank mask when null
    QString exposures, mobile;
    QString doctorName, doctorCode, councilNumber;
    QString sdate, stime;
};

// The fields of a line as ShowServiceLine fills them.
ServiceLineView serviceLineView(const ServiceLine& line);
