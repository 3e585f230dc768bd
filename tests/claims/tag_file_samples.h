#pragma once

#include "claims/claim_files.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Tag claim files made by the program's own writer, for the merge's tests: `count`
// prescriptions whose patients' families are `tag` and their place ("A0", "A1", ...), the first
// prescribed on day `firstDay` of the year and each next one `step` days later (dates yy/mm/dd of
// 1402, thirty days a month). Prescription i has one service of national code 800 + i, tariff
// 1000·(i+1), insurer's share 700·(i+1) and patient's 300·(i+1), counted twice when i is a multiple
// of three.
// The patient's first name and the doctor of every sample prescription, in the letters the files
// keep (the code page's Arabic yeh and kaf).
inline const QString kSampleName = QStringLiteral("\u0645\u064a\u0646\u0627");
inline const QString kSampleDoctor = QStringLiteral("\u062f\u0643\u062a\u0631 \u0643\u0631\u064a\u0645\u064a");

inline QString sampleDate(int dayOfYear)
{
    const int month = 1 + (dayOfYear - 1) / 30;
    const int day = 1 + (dayOfYear - 1) % 30;
    return QStringLiteral("02/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

inline QByteArray sampleTagFile(const QString& tag, int count, int firstDay, int step,
                                const QString& centreCode = QStringLiteral("1234"))
{
    claims::TagFileHeader h;
    h.centreCode = centreCode;
    h.centreName = QStringLiteral("مرکز نمونه");
    h.softwareCode = QStringLiteral("77");
    h.techOrder = QStringLiteral("5");
    h.from = QStringLiteral("02/01/01");
    h.to = QStringLiteral("02/12/29");
    h.century = QStringLiteral("14");
    std::vector<claims::ClaimPrescription> ps;
    for (int i = 0; i < count; ++i) {
        claims::ClaimPrescription p;
        p.visitDate = sampleDate(firstDay + i * step);
        p.deliveryDate = p.visitDate;
        p.insuranceNumber = QStringLiteral("N-%1%2").arg(tag).arg(i);
        p.diseaseKind = 0;
        p.councilNumber = QStringLiteral("999");
        p.name = kSampleName;
        p.family = tag + QString::number(i);
        p.doctor = kSampleDoctor;
        claims::ClaimService s;
        s.nationalCode = 800 + i;
        s.tariff = 1000.0 * (i + 1);
        s.insurerShare = 700.0 * (i + 1);
        s.patientShare = 300.0 * (i + 1);
        if (i % 3 == 0)
            s.count = 2;
        p.services.push_back(s);
        ps.push_back(p);
    }
    return claim_files::tagFile(h, ps);
}

// The same text in UTF-8: a claim file as a program that knows no code page writes it.
inline QByteArray inUtf8(const QByteArray& windows1256)
{
    return QString(QStringDecoder("windows-1256").decode(windows1256)).toUtf8();
}
