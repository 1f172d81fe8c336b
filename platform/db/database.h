// A result database file: opening and closing, executing statements of the SQL subset,
// transactions through the workspace, and the schema services the upgrade uses.
// A database and the record sets opened on it belong to one thread (the UI thread).
#pragma once

#include "db/schema_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tbx::db {

class RecordSet;

// Options of execute() and RecordSet::open().
inline constexpr int32_t kDenyWrite = 1;
inline constexpr int32_t kReadOnly = 4;
inline constexpr int32_t kAppendOnly = 8;
inline constexpr int32_t kFailOnError = 128;

// Transactions of one database: one level, begin / commit / roll back.
class Workspace {
public:
    virtual ~Workspace() = default;
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates a new, empty database file (kDatabaseExists when the file is there already).
    static void create(const std::string& path);

    // Opens an existing file (kFileNotFound when missing; kUnrecognizedFormat when the file is
    // not a database of this layer, such as one written by the earlier engine).
    //
    // Durability: a writable database keeps a write-ahead log ("<file>-wal") with
    // synchronous = NORMAL. A crash of the process loses no committed row; a power loss or a
    // crash of the system may lose the last commits made since the log was last copied into
    // the file (the file itself stays sound). FULL would cost a disk flush for every row that
    // a record set adds outside a transaction; close() copies the log into the file and
    // flushes it, so a closed database, and a profile packed from it, holds every commit.
    void open(const std::string& path, bool exclusive = false, bool readOnly = false);
    // Rolls back an uncommitted transaction, closes the record sets still open on the
    // database (they then answer as closed), copies the write-ahead log into the file and
    // closes it. The database is closed in every case; kLocked (another connection still
    // reads the file) or a disk error is raised afterwards when the log could not be emptied,
    // since the file alone then lacks committed rows.
    void close();
    bool isOpen() const;
    const std::string& path() const;

    // Runs one statement of the SQL subset: CREATE TABLE, DELETE [*] FROM t [WHERE ...],
    // DROP TABLE t, SELECT t.* INTO n FROM t [WHERE ...]. Errors always throw (the option
    // kFailOnError is what callers pass; kDenyWrite is implied, the statement runs atomically).
    void execute(const std::string& sql, int32_t options = 0);

    // The workspace that carries this database's transactions. A test may put its own in
    // front of it (set null to go back to the built-in one).
    Workspace& workspace();
    void setWorkspace(Workspace* workspace);

    // Schema services. Lookups of a missing table or column throw kItemNotFound.
    TableInfo table(const std::string& name) const;
    ColumnInfo column(const std::string& table, const std::string& name) const;
    int32_t columnType(const std::string& table, const std::string& name) const;
    bool hasTable(const std::string& name) const;
    // kTableExists when the table is there.
    void createTable(const std::string& name, const std::vector<ColumnSpec>& columns);
    // kFieldExists when the column is there.
    void appendColumn(const std::string& table, const std::string& name, int32_t typeCode,
                      int32_t size = 0);
    void dropColumn(const std::string& table, const std::string& name);
    // Rows added later without that column take the default; stored rows keep their values.
    void setColumnDefault(const std::string& table, const std::string& column, double value);
    // Appends a counter column that numbers the stored rows in their stored order.
    void addCounterColumn(const std::string& table, const std::string& name);

    // Layout version of the file, kept through compaction and schema changes.
    int32_t userVersion() const;
    void setUserVersion(int32_t version);

    // Identifies the open connection; changes at every open, so that record sets can tell that
    // the database they were opened on went away.
    uint64_t generation() const;

private:
    friend class RecordSet;
    sqlite3* handle() const; // kObjectInvalid when closed
    // Record sets holding statements on the open connection; close() releases them.
    void attach(RecordSet* set);
    void detach(RecordSet* set);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tbx::db
