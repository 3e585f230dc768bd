#pragma once

#include "shell/connection_config.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// The one description of the database: every table with its columns in order and its indexes,
// every view with its column list, and the single rows of the settings tables. The CREATE
// statements of both engines are rendered from it, so an embedded database and a server
// database always have the same tables, views and columns in the same order.
//
// Names are lower case and unquoted, except "group", which SQL reserves.
namespace schema {

enum class ColumnType {
    Integer,   // codes and counts that fit 32 bits
    BigInt,    // 18-digit codes and whole-rial amounts
    Flag,      // 0/1 in a smallint; statements compare it with 1 and 0
    Double,    // shares and payments kept in floating point, percentages, tariff units
    Text,      // UTF-8 text; length 0 means unbounded
    DateText,  // a yy/mm/dd date or HH:MM time kept as text: compares byte by byte
    Identity,  // a row number the database gives each new row; the table's key
    DateTime,  // a moment
};

struct Column {
    QString name;
    ColumnType type = ColumnType::Integer;
    int length = 0;          // Text and DateText only
    bool notNull = false;    // a not-null column always has a default (or is the identity)
    QString defaultValue;    // an SQL literal; empty for none
};

struct Index {
    QStringList columns;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    // The one row a settings table must hold, written when the table has no row.
    QList<std::pair<QString, QVariant>> singleRow;

    const Column* column(const QString& name) const;
    QStringList columnNames() const;
};

// One SELECT of a view: its expressions, one per view column, and everything from FROM on.
struct ViewSelect {
    QStringList expressions;
    QString from;
};

struct View {
    QString name;
    QStringList columns;
    QList<ViewSelect> selects;  // joined by UNION ALL
    // Older databases kept this as a work table filled with a copy of what the view computes;
    // such a table holds nothing of its own and gives way to the view.
    bool replacesWorkTable = false;
};

class SchemaCatalogue {
public:
    static const QList<Table>& tables();
    static const QList<View>& views();
    static const Table* table(const QString& name);
    static const View* view(const QString& name);
    static QStringList tableNames();
    static QStringList viewNames();

    // A name as it is written in statements.
    static QString quoteName(const QString& name);
    static QString indexName(const Table& table, const Index& index);

    static QString createTable(const Table& table, Engine engine);
    static QString createIndex(const Table& table, const Index& index, Engine engine);
    // The statements that add a column a table of an older layout lacks; existing rows keep
    // their values and get the column's default (an identity numbers them).
    static QStringList addColumn(const Table& table, const Column& column, Engine engine);
    static QString createView(const View& view, Engine engine);
    static QString dropView(const View& view);
};

}  // namespace schema
