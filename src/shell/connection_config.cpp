/*
 * Reads the connection file and turns it into a ConnectionConfig. load checks that the file exists
 * and opens, caps its size at 64 KiB, decodes it, and rejects any decoding problem or blank text.
 * It then passes the text to parse along with the file's directory; on success it protects the
 * file, and a SQLite database file, from output. parse splits the text before the first '*' on
 * '-'. It chooses SQLite when the server field is empty or "sqlite", and otherwise Postgres, with
 * the host and port from splitServer. Every refusal is a failure Status whose message starts with
 * the prefix from configError.
 */
#include "shell/connection_config.h"

#include "shell/output_file.h"
#include "shell/text_file_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Blanks and control characters around a field are harmless (line breaks before the '*').
QString trimField(const QString& s)
{
    int b = 0;
    int e = s.size();
    // Code points up to 0x20 (space and the control characters) are cut from both ends. For
    // example, "\r\n db1 " gives "db1", and a field that is all blanks gives an empty string.
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

Status configError(const QString& reason)
{
    return Status::failure(QStringLiteral("فايل تنظيمات اتصال (ci.cnf) نادرست است: ") + reason);
}

Status badPort(const QString& port)
{
    return configError(QStringLiteral("شماره درگاه سرور نادرست است: ") + port);
}

// "host", "host:port", an IPv6 address in brackets with or without a port ("[::1]:5432",
// "[fe80::1%eth0]") or a bare IPv6 address ("::1": more than one colon, so no port).
Status splitServer(const QString& server, QString& host, int& port)
{
    QString portText;
    if (server.startsWith(QLatin1Char('['))) {
        // The first ']' closes the address. For example, "[::1]:5432" gives the host "::1", the
        // rest ":5432" and the port 5432. A zone such as "%eth0" stays in the host.
        const int close = server.indexOf(QLatin1Char(']'));
        if (close < 0)
            return configError(QStringLiteral("نشاني IPv6 سرور با ] بسته نشده است: ") + server);
        host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (host.isEmpty())
            return configError(QStringLiteral("نشاني سرور ميان [ ] خالي است"));
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return configError(QStringLiteral("پس از نشاني IPv6 سرور فقط :درگاه مي آيد: ") + server);
            portText = rest.mid(1);
            // "[::1]:" is refused, because a colon must be followed by a port.
            if (portText.isEmpty())
                return badPort(portText);
        }
    } else if (server.count(QLatin1Char(':')) > 1) {
        // Two or more colons without brackets make the whole text the host, and the port is not
        // set.
        host = server;
    } else {
        // "db:5432" gives "db" and 5432; "db" alone leaves the port unset; ":5432" is refused for
        // its empty host.
        const int colon = server.indexOf(QLatin1Char(':'));
        host = colon < 0 ? server : server.left(colon);
        if (colon >= 0)
            portText = server.mid(colon + 1);
        if (host.isEmpty())
            return configError(QStringLiteral("نام سرور پيش از : خالي است"));
        if (colon >= 0 && portText.isEmpty())
            return badPort(portText);
    }
    // With no port text, port keeps the value it came in with. "0", "70000" and "54a" are refused.
    if (!portText.isEmpty()) {
        bool ok = false;
        const int p = portText.toInt(&ok);
        if (!ok || p <= 0 || p > 65535)
            return badPort(portText);
        port = p;
    }
    return Status::success();
}

}  // namespace

