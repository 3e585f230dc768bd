#include "shell/connection_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Blanks and control characters around a field are harmless (line breaks before the '*').
QString trimField(const QString& s)
{
    int b = 0;
    int e = s.size();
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

}  // namespace

Result<ConnectionConfig> ConnectionConfig::parse(const QString& text, const QString& baseDir)
{
    const int star = text.indexOf(QLatin1Char('*'));
    if (star < 0)
        return configError(QStringLiteral("علامت * در پايان فيلدها نيست"));
    if (star > 0 && text.at(star - 1) == QLatin1Char('-'))
        return configError(QStringLiteral("فيلد آخر پيش از * خالي است"));

    // Everything after the star is ignored; two dashes in a row give an empty field.
    const QStringList fields = text.left(star).split(QLatin1Char('-'));
    auto field = [&](int n) { return n <= fields.size() ? fields.at(n - 1) : QString(); };

    ConnectionConfig c;
    c.authSwitch = trimField(field(1));
    c.server = trimField(field(2));
    c.login = trimField(field(3));
    c.databaseNameRaw = field(5);
    c.databaseName = trimField(c.databaseNameRaw);
    c.passwordLogin = c.authSwitch == QLatin1String("1");

    if (c.databaseName.isEmpty())
        return configError(QStringLiteral("نام بانک اطلاعاتي (فيلد پنجم) خالي است"));

    if (c.server.isEmpty() || c.server.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
        c.engine = Engine::Sqlite;
        QString file = c.databaseName;
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".db");
        c.sqliteFile = QDir::cleanPath(QDir(baseDir).absoluteFilePath(file));
    } else {
        c.engine = Engine::Postgres;
        c.host = c.server;
        const int colon = c.server.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && !c.server.startsWith(QLatin1Char('['))) {
            bool ok = false;
            const int port = c.server.mid(colon + 1).toInt(&ok);
            if (!ok || port <= 0 || port > 65535)
                return configError(QStringLiteral("شماره درگاه سرور نادرست است: ") + c.server.mid(colon + 1));
            c.host = c.server.left(colon);
            c.port = port;
        }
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
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty())
        return configError(QStringLiteral("فايل خالي است"));
    return parse(QString::fromUtf8(bytes), QFileInfo(path).absolutePath());
}
