// The SQL subset of the result database over arbitrary text: a statement, a condition and a sort
// list are each translated or refused with one of the subset's errors; a translation names only
// the table's columns, carries every literal as a bound parameter, and is one statement that
// SQLite prepares and runs over the table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "db/db_error.h"
#include "db/sql_subset.h"
#include "db/sqlite_util.h"
#include "fuzz_support.h"

namespace {

using namespace tbx::db;
namespace err = tbx::db::err;

// A result table's kinds of columns, one name with a blank and one with a quote.
TableInfo MakeTable() {
    TableInfo table{"tblFuzz", {}};
    table.columns.push_back({"ID", FieldType::Long, 0, true, std::nullopt});
    table.columns.push_back({"Name", FieldType::Text, 50, false, std::nullopt});
    table.columns.push_back({"Rate", FieldType::Double, 0, false, std::nullopt});
    table.columns.push_back({"Frames", FieldType::Long, 0, false, 0.0});
    table.columns.push_back({"Pass", FieldType::YesNo, 0, false, std::nullopt});
    table.columns.push_back({"Started", FieldType::DateTime, 0, false, std::nullopt});
    table.columns.push_back({"Tx bps", FieldType::Single, 0, false, std::nullopt});
    table.columns.push_back({"Odd\"Name", FieldType::Short, 0, false, std::nullopt});
    return table;
}

// The number a text starts with, as the database's own Val() gives it; here only its arity and
// determinism matter, so that a translation prepares as on the database's connection.
void Val(sqlite3_context* context, int, sqlite3_value** arguments) {
    sqlite3_result_double(context, sqlite3_value_double(arguments[0]));
}

// An in-memory database set up as the database layer opens its files: no double-quoted
// literals, the Val() function, and the table.
struct Connection {
    Connection() {
        fuzz::Check(sqlite3_open(":memory:", &db) == SQLITE_OK, "an in-memory database");
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        fuzz::Check(sqlite3_create_function_v2(db, "tbx_val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                               nullptr, Val, nullptr, nullptr,
                                               nullptr) == SQLITE_OK,
                    "the Val() function");
        std::string create = "CREATE TABLE " + detail::quoteName(table.name) + " (";
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            create += (i == 0 ? "" : ", ") + detail::columnDefinition(table.columns[i]);
        }
        detail::exec(db, create + ")");
        detail::exec(db, "INSERT INTO \"tblFuzz\" (\"Name\", \"Rate\", \"Frames\") VALUES "
                         "('a', 1.5, 3), ('B', NULL, 0)");
    }
    ~Connection() { sqlite3_close(db); }
    TableInfo table = MakeTable();
    sqlite3* db = nullptr;
};

// The text outside the double-quoted names: no literal, no second statement, no comment.
bool OnlyNamesAndKeywords(std::string_view sql) {
    bool quoted = false;
    char previous = '\0';
    for (const char c : sql) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\'' || c == ';' || (previous == '-' && c == '-') ||
                               (previous == '/' && c == '*'))) {
            return false;
        }
        previous = quoted ? '\0' : c;
    }
    return !quoted;
}

// Prepares the whole text as one statement, binds the parameters and runs it.
void Run(sqlite3* db, const std::string& sql, const std::vector<Value>& params) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK || stmt == nullptr) {
        std::fprintf(stderr, "%s\n%s\n", sql.c_str(), sqlite3_errmsg(db));
    }
    fuzz::Check(rc == SQLITE_OK && stmt != nullptr, "a translation prepares");
    fuzz::Check(tail == sql.c_str() + sql.size(), "a translation is one statement");
    fuzz::Check(sqlite3_bind_parameter_count(stmt) == static_cast<int>(params.size()),
                "every literal is a bound parameter");
    sqlite3_finalize(stmt);
    detail::Statement statement(db, sql);
    statement.bindAll(params);
    while (statement.step()) {
    }
}

bool SubsetError(int32_t code) {
    return code == err::kUnknownName || code == err::kExpressionSyntax ||
           code == err::kQueryTooComplex || code == err::kInvalidStatement ||
           code == err::kCreateTableSyntax;
}

void Condition(const Connection& c, std::string_view text) {
    detail::Sql sql;
    try {
        sql = detail::translateCondition(text, c.table);
    } catch (const DbError& error) {
        fuzz::Check(SubsetError(error.code), "a condition is refused with a subset error");
        return;
    }
    fuzz::Check(OnlyNamesAndKeywords(sql.text), "a condition holds names and marks only");
    Run(c.db, "SELECT * FROM \"tblFuzz\" WHERE " + sql.text, sql.params);
}

void Sort(const Connection& c, std::string_view text) {
    std::string sql;
    try {
        sql = detail::translateSort(text, c.table);
    } catch (const DbError& error) {
        fuzz::Check(SubsetError(error.code), "a sort list is refused with a subset error");
        return;
    }
    fuzz::Check(OnlyNamesAndKeywords(sql), "a sort list holds names and keywords only");
    if (!sql.empty()) {
        Run(c.db, "SELECT * FROM \"tblFuzz\" ORDER BY " + sql, {});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const Connection connection;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Condition(connection, text);
    Sort(connection, text);
    try {
        const detail::SubsetStatement statement = detail::parseStatement(text);
        fuzz::Check(statement.top >= -1, "a row count of TOP or none");
        if (statement.kind == detail::SubsetStatement::Kind::Select) {
            if (!statement.where.empty()) {
                Condition(connection, statement.where);
            }
            if (!statement.orderBy.empty()) {
                Sort(connection, statement.orderBy);
            }
        }
    } catch (const DbError& error) {
        fuzz::Check(SubsetError(error.code), "a statement is refused with a subset error");
    }
    return 0;
}