Result<ConnectionConfig> ConnectionConfig::parse(const QString& text, const QString& baseDir)
{
    // Only the first '*' counts.
    const int star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        return configError(QStringLiteral("علامت * در پايان فيلدها نيست"));
    if (star > 0 && text.at(star - 1) == QLatin1Char('-'))
        return configError(QStringLiteral("فيلد آخر پيش از * خالي است"));

    // Everything after the star is ignored; two dashes in a row give an empty field.
    const QStringList fields = text.left(star).split(QLatin1Char('-'));
    // Fields are counted from 1. A missing field reads as an empty string, so a text with fewer
    // than five fields fails the database name check.
    auto field = [&](int n) { return n <= fields.size() ? fields.at(n - 1) : QString(); };

    ConnectionConfig c;
    c.authSwitch = trimField(field(1));
    c.server = trimField(field(2));
    c.login = trimField(field(3));
    c.databaseNameRaw = field(5);
    c.databaseName = trimField(c.databaseNameRaw);
    // Password login is on only when the trimmed first field is exactly "1".
    c.passwordLogin = c.authSwitch == QLatin1String("1");

    if (c.databaseName.isEmpty())
        return configError(QStringLiteral("نام بانک اطلاعاتي (فيلد پنجم) خالي است"));

    if (c.server.isEmpty() || c.server.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        c.engine = Engine::Sqlite;
        QString file = c.databaseName;
        // A name without a suffix gets ".db": "clinic" becomes "clinic.db", while "clinic.sqlite"
        // stays as it is. The path is resolved against baseDir and cleaned.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".db");
        c.sqliteFile = QDir::cleanPath(QDir(baseDir).absoluteFilePath(file));
    } else {
        c.engine = Engine::Postgres;
        if (Status s = splitServer(c.server, c.host, c.port); !s)
            return s;
        // A login name is required only for password login.
        if (c.passwordLogin && c.login.isEmpty())
            return configError(QStringLiteral("نام كاربري سرور (فيلد سوم) خالي است"));
    }
    return c;
}

Result<ConnectionConfig> ConnectionConfig::load(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return Status::failure(QStringLiteral("فايل تنظيمات اتصال پيدا نشد: ") + QDir::toNativeSeparators(path));
    if (!f.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("فايل تنظيمات اتصال خوانده نشد: ") + f.errorString());
    // A connection file is a line or two; anything bigger is not one.
    const QByteArray bytes = f.read(64 * 1024 + 1);
    if (bytes.size() > 64 * 1024)
        return configError(QStringLiteral("فايل بزرگتر از 64 كيلوبايت است و فايل تنظيمات اتصال نيست"));
    // Written by this program in UTF-8, by the old one in Windows-1256, by a text editor perhaps
    // in UTF-16.
    const DecodedTextFile text = decodeTextFile(bytes);
    using Problem = DecodedTextFile::Problem;
    switch (text.problem) {
    case Problem::None: break;
    case Problem::Binary: return configError(QStringLiteral("فايل متني نيست"));
    case Problem::BadUtf16:
        return configError(QStringLiteral("فايل با نشانه UTF-16 آغاز مي شود اما متن UTF-16 درستي نيست"));
    case Problem::BadAfterUtf8Mark:
        return configError(
            QStringLiteral("فايل با نشانه UTF-8 آغاز مي شود اما سطر %1 آن متن UTF-8 نيست").arg(text.line));
    case Problem::Mixed:
        return configError(QStringLiteral("سطر %1 فايل به Windows-1256 و سطر %2 به UTF-8 نوشته شده است؛ فايل را "
                                          "يكسره به UTF-8 ذخيره كنيد")
                               .arg(text.line)
                               .arg(text.otherLine));
    case Problem::NotWindows1256:
        return configError(
            QStringLiteral("سطر %1 فايل نه UTF-8 است و نه متن فارسي Windows-1256؛ فايل را به UTF-8 ذخيره كنيد")
                .arg(text.line));
    }
    // Text that is only whitespace is refused before parsing.
    if (text.text.trimmed().isEmpty())
        return configError(QStringLiteral("فايل خالي است"));
    // baseDir is the file's absolute directory, so a relative SQLite name is resolved next to the
    // connection file.
    auto config = parse(text.text, QFileInfo(path).absolutePath());
    if (config) {
        // No output may ever land on this file or on the database it names.
        output_file::protect(path, output_file::Kind::Plain);
        if (config->engine == Engine::Sqlite)
            output_file::protect(config->sqliteFile, output_file::Kind::Database);
    }
    return config;
}
