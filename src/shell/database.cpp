#include "shell/database.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int Rows::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Rows::value(int row, const QString& name) const
{
    const int c = column(name);
    if (c < 0 || row < 0 || row >= size())
        return {};
    return data[row].value(c);
}

namespace {

// The embedded database holds patients' names and the users' password hashes: only its owner may
// read it, or also the owner's group where the desks' accounts share one
// (RADIOLOGY_DB_GROUP_ACCESS=1). SQLite gives the -wal and -shm files it creates beside the
// database the database file's own mode, so they follow.
mode_t databaseFileMode()
{
    return qEnvironmentVariable("RADIOLOGY_DB_GROUP_ACCESS") == QLatin1String("1") ? 0660 : 0600;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Creates a missing database file empty, with the mode whatever the umask says (SQLite takes an
// empty file for an empty database).
Status createDatabaseFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, databaseFileMode());
    if (fd < 0) {
        if (errno == EEXIST)  // another desk made it meanwhile
            return Status::success();
        return Status::systemFailure(QStringLiteral("فايل بانک اطلاعاتي ساخته نشد: %1: %2").arg(path, systemError(errno)));
    }
    const bool modeSet = ::fchmod(fd, databaseFileMode()) == 0;
    const int error = errno;
    ::close(fd);
    if (!modeSet)
        return Status::systemFailure(QStringLiteral("دسترسي فايل بانک اطلاعاتي تنظيم نشد: %1: %2").arg(path, systemError(error)));
    return Status::success();
}

// A database file made by an older build may be readable by every account on the machine: what
// others may do is taken away from it and its -wal and -shm. The group's access, which an
// administrator may have given on purpose, is left alone; files of another owner too.
void withdrawOthersAccess(const QString& path)
{
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const QByteArray name = QFile::encodeName(file);
        struct stat st;
        if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (st.st_mode & S_IRWXO)
            ::chmod(name.constData(), st.st_mode & 07770);
    }
}

}  // namespace

QVariant Row::operator[](const char* column) const
{
    const int c = rows_->column(QLatin1String(column));
    if (c < 0 || index_ < 0 || index_ >= rows_->size())
        return {};
    return rows_->data[size_t(index_)].value(c);
}

QString Row::text(const char* column) const
{
    const QVariant v = (*this)[column];
    return v.isNull() ? QString() : v.toString();
}

Database::Database(ConnectionConfig config, QString connectionName)
    : config_(std::move(config)), engine_(config_.engine), connectionName_(std::move(connectionName))
{
}

Database::~Database()
{
    prepared_.clear();
    retired_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(connectionName_, false); }

