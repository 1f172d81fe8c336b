// The throughput test's construction, set-up, parameter checks, validation and reset.
#include "flowtests/throughput_test.h"

#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "testcore/object_factories.h"

#include <memory>
#include <string>

namespace RillwayApi {

namespace {

// Makes the throughput test available by class name and turns a set-up record into its parameters.
// Setup prepares the base class and result objects, then checks the record with ValidateParameters
// before TakeParameters copies it into the members that the searches read. Both use the same
// fallback for invalid loss flags, and the two must stay in step. Validate is a separate check on
// the frame length mode, and Reset returns the test to an idle state.
std::unique_ptr<CTestCore> CreateThroughputTest() {
    return std::make_unique<CFlowThroughputTest>();
}
const TestClassRegistration kThroughputTestClass{"CFlowThroughputTest", CreateThroughputTest};

constexpr int32_t kReportGroupResults = 0x1;
constexpr int32_t kReportFlowResults = 0x2;
constexpr uint8_t kHighestLossFlags = kOverallLossLimit | kGroupLossLimits | kFlowLossLimits;
constexpr double kFullLoad = 100.0;
constexpr float kSmallestScale = 0.000001F;
constexpr float kLargestScale = 0.999999F;

constexpr char kInvalidLoads[] = "Invalid throughput load(s) setting";
constexpr char kUnknownSearchMode[] = "Unknown search mode";
constexpr char kOverallLossBelowZero[] = "Overall acceptable frame loss is less than 0%";
constexpr char kGroupResultsNeeded[] =
    "Must activate \"Report Group Results\" option for this test setting";

void RaiseFinding(const std::string& text, int32_t severity, int32_t code) {
    RaiseFlowError(text, severity, code, true);
}

// Zero is invalid because a trial would have no loss limit to be judged by; the upper bound is all
// three limits together.
bool LossFlagsValid(uint8_t flags) { return flags != 0 && flags <= kHighestLossFlags; }

// The modes are listed one by one, so any other value falls through to the unknown mode error in
// ValidateParameters.
bool IsStepMode(int32_t mode) {
    return mode == kThroughputStepSearch || mode == kThroughputStepThenBinary ||
           mode == kThroughputSteppedBinary || mode == kThroughputStepThrough;
}

// These two modes bisect between a passing and a failing step, so they need a resolution and scale
// in addition to the step values.
bool RefinesByBinarySearch(int32_t mode) {
    return mode == kThroughputStepThenBinary || mode == kThroughputSteppedBinary;
}

bool ScaleOutOfRange(float scale) { return scale < kSmallestScale || scale > kLargestScale; }

// Precondition for Setup: the record must be the leading part of a FlowThroughputSetupRecord,
// since a bare shared record would be read past its end.
const FlowThroughputBlock& ThroughputBlock(const FlowSetupRecord& record) {
    // The caller passes the shared part with the throughput block behind it.
    return reinterpret_cast<const FlowThroughputSetupRecord&>(record).throughput;
}

// "<label><value>%\n" in the debug file.
void DumpPercent(const char* label, double value) {
    DebugLog().WriteText(label).WriteDouble(value).WriteText("%\n");
}

} // namespace

CFlowThroughputTest::~CFlowThroughputTest() = default;

void CFlowThroughputTest::Validate() {
    // Custom frame lengths end the check here, without the base class checks.
    if (CustomFrameLengthMode()) {
        RaiseFinding("Configuration Error: Throughput test doesn't support custom frame length "
                     "mode. Please use one frame length for all iterations.",
                     kSeverityError, kErrorConfiguration);
        return;
    }
    CTestCore::Validate();
}

void CFlowThroughputTest::Setup(FlowSetupRecord* record) {
    // The base version is called by name, so this class's own Reset, which also releases the trial
    // pool, does not run here.
    CTestCore::Reset();
    CreateResultObjects();
    CTestCore::Setup(record);
    // The check reads mReportFlags and the flow and group lists as well as the record, so it
    // follows the base set-up.
    ValidateParameters(*record);
    TakeParameters(ThroughputBlock(*record));
}

// Copies only the fields that the chosen mode uses; the other members keep the values they had.
void CFlowThroughputTest::TakeParameters(const FlowThroughputBlock& block) {
    const bool dump = FlowOptions().DumpInput;
    CTextLog& debug = DebugLog();
    mSearchMode = block.searchMode;
    mExtendedSearch = block.extendedSearch;
    mLossFlags = block.frameLossFlags;
    if (dump) {
        debug.WriteText("========================= ")
            .WriteText("Throughput Test Parameters")
            .WriteText(" =========================\n\n")
            .WriteText("Search Mode: ")
            .WriteInt(mSearchMode)
            .WriteText("\n")
            .WriteText(mExtendedSearch != 0 ? "Extended Search: True\n"
                                            : "Extended Search: False\n");
    }
    // Invalid flags fall back to the overall limit. This comes before the next test, so the
    // overall loss is then taken from the block as well.
    if (!LossFlagsValid(mLossFlags)) {
        mLossFlags = kOverallLossLimit;
    }
    if ((mLossFlags & kOverallLossLimit) != 0) {
        mOverallLoss = block.overallLoss;
    }
    mStartLoad = block.startLoad;
    if (dump) {
        DumpPercent("Overall Accept. Frame Loss = ", mOverallLoss);
        DumpPercent("Start Load = ", mStartLoad);
    }
    if (mSearchMode == kThroughputBinarySearch) {
        mMaxLoad = block.maxLoad;
        mMinLoad = block.minLoad;
    }
    // The refining step modes take no load range here, because StepSearch sets the minimum and
    // maximum around the failing step.
    if (mSearchMode == kThroughputBinarySearch || RefinesByBinarySearch(mSearchMode)) {
        mResolution = block.resolution;
        mScale = block.scale;
        if (dump) {
            if (mSearchMode == kThroughputBinarySearch) {
                DumpPercent("Max Load = ", mMaxLoad);
                DumpPercent("Min Load = ", mMinLoad);
            }
            DumpPercent("Resolution = ", mResolution);
            debug.WriteText("Scale = ").WriteDouble(mScale).WriteText("\n");
        }
    }
    if (IsStepMode(mSearchMode)) {
        mStepLoad = block.stepLoad;
        mStepCount = block.stepCount;
        // The load of the last step: start 10, step 10 and count 5 give 50. The count is converted
        // before 1 is subtracted, so a count of 0 does not wrap around as an unsigned number.
        mMaxLoad = (static_cast<double>(mStepCount) - 1.0) * mStepLoad + mStartLoad;
        if (dump) {
            DumpPercent("Step Load  = ", mStepLoad);
            debug.WriteText("Step Count = ").WriteUnsigned(mStepCount).WriteText("\n");
            DumpPercent("Max  Load  = ", mMaxLoad);
        }
        // An extended search is exempt because StepSearchExtended works out its own step count up
        // to 100%.
        if (mMaxLoad > kFullLoad && mExtendedSearch == 0) {
            RaiseFinding("Maximum load is over 100%.", kSeverityError, kErrorOutOfRange);
        }
    }
    if (dump) {
        debug.WriteText("\n");
    }
}

// Checks the record against the report options, the search mode and the loss limits. It has no
// early return, so wherever raising a finding comes back, the remaining checks still run and one
// call can report several problems.
void CFlowThroughputTest::ValidateParameters(const FlowSetupRecord& record) {
    const FlowThroughputBlock& b = ThroughputBlock(record);
    const bool groupResults = (mReportFlags & kReportGroupResults) != 0;
    const bool flowResults = (mReportFlags & kReportFlowResults) != 0;
    if (!groupResults && !flowResults) {
        RaiseFinding("Requested report mode is not supported in Throughput Test", kSeverityError,
                     kErrorConfiguration);
    }
    if (OfferedLoadFlag() != 0) {
        RaiseFinding("\"Offered (Actual) Load\" mode is not supported in Throughput Test",
                     kSeverityError, kErrorConfiguration);
    }
    const bool flagsValid = LossFlagsValid(b.frameLossFlags);
    if (!flagsValid) {
        RaiseFinding("Invalid frame loss flag setting: default will be used", kSeverityWarning,
                     kErrorConfiguration);
        // The fallback uses the overall loss even though its flag may not be set, so the value is
        // checked here too. The negated comparison also rejects NaN.
        if (!(b.overallLoss >= 0.0)) {
            RaiseFinding(kOverallLossBelowZero, kSeverityError, kErrorOutOfRange);
        }
    }
    if ((b.frameLossFlags & kOverallLossLimit) != 0 && b.overallLoss < 0.0) {
        RaiseFinding(kOverallLossBelowZero, kSeverityError, kErrorConfiguration);
    }
    if (b.searchMode == kThroughputBinarySearch) {
        // Requires 0 <= minimum <= start <= maximum <= 100 and a start other than 0. A minimum of
        // 20 with a start of 10 is refused, for example.
        if (b.startLoad == 0.0 || b.minLoad < 0.0 || b.maxLoad > kFullLoad ||
            b.minLoad > b.maxLoad || b.startLoad > b.maxLoad || b.startLoad < b.minLoad) {
            RaiseFinding(kInvalidLoads, kSeverityError, kErrorConfiguration);
        }
        if (!(b.resolution > 0.0)) {
            RaiseFinding("Resolution has to be larger than 0%", kSeverityError, kErrorOutOfRange);
        }
        if (ScaleOutOfRange(b.scale)) {
            RaiseFinding("Backoff percentage should be between 0.0001% and 99.9999%",
                         kSeverityError, kErrorOutOfRange);
        }
    } else if (IsStepMode(b.searchMode)) {
        if (RefinesByBinarySearch(b.searchMode)) {
            if (!(b.resolution > 0.0)) {
                RaiseFinding("Resolution has to be larger than 0", kSeverityError,
                             kErrorOutOfRange);
            }
            if (ScaleOutOfRange(b.scale)) {
                RaiseFinding("Backoff scale/ratio should be between 0.0001% and 99.9999%",
                             kSeverityError, kErrorOutOfRange);
            }
        }
        // The start must be above 0 and at most 100, and the step between 0 and 100. A step of 0
        // is accepted and repeats the same load.
        if (b.startLoad > kFullLoad || !(b.startLoad > 0.0) || b.stepLoad > kFullLoad ||
            b.stepLoad < 0.0) {
            RaiseFinding(kInvalidLoads, kSeverityError, kErrorOutOfRange);
        }
        if (b.stepCount == 0) {
            RaiseFinding("Step count has to be larger than or equal to 1", kSeverityError,
                         kErrorOutOfRange);
        }
    } else {
        RaiseFinding(kUnknownSearchMode, kSeverityError, kErrorUnknownType);
    }
    // The checks below use the flags the test will really run with. Flags of 0 are treated as the
    // overall limit and so require the all-group and group results.
    const uint8_t flags = flagsValid ? b.frameLossFlags : kOverallLossLimit;
    if ((flags & kOverallLossLimit) != 0) {
        // TakeThroughput also reads its receive rates from the all-group.
        if (record.reportOverall == 0) {
            RaiseFinding("The all-group has to be defined for this test setting", kSeverityError,
                         kErrorConfiguration);
        }
        if (!groupResults) {
            RaiseFinding(kGroupResultsNeeded, kSeverityError, kErrorConfiguration);
        }
    }
    if ((flags & kFlowLossLimits) != 0) {
        if (!flowResults) {
            RaiseFinding("Must activate \"Report Flow Results\" option for this test setting",
                         kSeverityError, kErrorConfiguration);
        }
        for (const auto& flow : FlowList::Instance()) {
            if (flow->AcceptableLoss() < 0.0) {
                RaiseFinding("Acceptable frame loss of Flow " + flow->Name() + " is less than 0%",
                             kSeverityError, kErrorOutOfRange);
            }
        }
    }
    if ((flags & kGroupLossLimits) != 0) {
        if (!groupResults) {
            RaiseFinding(kGroupResultsNeeded, kSeverityError, kErrorConfiguration);
        }
        const CGroup* allGroup = GroupList::Instance().AllGroup();
        for (const auto& group : GroupList::Instance()) {
            // The all-group is left out because the overall loss from the record is its limit, and
            // that was checked above.
            if (group.get() != allGroup && group->AcceptableLoss() < 0.0) {
                RaiseFinding("Acceptable frame loss of Group " + group->Name() + " is less than 0%",
                             kSeverityError, kErrorConfiguration);
            }
        }
    }
}

void CFlowThroughputTest::Reset() {
    CTestCore::Reset();
    // Releases the trial's pool only; the result object and databases stay until Setup replaces
    // them.
    ReleaseResultObjects();
}

double CFlowThroughputTest::ThroughputFirstLoad() {
    // A binary search reports the lower end of its range and the step modes their first step.
    return mSearchMode == kThroughputBinarySearch ? mMinLoad : mStartLoad;
}

} // namespace RillwayApi
