// One latency snapshot block of 1000 streams of 1000 samples committed through the snapshot
// record set, beside the same 1001000 rows inserted with prepared SQLite statements in one
// transaction. Both run in turn in one benchmark, each on its own file; "ratio" is the record
// set's rows per second over the raw statements' (the goal is at least 0.5).
#include "db/database.h"
#include "host/results/dao_snapshot.h"
#include "ibenchkit/ok_snapin.h"
#include "ibenchkit/snapshot_records.h"
#include "results_bench.h"
#include "sqlite_check.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using ibenchkit::CResultsData;
using ibenchkit::SnapshotResult;

constexpr int32_t kStreams = 1000;
constexpr int32_t kSamples = 1000;
constexpr int32_t kTime = 1700000000;

// Both sides take their latencies from here, so they store the same values; Sample(2, 3) is 1.25 +
// 0.002 + 0.03 = 1.282.
double Sample(int32_t stream, int32_t j) { return 1.25 + stream * 0.001 + j * 0.01; }

// Each call builds a new heap block, with one record a stream and a separate array of samples for
// each record.
CResultsData* Block() {
    auto* block = new CResultsData(host::kSnapshotTest, ibenchkit::ResultKind::Results);
    block->rows.reserve(kStreams);
    for (int32_t s = 0; s < kStreams; ++s) {
        auto* r = new SnapshotResult;
        r->id = 1;
        r->time = kTime;
        r->name = "Stream " + std::to_string(s);
        r->frameSize = 1518;
        r->load = 80;
        // The array carries no length of its own, so this count has to match the size allocated on
        // the next line.
        r->sampleCount = kSamples;
        r->samples = new double[kSamples];
        for (int32_t j = 0; j < kSamples; ++j) {
            r->samples[j] = Sample(s, j);
        }
        block->rows.push_back(r);
    }
    return block;
}

// Holds one connection and its two prepared statements for its whole life, so Insert pays for
// binding and stepping but not for parsing SQL.
class RawWriter {
public:
    explicit RawWriter(const std::string& path) {
        // Without the create flag a missing file is an error, and the prepares below fail unless
        // both tables already exist.
        tbx_bench::CheckSqlite(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr),
                               db_);
        // The synchronous setting belongs to the connection, so it has to be made on this one;
        // with WAL, NORMAL spares a sync at each commit.
        tbx_bench::CheckSqlite(
            sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr,
                         nullptr, nullptr),
            db_);
        tbx_bench::CheckSqlite(
            sqlite3_prepare_v2(db_,
                               "INSERT INTO tblSnapshot (ID, Name, Time, FrameSize, Load) "
                               "VALUES (?, ?, ?, ?, ?)",
                               -1, &stream_, nullptr),
            db_);
        tbx_bench::CheckSqlite(
            sqlite3_prepare_v2(db_,
                               "INSERT INTO tblSnapshotLatency (No, FrameID, Latency) VALUES "
                               "(?, ?, ?)",
                               -1, &sample_, nullptr),
            db_);
    }
    // The statements go before the connection, which SQLite would otherwise keep half open until
    // they were finalized.
    ~RawWriter() {
        sqlite3_finalize(stream_);
        sqlite3_finalize(sample_);
        sqlite3_close_v2(db_);
    }
    // A copy would finalize the same statements and close the same connection a second time.
    RawWriter(const RawWriter&) = delete;
    RawWriter& operator=(const RawWriter&) = delete;

    // Needs at least kStreams names. The explicit transaction spans all rows; without it each step
    // would commit by itself.
    void Insert(const std::vector<std::string>& names, double time) {
        tbx_bench::CheckSqlite(sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr), db_);
        for (int32_t s = 0; s < kStreams; ++s) {
            sqlite3_bind_int(stream_, 1, 1);
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so the names
            // must stay unchanged while the statement runs.
            sqlite3_bind_text(stream_, 2, names[static_cast<size_t>(s)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(stream_, 3, time);
            sqlite3_bind_int(stream_, 4, 1518);
            sqlite3_bind_double(stream_, 5, 80);
            tbx_bench::CheckSqlite(sqlite3_step(stream_), db_);
            // A stepped statement refuses new bindings until it is reset.
            sqlite3_reset(stream_);
            // Read before the samples go in, since each sample insert replaces the connection's
            // last rowid. The 1000 samples of a stream carry this number in No and 0 to 999 in
            // FrameID.
            const sqlite3_int64 no = sqlite3_last_insert_rowid(db_);
            for (int32_t j = 0; j < kSamples; ++j) {
                sqlite3_bind_int64(sample_, 1, no);
                sqlite3_bind_int(sample_, 2, j);
                sqlite3_bind_double(sample_, 3, Sample(s, j));
                tbx_bench::CheckSqlite(sqlite3_step(sample_), db_);
                sqlite3_reset(sample_);
            }
        }
        tbx_bench::CheckSqlite(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), db_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stream_ = nullptr;
    sqlite3_stmt* sample_ = nullptr;
};

void BM_SnapshotCommitOverRaw(benchmark::State& state) {
    // Declared before the writer and the database, so both files outlive the connections opened on
    // them.
    tbx_bench::ScratchResultDatabase rawFile("snapshot-bench");
    tbx_bench::ScratchResultDatabase setFile("snapshot-bench");
    RawWriter raw(rawFile.path());
    std::vector<std::string> names;
    names.reserve(kStreams);
    for (int32_t s = 0; s < kStreams; ++s) {
        names.push_back("Stream " + std::to_string(s));
    }
    // Converted once, ahead of the measured work, because the raw insert binds Time as a double.
    const double time = host::CDaoBaseSet::ToOleDateTime(kTime).value;
    tbx_bench::BenchResultsDocument<ibenchkit::OkSnapIn<>> document(0);
    tbx::db::Database database;
    database.open(setFile.path());
    host::CDaoSnapshot set(document, database);
    // The row count is 1000 * (1000 + 1) = 1001000: each stream has its own row besides its
    // samples.
    tbx_bench::TimeCommitAgainstRaw(state, set, static_cast<double>(kStreams) * (kSamples + 1),
                                    Block, [&] { raw.Insert(names, time); });
}

// Both iterations run within one call of the function and so share its two files.
BENCHMARK(BM_SnapshotCommitOverRaw)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
