#include "benchgui/results/report_import.h"

#include "benchgui/results/progress_log.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace benchgui {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kFrameSize[] = "Frame size";
constexpr char kSeparator[] = "=======================";
constexpr char kRule[] = "---";
constexpr int32_t kRowsAfterBlock = 3;
constexpr int32_t kRowsAhead = 50;
constexpr int32_t kRowsNearEnd = 100;
constexpr int32_t kLatencyGroup = 5;
// A step report is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxReportBytes = 16u << 20;

struct Section {
    const char* end; // nullptr: the end of the file
    bool dashRows;
};
struct MergeKind {
    const char* title;
    int16_t width;
    std::array<Section, 3> sections;
    int32_t sectionCount;
};
constexpr std::array<MergeKind, 4> kMerges = {{
    {"Throughput Test Results", 8, {{{"====", true}, {"SUMMARY", false}, {nullptr, false}}}, 3},
    {"Latency Test Results", 8, {{{"Forward", true}, {nullptr, true}, {}}}, 2},
    {"PacketLoss Test Results", 8, {{{nullptr, true}, {}, {}}}, 1},
    {"Back-to-back Test Results", 10, {{{"SUMMARY", true}, {nullptr, true}, {}}}, 2},
}};

bool has(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxReportBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void wholeImport(RunState& run, tbxui::Workbook& book, const ReportLines& report,
                 bool printHeader) {
    book.setCurrentSheet(kReportSheet);
    bool header = printHeader;
    int32_t blanks = 0;
    // The sheet ends at its last row: a longer report is cut there, the rows written kept.
    auto writeRow = [&](std::string_view text) {
        if (run.ReportRowCount >= tbxui::kWorkbookMaxRow) {
            return false;
        }
        ++run.ReportRowCount;
        book.setTextAt(run.ReportRowCount, 1, text);
        return true;
    };
    auto skipRows = [&](int32_t rows) {
        run.ReportRowCount = int16_t(std::min(run.ReportRowCount + rows, tbxui::kWorkbookMaxRow));
    };
    for (const std::string& line : report.lines) {
        if (!header && has(line, kFrameSize)) {
            header = true;
        }
        bool titled = has(line, kSeparator);
        for (const MergeKind& kind : kMerges) {
            titled = titled || has(line, kind.title);
        }
        if (!header && !titled) {
            continue;
        }
        if (line.empty()) {
            ++blanks;
            continue;
        }
        if ((blanks >= 2 && !writeRow("")) || !writeRow(line)) {
            break;
        }
        blanks = 0;
    }
    skipRows(kRowsAfterBlock);
    book.setActiveCell(run.ReportRowCount, 1);
    skipRows(kRowsAfterBlock);
    book.setLastRow(run.ReportRowCount + kRowsNearEnd > tbxui::kWorkbookMaxRow
                        ? tbxui::kWorkbookMaxRow
                        : run.ReportRowCount + kRowsAhead);
}

int32_t findRow(const tbxui::Workbook& book, int32_t from, std::string_view marker) {
    for (int32_t row = from; row <= book.lastRow(); ++row) {
        if (has(book.textAt(row, 1), marker)) {
            return row;
        }
    }
    return 0;
}

// Merges the report into the last block of its test; false when the sheet holds no such block.
bool mergeReport(tbxui::Workbook& book, const ReportLines& report, const MergeKind& kind) {
    book.setCurrentSheet(kReportSheet);
    int32_t titleRow = 0;
    for (int32_t row = 1; row <= book.lastRow(); ++row) {
        if (has(book.textAt(row, 1), kind.title)) {
            titleRow = row;
        }
    }
    if (titleRow == 0) {
        return false;
    }
    auto append = [&](int32_t row, std::string_view tail) {
        book.setTextAt(row, 1, book.textAt(row, 1) + std::string(tail));
    };
    int32_t sheetFrom = titleRow;
    size_t next = 0;
    const bool latency = kind.width == 8 && std::string_view(kind.title) == kMerges[1].title;
    for (int32_t s = 0; s < kind.sectionCount; ++s) {
        const Section& section = kind.sections[size_t(s)];
        int32_t row = findRow(book, sheetFrom, kFrameSize);
        while (next < report.lines.size() && !has(report.lines[next], kFrameSize)) {
            ++next;
        }
        if (row == 0) {
            return s > 0; // a block without its table found no place
        }
        bool afterRule = false;
        int32_t grouped = 0;
        for (; next < report.lines.size(); ++next) {
            const std::string& line = report.lines[next];
            if ((section.end != nullptr && has(line, section.end)) || !report.more[next]) {
                ++next;
                break;
            }
            if (line.empty()) {
                continue;
            }
            if (section.dashRows && has(line, kRule)) {
                append(row++, std::string(size_t(kind.width), '-'));
                afterRule = true;
                continue;
            }
            append(row++, GetNumberFromTextLine(line, kind.width));
            if (latency && afterRule && ++grouped == kLatencyGroup) {
                ++row;
                grouped = 0;
            }
        }
        sheetFrom = row;
    }
    return true;
}

} // namespace

ReportLines SplitReportLines(std::string_view bytes) {
    ReportLines out;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kCr) {
            line += bytes[i];
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == kLf) {
            ++i;
        }
        out.lines.push_back(std::move(line));
        out.more.push_back(i + 1 < bytes.size());
        line.clear();
    }
    if (!line.empty()) {
        out.lines.push_back(std::move(line));
        out.more.push_back(false);
    }
    return out;
}

std::string GetNumberFromTextLine(std::string_view line, int16_t count) {
    const size_t n = count < 0 ? 0 : size_t(count);
    return std::string(line.size() <= n ? line : line.substr(line.size() - n));
}

void ReadReport(RunState& run, const TestSetup& setup, tbxui::Workbook& book,
                const std::string& path, bool merge, bool printHeader) {
    if (run.ReportRowCount > tbxui::kWorkbookMaxRow ||
        run.ReportRowCount < 0) { // a counter past 32767 has wrapped: the sheet is full
        return;
    }
    const int32_t noted = book.currentSheet();
    const std::optional<std::string> bytes = readFile(path);
    bool placed = false;
    if (bytes) {
        const ReportLines report = SplitReportLines(*bytes);
        if (!merge) {
            wholeImport(run, book, report, printHeader);
            placed = true;
        } else if (setup.TestType >= kThroughput && setup.TestType <= kBack2Back) {
            placed = mergeReport(book, report, kMerges[size_t(setup.TestType - 1)]);
        }
    }
    book.setCurrentSheet(noted);
    book.refresh();
    if (placed) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

} // namespace benchgui
