// The schema's answers to the pick lists of the shell (declared in shell/lookup_query.h).

#include "database/schema_catalogue.h"
#include "shell/lookup_query.h"

using schema::SchemaCatalogue;

namespace lookup_schema {

LookupColumnKind column(const QString& table, const QString& column)
{
    if (const schema::Table* t = SchemaCatalogue::table(table)) {
        const schema::Column* c = t->column(column);
        if (!c)
            return {};
        return {true, c->type == schema::ColumnType::Text || c->type == schema::ColumnType::DateText};
    }
    // A view's columns are listed without their types: they are compared through a cast.
    if (const schema::View* v = SchemaCatalogue::view(table))
        return {v->columns.contains(column, Qt::CaseInsensitive), false};
    return {};
}

QString quotedName(const QString& column) { return SchemaCatalogue::quoteName(column); }

}  // namespace lookup_schema
