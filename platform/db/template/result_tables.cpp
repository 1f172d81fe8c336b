#include "db/template/result_tables.h"

#include "db/database.h"

namespace tbx::db {

void buildResultTemplate(const std::string& path) {
    Database::create(path);
    Database db;
    db.open(path);
    db.workspace().beginTrans();
    for (const std::string_view statement : kResultTableStatements) {
        db.execute(std::string(statement), kFailOnError);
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
