/*
 * Runs a database file through one SQLite connection, from creation and opening to schema changes
 * and statements. open prepares the connection and stores it in Impl only when every step has
 * succeeded; methods that need it go through handle(), which raises while the database is closed.
 * Changes SQLite cannot make in place go through rebuildTable, which copies the table under a
 * savepoint. close rolls back, releases the registered record sets, moves the write-ahead log into
 * the file and only then reports a log that still holds data.
 */
#include "db/database.h"

#include "db/coerce.h"
#include "db/db_error.h"
#include "db/record_set.h"
#include "db/sql_subset.h"
#include "db/sqlite_util.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <filesystem>

namespace tbx::db {

using detail::exec;
using detail::quoteName;
using detail::Statement;

namespace {

// Shared by all databases of the process, so no two openings get the same number. It starts at 1
// because 0 means closed.
std::atomic<uint64_t> nextGeneration{1};

// Val(x): the number itself, or the leading number of a text (0 when it has none).
void valFunction(sqlite3_context* context, int, sqlite3_value** args) {
    switch (sqlite3_value_type(args[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        break;
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, sqlite3_value_int64(args[0]));
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, sqlite3_value_double(args[0]));
        break;
    default: {
        // The text is fetched before its size: this call may convert the value, and the byte count
        // must belong to the converted form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const auto size = static_cast<size_t>(sqlite3_value_bytes(args[0]));
        sqlite3_result_double(context,
                              text == nullptr ? 0.0 : leadingNumber(std::string_view(text, size)));
    }
    }
}

// Every schema change and statement runs under a savepoint, so a failure leaves nothing
// half done, inside or outside the caller's transaction.
class Savepoint {
public:
    // Outside a transaction SAVEPOINT starts one, and its release commits. When exec raises here,
    // the destructor does not run and there is nothing to undo.
    explicit Savepoint(sqlite3* db) : db_(db) { exec(db_, "SAVEPOINT tbx_change"); }
    ~Savepoint() {
        if (!released_) {
            // ROLLBACK TO undoes the changes but leaves the savepoint standing, so it must be
            // released too. The plain sqlite3_exec is used because this can run while an exception
            // unwinds, when a second one would end the program.
            sqlite3_exec(db_, "ROLLBACK TO tbx_change; RELEASE tbx_change", nullptr, nullptr,
                         nullptr);
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release() {
        // The flag is set only after the release went through; if exec raises, the destructor
        // still rolls back.
        exec(db_, "RELEASE tbx_change");
        released_ = true;
    }

private:
    sqlite3* db_;
    bool released_ = false;
};

// Two columns a and b give CREATE TABLE name (definition of a, definition of b).
std::string createTableSql(const std::string& name, const std::vector<ColumnInfo>& columns) {
    std::string sql = "CREATE TABLE " + quoteName(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + detail::columnDefinition(columns[i]);
    }
    return sql + ')';
}

// Empty input gives an empty string, which rebuildTable uses to decide whether there is anything
// to copy.
std::string columnList(const std::vector<ColumnInfo>& columns) {
    std::string out;
    for (const ColumnInfo& c : columns) {
        out += (out.empty() ? "" : ", ") + quoteName(c.name);
    }
    return out;
}

std::optional<int64_t> sequenceOf(sqlite3* db, const std::string& table) {
    // SQLite creates sqlite_sequence only with the first AUTOINCREMENT table; a query on it before
    // that would fail, so its presence is checked first.
    Statement has(db, "SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_sequence'");
    if (!has.step()) {
        return std::nullopt;
    }
    Statement seq(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
    seq.bind(1, Value::text(table));
    return seq.step() ? std::optional<int64_t>(seq.columnInteger(0)) : std::nullopt;
}

// Rebuilds a table with a new column list (SQLite cannot change a default or add a counter
// in place). Columns present in both keep their values; rows keep their order, and their row
// ids unless the new layout brings a counter that numbers them afresh.
void rebuildTable(sqlite3* db, const TableInfo& old, const std::vector<ColumnInfo>& columns,
                  bool renumber) {
    // Declared before the statements below so that it is destroyed after them: on an exception
    // they are finalised first and the rollback follows.
    Savepoint savepoint(db);
    std::vector<std::string> indexes;
    // Dropping the table drops its indexes, so their SQL is saved beforehand. Indexes SQLite makes
    // itself for constraints have no SQL and come back with the new table.
    Statement indexQuery(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND "
                             "tbl_name = ?1 AND sql IS NOT NULL");
    indexQuery.bind(1, Value::text(old.name));
    while (indexQuery.step()) {
        indexes.push_back(indexQuery.columnText(0));
    }
    // Read now, because DROP TABLE also deletes the table's row in sqlite_sequence.
    const std::optional<int64_t> oldSequence = sequenceOf(db, old.name);

    const std::string temporary = "tbx_rebuild";
    exec(db, createTableSql(temporary, columns));
    std::vector<ColumnInfo> kept;
    for (const ColumnInfo& c : columns) {
        // A column only in the new list is left out of the copy and gets its default or counter
        // value.
        if (old.find(c.name) != nullptr) {
            kept.push_back(c);
        }
    }
    std::string copied = columnList(kept);
    if (!renumber) {
        // Naming rowid in the copy keeps the old row ids. When renumbering it is left out, and
        // SQLite assigns new ids in the order of the SELECT.
        copied = kept.empty() ? "rowid" : "rowid, " + copied;
    }
    if (!copied.empty()) {
        exec(db, "INSERT INTO " + quoteName(temporary) + " (" + copied + ") SELECT " + copied +
                     " FROM " + quoteName(old.name) + " ORDER BY rowid");
    }
    // The old table must go before the rename, since its name has to be free.
    exec(db, "DROP TABLE " + quoteName(old.name));
    exec(db, "ALTER TABLE " + quoteName(temporary) + " RENAME TO " + quoteName(old.name));
    for (const std::string& index : indexes) {
        // Run after the rename because the saved SQL names the original table. If an index can no
        // longer be built and exec raises, the savepoint brings the old table back.
        exec(db, index);
    }
    if (oldSequence && !renumber) {
        // The copy sets the counter only to the highest id present. If ids had reached 7 and rows
        // 1 to 3 remain, max(3, 7) keeps 7 and the next row gets 8 instead of reusing 4.
        Statement keep(db, "UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2");
        keep.bind(1, Value::integer(*oldSequence));
        keep.bind(2, Value::text(old.name));
        keep.run();
    }
    savepoint.release();
}

class BuiltInWorkspace final : public Workspace {
public:
    // Binds to the pointer variable itself, not to its current value, so the workspace follows
    // each open and close without being told.
    explicit BuiltInWorkspace(sqlite3* const& connection) : connection_(connection) {}

    void beginTrans() override {
        // SQLite has no nested BEGIN; the check gives the caller a distinct error number.
        if (inTransaction()) {
            raise(err::kTooManyTransactions);
        }
        exec(open(), "BEGIN");
    }
    void commitTrans() override {
        // A closed database has no transaction either, so it ends here with kNoTransaction and
        // never reaches open().
        if (!inTransaction()) {
            raise(err::kNoTransaction);
        }
        exec(open(), "COMMIT");
    }
    void rollback() override {
        if (!inTransaction()) {
            raise(err::kNoTransaction);
        }
        exec(open(), "ROLLBACK");
    }
    bool inTransaction() const override {
        // SQLite switches autocommit off for the length of a transaction, however it was started,
        // so no flag of our own can get out of step.
        return connection_ != nullptr && sqlite3_get_autocommit(connection_) == 0;
    }

private:
    sqlite3* open() const {
        if (connection_ == nullptr) {
            raise(err::kObjectInvalid);
        }
        return connection_;
    }
    sqlite3* const& connection_; // the owning database's connection, null while closed
};

// The write-ahead log beside a database file still holds rows that the file lacks.
bool logHoldsRows(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path + "-wal", ec);
    // A missing log sets ec and counts as empty, as does the zero-length log that a truncating
    // checkpoint leaves.
    return !ec && size > 0;
}

} // namespace

// db is null and generation 0 while closed; path and readOnly keep their last values. The
// workspace refers to db, so db is declared first and an Impl must stay where it was allocated.
struct Database::Impl {
    sqlite3* db = nullptr;
    std::string path;
    bool readOnly = false;
    uint64_t generation = 0;
    BuiltInWorkspace builtIn{db};
    // Not owned; null selects the built-in workspace.
    Workspace* active = nullptr;
    // Not owned: record sets enter and leave through attach and detach, and close releases those
    // still listed.
    std::vector<RecordSet*> openSets;
};

Database::Database() : impl_(std::make_unique<Impl>()) {}

Database::~Database() {
    try {
        close();
    } catch (const DbError&) {
        // Nothing is lost: the log left beside the file is replayed at the next open.
    }
}

void Database::create(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        raise(err::kDatabaseExists, path);
    }
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a connection even when opening fails, and it must be closed. The
        // error is then raised from the code alone, as the connection is gone.
        sqlite3_close_v2(db);
        detail::raiseSqlite(nullptr, rc, path);
    }
    // Opening alone writes nothing to a new file. Switching the journal mode writes the header,
    // and WAL mode is stored there for later openings.
    const int written = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (written != SQLITE_OK) {
        detail::raiseSqlite(nullptr, written, path);
    }
}

void Database::open(const std::string& path, bool exclusive, bool readOnly) {
    // Whatever was open is closed first, even if the new path then proves wrong; an error while
    // closing stops the new opening.
    close();
    std::error_code ec;
    // A directory or other special file is refused in the same way as a missing one.
    if (!std::filesystem::is_regular_file(path, ec)) {
        raise(err::kFileNotFound, path);
    }
    sqlite3* db = nullptr;
    // One thread uses a database and its record sets: the connection needs no locking of its own.
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(path.c_str(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        if (rc != SQLITE_OK) {
            detail::raiseSqlite(nullptr, rc, path);
        }
        sqlite3_extended_result_codes(db, 1);
        // With this and the next setting, an unknown name in double quotes is an error; by default
        // SQLite would quietly read it as a text literal.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        rc = sqlite3_create_function_v2(db, "tbx_val", 1,
                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        nullptr, valFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            detail::raiseSqlite(db, rc);
        }
        // SQLite reads the file only when first asked for content, so this query is what brings
        // out a file that is no database.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        // Extended codes carry detail in the higher bits; the low byte holds the primary code.
        if ((rc & 0xFF) == SQLITE_NOTADB) {
            raise(err::kUnrecognizedFormat, path);
        }
        if (rc != SQLITE_OK) {
            detail::raiseSqlite(db, rc, path);
        }
        if (exclusive) {
            exec(db, "PRAGMA locking_mode = EXCLUSIVE");
        }
        if (!readOnly) {
            exec(db, "PRAGMA journal_mode = WAL");
            // In WAL mode this syncs at checkpoints and not at every commit: a power failure may
            // lose the latest commits but does not damage the file.
            exec(db, "PRAGMA synchronous = NORMAL");
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // Reached only when all steps succeeded; after a failure the object simply stays closed.
    impl_->db = db;
    impl_->path = path;
    impl_->readOnly = readOnly;
    impl_->generation = nextGeneration++;
}

void Database::close() {
    sqlite3* db = impl_->db;
    if (db == nullptr) {
        return;
    }
    // An unfinished transaction is abandoned, not committed, and it would also stand in the way of
    // the checkpoint.
    if (sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A statement left unfinalised would keep the connection open past sqlite3_close_v2, and
    // the log with it: the file alone would then lack the rows committed through it.
    std::vector<RecordSet*> sets;
    // The list is emptied first, so that a detach during the loop cannot change the vector being
    // walked.
    sets.swap(impl_->openSets);
    for (RecordSet* set : sets) {
        set->release();
    }
    int checkpoint = SQLITE_OK;
    if (!impl_->readOnly) {
        checkpoint =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        sqlite3_close_v2(db); // a statement outside the record sets still runs: close after it
    }
    // The state is set to closed before anything is raised, so a caller who catches the error has
    // a closed database and can open again.
    impl_->db = nullptr;
    impl_->generation = 0;
    if (impl_->readOnly || !logHoldsRows(impl_->path)) {
        return;
    }
    // Rows are still only in the log: the checkpoint's own error is reported if it had one,
    // otherwise the database counts as locked.
    if (checkpoint != SQLITE_OK) {
        detail::raiseSqlite(nullptr, checkpoint, impl_->path);
    }
    raise(err::kLocked, impl_->path);
}

void Database::attach(RecordSet* set) { impl_->openSets.push_back(set); }

// Removing a set that is not listed does nothing, as happens when close has already emptied the
// list.
void Database::detach(RecordSet* set) { std::erase(impl_->openSets, set); }

bool Database::isOpen() const { return impl_->db != nullptr; }

const std::string& Database::path() const { return impl_->path; }

uint64_t Database::generation() const { return impl_->generation; }

sqlite3* Database::handle() const {
    if (impl_->db == nullptr) {
        raise(err::kObjectInvalid);
    }
    return impl_->db;
}

Workspace& Database::workspace() {
    return impl_->active != nullptr ? *impl_->active : impl_->builtIn;
}

// The caller keeps ownership, and the workspace must outlive its use here. Null brings back the
// built-in one.
void Database::setWorkspace(Workspace* workspace) { impl_->active = workspace; }

void Database::execute(const std::string& sql, int32_t /*options*/) {
    sqlite3* db = handle();
    const detail::SubsetStatement statement = detail::parseStatement(sql);
    using Kind = detail::SubsetStatement::Kind;
    // This method returns no rows, so a plain SELECT is refused.
    if (statement.kind == Kind::Select) {
        raise(err::kInvalidStatement, sql);
    }
    if (statement.kind == Kind::CreateTable) {
        if (detail::readTable(db, statement.table)) {
            raise(err::kTableExists, statement.table);
        }
        // A single statement that SQLite completes or undoes as a whole, so no savepoint is
        // needed.
        exec(db, createTableSql(statement.table, statement.columns));
        return;
    }
    // SELECT INTO reads from one table and creates another: here the source must exist, and
    // further down statement.table must not.
    const std::string& subject =
        statement.kind == Kind::SelectInto ? statement.source : statement.table;
    const std::optional<TableInfo> table = detail::readTable(db, subject);
    if (!table) {
        raise(statement.kind == Kind::SelectInto ? err::kInputTableMissing : err::kTableMissing,
              subject);
    }
    // The condition is translated before the savepoint opens, so an error in it raises before
    // anything has changed. Its values stay apart from the text in params and are bound later.
    detail::Sql where;
    if (!statement.where.empty()) {
        where = detail::translateCondition(statement.where, *table);
        where.text = " WHERE " + where.text;
    }
    Savepoint savepoint(db);
    if (statement.kind == Kind::DropTable) {
        exec(db, "DROP TABLE " + quoteName(table->name));
    } else if (statement.kind == Kind::Delete) {
        Statement remove(db, "DELETE FROM " + quoteName(table->name) + where.text);
        remove.bindAll(where.params);
        remove.run();
    } else {
        if (detail::readTable(db, statement.table)) {
            raise(err::kTableExists, statement.table);
        }
        // The new table takes over all of the source's column definitions, and the copy names the
        // columns on both sides so that values match by name.
        exec(db, createTableSql(statement.table, table->columns));
        const std::string columns = columnList(table->columns);
        Statement copy(db, "INSERT INTO " + quoteName(statement.table) + " (" + columns +
                               ") SELECT " + columns + " FROM " + quoteName(table->name) +
                               where.text + " ORDER BY rowid");
        copy.bindAll(where.params);
        copy.run();
    }
    savepoint.release();
}

bool Database::hasTable(const std::string& name) const {
    return detail::readTable(handle(), name).has_value();
}

TableInfo Database::table(const std::string& name) const {
    std::optional<TableInfo> table = detail::readTable(handle(), name);
    if (!table) {
        raise(err::kItemNotFound, name);
    }
    // The explicit move is needed: the optional's content is not a local variable that return
    // would move by itself.
    return std::move(*table);
}

ColumnInfo Database::column(const std::string& tableName, const std::string& name) const {
    const TableInfo t = table(tableName);
    const ColumnInfo* c = t.find(name);
    if (c == nullptr) {
        raise(err::kItemNotFound, name);
    }
    // Returned as a copy, because c points into the local table t.
    return *c;
}

int32_t Database::columnType(const std::string& tableName, const std::string& name) const {
    return column(tableName, name).typeCode();
}

void Database::createTable(const std::string& name, const std::vector<ColumnSpec>& shapes) {
    sqlite3* db = handle();
    if (shapes.empty()) {
        raise(err::kInvalidArgument);
    }
    if (detail::readTable(db, name)) {
        raise(err::kTableExists, name);
    }
    // All shapes are converted before SQL runs, so a bad one cannot leave a table behind.
    std::vector<ColumnInfo> columns;
    for (const ColumnSpec& shape : shapes) {
        columns.push_back(detail::columnFromSpec(shape));
    }
    exec(db, createTableSql(name, columns));
}

void Database::appendColumn(const std::string& tableName, const std::string& name, int32_t typeCode,
                            int32_t size) {
    const TableInfo t = table(tableName);
    if (t.find(name) != nullptr) {
        raise(err::kFieldExists, name);
    }
    const ColumnInfo column = detail::columnFromSpec({name, typeCode, size});
    // SQLite can add a column in place, so no rebuild is needed here.
    exec(handle(),
         "ALTER TABLE " + quoteName(t.name) + " ADD COLUMN " + detail::columnDefinition(column));
}

void Database::dropColumn(const std::string& tableName, const std::string& name) {
    const TableInfo t = table(tableName);
    if (t.find(name) == nullptr) {
        raise(err::kItemNotFound, name);
    }
    std::vector<ColumnInfo> columns;
    for (const ColumnInfo& c : t.columns) {
        if (!sameName(c.name, name)) {
            columns.push_back(c);
        }
    }
    // A table must keep at least one column, so dropping the last one is refused.
    if (columns.empty()) {
        raise(err::kInvalidArgument, name);
    }
    rebuildTable(handle(), t, columns, false);
}

void Database::setColumnDefault(const std::string& tableName, const std::string& name,
                                double value) {
    TableInfo t = table(tableName);
    std::vector<ColumnInfo> columns = t.columns;
    ColumnInfo* column = nullptr;
    for (ColumnInfo& c : columns) {
        if (sameName(c.name, name)) {
            column = &c;
        }
    }
    if (column == nullptr) {
        raise(err::kItemNotFound, name);
    }
    // Infinity and NaN are refused as defaults, and a counter column gets its values from its own
    // numbering.
    if (!std::isfinite(value) || column->counter) {
        raise(err::kInvalidArgument, name);
    }
    column->defaultValue = value;
    // Rows already stored keep their values, because the rebuild copies them; the new default
    // applies to later inserts.
    rebuildTable(handle(), t, columns, false);
}

void Database::addCounterColumn(const std::string& tableName, const std::string& name) {
    const TableInfo t = table(tableName);
    if (t.find(name) != nullptr) {
        raise(err::kFieldExists, name);
    }
    for (const ColumnInfo& c : t.columns) {
        if (c.counter) {
            raise(err::kInvalidArgument, name); // a table has one counter at most
        }
    }
    std::vector<ColumnInfo> columns = t.columns;
    ColumnInfo counter;
    counter.name = name;
    counter.type = FieldType::Long;
    counter.counter = true;
    columns.push_back(counter);
    // Renumbering on: rows with the ids 2, 5 and 9 are copied in that order and become 1, 2 and 3.
    rebuildTable(handle(), t, columns, true);
}

int32_t Database::userVersion() const {
    Statement query(handle(), "PRAGMA user_version");
    return query.step() ? static_cast<int32_t>(query.columnInteger(0)) : 0;
}

void Database::setUserVersion(int32_t version) {
    exec(handle(), "PRAGMA user_version = " + std::to_string(version));
}

} // namespace tbx::db
