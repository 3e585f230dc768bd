/*
 * Creates the benchmark database on first use and returns it open on every call. openBenchDatabase
 * loads the connection file, writing a default one when no path is given, and runs fill when
 * register is missing or short of kFiles rows. fill installs the schema and adds the demo centre
 * if services is empty. It then writes patients, lines, payments and answers with set-based
 * statements in one transaction, each generating its rows from a numbers source built for the
 * engine in use. Any failure prints a message and exits with status 1.
 */
#include "bench_database.h"

#include "basedata/demo_centre.h"
#include "database/schema_installer.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Sizes of the generated work; openBenchDatabase also compares the register row count with kFiles
// to decide whether a fill is needed.
constexpr int kFiles = 300000;
constexpr int kRadiologyLines = 700000;
constexpr int kSonographyLines = 300000;
// An answer's body as long as a short report.
constexpr const char* kAnswer =
    "Heart size is normal. Both lungs are clear. No pleural effusion. Bony thorax is intact. "
    "Impression: normal study.";

void fail(const QString& what)
{
    std::fprintf(stderr, "bench database: %s\n", qPrintable(what));
    std::exit(1);
}

// Unwraps a Result or ends the process through fail, so the callers read as straight-line code.
template <class T>
T must(Result<T> r, const char* what)
{
    if (!r)
        fail(QString::fromLatin1(what) + ": " + r.message());
    return std::move(*r);
}

// Numbers 1..n as rows of column i.
QString numbers(Database& db, int n)
{
    // PostgreSQL has generate_series; SQLite gets a recursive CTE counting up from 1 until i
    // reaches n. Either way the text is a derived table aliased n with one column i, ready to
    // follow FROM.
    if (db.isPostgres())
        return QStringLiteral("(SELECT generate_series(1, %1) AS i) n").arg(n);
    return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                          "SELECT i FROM s) n")
        .arg(n);
}

// A yy/mm/dd date text spread over a year by the expression e.
QString dateOf(Database& db, const QString& e)
{
    // Month is 1 + e mod 12 and day 1 + e mod 28, zero-padded after the fixed 04: for e = 13 this
    // gives '04/02/14', and days never pass 28. The PostgreSQL text is written with %% and turned
    // back to single % here, so the later %% replacement in fill leaves it unchanged.
    if (db.isPostgres())
        return QStringLiteral("'04/' || lpad((1 + (%1) %% 12)::text, 2, '0') || '/' || lpad((1 + (%1) %% 28)::text, 2, '0')")
            .arg(e)
            .replace(QStringLiteral("%%"), QStringLiteral("%"));
    return QStringLiteral("printf('04/%02d/%02d', 1 + (%1) % 12, 1 + (%1) % 28)").arg(e);
}

