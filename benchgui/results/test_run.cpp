#include "benchgui/results/test_run.h"

#include "benchgui/results/progress_texts.h"
#include "benchgui/results/test_checks.h"

#include "tbx/ck/conversions.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string_view>

namespace benchgui {

namespace {

constexpr double kPercentScale = 100.0;
constexpr int32_t kNoLowest = 0;
constexpr int32_t kNoHighest = 1000000;
constexpr int32_t kLimitWords = 4;
constexpr uint8_t kOn = 1;
constexpr uint8_t kOff = 0;
constexpr int32_t kStopWaitSeconds = 4;

// The run whose step is in the library: the progress callback has no argument of its own.
TestRun* activeRun = nullptr;

constexpr size_t kCommentField = 240; // the comment's width as the program fills it

// Copies `text` and a NUL into a field of `size` bytes, cut to size - 1 characters; the bytes
// behind the NUL keep what they held.
void copyBounded(char* field, size_t size, std::string_view text) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}
template <size_t N> void copyBounded(char (&field)[N], std::string_view text) {
    copyBounded(field, N, text);
}

const std::string& reportFilename(const TestSetup& setup) {
    static const std::string none;
    switch (setup.TestType) {
    case kThroughput:
        return setup.ReportFilenameThroughput;
    case kLatency:
        return setup.ReportFilenameLatency;
    case kFrameLoss:
        return setup.ReportFilenamePacketLoss;
    case kBack2Back:
        return setup.ReportFilenameBack2Back;
    default:
        return none;
    }
}

// The mark of a report name that the library reads as a path of its own: the home folder.
constexpr char kHomeMark = '~';

// A report name or HTML folder as handed to the library: a relative one lies in the reports'
// folder (FilesFolder), never in whatever folder the program was started from; an absolute one,
// one in the home folder ("~..."), and an empty one stay.
std::string inFilesFolder(const TestSetup& setup, const std::string& configured) {
    const std::filesystem::path name(configured);
    if (setup.FilesFolder.empty() || configured.empty() || name.is_absolute() ||
        configured.front() == kHomeMark) {
        return configured;
    }
    return (std::filesystem::path(setup.FilesFolder) / name).string();
}

std::string versionText() {
    return kVersionTextPrefix + tbx::ck::format(kVersionMajor, "0") + "." +
           tbx::ck::format(kVersionMinor, "00");
}

// The text before the buffer's first NUL; nothing when it holds none.
bool textBeforeNul(const char* buffer, size_t size, std::string& text) {
    const void* end = std::memchr(buffer, 0, size);
    if (end == nullptr) {
        return false;
    }
    text.assign(buffer, size_t(static_cast<const char*>(end) - buffer));
    return true;
}

// Sets the active run for the lifetime of one library call.
class ActiveRun {
public:
    explicit ActiveRun(TestRun* run) : previous_(activeRun) { activeRun = run; }
    ~ActiveRun() { activeRun = previous_; }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;

private:
    TestRun* previous_;
};

} // namespace

void FillTestParamTexts(TestSetup& setup, const ConfigFile& config) {
    TestParamStruct& p = setup.TestParams;
    const std::string report = inFilesFolder(setup, reportFilename(setup));
    copyBounded(p.LogFileName, report);
    copyBounded(p.ReportFileName, report);
    copyBounded(p.HTMLDirectory, inFilesFolder(setup, setup.HTMLOutputPath));
    copyBounded(p.HTMLIndexFile, setup.HTMLIndexFile);
    static_assert(sizeof(p.TestComment) >= kCommentField);
    copyBounded(p.TestComment, kCommentField, setup.TestComment);
    copyBounded(p.VendorName, setup.VendorName);
    copyBounded(p.ProductName, setup.ProductName);
    copyBounded(p.SoftwareVersion, versionText());
    copyBounded(p.TestConfiguration, config.SigFilePath);
}

TestRun::TestRun(ModuleData& data, BenchCalls calls, ResultsFace& results, RunHostFace& host,
                 std::function<PortInfoList()> ports)
    : data_(data), calls_(calls), results_(results), host_(host), ports_(std::move(ports)) {}

TestRun::~TestRun() {
    if (activeRun == this) {
        activeRun = nullptr;
    }
}

bool TestRun::stepsPositive() const {
    const size_t t = size_t(data_.TestType);
    if (data_.UseCustomSizes != kFalse) {
        const CustomSizeTable& table = data_.customTable(data_.TestType);
        const int32_t rows = std::clamp<int32_t>(data_.CustomNumberSizes, 0, kCustomRows);
        return std::all_of(table.begin(), table.begin() + rows,
                           [](const CustomSizeEntry& row) { return row.StepRate > 0; });
    }
    return data_.StepPacketSize > 0 && data_.TestStepPercent.at(t) > 0;
}

