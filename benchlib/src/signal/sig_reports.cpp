// The report and ".log" files of the signalling tests.
#include "signal/sig_engine.h"

#include "report/report_paths.h"
#include "signal/sig_texts.h"
#include "signal/sig_values.h"
#include "util/bench_utilities.h"

#include "api/qvtbxw32.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace benchlib {

namespace {

constexpr size_t kBaseNameMax = 259;
constexpr size_t kNumberedBaseLength = 8;
constexpr int32_t kLastReportNumber = 998;
constexpr size_t kColumn = 64;
constexpr size_t kLongestLogged = 253;
constexpr int32_t kPeakRateTest = 3;

// Writes `text`, then spaces up to the 64th column when it is shorter.
void Padded(BenchTextFile& file, const std::string& text) {
    file.Write(text);
    if (text.size() < kColumn) {
        file.Write(std::string(kColumn - text.size(), ' '));
    }
}

bool Exists(const std::string& name) { return BenchTextFile::Open(name, "rt") != nullptr; }

} // namespace

int32_t BenchSignalTestEngine::OpenReport(const std::string& baseName) {
    reportFile_.reset();
    if (settings_ != nullptr && !settings_->ReportPath.empty()) {
        reportFile_ = BenchTextFile::Open(settings_->ReportPath, "wt");
        if (reportFile_ != nullptr) {
            return 1;
        }
    }
    std::string base;
    for (const char c : baseName.substr(0, kBaseNameMax)) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            base.push_back(c);
        }
    }
    base.resize(std::min(base.size(), kNumberedBaseLength));
    std::string name;
    for (int32_t n = 0; n <= kLastReportNumber; ++n) {
        name = BenchFormat("%s.%03d", base.c_str(), n);
        if (!Exists(name)) {
            break;
        }
    }
    reportFile_ = BenchTextFile::Open(name, "wt");
    return 1;
}

int32_t BenchSignalTestEngine::WriteReportHeader(int32_t) {
    if (reportFile_ == nullptr) {
        return 1;
    }
    BenchTextFile& f = *reportFile_;
    f.Printf("Varnholt Davodedizovize - Tarnbox %s test results", TestName().c_str());
    // The date text ends with a line feed of its own, as the C date form does.
    f.Printf("               Date: %s\r\n", (BenchDateText() + "\n").c_str());
    f.Printf("                                          Library Version: %s\n",
             chassisInfo_.LibraryVersion.c_str());
    char firmware[64] = {};
    QVGetFirmwareVersion(firmware);
    f.Printf("                                         Firmware Version: %s\n",
             BenchFirmwareText(firmware).c_str());
    f.Printf("                                            Serial Number: %s\r\n\r\n",
             chassisInfo_.SerialNumber.c_str());
    const bool held = record_.Whole != nullptr;
    Padded(f,
           BenchFormat("\t\t\tConfiguration: %s : %s", SigTopologyText(held ? record_.Topology : 0),
                       SigDirectionText(held ? record_.Direction : 0)));
    f.Printf("     Number of Source Ports: %d\n", static_cast<int32_t>(plan_.Sources.size()));
    if (held && record_.Totals != nullptr) {
        const SigRunTotals& t = *record_.Totals;
        Padded(f, BenchFormat("    Total call setups attempted: %f", t.dAttempted));
        f.Printf("      Requested Test length: %d second%s\r\n", DurationSeconds,
                 DurationSeconds > 1 ? "s" : "");
        Padded(f, BenchFormat("  Total call setups established: %f", t.dEstablished));
        f.Printf("Time to establish all calls: %f\n", t.dTimeToEstablishAll);
        Padded(f, BenchFormat("Total rate of calls established: %f", t.dRate));
        f.Printf("      Average setup latency: %f\n", t.dAverageLatency);
    }
    f.Write("\r\n\r\n");
    return 1;
}

int32_t BenchSignalTestEngine::WritePortTable(int32_t) {
    if (reportFile_ == nullptr) {
        return 1;
    }
    BenchTextFile& f = *reportFile_;
    const bool attempted = TestType() == kPeakRateTest;
    const std::string blank(12, ' ');
    f.Write(blank);
    if (attempted) {
        f.Write("             ");
    }
    f.Write(blank + "    Failed    Released      Error       Error    Min. Setup  Max. Setup "
                    " Avg. Setup \r\n");
    f.Write("   Port #   ");
    if (attempted) {
        f.Write("  Attempted  ");
    }
    f.Write("Established     Calls       Calls     Location      Cause     Latency     "
            "Latency     Latency   \r\n");
    f.Write(" ---------- ");
    if (attempted) {
        f.Write(" ----------  ");
    }
    for (int32_t k = 0; k < 8; ++k) {
        f.Write(" ---------- ");
    }
    f.Write("\r\n");
    if (record_.SourceResults == nullptr) {
        return 1;
    }
    const size_t rows = std::min(plan_.Sources.size(), record_.ResultEntries);
    for (size_t i = 0; i < rows; ++i) {
        const SigSourceResult& r = record_.SourceResults[i];
        f.Printf("%9d", plan_.Sources[i].Port);
        if (attempted) {
            f.Printf("%12d ", static_cast<int32_t>(r.ulAttempted));
        }
        f.Printf("%12d%12d%12d%12d%12d%12.4f%12.4f%12.4f\r\n",
                 static_cast<int32_t>(r.ulEstablished), static_cast<int32_t>(r.ulFailed),
                 static_cast<int32_t>(r.ulReleased), static_cast<int32_t>(r.ulLocation),
                 static_cast<int32_t>(r.ulCause), double{r.dMinSetupTime}, double{r.dMaxSetupTime},
                 double{r.dAvgSetupTime});
    }
    return 1;
}

