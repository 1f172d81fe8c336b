// Speed of the grid and chart work that runs on the UI thread with large result tables.
#include "ui/core/chart_layout.h"
#include "ui/core/grid_model.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

std::string tsv(int32_t rows, int32_t cols) {
    std::string text;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < cols; ++c) {
            text += (c > 0 ? "\t" : "") + std::to_string(r * cols + c);
        }
        text += "\r\n";
    }
    return text;
}

// Pasting a results table: every cell passes the store hook and the style composition.
void pasteTable(benchmark::State& state) {
    const auto rows = int32_t(state.range(0));
    const std::string text = tsv(rows, 16);
    for (auto _ : state) {
        tbxui::GridModel grid;
        grid.setRowCount(rows);
        grid.setColCount(16);
        benchmark::DoNotOptimize(grid.pasteText(1, 1, text));
    }
    state.SetItemsProcessed(state.iterations() * rows * 16);
}
BENCHMARK(pasteTable)->Arg(100)->Arg(1000);

// Laying out the largest chart the result views make: 64 positions by 64 series.
void layoutLargeChart(benchmark::State& state) {
    tbxui::ChartModel chart;
    chart.addBackground();
    chart.addDisplay({0, 0, 100, 90}, 0, 100, uint32_t(state.range(0)));
    for (int32_t s = 0; s < 64; ++s) {
        for (int32_t x = 0; x < 64; ++x) {
            chart.setValue(x, s, double((x * 7 + s * 3) % 100));
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tbxui::layoutChart(chart, 500, 400));
    }
}
BENCHMARK(layoutLargeChart)->Arg(tbxui::kGraphManhattan)->Arg(tbxui::kGraphRibbon);

constexpr int32_t kGrownCols = 11;

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fillRow(tbxui::GridModel& grid, int32_t r) {
    for (int32_t c = 1; c <= kGrownCols; ++c) {
        grid.setValue(r, c, std::to_string(r * kGrownCols + c));
    }
}

// A grid growing a row at a time, each row inserted under the first and filled, as the network
// lists grow, against the same rows made at once and filled; the counter is the ratio, which
// stays the same from 2,000 to 16,000 rows when an insert costs no more for a longer grid.
void growGridByRowInserts(benchmark::State& state) {
    const auto rows = static_cast<int32_t>(state.range(0));
    double inserting = 0;
    double filling = 0;
    for (auto _ : state) {
        tbxui::GridModel grown;
        grown.setColCount(kGrownCols);
        grown.setRowCount(1);
        fillRow(grown, 1);
        inserting += secondsOf([&] {
            for (int32_t r = 2; r <= rows; ++r) {
                grown.insertRows(2, 1);
                fillRow(grown, 2);
            }
        });
        tbxui::GridModel filled;
        filled.setColCount(kGrownCols);
        filling += secondsOf([&] {
            filled.setRowCount(rows);
            for (int32_t r = 1; r <= rows; ++r) {
                fillRow(filled, r);
            }
        });
        benchmark::DoNotOptimize(grown.value(rows, kGrownCols));
    }
    state.counters["inserts_over_fill"] = inserting / filling;
}
BENCHMARK(growGridByRowInserts)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
