#pragma once

#include "shell/connection_config.h"
#include "shell/status.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

struct Rows;

// One row of Rows, its values read by column name (case-insensitive): row["pid"]. A column the
// statement did not select reads as a null value, as does a row past the end.
class Row {
public:
    Row(const Rows& rows, int index) : rows_(&rows), index_(index) {}
    QVariant operator[](const char* column) const;
    // The value as text; null reads as an empty text.
    QString text(const char* column) const;
    bool isNull(const char* column) const { return (*this)[column].isNull(); }
    int index() const { return index_; }

private:
    const Rows* rows_;
    int index_;
};

// Rows read by a statement: column names and values by position.
struct Rows {
    QStringList columns;
    std::vector<QVariantList> data;

    bool empty() const { return data.empty(); }
    int size() const { return int(data.size()); }
    int column(const QString& name) const;  // case-insensitive; -1 when absent
    QVariant value(int row, const QString& name) const;
    QVariant first() const { return data.empty() || data[0].isEmpty() ? QVariant() : data[0][0]; }

    // Named access: rows->row(0)["pid"], or for (const Row r : *rows).
    Row row(int index) const { return Row(*this, index); }
    struct Iterator {
        const Rows* rows;
        int index;
        Row operator*() const { return Row(*rows, index); }
        Iterator& operator++()
        {
            ++index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index != other.index; }
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }
};

// The program's one database session. Every outside value is bound, never spliced into the text.
// Statements use '?' placeholders on both engines.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    enum class OpenMode { Existing, CreateIfMissing };

    // Opens the database the configuration names. An embedded file that is missing (unless it may
    // be created), is not a database, or a server that cannot be reached, is reported with the
    // engine's reason.
    static Result<std::unique_ptr<Database>> open(const ConnectionConfig& config,
                                                  OpenMode mode = OpenMode::Existing);

    Engine engine() const { return engine_; }
    bool isPostgres() const { return engine_ == Engine::Postgres; }
    QSqlDatabase handle() const;
    QString connectionName() const { return connectionName_; }
    // The connection file's settings the session was opened with.
    const ConnectionConfig& config() const { return config_; }

    // Closes the session; statements kept for it are dropped. reopen() opens it again.
    void close();
    // Opens the session again on the database the configuration names, as open() did (after the
    // database was replaced underneath it by a restore). Statements kept from before are dropped.
    Status reopen();

    // Runs a statement and returns its rows (none for a statement that returns none).
    Result<Rows> query(const QString& sql, const QVariantList& values = {});
    // Runs a statement that returns no rows; gives the number of rows it changed.
    Result<int> exec(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or a null value when there is no row.
    Result<QVariant> scalar(const QString& sql, const QVariantList& values = {});

    // Runs block in one transaction: committed when it returns success, rolled back otherwise.
    // On the embedded engine the transaction takes the write lock at once (BEGIN IMMEDIATE), so
    // numbers drawn as max+1 inside it are never drawn twice. Nested calls join the outer one.
    //
    // When the server gives the transaction up because two sessions were waiting on each other
    // (a deadlock), could not serialise it, or the embedded database stayed busy, it is rolled
    // back and the whole block runs again after a short random pause, up to kAttempts times in
    // all; only then is the failure reported. Only the outermost transaction runs again, so a
    // block must take everything it keeps from what it reads inside, and set, not add to, what it
    // hands out.
    Status transaction(const std::function<Status(Database&)>& block);
    static constexpr int kAttempts = 5;
    bool inTransaction() const { return depth_ > 0; }

    // Takes a named lock until the end of the current transaction. The embedded engine already
    // holds the database's write lock in a transaction, so this only acts on PostgreSQL.
    Status lockForNumbering(const QString& name);

    // Names of the tables and views, lower case.
    QStringList tables() const;
    QStringList views() const;
    // Column names of a table or view, lower case, in their order. The name must come from the
    // schema catalogue, never from outside input.
    Result<QStringList> columns(const QString& table);

private:
    Database(ConnectionConfig config, QString connectionName);
    // Opens the connection already set up under connectionName_ and prepares the session.
    Status connect();
    Status fail(const QString& what, const QString& driverText) const;
    // Notes whether a failed statement is one a transaction can be run again for.
    void noteFailure(const QSqlError& error);
    Status runOnce(const std::function<Status(Database&)>& block);
    // A kept statement that is no longer wanted. Freeing it is a statement of its own, which a
    // transaction spoilt by a failure would refuse, so inside a transaction it waits for the end.
    void retire(std::unique_ptr<QSqlQuery> statement);
    void retireAll();
    void freeRetired();
    // Runs a statement. On a server, one with values goes through a statement prepared once per
    // session and kept, so a desk repeating it pays one round trip for it, not three.
    bool run(QSqlQuery*& used, QSqlQuery& plain, const QString& sql, const QVariantList& values, QString& error);

    ConnectionConfig config_;
    Engine engine_;
    QString connectionName_;
    int depth_ = 0;
    bool retryable_ = false;  // a statement failed for a deadlock, a serialization failure or a busy database
    std::map<QString, std::unique_ptr<QSqlQuery>> prepared_;
    std::vector<std::unique_ptr<QSqlQuery>> retired_;
};