void TestRun::RunTest() {
    const bool knownType = data_.TestType >= kThroughput && data_.TestType <= kBack2Back;
    bool allowed = knownType && data_.Pairs != nullptr && calls_.complete() &&
                   CheckTestAllowed(data_.setup(), data_.ports(), data_.run(), data_.prompt(),
                                    ports_()) != kFalse;
    if (allowed && !stepsPositive()) {
        data_.message(kStepsMustBePositive, kMbOk | kMbCritical);
        allowed = false;
    }
    if (!allowed) {
        data_.TestRunning = kFalse;
        if (results_.visible()) {
            results_.EnableResultControls();
        }
        return;
    }
    data_.ResultsUnsaved = kFalse;
    results_.setCaption(std::string(kResultsCaption) + kUntitled);
    host_.setLinkWatchdog(false);
    try {
        host_.SelectTestLinks();
        if (data_.UseCustomSizes != kFalse) {
            RunCustomSizeTest();
        } else {
            RunSizeRangeTest();
        }
    } catch (const std::exception&) {
        endRun();
    }
    host_.setLinkWatchdog(host_.connected());
}

void TestRun::prepare() {
    reportName_.fill('\0');
    data_.StopRequested = kFalse;
    ended_ = false;
    results_.ConfigSheetHeading();
    sheetRow_ = kFirstResultRow;
    data_.TestRunning = kTrue;
    data_.LogRowCount = 1;
    results_.EnableResultControls();
    results_.clearResults(kFirstResultRow, kFirstPairColumn);
    const size_t t = size_t(data_.TestType);
    TestParamStruct& p = data_.TestParams;
    p.TrialLength = data_.TestDuration.at(t);
    p.NumberofTrials = data_.TestNoOfTrials.at(t);
    if (data_.UseCustomSizes == kFalse) {
        p.StepPercent = data_.TestStepPercent.at(t);
        p.MinRate = data_.TestMinRate.at(t);
        p.MaxRate = data_.TestMaxRate.at(t);
        p.Tolerance = data_.TestTolerance;
        p.AcceptableLossRate = data_.TestAcceptableLoss;
    }
    p.BackOff = data_.TestBackOff;
    results_.WriteSheetParameters();
    FillTestParamTexts(data_.setup(), data_.config());
    data_.MergeReports = kFalse;
    p.BidirThroughput = data_.BidirectionalRun != kFalse ? 1 : 0;
    p.NewHTMLReport = 1;
}

void TestRun::RunCustomSizeTest() {
    prepare();
    const CustomSizeTable rows = data_.customTable(data_.TestType);
    stepCount_ = 0;
    header_ = true;
    const int32_t used = std::clamp<int32_t>(data_.CustomNumberSizes, 0, kCustomRows);
    for (int32_t r = 0; r < used && !ended_; ++r) {
        const CustomSizeEntry& row = rows.at(size_t(r));
        rateLoop({row.FrameSize, row.StepRate, row.Tolerance, row.MinRate, row.MaxRate,
                  row.AcceptableLossRate},
                 row.InitRate, r == 0);
    }
    endRun();
}

void TestRun::RunSizeRangeTest() {
    prepare();
    if (!frameSizesAllowed()) {
        endRun();
        return;
    }
    const size_t t = size_t(data_.TestType);
    const TestParamStruct& p = data_.TestParams;
    stepCount_ = 0;
    header_ = true;
    const int32_t first = data_.MinPacketSize;
    const int32_t last = data_.MaxPacketSize;
    const int32_t step = data_.StepPacketSize;
    for (int32_t size = first; size <= last && !ended_; size += step) {
        rateLoop(
            {int16_t(size), p.StepPercent, p.Tolerance, p.MinRate, p.MaxRate, p.AcceptableLossRate},
            data_.TestInitialRate.at(t), size == first);
    }
    endRun();
}

void TestRun::rateLoop(const StepRates& rates, double initRate, bool firstSize) {
    const double start = initRate * kPercentScale;
    const double end = rates.maxRate * kPercentScale;
    const double step = rates.step * kPercentScale;
    for (double counter = start; counter <= end && !ended_; counter += step) {
        runStep(rates, counter, firstSize && counter == start);
        if (data_.TestType == kThroughput) {
            return; // one call per frame size, at the initial rate
        }
    }
}

