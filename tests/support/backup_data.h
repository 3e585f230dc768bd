#pragma once

// A few rows with Persian text in several tables, for tests that back a database up and put it
// back: what to write, how to change it afterwards, and every row of those tables to compare.

#include "shell/database.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace backup_data {

inline void run(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto r = db.exec(sql, values);
    ASSERT_TRUE(r.ok()) << sql.toStdString() << ": " << r.message().toStdString();
}

// Patients, admissions, a service line and films; the settings row comes with the schema.
inline void seed(Database& db)
{
    const struct {
        qint64 pid;
        const char16_t* name;
        const char16_t* family;
    } patients[] = {{1, u"علي", u"رضايي"}, {2, u"مريم", u"کاظمي"}, {3, u"يوسف", u"ابن‌سينا"}};
    for (const auto& p : patients)
        run(db, QStringLiteral("INSERT INTO bimar (pid, pid_s, name, family, paznum) VALUES (?, ?, ?, ?, 1)"),
            {p.pid, p.pid, QString::fromUtf16(p.name), QString::fromUtf16(p.family)});
    for (qint64 rid = 1; rid <= 3; ++rid)
        run(db,
            QStringLiteral("INSERT INTO register (rid, pid, from_date, from_hour, ins_code, ins_no, insnotamin, "
                           "bimar_kind, tarkhis) VALUES (?, ?, '03/05/07', '10:30', 1, ?, ?, 1, 0)"),
            {rid, rid, QStringLiteral("N-%1").arg(rid), QStringLiteral("شماره %1").arg(rid)});
    run(db, QStringLiteral("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, pasokh) "
                           "VALUES (2, 10, 1, 1001, '03/05/07', ?)"),
        {QStringLiteral("گرافي قفسه سينه: طبيعي")});
    run(db, QStringLiteral("INSERT INTO film (code, name, activ) VALUES (1, ?, 1), (2, ?, 0)"),
        {QStringLiteral("فيلم ۳۰×۴۰"), QStringLiteral("فيلم ديجيتال")});
    run(db, QStringLiteral("UPDATE ts_s SET tserial = 10"));
}

// What a desk might do after the backup: a patient removed, a film renamed, an admission added.
inline void change(Database& db)
{
    run(db, QStringLiteral("DELETE FROM bimar WHERE pid = 2"));
    run(db, QStringLiteral("UPDATE film SET name = ? WHERE code = 1"), {QStringLiteral("نام تازه")});
    run(db, QStringLiteral("INSERT INTO register (rid, pid, from_date, from_hour, ins_code, bimar_kind, tarkhis) "
                           "VALUES (4, 1, '03/05/08', '09:00', 2, 1, 0)"));
    run(db, QStringLiteral("UPDATE ts_s SET tserial = 11"));
}

// Every row of the tables seed() and change() touch, in a fixed order, one text per row
// ("table: value|value|..."), so a difference reads plainly.
inline std::vector<std::string> snapshot(Database& db)
{
    std::vector<std::string> all;
    for (const char* sql : {"SELECT pid, pid_s, name, family, paznum FROM bimar ORDER BY pid",
                            "SELECT rid, pid, from_date, ins_no, insnotamin FROM register ORDER BY rid",
                            "SELECT rid, radif, service, pasokh FROM eventsradio ORDER BY radif",
                            "SELECT code, name, activ FROM film ORDER BY code", "SELECT tserial FROM ts_s"}) {
        auto rows = db.query(QString::fromLatin1(sql));
        EXPECT_TRUE(rows.ok()) << sql << ": " << rows.message().toStdString();
        if (!rows.ok()) {
            all.push_back(std::string("failed: ") + sql);
            continue;
        }
        const QString table = QString::fromLatin1(sql).section(QStringLiteral(" FROM "), 1).section(' ', 0, 0);
        for (const QVariantList& row : rows->data) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            all.push_back((table + QStringLiteral(": ") + values.join('|')).toStdString());
        }
    }
    return all;
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

}  // namespace backup_data
