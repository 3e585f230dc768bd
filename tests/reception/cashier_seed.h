/*
 * Seeds the tables the cashier code reads with rows written by plain SQL, so tests can set up
 * patient files, priced service lines, payments, discount givers and banks without going through
 * the code under test. Every insert goes through exec, which turns a failed statement into a test
 * failure carrying the database's message. count reads a table's row count back for assertions.
 */
#pragma once

// Rows the cashier's tests start from: patient files, priced service lines, payments, discount
// givers and banks, written straight into the tables.

#include "shell/database.h"

#include <QString>
#include <gtest/gtest.h>

namespace cashier_seed {

// ASSERT_TRUE here ends only this helper on failure, not the calling test, so later seeding still
// runs while the failure stays recorded against the test.
inline void exec(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto r = db.exec(sql, values);
    ASSERT_TRUE(r) << r.message().toStdString();
}

// A patient file: register row and patient row.
inline void patient(Database& db, qint64 file, const QString& name, const QString& family)
{
    // The file number is used as both rid and pid, so the bimar row below links to the register
    // row through the same value.
    exec(db, QStringLiteral("INSERT INTO register (rid, pid, bimar_kind, tarkhis) VALUES (?, ?, 1, 0)"), {file, file});
    exec(db, QStringLiteral("INSERT INTO bimar (pid_s, name, family, paznum) VALUES (?, ?, ?, 1)"),
         {file, name, family});
}

inline void service(Database& db, qint64 code, const QString& name, int group = 1)
{
    exec(db, QStringLiteral("INSERT INTO services (code, name, tcode, active) VALUES (?, ?, ?, 1)"),
         {code, name, group});
}

struct Line {
    qint64 file = 0;
    qint64 prescription = 0;
    qint64 service = 0;
    QVariant count = 1;  // a null count counts as 1
    double tariff = 0;
    double insurer = 0;
    double patient = 0;  // pardakhtibimar, per single service
    double discount = 0;
    QString date = QStringLiteral("03/05/01");
    QString time = QStringLiteral("09:00");
    int tservice = 1;
};

// A line in the radiology table, or with sono in the sonography table.
inline void line(Database& db, const Line& l, bool sono = false)
{
    // The table name is spliced in with arg while the values are bound. A sonography line always
    // gets tservice 2, whatever l.tservice holds. The tariff is cut to a whole number, so 1500.7
    // is stored as 1500. The insurer amount fills both pardakhtibimeh and sahmins.
    exec(db,
         QStringLiteral("INSERT INTO %1 (rid, radif, tservice, service, tedadgrafi, tarefeh, pardakhtibimeh, "
                        "sahmins, pardakhtibimar, takhfifmab, sdate, stime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio")),
         {l.file, l.prescription, sono ? 2 : l.tservice, l.service, l.count, qint64(l.tariff), l.insurer, l.insurer,
          l.patient, l.discount, l.date, l.time});
}

struct Payment {
    qint64 file = 0;
    qint64 prescription = 0;
    int tservice = 1;
    double cash = 0, voucher = 0, cheque = 0, refund = 0;
    QString date = QStringLiteral("03/05/01");
    QString time = QStringLiteral("10:00");
};

inline void payment(Database& db, const Payment& p)
{
    // par_shodeh is the sum of the three payment kinds: cash 1000, voucher 200 and cheque 300 give
    // 1500. opr is fixed at 1, and bedehi and talab at 0.
    exec(db,
         QStringLiteral("INSERT INTO d_pardakht (rid, radif, tservice, opr, pardate, par_time, mab_naghd, mab_bon, "
                        "mab_check, par_shodeh, barghasht, bedehi, talab) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
         {p.file, p.prescription, p.tservice, p.date, p.time, p.cash, p.voucher, p.cheque, p.cash + p.voucher + p.cheque,
          p.refund});
}

inline void giver(Database& db, qint64 code, const QString& name, bool active = true)
{
    exec(db, QStringLiteral("INSERT INTO takhfif (code, name, active) VALUES (?, ?, ?)"), {code, name, active ? 1 : 0});
}

inline void bank(Database& db, qint64 code, const QString& name, bool active = true)
{
    exec(db, QStringLiteral("INSERT INTO bank (code, name, active) VALUES (?, ?, ?)"), {code, name, active ? 1 : 0});
}

inline qint64 count(Database& db, const QString& table)
{
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    EXPECT_TRUE(n) << n.message().toStdString();
    // -1 marks a failed query; EXPECT_TRUE has already recorded the failure, so the test carries
    // on.
    return n ? n->toLongLong() : -1;
}

}  // namespace cashier_seed
