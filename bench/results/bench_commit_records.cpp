// A frame-loss result block of 200000 records committed through the frame-loss record set,
// beside the same rows, already converted, inserted with one prepared SQLite statement in one
// transaction. Both run in turn in one benchmark, each on its own file; "ratio" is the record
// set's rows per second over the raw statement's (the goal is at least 0.8).
#include "db/database.h"
#include "db/ole_date.h"
#include "frame_loss_detail_bench.h"
#include "frame_loss_sql.h"
#include "host/results/dao_frame_loss.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_snapin.h"
#include "results_bench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ibenchkit::CResultsData;
using ibenchkit::FrameLossResult;

constexpr int32_t kRecords = 200000;
constexpr int32_t kFlowsPerIteration = 100;
constexpr int32_t kBpsAdjust = 304;

// The caller owns the record. Both sides build their rows through this function with the same
// index, so they store the same data.
FrameLossResult* Record(int32_t i) {
    return tbx_bench::SampleFrameLossRecord(i, kFlowsPerIteration);
}

// Each call builds a new block with new records. The function itself is passed to the timing
// helper, not one finished block.
CResultsData* Block() {
    auto* block = new CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows.reserve(kRecords);
    for (int32_t i = 0; i < kRecords; ++i) {
        block->rows.push_back(Record(i));
    }
    return block;
}

// A row as the record set stores it, converted before the timing starts.
struct RawRow {
    // The transmitted and received frame counts are kept as text, while the other counts become
    // doubles.
    int32_t id, type, frameSize;
    std::string name, tx, rx;
    double time, load, lost, lostPercent, outOfSequence, inSequence, txFps, txBps, rxFps, rxBps;
};

std::vector<RawRow> Converted() {
    std::vector<RawRow> rows;
    rows.reserve(kRecords);
    for (int32_t i = 0; i < kRecords; ++i) {
        const std::unique_ptr<FrameLossResult> r(Record(i));
        // The loss is cut, not rounded, to hundredths of a percent by integer division: 2 lost and
        // 1 received give 20000 / 3 = 6666, stored as 66.66. The sum must not be zero, so a sample
        // record needs at least one counted frame.
        const uint64_t counted = r->lostFrames + r->rxFrames;
        rows.push_back(
            RawRow{r->iteration, r->type, r->frameSize, r->name, std::to_string(r->txFrames),
                   std::to_string(r->rxFrames), host::CDaoBaseSet::ToOleDateTime(r->time).value,
                   r->load, static_cast<double>(r->lostFrames),
                   static_cast<double>((r->lostFrames * 10000) / counted) * 0.01,
                   static_cast<double>(r->rxFrames - r->inSequence),
                   static_cast<double>(r->inSequence), r->txFps, r->txBps, r->rxFps, r->rxBps});
    }
    return rows;
}

// Holds one insert statement for its whole life, so preparing it is not part of any Insert call.
// Each call writes all its rows between one begin and one commit.
class RawWriter {
public:
    explicit RawWriter(const std::string& path) : insert_(path) {}

    void Insert(const std::vector<RawRow>& rows) {
        sqlite3_stmt* const statement = insert_.statement();
        insert_.begin();
        for (const RawRow& r : rows) {
            // SQLite numbers parameters from 1. Every parameter is bound again for every row, so
            // no value carries over from the row before.
            sqlite3_bind_int(statement, 1, r.id);
            sqlite3_bind_int(statement, 2, r.type);
            // SQLITE_STATIC makes SQLite use the string in place without copying it. That holds
            // because the rows are const and outlive the step.
            sqlite3_bind_text(statement, 3, r.name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(statement, 4, r.time);
            sqlite3_bind_int(statement, 5, r.frameSize);
            sqlite3_bind_double(statement, 6, r.load);
            sqlite3_bind_text(statement, 7, r.tx.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 8, r.rx.c_str(), -1, SQLITE_STATIC);
            // The order is that of the table's columns, as the loop binds by position. The
            // received bit rate is given twice, for the last two columns.
            const double doubles[tbx_bench::FrameLossInsert::kDoubleColumns] = {
                r.lost,  r.lostPercent, r.outOfSequence, r.inSequence, r.txFps,
                r.txBps, r.rxFps,       r.rxBps,         r.rxBps};
            for (int c = 0; c < tbx_bench::FrameLossInsert::kDoubleColumns; ++c) {
                sqlite3_bind_double(statement, tbx_bench::FrameLossInsert::kFirstDoubleColumn + c,
                                    doubles[c]);
            }
            insert_.step();
        }
        insert_.commit();
    }

private:
    tbx_bench::FrameLossInsert insert_;
};

void BM_CommitRecordsOverRaw(benchmark::State& state) {
    // The two files are declared first and so destroyed last, after the writer, the record set and
    // the database that use them.
    tbx_bench::ScratchResultDatabase rawFile("commit-bench");
    tbx_bench::ScratchResultDatabase setFile("commit-bench");
    RawWriter raw(rawFile.path());
    // Conversion happens once, outside the timing, so the raw side is charged for binding and
    // inserting only.
    const std::vector<RawRow> rows = Converted();
    tbx_bench::BenchResultsDocument<ibenchkit::OkSnapIn<>> document(kBpsAdjust);
    tbx::db::Database database;
    database.open(setFile.path());
    // The set works on the document and the database by reference, so both must be declared before
    // it.
    host::CDaoFrameLoss set(document, database);
    tbx_bench::TimeCommitAgainstRaw(state, set, kRecords, Block, [&] { raw.Insert(rows); });
}

BENCHMARK(BM_CommitRecordsOverRaw)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
