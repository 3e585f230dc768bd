/*
 * Tests how ConnectionConfig reads its one-line connection text, from a string through parse and
 * from a file through load. The text holds dash-separated fields: switch, server, login, a fourth
 * field, then the database, ended by '*'. parse also takes the base directory that relative SQLite
 * files are put under. A parameterised suite checks field splitting, trimming and refusals.
 * Further tests check the mapping of the server to SQLite or Postgres, the splitting of host and
 * port, the file encodings load accepts, and missing or empty files.
 */
#include "shell/connection_config.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One row of the parse table. When ok is false only a non-empty message is checked, and the string
// fields are left blank.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    const char* authSwitch;
    const char* server;
    const char* login;
    const char* database;     // trimmed
    const char* databaseRaw;  // as read
    bool passwordLogin;
};

class ConnectionConfigParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionConfigParse, Fields)
{
    const ParseCase& c = GetParam();
    // The base "/srv/desk" does not matter to these cases, but parse requires one.
    auto r = ConnectionConfig::parse(QString::fromUtf8(c.text), QStringLiteral("/srv/desk"));
    ASSERT_EQ(r.ok(), c.ok) << r.message().toStdString();
    if (!c.ok) {
        EXPECT_FALSE(r.message().isEmpty());
        return;
    }
    EXPECT_EQ(r->authSwitch, QString::fromUtf8(c.authSwitch));
    EXPECT_EQ(r->server, QString::fromUtf8(c.server));
    EXPECT_EQ(r->login, QString::fromUtf8(c.login));
    EXPECT_EQ(r->databaseName, QString::fromUtf8(c.database));
    EXPECT_EQ(r->databaseNameRaw, QString::fromUtf8(c.databaseRaw));
    EXPECT_EQ(r->passwordLogin, c.passwordLogin);
}