Result<std::unique_ptr<Database>> Database::open(const ConnectionConfig& config, OpenMode mode)
{
    const QString name = QStringLiteral("radiology-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::unique_ptr<Database> self(new Database(config, name));

    if (config.engine == Engine::Sqlite) {
        const QString& path = config.sqliteFile;
        if (!QFileInfo::exists(path)) {
            if (mode == OpenMode::Existing)
                return Status::failure(QStringLiteral("فايل بانک اطلاعاتي پيدا نشد: ") + path);
            if (Status made = createDatabaseFile(path); !made)
                return made;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Several programs on one desk may write at once: wait for the lock instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(config.host);
        db.setPort(config.port);
        db.setDatabaseName(config.databaseName);
        // The password never comes from ci.cnf: libpq takes it from PGPASSWORD or the password
        // file. Without switch "1" the operating-system account is used, as libpq does by default.
        if (config.passwordLogin)
            db.setUserName(config.login);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (Status connected = self->connect(); !connected)
        return connected;
    return self;
}

Status Database::connect()
{
    QSqlDatabase db = handle();
    if (engine_ == Engine::Sqlite) {
        const QString& path = config_.sqliteFile;
        withdrawOthersAccess(path);
        const QString cannotOpen = QStringLiteral("بانک اطلاعاتي %1 باز نشد").arg(path);
        if (!db.open())
            return fail(cannotOpen, db.lastError().text());
        // SQLite opens any file lazily; reading the catalogue proves it really is a database.
        for (const char* pragma : {"SELECT count(*) FROM sqlite_master", "PRAGMA journal_mode=WAL",
                                   "PRAGMA synchronous=NORMAL"}) {
            QSqlQuery q(db);
            if (!q.exec(QString::fromLatin1(pragma)))
                return fail(cannotOpen, q.lastError().text());
        }
    } else if (!db.open()) {
        return fail(QStringLiteral("اتصال به سرور برقرار نشد"), db.lastError().text());
    }
    return Status::success();
}

void Database::close()
{
    prepared_.clear();
    retired_.clear();
    depth_ = 0;
    QSqlDatabase db = handle();
    if (db.isOpen())
        db.close();
}

Status Database::reopen()
{
    close();
    if (engine_ == Engine::Sqlite && !QFileInfo::exists(config_.sqliteFile))
        return Status::failure(QStringLiteral("فايل بانک اطلاعاتي پيدا نشد: ") + config_.sqliteFile);
    return connect();
}

Status Database::fail(const QString& what, const QString& driverText) const
{
    // Servers explain over several lines; one line reads better in a box and on a terminal.
    const QString reason = driverText.simplified();
    return Status::systemFailure(reason.isEmpty() ? what : what + QStringLiteral(": ") + reason);
}

void Database::noteFailure(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (engine_ == Engine::Postgres) {
        // deadlock_detected, serialization_failure
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            retryable_ = true;
    } else {
        // SQLITE_BUSY, SQLITE_LOCKED (with or without their extended codes)
        const int primary = code.toInt() & 0xff;
        if (primary == 5 || primary == 6)
            retryable_ = true;
    }
}

void Database::retire(std::unique_ptr<QSqlQuery> statement)
{
    retired_.push_back(std::move(statement));
    if (depth_ == 0)
        freeRetired();
}

void Database::retireAll()
{
    for (auto& [sql, statement] : prepared_)
        retired_.push_back(std::move(statement));
    prepared_.clear();
    if (depth_ == 0)
        freeRetired();
}

void Database::freeRetired() { retired_.clear(); }

namespace {
// A statement that changes the schema: statements prepared before it may describe tables that no
// longer look the same.
bool changesSchema(const QString& sql)
{
    const QString head = sql.trimmed().left(8).toUpper();
    return head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER"))
           || head.startsWith(QLatin1String("DROP"));
}

// A text neither engine keeps as typed: a NUL character (PostgreSQL refuses it; elsewhere it ends
// the text) or half of a surrogate pair (no encoding can write it, so it would come back as
// another letter). Such text arrives only by pasting; it is refused with the text it came in.
Status storable(const QVariantList& values)
{
    for (const QVariant& v : values) {
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString text = v.toString();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (!c.isNull() && !c.isSurrogate())
                continue;
            QString shown;
            for (QChar k : text.left(40))
                shown += k.isPrint() ? k : QChar(u'?');
            return Status::failure(QStringLiteral("متن «%1%2» نويسه اي دارد كه نگه داشته نمي شود (نويسه تهي يا "
                                                  "نيمه يك نويسه)؛ آن را پاك كنيد و دوباره بنويسيد")
                                       .arg(shown, text.size() > 40 ? QStringLiteral("…") : QString()));
        }
    }
    return Status::success();
}
}  // namespace

bool Database::run(QSqlQuery*& used, QSqlQuery& plain, const QString& sql, const QVariantList& values,
                   QString& error)
{
    // A statement with values is prepared once per session and kept: a server is spared two round
    // trips, and the embedded engine the parsing and planning of a long statement (a service
    // line's insert names sixty columns).
    if (values.isEmpty()) {
        if (changesSchema(sql))
            retireAll();
        used = &plain;
        plain.setForwardOnly(true);
        bool ok = false;
        if (values.isEmpty()) {
            ok = plain.exec(sql);
        } else if (plain.prepare(sql)) {
            for (int i = 0; i < values.size(); ++i)
                plain.bindValue(i, values.at(i));
            ok = plain.exec();
        }
        if (!ok) {
            error = plain.lastError().text();
            noteFailure(plain.lastError());
        }
        return ok;
    }
    for (int attempt = 0;; ++attempt) {
        auto it = prepared_.find(sql);
        const bool reused = it != prepared_.end();
        if (!reused) {
            auto q = std::make_unique<QSqlQuery>(handle());
            q->setForwardOnly(true);
            if (!q->prepare(sql)) {
                error = q->lastError().text();
                noteFailure(q->lastError());
                return false;
            }
            // A session repeats a few hundred statements at most; a text built on the fly is not
            // worth keeping for ever.
            if (prepared_.size() >= 256)
                retireAll();
            it = prepared_.emplace(sql, std::move(q)).first;
        }
        used = it->second.get();
        for (int i = 0; i < values.size(); ++i)
            used->bindValue(i, values.at(i));
        if (used->exec())
            return true;
        error = used->lastError().text();
        noteFailure(used->lastError());
        used->finish();
        // A statement kept from before may no longer fit the table (another desk upgraded the
        // database meanwhile): it is prepared again. Outside a transaction the statement is run
        // once more at once; inside one the failure has already spoilt the transaction.
        if (!reused)
            return false;
        retire(std::move(it->second));
        prepared_.erase(it);
        used = nullptr;
        if (attempt > 0 || depth_ > 0)
            return false;
    }
}

Result<Rows> Database::query(const QString& sql, const QVariantList& values)
{
    if (Status s = storable(values); !s)
        return s;
    QSqlQuery plain(handle());
    QSqlQuery* q = nullptr;
    QString error;
    if (!run(q, plain, sql, values, error))
        return fail(QStringLiteral("خطاي بانک اطلاعاتي"), error);
    Rows rows;
    if (q->isSelect()) {
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i)
            rows.columns << rec.fieldName(i);
        while (q->next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q->value(i);
            rows.data.push_back(std::move(row));
        }
        if (q->lastError().isValid()) {
            error = q->lastError().text();
            noteFailure(q->lastError());
            q->finish();
            return fail(QStringLiteral("خطاي بانک اطلاعاتي"), error);
        }
    }
    q->finish();
    return rows;
}

Result<int> Database::exec(const QString& sql, const QVariantList& values)
{
    if (Status s = storable(values); !s)
        return s;
    QSqlQuery plain(handle());
    QSqlQuery* q = nullptr;
    QString error;
    if (!run(q, plain, sql, values, error))
        return fail(QStringLiteral("خطاي بانک اطلاعاتي"), error);
    const int changed = q->numRowsAffected();
    q->finish();
    return changed;
}

Result<QVariant> Database::scalar(const QString& sql, const QVariantList& values)
{
    auto rows = query(sql, values);
    if (!rows)
        return rows.status();
    return rows->first();
}

Status Database::transaction(const std::function<Status(Database&)>& block)
{
    if (depth_ > 0) {
        ++depth_;
        Status s = block(*this);
        --depth_;
        return s;
    }
    for (int attempt = 1;; ++attempt) {
        retryable_ = false;
        Status s = runOnce(block);
        if (s || !retryable_ || attempt == kAttempts)
            return s;
        // Two sessions that gave way to each other wait apart before trying again.
        QThread::msleep(quint32(attempt * QRandomGenerator::global()->bounded(10, 40)));
    }
}

Status Database::runOnce(const std::function<Status(Database&)>& block)
{
    auto begun = exec(engine_ == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (!begun)
        return begun.status();
    depth_ = 1;
    Status s = block(*this);
    depth_ = 0;
    if (s) {
        auto committed = exec(QStringLiteral("COMMIT"));
        if (committed) {
            freeRetired();
            return Status::success();
        }
        s = committed.status();
    }
    exec(QStringLiteral("ROLLBACK"));
    freeRetired();
    return s;
}

Status Database::lockForNumbering(const QString& name)
{
    if (engine_ != Engine::Postgres)
        return Status::success();
    // A stable 64-bit key for the name (FNV-1a), so every desk locks the same key.
    quint64 h = 1469598103934665603ULL;
    for (char c : name.toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    auto r = exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {qint64(h)});
    return r ? Status::success() : r.status();
}

namespace {
QStringList lowered(QStringList names)
{
    for (QString& n : names)
        n = n.toLower();
    names.sort();
    return names;
}
}  // namespace

QStringList Database::tables() const
{
    QStringList t = lowered(handle().tables(QSql::Tables));
    t.removeIf([](const QString& n) { return n.startsWith(QLatin1String("sqlite_")); });
    return t;
}

QStringList Database::views() const { return lowered(handle().tables(QSql::Views)); }

Result<QStringList> Database::columns(const QString& table)
{
    // A query that returns no row still describes its columns, for tables and views alike.
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(table))) {
        noteFailure(q.lastError());
        return fail(QStringLiteral("خطاي بانک اطلاعاتي"), q.lastError().text());
    }
    QStringList cols;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i).toLower();
    return cols;
}
