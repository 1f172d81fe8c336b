#include "records/bench_settings.h"

#include "report/report_paths.h"
#include "util/bench_state.h"

#include <algorithm>
#include <cstring>

namespace benchlib {

BenchSettings* BenchCurrentSettings = nullptr;

namespace {

// Corrections of the caller's scalars.
constexpr uint16_t kDefaultLinkNumber = 1;
constexpr int16_t kDefaultTrialLength = 10;
constexpr int16_t kDefaultTrials = 1;
constexpr int16_t kDefaultSpareCount = 10;
constexpr int16_t kDefaultLearningRetries = 3;
constexpr int16_t kLearnBeforeEveryTrial = 2;
constexpr int16_t kMinFrameSize = 40;
constexpr int16_t kMaxFrameSize = 16384;
constexpr uint8_t kDefaultDelayAfterTransmit = 2;
constexpr double kDefaultStepPercent = 1.0;
constexpr double kLeastRate = 0.01;
constexpr double kFullRate = 100.0;
constexpr int32_t kMaxTrialDuration = 1000;

template <typename T> T PositiveOr(T value, T fallback) { return value > 0 ? value : fallback; }

template <size_t N> std::string Field(const char (&field)[N], size_t max = N) {
    return BenchFieldText(field, N, max);
}

void CorrectScalars(const TestParamStruct& p, BenchSettings& s) {
    s.LinkNumber = p.LinkNumber != 0 ? p.LinkNumber : kDefaultLinkNumber;
    s.TrialLength = PositiveOr(p.TrialLength, kDefaultTrialLength);
    s.NumberofTrials = PositiveOr(p.NumberofTrials, kDefaultTrials);
    s.SpareCount = PositiveOr(p.SpareCount, kDefaultSpareCount);
    s.LearningRetries = PositiveOr(p.LearningRetries, kDefaultLearningRetries);
    s.LearningMode = std::min(p.LearningMode, kLearnBeforeEveryTrial);
    s.FrameSize = std::clamp(p.FrameSize, kMinFrameSize, kMaxFrameSize);
    s.StepPercent = PositiveOr(p.StepPercent, kDefaultStepPercent);
    // The doubles of the packed record sit at 4-byte offsets: read by value, never by reference.
    const double tolerance = p.Tolerance;
    const double max_rate = p.MaxRate;
    s.Tolerance = std::max(tolerance, 0.0);
    s.MinRate = PositiveOr(p.MinRate, kLeastRate);
    s.MaxRate = std::min(max_rate, kFullRate);
    s.TestRate = PositiveOr(p.TestRate, kLeastRate);
    s.DelayAfterTransmit = PositiveOr(p.DelayAfterTransmit, kDefaultDelayAfterTransmit);
    s.DisableQVDisplay = p.DisableQVDisplay;
    s.StopOnError = p.StopOnError;
    s.OfferedLoad = p.OfferedLoad;
    s.EnableHTMLOutput = p.EnableHTMLOutput;
    s.NewHTMLReport = p.NewHTMLReport;
    s.FirstStep = p.FirstStep;
    s.MeasurantMode = p.MeasurantMode;
    s.AcceptableLossRate = p.AcceptableLossRate;
    s.WorkingWords.fill(0);
}

} // namespace

std::string BenchFieldText(const char* field, size_t size, size_t max) {
    return std::string(field, strnlen(field, std::min(size, max)));
}

void BenchSettings::SetTrialDuration(int32_t seconds) {
    if (seconds >= 1 && seconds <= kMaxTrialDuration) {
        TrialLength = static_cast<int16_t>(seconds);
        TrialSeconds = seconds;
    }
}

void BenchUpdateHtmlIndex(BenchSettings& s) {
    if (s.EnableHTMLOutput == 0) {
        return;
    }
    BenchNormaliseHtmlDirectory(s.HTMLDirectory);
    // Without a folder of their own the pages are not written: never into the working folder.
    if (s.HTMLDirectory.empty() || s.HTMLIndexFile.empty()) {
        return;
    }
    const std::string indexPath = s.HTMLDirectory + s.HTMLIndexFile;
    if (indexPath.size() > kPathMax) {
        return;
    }
    s.HTMLIndexPath = indexPath;
    if (!BenchPrepareHtmlIndex(s.HTMLIndexPath)) {
        return;
    }
    if (s.NewHTMLReport == 1) {
        std::string name;
        BenchTimeStampName(&name, kHtmlSuffix);
        const std::string reportPath = s.HTMLDirectory + name;
        if (reportPath.size() > kPathMax) {
            return;
        }
        s.HTMLFileName = name;
        BenchCurrentHtmlReportPath() = reportPath;
        BenchAwaitHtmlPage(s.HTMLIndexPath, s.HTMLFileName);
    }
    s.HTMLReportPath = BenchCurrentHtmlReportPath();
}

std::unique_ptr<BenchSettings> BuildBenchSettings(const TestParamStruct& p) {
    auto s = std::make_unique<BenchSettings>();
    CorrectScalars(p, *s);
    static_assert(sizeof(s->BackOff) == sizeof(p.BackOff));
    std::memcpy(s->BackOff.data(), &p.BackOff, sizeof(p.BackOff));
    s->StatusInterval = p.StatusInterval;
    s->RouterTest = p.RouterTest;
    s->NextHopTest = p.NextHopTest;

    s->LogPath = BenchResolveReportPath(p.LogFileName, sizeof(p.LogFileName));
    s->ReportPath = BenchResolveReportPath(p.ReportFileName, sizeof(p.ReportFileName));
    BenchReportFileName() = s->ReportPath;

    s->HTMLDirectory = Field(p.HTMLDirectory);
    s->HTMLIndexFile = Field(p.HTMLIndexFile);
    s->TestComment = Field(p.TestComment, kCommentMax);
    BenchUpdateHtmlIndex(*s);

    s->SparePath = BenchResolveReportPath(p.ReservedPath, sizeof(p.ReservedPath));
    s->ReservedText = Field(p.ReservedText);
    s->Bidirection = p.Bidirection;
    s->Teardown = p.Teardown;
    s->AutoDetectDLCI = p.AutoDetectDLCI;
    s->ReservedOption1 = p.ReservedOption1;
    s->ReservedOption2 = p.ReservedOption2;
    s->ReservedWord = p.ReservedWord;
    s->VendorName = Field(p.VendorName);
    s->ProductName = Field(p.ProductName);
    s->SoftwareVersion = Field(p.SoftwareVersion);
    s->TestConfiguration = Field(p.TestConfiguration);

    s->BidirThroughput = p.BidirThroughput;
    s->FrPvcSetup = p.FrPvcSetup;
    static_assert(sizeof(s->TrafficDescriptor) == sizeof(p.TrafficDescriptor));
    std::memcpy(s->TrafficDescriptor.data(), &p.TrafficDescriptor, sizeof(p.TrafficDescriptor));
    s->Reserved = 0;
    return s;
}

} // namespace benchlib
