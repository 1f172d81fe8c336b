// The report file of a frame size with its header, and the run log: trial headers, counter
// lines and user messages, each also handed to the progress record.
#include "engine/bench_engine.h"

#include "host/bench_hooks.h"
#include "report/report_paths.h"
#include "util/bench_state.h"
#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>

namespace benchlib {
namespace {

constexpr char kReportFailed[] = "Failed to create file %s";
constexpr char kLogSuffix[] = ".log";
constexpr size_t kLogLineMax = 511;
// Messages this long or longer reach the user but not the log.
constexpr size_t kLogMessageLimit = 509;
constexpr int32_t kLatencyTest = 2;
constexpr int32_t kThroughputTest = 1;
constexpr int32_t kBackToBackTest = 4;
constexpr double kFromThousandths = 0.001;
constexpr float kRounding = 0.005F;
constexpr double kPercent = 100.0;

std::unique_ptr<BenchTextFile>& RunLog() {
    static std::unique_ptr<BenchTextFile> log;
    return log;
}

void SetLogLine(const std::string& text) {
    TestProgressStruct& progress = BenchProgressRecord();
    const size_t kept = std::min(text.size(), kLogLineMax);
    std::memcpy(progress.Data, text.data(), kept);
    progress.Data[kept] = '\0';
}

bool IsLinkCard(const BenchPort& port) {
    return port.uiPortType == CT_ATM_SIGNALING || port.uiPortType == CT_WAN_FRAME_RELAY;
}

} // namespace

void BenchCloseLog() {
    if (RunLog()) {
        RunLog()->Close();
        RunLog().reset();
    }
}

// Opens the run log of the settings, else the test's name with ".log"; null when neither opens.
static BenchTextFile* OpenLog(const BenchSettings& settings, const std::string& testName) {
    if (!RunLog()) {
        RunLog() = BenchTextFile::Open(settings.LogPath, "wt");
    }
    if (!RunLog()) {
        RunLog() = BenchTextFile::Open(testName + kLogSuffix, "wt");
    }
    return RunLog().get();
}

int32_t BenchTestEngine::BenchOpenReportFile(const std::string& name) {
    const std::string base = Settings->ReportPath.empty() ? name : Settings->ReportPath;
    BenchReportFileName() = base.substr(0, kPathMax);
    const std::string file =
        BenchFormat("%s.%03x", base.c_str(), static_cast<unsigned>(iFrameSize));
    // The name must fit the report-name buffer; a longer one is never cut to another file's name.
    if (file.size() <= kPathMax) {
        Report = BenchTextFile::Open(file, "wt");
        BenchReportFileName() = file;
    }
    if (!Report) {
        BenchShowMessage(BenchFormat(kReportFailed, file.c_str()), kMessageNotice);
        return 0;
    }
    return 1;
}

int32_t BenchTestEngine::BenchWriteReportHeader() {
    if (!Report) {
        return 1;
    }
    const std::string name = TestName();
    BenchTextFile& f = *Report;
    f.Printf("Varnholt Davodedizovize - Tarnbox %s Test Results\r\n\r\n", name.c_str());
    f.Printf("             Vendor Name: %s\r\n", Settings->VendorName.c_str());
    f.Printf("            Product Name: %s\r\n", Settings->ProductName.c_str());
    f.Printf("        Software Version: %s\r\n", Settings->SoftwareVersion.c_str());
    f.Printf("         Library Version: %s\r\n", ChassisInfo.LibraryVersion.c_str());
    f.Printf("        Firmware Version: %s\r\n",
             BenchFirmwareText(ChassisInfo.FirmwareVersion).c_str());
    f.Printf("           Serial Number: %s\r\n", ChassisInfo.SerialNumber.c_str());
    f.Printf("%12s test length: %d second%s\r\n", name.c_str(), iWindowSeconds,
             iWindowSeconds > 1 ? "s" : "");
    f.Printf("              Average of: %d trial%s\r\n", Settings->NumberofTrials,
             Settings->NumberofTrials > 1 ? "s" : "");
    f.Printf("       Port pairs active: %u\r\n", PairCount);
    if (Settings->Bidirection == 0) {
        f.Write("                    Mode: Uni-directional\r\n");
    } else {
        const bool oneCard =
            BenchCurrentTestType == kLatencyTest ||
            (BenchCurrentTestType == kThroughputTest && Settings->BidirThroughput == 0);
        f.Printf("                    Mode: Bi-directional%s",
                 oneCard ? " (Measured on one receiving card only)\r\n" : "\r\n");
    }
    std::tm now = LocalNow();
    std::array<char, 32> date{};
    asctime_r(&now, date.data());
    f.Printf("                    Date: %s\r\n", date.data());
    f.Write("\r\n\r\n");
    return 1;
}

int32_t BenchTestEngine::BenchCloseReportFile() {
    if (Report) {
        Report->Close();
        Report.reset();
    }
    return 1;
}

int32_t BenchTestEngine::BenchWriteLogLine(const std::string& logText, const std::string& lineText,
                                           int32_t status) {
    BenchTextFile* log = OpenLog(*Settings, TestName());
    if (log == nullptr) {
        return 0;
    }
    log->Write(logText);
    SetLogLine(lineText);
    BenchPostStatus(status);
    return 1;
}

int32_t BenchTestEngine::BenchLogTrialHeader() {
    if (OpenLog(*Settings, TestName()) == nullptr) {
        return 0;
    }
    TestProgressStruct& progress = BenchProgressRecord();
    FillProgress(progress);
    const float current = static_cast<float>(progress.Value3) * 0.001F + kRounding;
    return BenchWriteLogLine(
        BenchFormat("\r\nTrial: %d  Rep: %d  Frame Size: %d  PrCnt:%4.2f\r\n", iTrial,
                    iRepetition + 1, iFrameSize, static_cast<double>(current)),
        BenchFormat("Trial: %d  Repetition: %d  Frame Size: %d  Weighted Avg. Percent "
                    "Rate:%4.2f  Duration: %d sec.",
                    iTrial, iRepetition + 1, iFrameSize, progress.Value3 * kFromThousandths,
                    iWindowSeconds),
        kStatusTrialLine);
}

int32_t BenchTestEngine::WriteTrialLogLine() { return BenchLogTrialHeader(); }

int32_t BenchTestEngine::BenchLogCounters(const HTCountStructure& c, const BenchPort& port,
                                          int32_t lost, uint32_t latency) {
    BenchTextFile* log = OpenLog(*Settings, TestName());
    if (log == nullptr) {
        return 0;
    }
    const bool link = IsLinkCard(port);
    const std::string gap = link ? "NA" : BenchFormat("%ld", static_cast<long>(port.ulGapBits));
    const std::string bytes =
        link ? "NA" : BenchFormat("%lu", static_cast<unsigned long>(c.RcvByte));
    const long burst =
        static_cast<long>(port.uiPortType == CT_ATM_SIGNALING ? c.XmtPkt : port.GetBurstCount());
    const uint32_t rateValue = BenchCurrentTestType == kBackToBackTest && latency == 0
                                   ? port.ulRateBound[3]
                                   : port.ulRateBound[2];
    const long rate = static_cast<long>(rateValue);
    const double percent = port.ulMaxFrameRate == 0
                               ? 0.0
                               : rateValue / static_cast<double>(port.ulMaxFrameRate) * kPercent;
    const int hub = port.iHub + 1, slot = port.iSlot + 1, number = port.iPort + 1;
    const auto L = [](uint32_t v) { return static_cast<long>(static_cast<int32_t>(v)); };
    std::string line =
        BenchFormat("%d,%d,%d,\t%ld,%ld,\t%ld,%ld,%lu,%ld,%ld,%ld,%ld\tG:%s, R:%ld, B:%ld", hub,
                    slot, number, L(c.RcvPkt), L(c.XmtPkt), L(c.Collision), L(c.RcvTrig),
                    static_cast<unsigned long>(c.RcvByte), L(c.CRC), L(c.Align), L(c.OverSize),
                    L(c.UnderSize), gap.c_str(), rate, burst);
    std::string logLine =
        BenchFormat("%d,%d,%d,%d,%d,%s,%3.2f,%ld,%ld,%ld,%ld,%ld,%ld,%s,%ld,%ld,%ld,%ld,", lost,
                    iFrameSize, hub, slot, number, gap.c_str(), percent, rate, burst, L(c.RcvPkt),
                    L(c.XmtPkt), L(c.Collision), L(c.RcvTrig), bytes.c_str(), L(c.CRC), L(c.Align),
                    L(c.OverSize), L(c.UnderSize));
    if (latency != 0) {
        line += BenchFormat(", T:%lu", static_cast<unsigned long>(latency));
        logLine += BenchFormat("%lu,", static_cast<unsigned long>(latency));
    }
    log->Write(line + "\r\n");
    SetLogLine(logLine);
    BenchPostStatus(kStatusLogCounters);
    return 1;
}

int32_t BenchTestEngine::BenchLogMessage(std::string_view text) {
    BenchTextFile* log = OpenLog(*Settings, TestName());
    if (log == nullptr) {
        return 0;
    }
    const std::string kept(text.substr(0, kLogLineMax));
    std::string display = kept;
    std::replace_if(
        display.begin(), display.end(),
        [](char ch) { return ch == '\n' || ch == '\r' || ch == '\t'; }, ' ');
    if (!kept.empty() && kept.size() < kLogMessageLimit) {
        log->Write(kept + "\r\n");
    }
    SetLogLine(display);
    BenchPostStatus(kStatusLogText);
    return 1;
}

int32_t BenchTestEngine::BenchShowMessage(std::string_view text, int32_t kind) {
    BenchLogMessage(text);
    return BenchAskUser(text, kind);
}

} // namespace benchlib