void fill(Database& db)
{
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "bench database: filling (300,000 files, 1,000,000 lines; a few minutes)\n");
    must(SchemaInstaller::install(db), "schema");
    // The service codes read below come from the demo centre when it was just added.
    if (must(db.scalar("SELECT count(*) FROM services"), "services").toLongLong() == 0)
        must(DemoCentre::fill(db, QDate::currentDate()), "demo centre");
    const qint64 radioFrom = must(db.scalar("SELECT min(code) FROM services WHERE tcode = 1"), "services").toLongLong();
    const qint64 radioCount = must(db.scalar("SELECT count(*) FROM services WHERE tcode = 1"), "services").toLongLong();
    const qint64 sonoFrom = must(db.scalar("SELECT min(code) FROM services WHERE tcode = 2"), "services").toLongLong();
    const qint64 sonoCount = must(db.scalar("SELECT count(*) FROM services WHERE tcode = 2"), "services").toLongLong();

    // All statements run in one transaction; the first that fails returns its status, and fail
    // then ends the run.
    Status s = db.transaction([&](Database& tx) -> Status {
        // In eventsradio three consecutive i share a prescription: i = 4, 5, 6 give (i - 1) / 3 =
        // 1, so rid 2 and radif 2. Sonography line i goes to file 1 + 7i mod kFiles, and payment i
        // (233,333 of them) to file 1 + (i - 1) mod kFiles. The last statement sets tserial to the
        // highest radiology radif, so numbers drawn later continue past the filled ones.
        const QString statements[] = {
            QStringLiteral("INSERT INTO register (rid, pid, from_date, from_hour, ins_code, ins_no, insnotamin, "
                           "bimar_kind, tarkhis) SELECT i, i, %1, '10:30', 1 + i %% 5, 'N' || i, 'N' || i, "
                           "CASE WHEN i %% 10 = 0 THEN 0 ELSE 1 END, 0 FROM %2")
                .arg(dateOf(tx, "i"), numbers(tx, kFiles)),
            // Names as old and new keyboards typed them: every other patient with the Arabic yeh and
            // kaf, so a search must find both. 4,999 families of about 60 patients each.
            QStringLiteral("INSERT INTO bimar (pid_s, name, family, paznum) SELECT i, "
                           "CASE WHEN i %% 2 = 0 THEN 'مريم ' ELSE 'مریم ' END || (i %% 997), "
                           "CASE WHEN i %% 2 = 0 THEN 'نيكوكار ' ELSE 'نیکوکار ' END || (i %% 4999), 1 FROM %1")
                .arg(numbers(tx, kFiles)),
            // Three lines per prescription; a file holds two or three prescriptions over the years.
            QStringLiteral("INSERT INTO eventsradio (rid, radif, tservice, service, sdate, stime, snum, tarefeh, mazad, "
                           "sahmp, sahmins, pardakhtibimeh, pardakhtibimar, tsum, takhfifmab, takhfifzar, tedadgrafi, "
                           "ins_code, insnotamin, code_pezeshk, bimar_kind, daten, datep, opid, r_s_m, rvucode, "
                           "rvuverjen, internal) "
                           "SELECT 1 + ((i - 1) / 3) %% %1, (i - 1) / 3 + 1, 1, %2 + i %% %3, %4, '11:00', 1, 775800, 0, "
                           "232800, 543000, 543000, 233000, 775800, 0, 0, 1 + i %% 2, 1 + i %% 5, 'N' || i, 1, 1, %4, "
                           "%4, 1, 0, '700100', 1, 1 FROM %5")
                .arg(kFiles)
                .arg(radioFrom)
                .arg(radioCount)
                .arg(dateOf(tx, "i / 3"), numbers(tx, kRadiologyLines)),
            QStringLiteral("INSERT INTO eventssono (rid, radif, tservice, service, sdate, stime, snum, tarefeh, mazad, "
                           "sahmp, sahmins, pardakhtibimeh, pardakhtibimar, tsum, takhfifmab, takhfifzar, tedadgrafi, "
                           "ins_code, insnotamin, code_pezeshk, bimar_kind, daten, datep, opid, rvucode, rvuverjen, "
                           "internal) "
                           "SELECT 1 + (i * 7) %% %1, i, 2, %2 + i %% %3, %4, '12:00', 1, 500000, 0, 150000, 350000, "
                           "350000, 150000, 500000, 0, 0, 1, 1 + i %% 5, 'N' || i, 1, 1, %4, %4, 1, '700200', 1, 1 FROM %5")
                .arg(kFiles)
                .arg(sonoFrom)
                .arg(sonoCount)
                .arg(dateOf(tx, "i"), numbers(tx, kSonographyLines)),
            QStringLiteral("INSERT INTO d_pardakht (rid, radif, tservice, opr, pardate, par_time, mab_naghd, mab_bon, "
                           "mab_check, par_shodeh, barghasht) SELECT 1 + (i - 1) %% %1, i, 1, 1, %2, '11:10', 233000, 0, "
                           "0, 233000, 0 FROM %3")
                .arg(kFiles)
                .arg(dateOf(tx, "i"), numbers(tx, kRadiologyLines / 3)),
            // The doctors' answers: four lines in five answered, with a header, a body and a footer.
            QStringLiteral("UPDATE eventsradio SET pasokh = '%1', pasokh_h = 'Radiology report', "
                           "pasokh_f = 'Dr. Reporter', pezeshk_p = 1, sabt_k_p = 1, tozih = sdate, "
                           "all_graphy = 'Chest PA' WHERE row %% 5 <> 0")
                .arg(kAnswer),
            QStringLiteral("UPDATE eventssono SET pasokh = '%1', pasokh_h = 'Sonography report', "
                           "pasokh_f = 'Dr. Reporter', pezeshk_p = 1, sabt_k_p = 1, tozih = sdate, "
                           "all_graphy = 'Abdomen' WHERE row %% 5 <> 0")
                .arg(kAnswer),
            QStringLiteral("UPDATE ts_s SET tserial = (SELECT max(radif) FROM eventsradio)"),
        };
        for (const QString& sql : statements) {
            QString text = sql;
            // The statements write SQL's modulo as %% while arg() fills their placeholders; it
            // becomes a single % only here, just before each runs.
            text.replace(QStringLiteral("%%"), QStringLiteral("%"));
            auto r = tx.exec(text);
            if (!r)
                return r.status();
        }
        return Status::success();
    });
    if (!s)
        fail(s.message());
    // Gathers planner statistics over the freshly bulk-written tables, so the benchmarks' queries
    // are planned on real row counts.
    must(db.exec("ANALYZE"), "analyze");
    std::fprintf(stderr, "bench database filled in %.1f s\n", t.elapsed() / 1000.0);
}

}  // namespace

std::unique_ptr<Database> openBenchDatabase()
{
    // With no RADIOLOGY_BENCH_CONFIG, a connection file is written once under bench-radiology in
    // the working folder and reused by later runs.
    QString path = qEnvironmentVariable("RADIOLOGY_BENCH_CONFIG");
    if (path.isEmpty()) {
        QDir().mkpath(QStringLiteral("bench-radiology"));
        path = QStringLiteral("bench-radiology/ci.cnf");
        if (!QFile::exists(path)) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot write ") + path);
            f.write("0-sqlite---bench*");
        }
    }
    auto config = must(ConnectionConfig::load(path), "connection file");
    auto db = must(Database::open(config, Database::OpenMode::CreateIfMissing), "open");
    // A missing register table, or one with fewer than kFiles rows, sends the database through
    // fill.
    const bool filled = db->tables().contains(QStringLiteral("register"))
                        && must(db->scalar("SELECT count(*) FROM register"), "register").toLongLong() >= kFiles;
    if (!filled)
        fill(*db);
    return db;
}
