#include "report/report_paths.h"

#include "host/bench_hooks.h"
#include "host/text_file.h"
#include "util/bench_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace benchlib {
namespace {

constexpr char kHomeMark = '~';
constexpr unsigned char kFirstNonAscii = 128;
constexpr char kDirectorySeparator = '/';
constexpr char kWindowsSeparator = '\\';
constexpr size_t kStampLength = 11;
constexpr size_t kNameLimit = 260;
constexpr char kReportFailed[] = "Report Failed!";

constexpr char kIndexHead[] =
    "<HTML><HEAD><TITLE>Varnholt Davodedizovize --- Tarnbox Test Report</TITLE></HEAD><BODY>\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=40% ALIGN=CENTER>\r\n"
    "<TR><TH>Test Type</TH><TH>Test Results</TH></TR>\r\n";
constexpr char kIndexClose[] = "</TABLE></BODY></HTML>";
constexpr char kIndexRow[] = "<TR ALIGN=CENTER><TD>%s</TD><TD><a href=\"%s\">%s</a></TD></TR>\r\n";

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The row's test text by the current test type.
const char* TestText(int32_t testType) {
    switch (testType) {
    case BENCH_THROUGHPUT:
        return "Through Put";
    case BENCH_LATENCY:
        return "Latency";
    case BENCH_FRAME_LOSS:
        return "Packet Loss";
    case BENCH_BACK_TO_BACK:
        return "Back to Back";
    default:
        return "Unknown Test";
    }
}

bool CanEnter(const std::string& directory) {
    std::error_code error;
    return std::filesystem::is_directory(directory, error) &&
           ::access(directory.c_str(), X_OK) == 0;
}

bool EndsWithSeparator(const std::string& directory) {
    const char last = directory.back();
    return last == kDirectorySeparator || last == kWindowsSeparator;
}

} // namespace

std::string BenchResolveReportPath(const char* source, size_t size) {
    const size_t length = strnlen(source, size);
    if (length == 0 || length == size || static_cast<unsigned char>(source[0]) >= kFirstNonAscii) {
        return kDefaultLogName;
    }
    if (source[0] != kHomeMark) {
        return std::string(source, length);
    }
    const char* home = std::getenv("HOME");
    std::string full = home != nullptr ? home : "";
    full.append(source + 1, length - 1);
    if (full.size() > kBenchPathMax) {
        return kDefaultLogName;
    }
    std::printf("pszFullName=%s\n", full.c_str());
    return full;
}

std::string& BenchCurrentHtmlReportPath() {
    static std::string path;
    return path;
}

std::string BenchDateText() {
    const std::tm t = LocalNow();
    const auto pick = [](const char* const* names, int index, int count) {
        return index >= 0 && index < count ? names[index] : "???";
    };
    return BenchFormat("%.3s %.3s%3d %.2d:%.2d:%.2d %d", pick(kWeekdays, t.tm_wday, 7),
                       pick(kMonths, t.tm_mon, 12), t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                       1900 + t.tm_year);
}

int32_t BenchTimeStampName(std::string* destination, std::string_view suffix) {
    if (destination == nullptr) {
        return -2;
    }
    const std::string date = BenchDateText();
    // Month, day, hours, minutes and seconds of "Www Mmm dd hh:mm:ss yyyy".
    *destination = date.substr(4, 3) + date.substr(8, 2) + date.substr(11, 2) + date.substr(14, 2) +
                   date.substr(17, 2);
    if (destination->size() + suffix.size() >= kNameLimit) {
        return -1;
    }
    destination->append(suffix);
    return 0;
}

void BenchNormaliseHtmlDirectory(std::string& directory) {
    if (directory.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error); // a folder not there yet is made
    if (!CanEnter(directory)) {
        directory.clear();
        return;
    }
    if (!EndsWithSeparator(directory)) {
        directory += kDirectorySeparator;
    }
}

bool BenchPrepareHtmlIndex(const std::string& path) {
    auto index = BenchTextFile::Open(path, "a+");
    if (index == nullptr) {
        return false;
    }
    if (index->Size() == 0) {
        index->Write(kIndexHead);
        index->Write(kIndexClose);
    }
    return index->Close();
}

namespace {

// The index row of the current report, while its page is not written yet.
struct WaitingRow {
    std::string indexPath;
    std::string fileName;
};

std::optional<WaitingRow>& WaitingIndexRow() {
    static std::optional<WaitingRow> row;
    return row;
}

void AddHtmlIndexRow(const std::string& indexPath, const std::string& fileName) {
    auto index = BenchTextFile::Open(indexPath, "r+");
    constexpr int64_t kCloseLength = sizeof(kIndexClose) - 1;
    if (index == nullptr || index->Size() < kCloseLength || !index->SeekFromEnd(kCloseLength)) {
        return;
    }
    const std::string link = fileName.substr(0, kStampLength);
    index->Printf(kIndexRow, TestText(BenchCurrentTestType), fileName.c_str(), link.c_str());
    index->Write(kIndexClose);
}

} // namespace

void BenchAwaitHtmlPage(const std::string& indexPath, const std::string& fileName) {
    WaitingIndexRow() = WaitingRow{indexPath, fileName};
}

void BenchNoteHtmlPageWritten() {
    if (std::optional<WaitingRow> row = std::exchange(WaitingIndexRow(), std::nullopt)) {
        AddHtmlIndexRow(row->indexPath, row->fileName);
    }
}

std::string BenchReportText(const std::string& path) {
    auto file = BenchTextFile::Open(path, "r+");
    if (file == nullptr) {
        return kReportFailed;
    }
    return file->ReadAll();
}

void BenchCopyReportText(char* buffer, const std::string& path) {
    if (buffer == nullptr) {
        return;
    }
    const std::string text = BenchReportText(path);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

} // namespace benchlib
