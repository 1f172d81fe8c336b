#include "host/results/result_schema_check.h"

#include "db/database.h"
#include "db/db_error.h"
#include "db/sqlite_util.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace host {

namespace db = tbx::db;

namespace {

constexpr const char* kRefused = "The result database %s cannot be used: %s.";
// The longest text a column may hold: far above its declared width (at most 255 characters, a
// few bytes each), and for a column without one (a memo) far above any comment typed.
constexpr int64_t kMaxTextBytes = int64_t{64} << 10;
constexpr int64_t kMaxMemoBytes = int64_t{1} << 20;

struct CloseConnection {
    void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Connection OpenWith(const std::string& path, int flags) {
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &connection, flags, nullptr);
    Connection owned(connection);
    return rc == SQLITE_OK ? std::move(owned) : nullptr;
}

Connection OpenReadOnly(const std::string& path) { return OpenWith(path, SQLITE_OPEN_READONLY); }

// An existing file, for reading and writing.
Connection Open(const std::string& path) { return OpenWith(path, SQLITE_OPEN_READWRITE); }

// The first column of every row of the query, as text; nullopt when the query fails.
std::optional<std::vector<std::string>> Texts(sqlite3* connection, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    const Statement statement(raw);
    std::vector<std::string> texts;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        texts.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text));
    }
    return rc == SQLITE_DONE ? std::optional(std::move(texts)) : std::nullopt;
}

std::string RefusalText(const std::string& path, const std::string& why) {
    std::string text = kRefused;
    text.replace(text.find("%s"), 2, path);
    text.replace(text.find("%s"), 2, why);
    return text;
}

bool IsNumeric(db::FieldType type) { return type != db::FieldType::Text; }

class SchemaCheck {
public:
    SchemaCheck(const std::string& databasePath, const std::string& templatePath)
        : path_(databasePath), templatePath_(templatePath) {}

    std::string Run();

private:
    std::string Refuse(const std::string& why) const { return RefusalText(path_, why); }
    std::string CheckObjects(sqlite3* connection) const;
    std::string CheckTable(db::Database& database, const db::TableInfo& wanted);
    std::string CheckValues(sqlite3* connection, const db::TableInfo& wanted) const;
    std::string CheckWritable(sqlite3* connection, const db::TableInfo& wanted) const;

    std::string path_;
    std::string templatePath_;
};

// Views and triggers: the host makes neither, and either can take a commit's rows away.
std::string SchemaCheck::CheckObjects(sqlite3* connection) const {
    const auto objects =
        Texts(connection, "SELECT type || ' ' || name FROM sqlite_schema WHERE type IN "
                          "('view', 'trigger') ORDER BY type, name");
    if (!objects) {
        return Refuse("its schema cannot be read");
    }
    if (!objects->empty()) {
        return Refuse("it holds the " + objects->front() + ", which the program never makes");
    }
    return {};
}

std::string SchemaCheck::CheckTable(db::Database& database, const db::TableInfo& wanted) {
    if (!database.hasTable(wanted.name)) {
        std::vector<db::ColumnSpec> columns;
        for (const db::ColumnInfo& c : wanted.columns) {
            if (!c.counter) {
                columns.push_back({c.name, c.typeCode(), c.size});
            }
        }
        database.createTable(wanted.name, columns);
        for (const db::ColumnInfo& c : wanted.columns) {
            if (c.counter) {
                database.addCounterColumn(wanted.name, c.name);
            }
        }
        return {};
    }
    const db::TableInfo present = database.table(wanted.name);
    for (const db::ColumnInfo& c : wanted.columns) {
        const db::ColumnInfo* found = present.find(c.name);
        if (found == nullptr && c.counter) {
            database.addCounterColumn(wanted.name, c.name);
        } else if (found == nullptr) {
            database.appendColumn(wanted.name, c.name, c.typeCode(), c.size);
        } else if (found->type != c.type || found->counter != c.counter) {
            return Refuse("the column " + c.name + " of table " + wanted.name +
                          " is not of the type the program writes");
        }
    }
    return {};
}

// Whether a row of the table meets the condition; nullopt when the table cannot be read.
std::optional<bool> AnyRow(sqlite3* connection, const std::string& table,
                           const std::string& condition) {
    const auto found = Texts(connection, "SELECT 1 FROM " + db::detail::quoteName(table) +
                                             " WHERE " + condition + " LIMIT 1");
    return found ? std::optional(!found->empty()) : std::nullopt;
}

