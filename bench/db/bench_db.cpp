// Rows committed per second: result rows added through a record set beside the same rows
// inserted with a prepared SQLite statement, on the same table layout and file settings.
#include "db/database.h"
#include "db/record_set.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tbx::db::Database;
using tbx::db::OleDate;
using tbx::db::OpenType;
using tbx::db::RecordSet;

constexpr int kRowsPerCommit = 10000;
constexpr int kCommits = 20;

constexpr const char* kFrameLossTable =
    "CREATE TABLE [tblFrameLoss] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),"
    "[Time] DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] TEXT(12),"
    "[LostFrames] DOUBLE,[Lost (%)] DOUBLE,[OutOfSequence] DOUBLE,[InSequence] DOUBLE,"
    "[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE );";

// A fresh result database in a scratch directory, removed at the end.
class ScratchDatabase {
public:
    ScratchDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tbxdb-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        path_ = (dir_ / "Rillway.mdb").string();
        Database::create(path_);
        Database db;
        db.open(path_);
        db.execute(kFrameLossTable, tbx::db::kFailOnError);
    }
    ~ScratchDatabase() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

class FrameLossSet : public RecordSet {
public:
    using RecordSet::RecordSet;
    std::string defaultSql() const override { return "[tblFrameLoss]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override {
        fx.field("[No]", no);
        fx.field("[ID]", id);
        fx.field("[Type]", type);
        fx.field("[Name]", name);
        fx.field("[Time]", time);
        fx.field("[FrameSize]", frameSize);
        fx.field("[Load]", load);
        fx.field("[TxFrames]", txFrames);
        fx.field("[RxFrames]", rxFrames);
        for (size_t i = 0; i < 9; ++i) {
            fx.field(kDoubleColumns[i], doubles[i]);
        }
    }
    static constexpr const char* kDoubleColumns[9] = {
        "[LostFrames]", "[Lost (%)]", "[OutOfSequence]", "[InSequence]", "[Txfps]",
        "[Txbps]",      "[Rxfps]",    "[RxbpsL3]",       "[RxbpsL2]"};

    int32_t no = 0;
    int32_t id = 0;
    int32_t type = 0;
    std::string name;
    OleDate time;
    int32_t frameSize = 0;
    double load = 0;
    std::string txFrames;
    std::string rxFrames;
    double doubles[9] = {};
};

void BM_RecordSetCommit(benchmark::State& state) {
    ScratchDatabase scratch;
    Database db;
    db.open(scratch.path());
    FrameLossSet set(db);
    set.open(OpenType::Dynaset, {}, tbx::db::kAppendOnly);
    int32_t row = 0;
    for (auto _ : state) {
        db.workspace().beginTrans();
        for (int i = 0; i < kRowsPerCommit; ++i, ++row) {
            set.addNew();
            set.id = row / 100;
            set.type = row % 3;
            set.name = "Flow " + std::to_string(row % 100);
            set.time.value = 46000.5 + row * 1e-5;
            set.frameSize = 64 + row % 1454;
            set.load = 37.5;
            set.txFrames = std::to_string(1000000 + row);
            set.rxFrames = std::to_string(999000 + row);
            for (double& d : set.doubles) {
                d = row * 0.25;
            }
            set.markFieldsForUpdate(1);
            set.update();
        }
        db.workspace().commitTrans();
    }
    state.SetItemsProcessed(state.iterations() * kRowsPerCommit);
}

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void BM_RawSqliteCommit(benchmark::State& state) {
    ScratchDatabase scratch;
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(scratch.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr,
                       nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO tblFrameLoss (ID, Type, Name, Time, FrameSize, Load, TxFrames, "
              "RxFrames, LostFrames, \"Lost (%)\", OutOfSequence, InSequence, Txfps, Txbps, "
              "Rxfps, RxbpsL3, RxbpsL2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              -1, &insert, nullptr),
          db);
    int32_t row = 0;
    for (auto _ : state) {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = 0; i < kRowsPerCommit; ++i, ++row) {
            const std::string name = "Flow " + std::to_string(row % 100);
            const std::string tx = std::to_string(1000000 + row);
            const std::string rx = std::to_string(999000 + row);
            sqlite3_bind_int(insert, 1, row / 100);
            sqlite3_bind_int(insert, 2, row % 3);
            sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 4, 46000.5 + row * 1e-5);
            sqlite3_bind_int(insert, 5, 64 + row % 1454);
            sqlite3_bind_int(insert, 6, 38);
            sqlite3_bind_text(insert, 7, tx.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 8, rx.c_str(), -1, SQLITE_TRANSIENT);
            for (int c = 9; c <= 17; ++c) {
                sqlite3_bind_double(insert, c, row * 0.25);
            }
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    state.SetItemsProcessed(state.iterations() * kRowsPerCommit);
}

BENCHMARK(BM_RawSqliteCommit)
    ->Iterations(kCommits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordSetCommit)
    ->Iterations(kCommits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
