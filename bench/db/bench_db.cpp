// Rows committed per second: result rows added through a record set beside the same rows
// inserted with a prepared SQLite statement, on the same table layout and file settings.
#include "db/database.h"
#include "db/record_set.h"
#include "frame_loss_sql.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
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

// A fresh result database with the frame-loss table in a scratch directory, removed at the end.
class ScratchDatabase : public tbx_bench::ScratchResultFile {
public:
    ScratchDatabase() : ScratchResultFile("tbxdb-bench") {
        Database::create(path());
        Database db;
        db.open(path());
        db.execute(kFrameLossTable, tbx::db::kFailOnError);
    }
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

// Rows through the record-set layer: one result row as the result tables write it.
class LayerWriter {
public:
    explicit LayerWriter(const std::string& path) : set_(db_) {
        db_.open(path);
        set_.open(OpenType::Dynaset, {}, tbx::db::kAppendOnly);
    }
    void commitBatch(int32_t& row) {
        db_.workspace().beginTrans();
        for (int i = 0; i < kRowsPerCommit; ++i, ++row) {
            set_.addNew();
            set_.id = row / 100;
            set_.type = row % 3;
            set_.name = "Flow " + std::to_string(row % 100);
            set_.time.value = 46000.5 + row * 1e-5;
            set_.frameSize = 64 + row % 1454;
            set_.load = 37.5;
            set_.txFrames = std::to_string(1000000 + row);
            set_.rxFrames = std::to_string(999000 + row);
            for (double& d : set_.doubles) {
                d = row * 0.25;
            }
            set_.markFieldsForUpdate(1);
            set_.update();
        }
        db_.workspace().commitTrans();
    }

private:
    Database db_;
    FrameLossSet set_;
};

// The same rows with one prepared statement on a plain connection with the same settings.
class RawWriter {
public:
    explicit RawWriter(const std::string& path) : insert_(path) {}

    void commitBatch(int32_t& row) {
        sqlite3_stmt* const statement = insert_.statement();
        insert_.begin();
        for (int i = 0; i < kRowsPerCommit; ++i, ++row) {
            const std::string name = "Flow " + std::to_string(row % 100);
            const std::string tx = std::to_string(1000000 + row);
            const std::string rx = std::to_string(999000 + row);
            sqlite3_bind_int(statement, 1, row / 100);
            sqlite3_bind_int(statement, 2, row % 3);
            sqlite3_bind_text(statement, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(statement, 4, 46000.5 + row * 1e-5);
            sqlite3_bind_int(statement, 5, 64 + row % 1454);
            sqlite3_bind_int(statement, 6, 38);
            sqlite3_bind_text(statement, 7, tx.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 8, rx.c_str(), -1, SQLITE_TRANSIENT);
            for (int c = 0; c < tbx_bench::FrameLossInsert::kDoubleColumns; ++c) {
                sqlite3_bind_double(statement, tbx_bench::FrameLossInsert::kFirstDoubleColumn + c,
                                    row * 0.25);
            }
            insert_.step();
        }
        insert_.commit();
    }

private:
    tbx_bench::FrameLossInsert insert_;
};

template <typename Writer> void BM_Commit(benchmark::State& state) {
    ScratchDatabase scratch;
    Writer writer(scratch.path());
    int32_t row = 0;
    for (auto _ : state) {
        writer.commitBatch(row);
    }
    state.SetItemsProcessed(state.iterations() * kRowsPerCommit);
}

// Both writers in turn in one run, each on its own file, so that a busy machine slows both
// alike; "ratio" is the layer's rows per second over the raw statement's.
void BM_LayerOverRaw(benchmark::State& state) {
    ScratchDatabase rawFile;
    ScratchDatabase layerFile;
    RawWriter raw(rawFile.path());
    LayerWriter layer(layerFile.path());
    int32_t rawRow = 0;
    int32_t layerRow = 0;
    std::chrono::duration<double> rawTime{0};
    std::chrono::duration<double> layerTime{0};
    bool rawFirst = true;
    for (auto _ : state) {
        // Alternate the order so that neither writer always follows the other's writes.
        const auto t0 = std::chrono::steady_clock::now();
        if (rawFirst) {
            raw.commitBatch(rawRow);
        } else {
            layer.commitBatch(layerRow);
        }
        const auto t1 = std::chrono::steady_clock::now();
        if (rawFirst) {
            layer.commitBatch(layerRow);
        } else {
            raw.commitBatch(rawRow);
        }
        const auto t2 = std::chrono::steady_clock::now();
        rawTime += rawFirst ? t1 - t0 : t2 - t1;
        layerTime += rawFirst ? t2 - t1 : t1 - t0;
        rawFirst = !rawFirst;
    }
    state.counters["raw_rows_per_s"] = rawRow / rawTime.count();
    state.counters["layer_rows_per_s"] = layerRow / layerTime.count();
    state.counters["ratio"] = rawTime.count() / layerTime.count();
}

BENCHMARK_TEMPLATE(BM_Commit, RawWriter)
    ->Iterations(kCommits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Commit, LayerWriter)
    ->Iterations(kCommits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerOverRaw)
    ->Iterations(kCommits)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
