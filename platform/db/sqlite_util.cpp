/*
 * Wraps SQLite's C interface so that failing calls surface as the layer's own errors, and converts
 * between column descriptions and the declared types kept in the database file. Statement owns one
 * prepared statement: parameters are bound first, step() or run() executes it, and reset() is
 * needed before it is bound again. Constructor, binds, step() and exec() all send failures to
 * raiseSqlite(), which throws. columnDefinition() writes the declared types that readTable() later
 * turns back into columns, so both directions depend on the same type table.
 */
#include "db/sqlite_util.h"

#include "db/coerce.h"
#include "db/db_error.h"

#include <array>
#include <charconv>

namespace tbx::db::detail {
namespace {

struct ResultMapping {
    int sqliteCode;
    int32_t error;
};

// Holds primary result codes only, since raiseSqlite() strips the extended part before searching.
// A code with no entry here ends up as kReserved with SQLite's own message.
constexpr std::array kResultMappings{
    ResultMapping{SQLITE_BUSY, err::kLocked},
    ResultMapping{SQLITE_LOCKED, err::kLocked},
    ResultMapping{SQLITE_READONLY, err::kReadOnly},
    ResultMapping{SQLITE_IOERR, err::kDiskError},
    ResultMapping{SQLITE_FULL, err::kDiskError},
    ResultMapping{SQLITE_CORRUPT, err::kCorruptFile},
    ResultMapping{SQLITE_NOTADB, err::kUnrecognizedFormat},
    ResultMapping{SQLITE_CANTOPEN, err::kFileNotFound},
    ResultMapping{SQLITE_CONSTRAINT, err::kDuplicateValues},
};

// Declared type names written into the file, one per column type.
struct StoredType {
    FieldType type;
    std::string_view declared;
};

// Used in both directions, so changing a name changes how columns in existing files are read back.
// The names also set SQLite's column affinity: TEXT gives text, DOUBLE gives real and the others
// fall to NUMERIC. INTEGER is left out because columnDefinition() writes it for counters only.
constexpr std::array kStoredTypes{
    StoredType{FieldType::YesNo, "YESNO"},       StoredType{FieldType::Byte, "BYTE"},
    StoredType{FieldType::Short, "SHORT"},       StoredType{FieldType::Long, "LONG"},
    StoredType{FieldType::Single, "SINGLE"},     StoredType{FieldType::Double, "DOUBLE"},
    StoredType{FieldType::DateTime, "DATETIME"}, StoredType{FieldType::Text, "TEXT"},
};

// Type names accepted in CREATE TABLE statements.
struct TypeName {
    std::string_view name;
    FieldType type;
    bool counter;
};

// Several names may share a type, and the spelling is not kept: a column given as VARCHAR is
// written to the file as TEXT, and INTEGER without a counter as LONG.
constexpr std::array kTypeNames{
    TypeName{"AUTOINCREMENT", FieldType::Long, true},
    TypeName{"COUNTER", FieldType::Long, true},
    TypeName{"LONG", FieldType::Long, false},
    TypeName{"INTEGER", FieldType::Long, false},
    TypeName{"INT", FieldType::Long, false},
    TypeName{"SHORT", FieldType::Short, false},
    TypeName{"SMALLINT", FieldType::Short, false},
    TypeName{"BYTE", FieldType::Byte, false},
    TypeName{"TINYINT", FieldType::Byte, false},
    TypeName{"SINGLE", FieldType::Single, false},
    TypeName{"REAL", FieldType::Single, false},
    TypeName{"DOUBLE", FieldType::Double, false},
    TypeName{"FLOAT", FieldType::Double, false},
    TypeName{"DATETIME", FieldType::DateTime, false},
    TypeName{"DATE", FieldType::DateTime, false},
    TypeName{"TIME", FieldType::DateTime, false},
    TypeName{"TEXT", FieldType::Text, false},
    TypeName{"CHAR", FieldType::Text, false},
    TypeName{"VARCHAR", FieldType::Text, false},
    TypeName{"BIT", FieldType::YesNo, false},
    TypeName{"YESNO", FieldType::YesNo, false},
    TypeName{"LOGICAL", FieldType::YesNo, false},
};

std::string_view storedName(FieldType type) {
    for (const StoredType& s : kStoredTypes) {
        if (s.type == type) {
            return s.declared;
        }
    }
    return "DOUBLE";
}

// Column from the declared type kept in the file ("TEXT(128)", "LONG", "INTEGER" + key).
ColumnInfo columnFromDeclared(std::string_view declared, bool primaryKey) {
    ColumnInfo column;
    // This is the form columnDefinition() gives a counter, so key and type together are what
    // restore the counter flag. INTEGER without a key is handled further down as a plain Long.
    if (primaryKey && sameName(declared, "INTEGER")) {
        column.type = FieldType::Long;
        column.counter = true;
        return column;
    }
    const size_t open = declared.find('(');
    // Without a parenthesis, open is npos and substr() returns the whole declaration. A base that
    // matches no stored name leaves the type ColumnInfo starts with.
    const std::string_view base = declared.substr(0, open);
    for (const StoredType& s : kStoredTypes) {
        if (sameName(s.declared, base)) {
            column.type = s.type;
        }
    }
    if (column.type == FieldType::Text) {
        // Set before parsing because from_chars() leaves the size alone when it finds no digits.
        // For "TEXT(128)", open is 4, digits is "128)" and parsing stops at the parenthesis with
        // 128; plain "TEXT" keeps the default.
        column.size = kDefaultTextWidth;
        if (open != std::string_view::npos) {
            const std::string_view digits = declared.substr(open + 1);
            std::from_chars(digits.data(), digits.data() + digits.size(), column.size);
        }
    } else if (sameName(base, "INTEGER")) {
        column.type = FieldType::Long;
    }
    return column;
}

} // namespace

void raiseSqlite(sqlite3* db, int rc, const std::string& item) {
    // An extended code carries its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xFF gives 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xFF;
    for (const ResultMapping& m : kResultMappings) {
        if (m.sqliteCode == primary) {
            raise(m.error, item);
        }
    }
    // With a connection the message describes its latest failure, so no other call on that
    // connection should come between the failure and this one. Without one, only the generic text
    // for the code is available.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(err::kReserved, std::string("Database engine error: ") + message);
}

// Compiles only the first statement in the text, as no tail pointer is requested. When preparation
// fails SQLite leaves stmt_ null, so nothing leaks although the destructor does not run after a
// throw. The connection is borrowed and must outlive this object.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        raiseSqlite(db, rc);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Leaves a single owner; the moved-from object then finalizes null, which SQLite treats as a
    // no-op.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is released before its pointer is overwritten; the
        // self-assignment check keeps this from destroying the one being kept.
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const Value& v) {
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(stmt_, index, v.asInteger());
        break;
    case Value::Kind::Real:
        rc = sqlite3_bind_double(stmt_, index, v.asReal());
        break;
    case Value::Kind::Text:
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary Value may be passed,
        // as readTable() does.
        rc = sqlite3_bind_text64(stmt_, index, v.asText().data(), v.asText().size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    if (rc != SQLITE_OK) {
        raiseSqlite(db_, rc);
    }
}

void Statement::bindInteger(int index, int64_t v) {
    const int rc = sqlite3_bind_int64(stmt_, index, v);
    if (rc != SQLITE_OK) {
        raiseSqlite(db_, rc);
    }
}

void Statement::bindReal(int index, double v) {
    const int rc = sqlite3_bind_double(stmt_, index, v);
    if (rc != SQLITE_OK) {
        raiseSqlite(db_, rc);
    }
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, which saves copying long text but
// rules out passing a temporary string.
void Statement::bindTextInPlace(int index, const std::string& text) {
    const int rc =
        sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) {
        raiseSqlite(db_, rc);
    }
}

void Statement::bindAll(const std::vector<Value>& values, int first) {
    for (size_t i = 0; i < values.size(); ++i) {
        // Parameters are numbered consecutively: with first = 3, values[0] goes to parameter 3 and
        // values[1] to 4.
        bind(first + static_cast<int>(i), values[i]);
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Resetting ends the failed execution, so the statement can be bound and run again after the
    // exception is caught. The code to report is already in rc.
    sqlite3_reset(stmt_);
    raiseSqlite(db_, rc);
}

void Statement::run() {
    while (step()) {
    }
}

// Bound values survive a reset, so only parameters that change need binding again.
void Statement::reset() { sqlite3_reset(stmt_); }

Value Statement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_column_double(stmt_, index));
    case SQLITE_NULL:
        return {};
    default:
        // Blobs also arrive here and are returned as text.
        return Value::text(columnText(index));
    }
}

