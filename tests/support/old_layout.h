#pragma once

#include "shell/database.h"

#include <QStringList>
#include <gtest/gtest.h>

// A database as an older version of the program left it: the users table of the oldest layout
// with clear-text passwords, settings without the tariff book's version and K coefficients,
// services without a tariff version, radiology lines without tariff code and version, sonography
// lines with "-1" codes, insurers' coverage periods, a service group and a code list of the
// centre's own, and none of the electronic-prescription tables. Built on an empty database.
//
// Services (code: num, rvucode): 1001: 701005, "-1"; 1002: 9, "7010A5"; 1003: 701010, none;
// 1004: none, ""; 2001: 702005, "-1".
inline bool buildOldLayout(Database& db)
{
    const QStringList statements{
        "CREATE TABLE t_user (code integer, name varchar(25), pass varchar(25), pazireshr smallint, "
        "pasokhr smallint, normalr smallint, gozareshr smallint, pazireshs smallint, pasokhs smallint, "
        "normals smallint, gozareshs smallint, tuser smallint, tpass smallint, extra smallint)",
        "INSERT INTO t_user (code, name, pass, pazireshr, tuser, tpass) VALUES (1, 'مدير', 'it''s 1', 1, 1, 1)",
        "CREATE TABLE ts_s (name VARCHAR(100), tserial BIGINT, code_software VARCHAR(50), bimarpro INTEGER, "
        "inspro INTEGER, rvu_k INTEGER)",
        "INSERT INTO ts_s (name, tserial, rvu_k, inspro) VALUES ('مرکز قديمي', 120, 1, 5)",
        "CREATE TABLE services (code BIGINT, name VARCHAR(50), num BIGINT, tarefeh BIGINT, tcode BIGINT, "
        "rvucode VARCHAR(20))",
        "INSERT INTO services (code, name, num, tarefeh, tcode, rvucode) VALUES "
        "(1001, 'جمجمه', 701005, 1000, 1, '-1'), (1002, 'سينه', 9, 1000, 1, '7010A5'), "
        "(1003, 'لگن', 701010, 1000, 1, NULL), (1004, 'دست', NULL, 1000, 1, ''), "
        "(2001, 'شکم', 702005, 1000, 2, '-1')",
        "CREATE TABLE eventsradio (rid BIGINT, radif INTEGER, tservice BIGINT, service BIGINT, sdate VARCHAR(50), "
        "tarefeh BIGINT)",
        "INSERT INTO eventsradio (rid, radif, tservice, service, sdate, tarefeh) VALUES "
        "(1, 1, 1, 1001, '02/01/05', 1000), (1, 1, 1, 1002, '02/01/05', 1000), "
        "(1, 2, 1, 1004, '02/01/06', 1000), (2, 3, 1, 9999, '02/01/06', 1000)",
        "CREATE TABLE eventssono (rid BIGINT, radif INTEGER, tservice BIGINT, service BIGINT, sdate VARCHAR(50), "
        "tarefeh BIGINT, rvucode VARCHAR(20), rvuverjen INTEGER)",
        "INSERT INTO eventssono (rid, radif, tservice, service, sdate, tarefeh, rvucode, rvuverjen) VALUES "
        "(1, 1, 2, 2001, '02/01/05', 1000, '-1', NULL), (1, 2, 2, 2001, '02/01/05', 1000, 'OWN1', NULL), "
        "(2, 3, 2, 2001, '02/01/06', 1000, NULL, 2)",
        "CREATE TABLE organs_s (code BIGINT, deduct DOUBLE PRECISION, from_d VARCHAR(10), to_d VARCHAR(10))",
        "INSERT INTO organs_s (code, deduct, from_d, to_d) VALUES (1, 70, '01/05/12', '02/05/11'), "
        "(1, 75, '02/05/12', '03/05/11'), (2, 90, '02/01/01', '02/12/29')",
        "CREATE TABLE tservices (code BIGINT, name VARCHAR(50), active SMALLINT)",
        "INSERT INTO tservices (code, name, active) VALUES (1, 'راديو قديمي', 1)",
        "CREATE TABLE tbl_labtype (code VARCHAR(10), name VARCHAR(250), active SMALLINT NOT NULL DEFAULT 1)",
        "INSERT INTO tbl_labtype (code, name, active) VALUES ('-9', 'نوع خودي', 1)",
    };
    for (const QString& sql : statements) {
        auto r = db.exec(sql);
        if (!r) {
            ADD_FAILURE() << sql.toStdString() << ": " << r.message().toStdString();
            return false;
        }
    }
    return true;
}
