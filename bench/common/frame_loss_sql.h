// The raw side of the result-database benchmarks' comparison: a plain SQLite connection with the
// record sets' file settings and one prepared insert into the frame-loss table.
#pragma once

#include "scratch_result_file.h"
#include "sqlite_check.h"

#include <sqlite3.h>

#include <string>

namespace tbx_bench {

// The prepared insert of one frame-loss row: parameters 1 to 17 are ID, Type, Name, Time,
// FrameSize, Load, TxFrames, RxFrames and the nine double columns from LostFrames to RxbpsL2.
class FrameLossInsert {
public:
    static constexpr int kFirstDoubleColumn = 9;
    static constexpr int kDoubleColumns = 9;

    explicit FrameLossInsert(const std::string& path) {
        CheckSqlite(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), db_);
        CheckSqlite(sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
                                 nullptr, nullptr, nullptr),
                    db_);
        CheckSqlite(
            sqlite3_prepare_v2(db_,
                               "INSERT INTO tblFrameLoss (ID, Type, Name, Time, FrameSize, Load, "
                               "TxFrames, RxFrames, LostFrames, \"Lost (%)\", OutOfSequence, "
                               "InSequence, Txfps, Txbps, Rxfps, RxbpsL3, RxbpsL2) VALUES (?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, &insert_, nullptr),
            db_);
    }
    ~FrameLossInsert() {
        sqlite3_finalize(insert_);
        sqlite3_close_v2(db_);
    }
    FrameLossInsert(const FrameLossInsert&) = delete;
    FrameLossInsert& operator=(const FrameLossInsert&) = delete;

    // The statement whose parameters the caller binds before each step().
    sqlite3_stmt* statement() { return insert_; }
    void begin() { CheckSqlite(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), db_); }
    // Inserts the bound row and resets the statement for the next.
    void step() {
        CheckSqlite(sqlite3_step(insert_), db_);
        sqlite3_reset(insert_);
    }
    void commit() { CheckSqlite(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), db_); }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

} // namespace tbx_bench
