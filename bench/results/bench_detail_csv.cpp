// The all-records detail CSV of a frame-loss test: 1,000,000 records written through the detail
// grid's all-records writer (what the test's CSV set and the all-pages command call), beside a
// plain SQLite read of the same columns written with the same number formats. Both run in one
// benchmark on one file and must give the same bytes; "ratio" is the raw time over the writer's
// (the goal is at least 0.5).
#include "db/database.h"
#include "db/ole_date.h"
#include "frame_loss_detail_bench.h"
#include "host/views/detail_view.h"
#include "host/views/export_text.h"
#include "host/views/results_view.h"
#include "sqlite_check.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using ibenchkit::CResultsData;

constexpr int32_t kStored = 1000000;
constexpr int32_t kFlowsPerIteration = 1000;
constexpr int32_t kBpsAdjust = 304;
// The detail shows bit rates in Mbps (the document's unit 0).
constexpr double kMbps = 1000000.0;

// The block holds bare pointers to newly made records, and reserving the room first avoids
// regrowing the list on its way to a million entries.
CResultsData* Records() {
    auto* block = new CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows.reserve(static_cast<size_t>(kStored));
    for (int32_t i = 0; i < kStored; ++i) {
        block->rows.push_back(tbx_bench::SampleFrameLossRecord(i, kFlowsPerIteration));
    }
    return block;
}

// A positive rate in Mbps, else "N/A".
void AppendRate(std::string& line, double value, double shown) {
    char text[64];
    if (value > 0) {
        std::snprintf(text, sizeof text, "%.0f,", shown / kMbps);
        line += text;
    } else {
        line += "N/A,";
    }
}