// Each instance is named after its case. In BlanksTrimmedButRawKept, " clinic db " is kept whole
// as raw, while the trimmed name loses only the outer blanks and keeps the inner one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionConfigParse,
    ::testing::Values(
        ParseCase{"PasswordLogin", "1-SRV01-sa-x-clinicdb*", true, "1", "SRV01", "sa", "clinicdb", "clinicdb", true},
        ParseCase{"SwitchZeroIsOsAccount", "0-SRV01-sa-x-clinicdb*", true, "0", "SRV01", "sa", "clinicdb", "clinicdb", false},
        ParseCase{"EmptySwitchIsOsAccount", "-SRV01-sa-x-clinicdb*", true, "", "SRV01", "sa", "clinicdb", "clinicdb", false},
        ParseCase{"EmptyLoginDoesNotShift", "0-SRV01--x-clinicdb*", true, "0", "SRV01", "", "clinicdb", "clinicdb", false},
        ParseCase{"BlanksTrimmedButRawKept", " 1 - SRV01 -\tsa - x - clinic db *", true, "1", "SRV01", "sa", "clinic db", " clinic db ", true},
        ParseCase{"LineBreaksBeforeStar", "1-SRV01-sa-x-clinicdb\r\n*", true, "1", "SRV01", "sa", "clinicdb", "clinicdb\r\n", true},
        ParseCase{"TextAfterStarIgnored", "1-SRV01-sa-x-clinicdb*-more-fields-db2*", true, "1", "SRV01", "sa", "clinicdb", "clinicdb", true},
        ParseCase{"FieldsBeyondFifthIgnored", "1-SRV01-sa-x-clinicdb-extra*", true, "1", "SRV01", "sa", "clinicdb", "clinicdb", true},
        ParseCase{"NoStar", "1-SRV01-sa-x-clinicdb", false, "", "", "", "", "", false},
        ParseCase{"StarAfterDash", "1-SRV01-sa-x-*", false, "", "", "", "", "", false},
        ParseCase{"NoDatabase", "1-SRV01-sa*", false, "", "", "", "", "", false},
        ParseCase{"BlankDatabase", "1-SRV01-sa-x-   *", false, "", "", "", "", "", false},
        ParseCase{"PasswordLoginWithoutLogin", "1-SRV01--x-clinicdb*", false, "", "", "", "", "", false},
        ParseCase{"BadPort", "1-db.local:99999-sa-x-clinicdb*", false, "", "", "", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionConfig, EngineMapping)
{
    // A server of "sqlite" (in any case, as "SQLite" below shows) or an empty server selects
    // SQLite. A bare name gains ".db" under the base directory, "data/centre.sqlite" keeps its own
    // extension, and an absolute path is kept as is.
    auto embedded = ConnectionConfig::parse(QStringLiteral("0-sqlite---centre*"), QStringLiteral("/srv/desk"));
    ASSERT_TRUE(embedded.ok());
    EXPECT_EQ(embedded->engine, Engine::Sqlite);
    EXPECT_EQ(embedded->sqliteFile, QStringLiteral("/srv/desk/centre.db"));

    auto emptyServer = ConnectionConfig::parse(QStringLiteral("0----data/centre.sqlite*"), QStringLiteral("/srv/desk"));
    ASSERT_TRUE(emptyServer.ok());
    EXPECT_EQ(emptyServer->engine, Engine::Sqlite);
    EXPECT_EQ(emptyServer->sqliteFile, QStringLiteral("/srv/desk/data/centre.sqlite"));

    auto absolute = ConnectionConfig::parse(QStringLiteral("0-SQLite---/var/lib/centre.db*"), QStringLiteral("/srv/desk"));
    ASSERT_TRUE(absolute.ok());
    EXPECT_EQ(absolute->sqliteFile, QStringLiteral("/var/lib/centre.db"));

    // Any other server selects Postgres. A port after the colon replaces the default of 5432.
    auto server = ConnectionConfig::parse(QStringLiteral("1-db.local:6543-reception-x-radio*"), QString());
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(server->engine, Engine::Postgres);
    EXPECT_EQ(server->host, QStringLiteral("db.local"));
    EXPECT_EQ(server->port, 6543);
    EXPECT_EQ(server->databaseName, QStringLiteral("radio"));

    auto defaultPort = ConnectionConfig::parse(QStringLiteral("0-db.local---radio*"), QString());
    ASSERT_TRUE(defaultPort.ok());
    EXPECT_EQ(defaultPort->host, QStringLiteral("db.local"));
    EXPECT_EQ(defaultPort->port, 5432);
}

TEST(ConnectionConfig, ServerHostAndPort)
{
    struct Case {
        const char* server;
        const char* host;  // nullptr: refused
        int port;
    };
    // The refused rows have a host of nullptr. Ports 70000 and 99999 (in BadPort) are refused,
    // while 15432 is accepted.
    const Case cases[] = {
        {"db.local", "db.local", 5432},
        {"db.local:6543", "db.local", 6543},
        {"10.0.0.5:5433", "10.0.0.5", 5433},
        // IPv6: bracketed with or without a port, or bare (more than one colon: no port).
        {"[::1]:5432", "::1", 5432},
        {"[::1]:6000", "::1", 6000},
        {"[::1]", "::1", 5432},
        {"::1", "::1", 5432},
        {"fe80::1%eth0", "fe80::1%eth0", 5432},
        {"[2001:db8::7]:15432", "2001:db8::7", 15432},
        {"[::1", nullptr, 0},
        {"[]:5432", nullptr, 0},
        {"[::1]5432", nullptr, 0},
        {"[::1]:", nullptr, 0},
        {"[::1]:70000", nullptr, 0},
        {"db.local:", nullptr, 0},
        {":5432", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        // Each server is put into the second field of an otherwise fixed text, so only the host
        // and port parsing decides the outcome.
        auto r = ConnectionConfig::parse(QStringLiteral("0-%1---radio*").arg(QString::fromLatin1(c.server)), QString());
        ASSERT_EQ(r.ok(), c.host != nullptr) << r.message().toStdString();
        if (!r)
            continue;
        EXPECT_EQ(r->engine, Engine::Postgres);
        EXPECT_EQ(r->host, QString::fromLatin1(c.host));
        EXPECT_EQ(r->port, c.port);
    }
}

TEST(ConnectionConfig, ReadsTheFileInTheEncodingItWasWrittenIn)
{
    QTemporaryDir dir;
    // The old program wrote Windows-1256; this one UTF-8; an editor may save UTF-16.
    const QString text = QStringLiteral("0-sqlite---پذيرش*");
    QStringEncoder cp1256("windows-1256");
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* words;  // of the refusal
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8(), true, ""},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), true, ""},
        {"Windows-1256", cp1256.encode(text), true, ""},
        {"UTF-16 little-endian", "\xFF\xFE" + QByteArray(le.encode(text)), true, ""},
        {"UTF-16 big-endian", "\xFE\xFF" + QByteArray(be.encode(text)), true, ""},
        {"UTF-16 cut short", "\xFF\xFE" + QByteArray(le.encode(text)).chopped(1), false, "UTF-16"},
        {"Latin-1", "0-sqlite---caf\xE9*", false, "Windows-1256"},
        {"not text", QByteArray("0-sqlite\0--x*", 13), false, "متني نيست"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same path with Truncate, so no bytes from an earlier, longer
        // case remain.
        const QString path = dir.filePath("ci.cnf");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        auto r = ConnectionConfig::load(path);
        ASSERT_EQ(r.ok(), c.ok) << r.message().toStdString();
        if (c.ok) {
            EXPECT_EQ(r->authSwitch, QStringLiteral("0"));
            EXPECT_EQ(r->sqliteFile, dir.filePath(QStringLiteral("پذيرش.db")));
        } else {
            // A refusal must name the file and contain the words given for its case.
            EXPECT_TRUE(r.message().contains("ci.cnf")) << r.message().toStdString();
            EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.words))) << r.message().toStdString();
        }
    }
}

TEST(ConnectionConfig, MissingAndEmptyFilesAreReported)
{
    QTemporaryDir dir;
    auto missing = ConnectionConfig::load(dir.filePath("ci.cnf"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains("ci.cnf"));

    QFile f(dir.filePath("empty.cnf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file of blanks and a line break holds no fields and is refused like a missing one.
    f.write("  \n");
    f.close();
    EXPECT_FALSE(ConnectionConfig::load(f.fileName()).ok());
}

}  // namespace