int64_t Statement::columnInteger(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::columnText(int index) const {
    // The text must be fetched before its length is asked for, because fetching may convert the
    // value to UTF-8 and change the byte count. Using that count keeps embedded zero bytes, and
    // NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
}

bool Statement::columnIsNull(int index) const {
    return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

// Runs every statement in the text in turn, stopping at the first error, and discards any rows.
void exec(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        raiseSqlite(db, rc);
    }
}

// An embedded quote is doubled so that it cannot end the name: a"b becomes "a""b".
std::string quoteName(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}

std::optional<TableInfo> readTable(sqlite3* db, std::string_view name) {
    // The underscore is escaped because LIKE would otherwise take it as any character. Internal
    // tables such as sqlite_sequence are hidden, while a table called sqliteData is still found.
    Statement find(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                       "COLLATE NOCASE AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    find.bind(1, Value::text(std::string(name)));
    if (!find.step()) {
        return std::nullopt;
    }
    TableInfo table;
    table.name = find.columnText(0);
    Statement columns(db, "SELECT name, type, dflt_value, pk FROM pragma_table_info(?1) "
                          "ORDER BY cid");
    columns.bind(1, Value::text(table.name));
    while (columns.step()) {
        ColumnInfo column =
            columnFromDeclared(columns.columnText(1), columns.columnInteger(3) != 0);
        column.name = columns.columnText(0);
        if (!columns.columnIsNull(2)) {
            // SQLite returns the default as the text of its SQL expression, so it is parsed back
            // into a number.
            column.defaultValue = parseNumber(columns.columnText(2));
        }
        table.columns.push_back(std::move(column));
    }
    return table;
}

std::string columnDefinition(const ColumnInfo& column) {
    std::string out = quoteName(column.name) + ' ';
    if (column.counter) {
        // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY,
        // hence not the stored name LONG. Returning here also means a counter never gets a DEFAULT
        // clause.
        return out + "INTEGER PRIMARY KEY AUTOINCREMENT";
    }
    out += storedName(column.type);
    if (column.type == FieldType::Text) {
        // The width is there for columnFromDeclared() to read back; SQLite itself does not enforce
        // it. NOCASE makes comparisons on the column ignore ASCII case.
        out += '(' + std::to_string(column.size > 0 ? column.size : kDefaultTextWidth) +
               ") COLLATE NOCASE";
    }
    if (column.defaultValue) {
        // A number written by the layer itself: digits, sign, point and exponent only.
        out += " DEFAULT " + formatReal(*column.defaultValue);
    }
    return out;
}

ColumnInfo columnFromSpec(const ColumnSpec& shape) {
    ColumnInfo column;
    column.name = shape.name;
    bool known = false;
    for (const StoredType& s : kStoredTypes) {
        // Comparing codes instead of casting the incoming one means an unknown number never
        // becomes a FieldType; it leaves known false and is rejected below.
        if (static_cast<int32_t>(s.type) == shape.typeCode) {
            column.type = s.type;
            known = true;
        }
    }
    if (!known || shape.name.empty()) {
        raise(err::kInvalidArgument);
    }
    if (column.type == FieldType::Text) {
        column.size = shape.size > 0 ? shape.size : kDefaultTextWidth;
    }
    return column;
}

std::optional<ColumnInfo> columnFromTypeName(std::string_view typeName) {
    for (const TypeName& t : kTypeNames) {
        if (sameName(t.name, typeName)) {
            ColumnInfo column;
            column.type = t.type;
            column.counter = t.counter;
            column.size = t.type == FieldType::Text ? kDefaultTextWidth : 0;
            return column;
        }
    }
    return std::nullopt;
}

} // namespace tbx::db::detail
