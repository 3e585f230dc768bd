/*
 * Checks whether a table has a column, using the column list the database reports. Adds a missing
 * column with the statements the schema catalogue renders for the engine.
 */
#include "tariffs/catalogue_columns.h"

#include "database/schema_catalogue.h"
#include "shell/database.h"

namespace tariffs {

Result<bool> hasColumn(Database& db, const QString& table, const QString& column)
{
    auto columns = db.columns(table);
    if (!columns)
        return columns.status();
    // The requested name is lowercased before the lookup, so a match needs db.columns to list the
    // names in lowercase.
    return columns->contains(column.toLower());
}

Result<bool> addMissingColumn(Database& db, const QString& table, const QString& column)
{
    auto there = hasColumn(db, table, column);
    if (!there)
        return there.status();
    if (*there)
        return false;
    // A table or column absent from the catalogue is a system failure, not a user refusal.
    const schema::Table* t = schema::SchemaCatalogue::table(table);
    const schema::Column* c = t ? t->column(column) : nullptr;
    if (!c)
        return Status::systemFailure(QStringLiteral("the schema catalogue has no column %1.%2").arg(table, column));
    // The statements run in order. The first one that fails is returned, and the later ones do not
    // run.
    for (const QString& sql : schema::SchemaCatalogue::addColumn(*t, *c, db.engine())) {
        auto added = db.exec(sql);
        if (!added)
            return added.status();
    }
    return true;
}

}  // namespace tariffs