// The raw side: one SELECT of the fifteen detail columns in record order, each row formatted as
// the detail CSV formats it, the heading line given.
void WriteRaw(const std::string& database, const std::string& path, const std::string& heading) {
    sqlite3* db = nullptr;
    // The connection is the function's own and read-only, without the create flag, so a wrong path
    // fails instead of making an empty database.
    tbx_bench::CheckSqlite(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                           db);
    sqlite3_stmt* select = nullptr;
    // The column numbers used below, 0 to 14, follow the order of this list.
    tbx_bench::CheckSqlite(
        sqlite3_prepare_v2(db,
                           "SELECT Name, Time, FrameSize, Load, TxFrames, RxFrames, LostFrames, "
                           "\"Lost (%)\", InSequence, OutOfSequence, Txfps, Txbps, Rxfps, "
                           "RxbpsL3, RxbpsL2 FROM tblFrameLoss WHERE [No]>0 ORDER BY [No] ASC",
                           -1, &select, nullptr),
        db);
    // Binary mode keeps line ends as written, which a byte comparison needs.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << heading;
    std::string line;
    char text[64];
    while (sqlite3_step(select) == SQLITE_ROW) {
        // Clearing keeps the string's memory, so after the first few rows a line rarely allocates.
        line.clear();
        line += host::CsvField(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        line += ',';
        line += host::DateTimeText(tbx::db::OleDate{sqlite3_column_double(select, 1)});
        line += ',';
        const int frameSize = sqlite3_column_int(select, 2);
        // Frame size and load show zero as a value and only negatives as "N/A", whereas the rates
        // further down show zero as "N/A" too.
        if (frameSize >= 0) {
            std::snprintf(text, sizeof text, "%d,", frameSize);
            line += text;
        } else {
            line += "N/A,";
        }
        const double load = sqlite3_column_double(select, 3);
        if (load >= 0) {
            std::snprintf(text, sizeof text, "%.5f,", load);
            line += text;
        } else {
            line += "N/A,";
        }
        // These two counts are stored as text and are copied without any number format.
        for (const int column : {4, 5}) {
            line += reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            line += ',';
        }
        std::snprintf(text, sizeof text, "%.0f,%.2f,%.0f,%.0f,", sqlite3_column_double(select, 6),
                      sqlite3_column_double(select, 7), sqlite3_column_double(select, 8),
                      sqlite3_column_double(select, 9));
        line += text;
        const double txFps = sqlite3_column_double(select, 10);
        if (txFps > 0) {
            std::snprintf(text, sizeof text, "%.0f,", txFps);
            line += text;
        } else {
            line += "N/A,";
        }
        const double txBps = sqlite3_column_double(select, 11);
        AppendRate(line, txBps, txBps);
        const double rxFps = sqlite3_column_double(select, 12);
        if (rxFps > 0) {
            std::snprintf(text, sizeof text, "%.0f,", rxFps);
            line += text;
        } else {
            line += "N/A,";
        }
        const double rxL3 = sqlite3_column_double(select, 13);
        AppendRate(line, rxL3, rxL3);
        const double rxL2 = sqlite3_column_double(select, 14);
        // The stored layer 2 rate alone decides on "N/A"; the printed one adds 304 bits for each
        // received frame. At 1,000,000 frames a second and a stored 500,000,000 this gives
        // 804,000,000, shown as "804".
        AppendRate(line, rxL2, kBpsAdjust * rxFps + rxL2);
        // Every field ends with a comma, so the row's last comma is simply overwritten by the line
        // end.
        line.back() = '\n';
        out << line;
    }
    // The statement goes first, because sqlite3_close_v2 puts off the real close while a statement
    // is still open.
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_DetailCsvAllRecordsOverRaw(benchmark::State& state) {
    std::chrono::duration<double> writerTime{0};
    std::chrono::duration<double> rawTime{0};
    for (auto _ : state) {
        // Pausing affects only the time the library reports. The ratio comes from the clock
        // readings taken directly around the two writers.
        state.PauseTiming();
        // Declared outside the inner block, since the raw side still reads this file after the
        // writer's database object is gone.
        tbx_bench::ScratchResultDatabase file("detail-csv-bench");
        const std::string viaWriter = file.path() + ".detail.csv";
        const std::string viaRaw = file.path() + ".raw.csv";
        {
            tbx::db::Database database;
            database.open(file.path());
            tbx_bench::FrameLossViewDocument document(database, kBpsAdjust, false);
            // The records are committed before the view is made and its tabs are built, and all of
            // this stays outside the writer's time.
            document.RecordSet(0, 1)->CommitRecords(Records());
            host::CResultsView view(document, 0);
            view.BuildTabs(true);
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            const bool written = view.DetailView()->WriteAllCsv(viaWriter);
            const auto t1 = std::chrono::steady_clock::now();
            writerTime += t1 - t0;
            state.PauseTiming();
            if (!written) {
                state.SkipWithError("the writer wrote nothing");
            }
        }
        std::string heading;
        // The heading is taken from the writer's own output, so the comparison really tests the
        // rows. getline drops the line end, which is put back because WriteRaw writes the heading
        // as given.
        std::getline(std::ifstream(viaWriter, std::ios::binary), heading);
        heading += '\n';
        state.ResumeTiming();
        const auto t2 = std::chrono::steady_clock::now();
        WriteRaw(file.path(), viaRaw, heading);
        const auto t3 = std::chrono::steady_clock::now();
        rawTime += t3 - t2;
        state.PauseTiming();
        // Comparing whole files shows that both sides did the same work, without which the ratio
        // would mean nothing.
        if (ReadAll(viaWriter) != ReadAll(viaRaw)) {
            state.SkipWithError("the two files differ");
        }
        // The two CSV files are made here beside the database under names of their own, so they
        // are removed here.
        std::filesystem::remove(viaWriter);
        std::filesystem::remove(viaRaw);
        state.ResumeTiming();
    }
    // Raw time is on top, so higher is better for the writer: 2 s raw against 4 s gives 0.5, just
    // the goal.
    state.counters["ratio"] = rawTime.count() / writerTime.count();
}
BENCHMARK(BM_DetailCsvAllRecordsOverRaw)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
