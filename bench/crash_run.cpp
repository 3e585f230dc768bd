// The long crash run: a desk killed with SIGKILL a few hundred times on each engine, the
// database checked after every kill (see tests/pressure/crash_run.h).
//
//   crash_run [--kills N] [--seed S]
//
// SQLite in a temporary folder; PostgreSQL too when RADIOLOGY_TEST_PGHOST names a server (as the
// test command's throwaway server does; RADIOLOGY_TEST_PGPORT, RADIOLOGY_TEST_PGUSER), in a
// database made for the run and dropped after it. Prints per engine "engine", "seed" and
// "kills: N survived: N lost: N committed: N"; exits 1 when a kill was not survived.
#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "pressure/crash_run.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "workers/desk_actions.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <cstdio>
#include <unistd.h>

namespace {

QString pgHost() { return qEnvironmentVariable("RADIOLOGY_TEST_PGHOST"); }
QString pgPort() { return qEnvironmentVariable("RADIOLOGY_TEST_PGPORT", "5432"); }
QString pgUser() { return qEnvironmentVariable("RADIOLOGY_TEST_PGUSER", "postgres"); }

// A statement on the server's maintenance database (to make and drop the run's database).
QString onServer(const QString& sql)
{
    const QString name = QStringLiteral("crash-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(pgHost());
        admin.setPort(pgPort().toInt());
        admin.setUserName(pgUser());
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            error = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(sql))
                error = q.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Runs the kills on the database the ci.cnf names (the schema and the demo centre put in first).
int runOn(const QString& engine, const QString& configPath, int kills, quint32 seed, QTextStream& out, QTextStream& err)
{
    auto config = ConnectionConfig::load(configPath);
    if (!config) {
        err << "crash_run: " << config.message() << "\n";
        return 1;
    }
    auto db = Database::open(*config, Database::OpenMode::CreateIfMissing);
    if (!db) {
        err << "crash_run: " << db.message() << "\n";
        return 1;
    }
    if (auto installed = SchemaInstaller::install(**db); !installed) {
        err << "crash_run: " << installed.message() << "\n";
        return 1;
    }
    if (auto demo = DemoCentre::fill(**db, QDate::currentDate()); !demo) {
        err << "crash_run: " << demo.message() << "\n";
        return 1;
    }
    auto session = desk::logIn(**db);
    if (!session) {
        err << "crash_run: " << session.message() << "\n";
        return 1;
    }
    out << "engine: " << engine << "\nseed: " << seed << "\n";
    out.flush();
    pressure::CrashRun run(**session, QStringLiteral(DESK_WORKER), configPath, seed);
    const bool terminal = ::isatty(STDERR_FILENO);
    int failed = 0;
    for (int k = 0; k < kills; ++k) {
        const QStringList faults = run.killOnce();
        if (!faults.isEmpty()) {
            ++failed;
            err << "after kill " << k + 1 << ":\n  " << faults.mid(0, 12).join(QStringLiteral("\n  ")) << "\n";
        }
        if (terminal)
            err << "\r" << engine << ": " << run.summary() << "   ";
        err.flush();
    }
    if (terminal)
        err << "\n";
    out << run.summary() << "\n";
    out.flush();
    return failed == 0 && run.lost() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int kills = 300;
    quint32 seed = QRandomGenerator::global()->generate();
    const QStringList a = app.arguments().mid(1);
    for (int i = 0; i < a.size(); i += 2) {
        bool ok = false;
        const qint64 value = a.value(i + 1).toLongLong(&ok);
        if (a.at(i) == QLatin1String("--kills") && ok && value > 0 && value <= 100000) {
            kills = int(value);
        } else if (a.at(i) == QLatin1String("--seed") && ok && value >= 0 && value <= 0xffffffffLL) {
            seed = quint32(value);
        } else {
            err << "usage: crash_run [--kills N] [--seed S]\n";
            return 2;
        }
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        err << "crash_run: no temporary folder: " << dir.errorString() << "\n";
        return 1;
    }
    auto writeConfig = [&](const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size() ? f.fileName() : QString();
    };
    int status = runOn(QStringLiteral("sqlite"), writeConfig(QStringLiteral("sqlite.cnf"), QStringLiteral("0-sqlite---crash*")),
                       kills, seed, out, err);
    if (pgHost().isEmpty()) {
        err << "crash_run: no PostgreSQL server named (RADIOLOGY_TEST_PGHOST); SQLite only\n";
        return status;
    }
    const QString database = QStringLiteral("crash_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    if (QString e = onServer(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(database)); !e.isEmpty()) {
        err << "crash_run: " << e << "\n";
        return 1;
    }
    status |= runOn(QStringLiteral("postgresql"),
                    writeConfig(QStringLiteral("pg.cnf"),
                                QStringLiteral("1-%1:%2-%3--%4*").arg(pgHost(), pgPort(), pgUser(), database)),
                    kills, seed, out, err);
    onServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    return status;
}
