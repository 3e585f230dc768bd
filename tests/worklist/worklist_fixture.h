#pragma once

#include "shell/database.h"
#include "shell/shamsi_date.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

// A day of the centre as reception stored it, around `today` (Gregorian; the rows hold its
// Solar Hijri dates as yy/mm/dd):
//   file 1 كاظمي^مينا (Arabic kaf and yeh), file 2 Rahimi^Sara, file 3 احمدی^علی, file 4 Noor^Ali.
//   R10  radiology prescription 10 of file 1: two lines (chest 101 at 09:30, skull 102 whose
//        answer was saved empty), referred by doctor 11
//   M11  mammography prescription 11 of file 3: a mammogram (301) and a breast ultrasound (202,
//        a sonography service admitted under mammography)
//   S10  sonography prescription 10 of file 2 (the same number as R10, from the other counter)
//   S9   sonography prescription 9 of file 1, yesterday
//   never served: an answered line (R12), an echo line (R13), a line whose file is gone (R14),
//   a line four days old (R5).
inline void insertWorklistDay(Database& db, const QDate& today)
{
    const QString t = MiladiToShamsi(today);
    const QString y = MiladiToShamsi(today.addDays(-1));
    const QString old = MiladiToShamsi(today.addDays(-4));
    const QStringList rows = {
        "INSERT INTO bimar (pid, pid_s, name, family) VALUES (1, 1, 'مينا', 'كاظمي')",
        "INSERT INTO bimar (pid, pid_s, name, family) VALUES (2, 2, 'Sara', 'Rahimi')",
        "INSERT INTO bimar (pid, pid_s, name, family) VALUES (3, 3, 'علی', 'احمدی')",
        "INSERT INTO bimar (pid, pid_s, name, family) VALUES (4, 4, 'Ali', 'Noor')",
        "INSERT INTO register (rid, pid, tarkhis) VALUES (1, 1, 0)",
        "INSERT INTO register (rid, pid, tarkhis) VALUES (2, 2, 0)",
        "INSERT INTO register (rid, pid, tarkhis) VALUES (3, 3, 0)",
        "INSERT INTO register (rid, pid, tarkhis) VALUES (4, 4, 0)",
        "INSERT INTO rs_doctors (code, name, name_khali, family, active) VALUES (11, 'حسن رضايي', 'حسن', 'رضايي', 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (101, 'گرافي قفسه سينه', 1, 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (102, 'گرافي جمجمه', 1, 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (301, 'ماموگرافي دو طرفه', 0, 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (201, 'سونوگرافي شکم', 2, 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (202, 'سونوگرافي پستان', 2, 1)",
        "INSERT INTO services (code, name, tcode, active) VALUES (501, 'اکو قلب', 20, 1)",
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, sex, pezeshk, "
                "code_pezeshk) VALUES (1, 10, 101, 1, 0, '%1', '09:30', 34, 2, 'دکتر رضايي', 11)").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, sex, pezeshk, "
                "code_pezeshk, pasokh) VALUES (1, 10, 102, 1, 0, '%1', '09:30', 34, 2, 'دکتر رضايي', 11, '  ')").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, sex, pezeshk, "
                "code_pezeshk) VALUES (3, 11, 301, 0, 1, '%1', '10:05', 0, 1, 'Dr Out', 0)").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, sen, sex, pezeshk, "
                "code_pezeshk) VALUES (3, 11, 202, 2, 1, '%1', '10:05', 0, 1, 'Dr Out', 0)").arg(t),
        QString("INSERT INTO eventssono (rid, radif, service, tservice, sdate, stime, sen, sex, code_pezeshk) "
                "VALUES (2, 10, 201, 2, '%1', '11:40', 51, 2, 11)").arg(t),
        QString("INSERT INTO eventssono (rid, radif, service, tservice, sdate, stime, sen, sex, code_pezeshk) "
                "VALUES (1, 9, 201, 2, '%1', '16:00', 34, 2, 11)").arg(y),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime, pasokh) "
                "VALUES (4, 12, 101, 1, 0, '%1', '08:00', '  normal chest')").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime) "
                "VALUES (4, 13, 501, 20, 0, '%1', '08:10')").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime) "
                "VALUES (99, 14, 101, 1, 0, '%1', '08:20')").arg(t),
        QString("INSERT INTO eventsradio (rid, radif, service, tservice, r_s_m, sdate, stime) "
                "VALUES (2, 5, 101, 1, 0, '%1', '08:30')").arg(old),
    };
    for (const QString& sql : rows)
        ASSERT_TRUE(db.exec(sql)) << sql.toStdString();
}
