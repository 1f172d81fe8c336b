// Internal helpers on the SQLite C interface: statements, error mapping, names and the
// declared types under which the column types are kept in the file.
#pragma once

#include "db/schema_types.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbx::db::detail {

// Maps an SQLite result code to the layer's error numbers and throws.
[[noreturn]] void raiseSqlite(sqlite3* db, int rc, const std::string& item = {});

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    void bind(int index, const Value& v); // index from 1
    void bindAll(const std::vector<Value>& values, int first = 1);
    void bindInteger(int index, int64_t v);
    void bindReal(int index, double v);
    // Binds the text without copying it: the text must stay unchanged until the next step.
    void bindTextInPlace(int index, const std::string& text);
    bool step(); // true while a row is ready
    void run();  // steps to the end
    void reset();
    Value column(int index) const; // index from 0
    int64_t columnInteger(int index) const;
    std::string columnText(int index) const;
    bool columnIsNull(int index) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const std::string& sql);

// "name" quoted for SQL text; only names checked against the schema are quoted this way.
std::string quoteName(std::string_view name);

// Table description from the file, or nothing when the table does not exist. The name is
// matched without regard to ASCII case and the stored spelling is returned.
std::optional<TableInfo> readTable(sqlite3* db, std::string_view name);

// Column definition for CREATE TABLE / ADD COLUMN.
std::string columnDefinition(const ColumnInfo& column);

// Column from a catalogue type code and size; kInvalidArgument for an unknown code.
ColumnInfo columnFromSpec(const ColumnSpec& shape);

// Type of a column from a type name of the SQL subset ("LONG", "TEXT", "AUTOINCREMENT", ...);
// nothing when the name is not a type.
std::optional<ColumnInfo> columnFromTypeName(std::string_view typeName);

} // namespace tbx::db::detail