void TestRun::runStep(const StepRates& rates, double counter, bool first) {
    if (data_.TestRunning == kFalse || data_.StopRequested != kFalse) {
        return;
    }
    TestParamStruct& p = data_.TestParams;
    const bool tabular = data_.CreateTabularReport != kFalse;
    if (tabular) {
        data_.MergeReports = first ? kFalse : kTrue;
    }
    p.FirstStep = first ? kOn : kOff;
    p.FrPvcSetup = first || data_.KeepFRPVCActive == 0 ? kOn : kOff;
    if (stepCount_ % kStepsPerTable == 0) {
        data_.MergeReports = kFalse;
    }
    ++stepCount_;
    p.LinkNumber = uint16_t(data_.LinkComPorts[0]);
    p.TestRate = counter / kPercentScale;
    p.FrameSize = rates.frameSize;
    if (data_.UseCustomSizes != kFalse) {
        p.StepPercent = rates.step;
        p.Tolerance = rates.tolerance;
        p.MinRate = rates.minRate;
        p.MaxRate = rates.maxRate;
        p.AcceptableLossRate = rates.acceptableLoss;
    }
    int32_t result = 0;
    {
        const ActiveRun active(this);
        result = calls_.runStep(data_.TestType, data_.Pairs->data(), data_.PairCount, &p,
                                &TestRun::TestProgressCallback, nullptr);
    }
    p.NewHTMLReport = 0;
    host_.ReleaseAvailablePort();
    if (result == kStopped) {
        ended_ = true;
        return;
    }
    if (result > 0 && data_.TestRunning != kFalse && data_.StopRequested == kFalse) {
        results_.WriteStepResults(sheetRow_, kFirstPairColumn);
        data_.ResultsUnsaved = kTrue;
        calls_.reportFilename(reportName_.data());
        std::string path;
        if (textBeforeNul(reportName_.data(), reportName_.size(), path)) {
            results_.ReadReport(path, data_.MergeReports != kFalse, header_);
            header_ = false;
        }
    }
    ++sheetRow_;
}

bool TestRun::frameSizesAllowed() {
    int32_t lowest = kNoLowest;
    int32_t highest = kNoHighest;
    PortPairStruct pair{};
    for (int32_t i = 0; i < data_.PairCount; ++i) {
        if (!GetPortPair(data_, i, pair)) {
            continue;
        }
        const PortStructure& tx = pair.TxPort;
        const std::string model = host_.GetPortCardModel(tx.iHub, tx.iSlot, tx.iPort);
        if (model.empty()) {
            continue;
        }
        std::array<int32_t, kLimitWords> limits{};
        calls_.frameSizeLimits(model.c_str(), limits.data());
        lowest = std::max(lowest, limits[0]);
        highest = std::min(highest, limits[1]);
    }
    if (data_.MinPacketSize >= lowest && data_.MaxPacketSize <= highest) {
        return true;
    }
    data_.message("Specified frame sizes are out of range.\r\n\r\nThe allowed frame size for "
                  "current setup ranges from " +
                      std::to_string(lowest) + " to " + std::to_string(highest) + ".",
                  kMbOk | kMbCritical);
    return false;
}

void TestRun::endRun() {
    ended_ = true;
    data_.TestRunning = kFalse;
    if (results_.visible()) {
        results_.EnableResultControls();
    }
}

void TestRun::StopRunningTest() {
    if (calls_.stop != nullptr) {
        calls_.stop(data_.TestType);
    }
    data_.StopRequested = kTrue;
    host_.waitSeconds(kStopWaitSeconds);
}

int32_t TestRun::TestProgressCallback(TestProgressStruct* progress) {
    if (activeRun == nullptr || progress == nullptr) {
        return 0;
    }
    try {
        const TestProgressStruct copy = *progress;
        activeRun->progress(copy);
    } catch (const std::exception&) {
    }
    return 0;
}

void TestRun::progress(const TestProgressStruct& record) {
    const TestParamStruct& p = data_.TestParams;
    const PanelTexts texts =
        ProgressPanelTexts(record, {data_.TestType, p.MinRate, p.MaxRate, double(p.TrialLength)});
    for (int32_t panel = 0; panel < kStatusPanels; ++panel) {
        if (const auto& text = texts.at(size_t(panel))) {
            results_.setPanelText(panel, *text);
        }
    }
    if (IsLogRecord(record)) {
        results_.WriteProgressLog(record.Status,
                                  std::string_view(record.Data, sizeof(record.Data)));
    }
}

} // namespace benchgui