// Text or binary data in a numeric column: reading the table back fails on it. A text past its
// column's bound is none the program wrote, and reading it would take its whole length into
// memory with every row.
std::string SchemaCheck::CheckValues(sqlite3* connection, const db::TableInfo& wanted) const {
    std::string numeric;
    std::string tooLong;
    for (const db::ColumnInfo& c : wanted.columns) {
        const std::string name = db::detail::quoteName(c.name);
        if (IsNumeric(c.type)) {
            numeric += (numeric.empty() ? "" : " OR ") + std::string("typeof(") + name +
                       ") IN ('text', 'blob')";
        } else {
            const int64_t width = c.size > 0 ? kMaxTextBytes : kMaxMemoBytes;
            tooLong += (tooLong.empty() ? "" : " OR ") + std::string("length(CAST(") + name +
                       " AS BLOB)) > " + std::to_string(width);
        }
    }
    for (const auto& [condition, why] :
         {std::pair{numeric, " holds text in a numeric column"},
          std::pair{tooLong, " holds a text longer than any the program writes"}}) {
        if (condition.empty()) {
            continue;
        }
        const std::optional<bool> found = AnyRow(connection, wanted.name, condition);
        if (!found) {
            return Refuse("the table " + wanted.name + " cannot be read");
        }
        if (*found) {
            return Refuse("the table " + wanted.name + why);
        }
    }
    return {};
}

// Constraints the program never declares (NOT NULL, CHECK, UNIQUE) make its commits fail: two
// rows of the same plain values, written and taken back, must go in.
std::string SchemaCheck::CheckWritable(sqlite3* connection, const db::TableInfo& wanted) const {
    std::string names;
    std::string values;
    for (const db::ColumnInfo& c : wanted.columns) {
        if (c.counter) {
            continue;
        }
        names += (names.empty() ? "" : ", ") + db::detail::quoteName(c.name);
        values += std::string(values.empty() ? "" : ", ") + (IsNumeric(c.type) ? "0" : "''");
    }
    if (names.empty()) {
        return {};
    }
    const std::string insert = "INSERT INTO " + db::detail::quoteName(wanted.name) + " (" + names +
                               ") VALUES (" + values + ")";
    const bool written =
        sqlite3_exec(connection, "SAVEPOINT trial", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(connection, (insert + "; " + insert).c_str(), nullptr, nullptr, nullptr) ==
            SQLITE_OK;
    sqlite3_exec(connection, "ROLLBACK TO trial; RELEASE trial", nullptr, nullptr, nullptr);
    if (!written) {
        return Refuse("the table " + wanted.name + " refuses the rows the program writes");
    }
    return {};
}

std::string SchemaCheck::Run() {
    {
        const Connection connection = OpenReadOnly(path_);
        if (!connection) {
            return Refuse("it cannot be opened");
        }
        if (std::string problem = CheckObjects(connection.get()); !problem.empty()) {
            return problem;
        }
    }
    // An installation without its template (a test's, say) checks no tables.
    const Connection model = OpenReadOnly(templatePath_);
    const auto tableNames =
        model ? Texts(model.get(), "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
              : std::nullopt;
    if (!tableNames) {
        return {};
    }
    db::Database layout;
    layout.open(templatePath_, false, true);
    std::vector<db::TableInfo> wanted;
    for (const std::string& name : *tableNames) {
        wanted.push_back(layout.table(name));
    }
    layout.close();
    db::Database database;
    database.open(path_);
    for (const db::TableInfo& table : wanted) {
        if (std::string problem = CheckTable(database, table); !problem.empty()) {
            return problem;
        }
    }
    database.close();
    const Connection connection = OpenReadOnly(path_);
    for (const db::TableInfo& table : wanted) {
        if (std::string problem = CheckValues(connection.get(), table); !problem.empty()) {
            return problem;
        }
    }
    const Connection writable = Open(path_);
    if (!writable) {
        return Refuse("it cannot be opened");
    }
    for (const db::TableInfo& table : wanted) {
        if (std::string problem = CheckWritable(writable.get(), table); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

std::string CheckResultSchema(const std::string& databasePath, const std::string& templatePath) {
    try {
        return SchemaCheck(databasePath, templatePath).Run();
    } catch (const db::DbError& error) {
        return RefusalText(databasePath, error.description);
    }
}

} // namespace host
