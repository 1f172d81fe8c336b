/*
 * Turns the header's statement lists into a database file. The shared statements run first, some
 * with a column retyped, then the template-only ones, and the column defaults come last because
 * they need their tables to exist.
 */
#include "db/template/result_tables.h"

#include "db/database.h"

namespace tbx::db {

std::string TemplateStatement(std::string_view statement) {
    std::string text(statement);
    for (const TemplateColumnType& t : kTemplateColumnTypes) {
        // The closing bracket and blank are part of the match, so the entry for [tblLatency] does
        // not also take [tblLatencyRogue].
        const std::string head = "CREATE TABLE " + std::string(t.table) + " ";
        if (text.starts_with(head)) {
            if (const size_t at = text.find(t.column); at != std::string::npos) {
                text.replace(at, t.column.size(), t.replaced);
            }
        }
    }
    return text;
}

void buildResultTemplate(const std::string& path) {
    Database::create(path);
    Database db;
    db.open(path);
    db.workspace().beginTrans();
    for (const std::string_view statement : kResultTableStatements) {
        db.execute(TemplateStatement(statement), kFailOnError);
    }
    for (const std::string_view statement : kTemplateOnlyStatements) {
        db.execute(std::string(statement), kFailOnError);
    }
    for (const TemplateDefault& d : kTemplateDefaults) {
        db.setColumnDefault(std::string(d.table), std::string(d.column), d.value);
    }
    db.workspace().commitTrans();
    db.close();
}

} // namespace tbx::db