int32_t BenchSignalTestEngine::CloseReport() {
    reportFile_.reset();
    return 1;
}

bool BenchSignalTestEngine::OpenLog() {
    if (logFile_ != nullptr) {
        return true;
    }
    // The first open of the test empties the log; a reopen after a stop or reset of the same
    // test appends, so the run's lines survive.
    const char* mode = logOpened_ ? "at" : "wt";
    if (settings_ != nullptr && !settings_->LogPath.empty()) {
        logFile_ = BenchTextFile::Open(settings_->LogPath, mode);
    }
    if (logFile_ == nullptr) {
        logFile_ = BenchTextFile::Open(TestName() + ".log", mode);
    }
    logOpened_ = logOpened_ || logFile_ != nullptr;
    return logFile_ != nullptr;
}

int32_t BenchSignalTestEngine::LogTrial() {
    GetProgress(progress_);
    if (!OpenLog()) {
        return 0;
    }
    logFile_->Printf("\nTrial: %d  Rep: %d  Passed: %d  Current: %d  Failed: %d\n", CurrentTrial,
                     Rep + 1, csRate.LastPassed, csRate.Current, csRate.LastFailed);
    return 1;
}

int32_t BenchSignalTestEngine::LogSummary(const SigConnSummary& s, size_t source) {
    if (!OpenLog()) {
        return 0;
    }
    const int16_t port = plan_.Sources[source].Port;
    logFile_->Printf("%d,%d,%d,\t%lu,%lu,\t%lu,%lu,%lu,\t%f,%f,%f\t%f,%lu\n", PortHub(port),
                     PortSlot(port), 0, static_cast<unsigned long>(s.ulCallsAttempted),
                     static_cast<unsigned long>(s.ulCallsEstablished),
                     static_cast<unsigned long>(s.ulCallsFailed),
                     static_cast<unsigned long>(s.ulCallsReleased),
                     static_cast<unsigned long>(s.ulCallsInProgress),
                     BenchSigU64ToDouble(s.MinSetupTime), BenchSigU64ToDouble(s.MaxSetupTime),
                     BenchSigU64ToDouble(s.SetupLatency), BenchSigU64ToDouble(s.TimeToEstablishAll),
                     static_cast<unsigned long>(s.ulFirstFailedIndex));
    return 1;
}

int32_t BenchSignalTestEngine::LogConnection(const SigSourceResult& r, size_t,
                                             uint32_t firstFailed) {
    if (!OpenLog()) {
        return 0;
    }
    logFile_->Printf(
        "%d,%d,\t%lu,%lu,%f,%lu,%lu,\t%lu,%lu,%lu,\t%f,%f,%f\n", static_cast<int32_t>(firstFailed),
        r.Unused[0], static_cast<unsigned long>(r.ulAttempted),
        static_cast<unsigned long>(r.ulEstablished), double{r.dRate},
        static_cast<unsigned long>(r.ulFailed), static_cast<unsigned long>(r.ulReleased),
        static_cast<unsigned long>(r.ulFirstFailedIndex), static_cast<unsigned long>(r.ulLocation),
        static_cast<unsigned long>(r.ulCause), double{r.dMinSetupTime}, double{r.dMaxSetupTime},
        double{r.dAvgSetupTime});
    return 1;
}

int32_t BenchSignalTestEngine::LogMessage(const std::string& text) {
    if (!OpenLog()) {
        return 0;
    }
    const std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.size() < kLongestLogged) {
        logFile_->Printf("%s\r\n", line.c_str());
    }
    return 1;
}

int32_t BenchSignalTestEngine::LogText(const std::string& text) {
    if (!OpenLog()) {
        return 0;
    }
    logFile_->Write(text);
    return 1;
}

void BenchSignalTestEngine::LogTextIfOpen(const std::string& text) {
    if (logFile_ != nullptr) {
        logFile_->Write(text);
    }
}

void BenchSignalTestEngine::CloseLogFile() { logFile_.reset(); }

} // namespace benchlib
