// The throughput test's run: one load search per frame length, the binary and step searches,
// one trial (load, transmission, collection, judgement) and what is written and posted after
// each trial and each search.
#include "flowtests/throughput_test.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "bgp/bgp_proxy.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

// Runs one load search per frame length, or a single search for an empty list, and starts over in
// continuous mode. Run picks a binary or a step search, which sets mCurrentLoad, has RunTrial
// transmit at that load and return pass or fail, and derives the next load from the answer.
// ReportTrial then writes and posts the trial. It must come after the judgement and before the
// load changes, because the rows are built from mCurrentLoad and mThroughput. A step search may
// hand a failing step to the binary search.
constexpr int16_t kResolveBeforeTrial = 0x1;
constexpr int16_t kResolveBeforeIteration = 0x2;
constexpr int32_t kReportGroupResults = 0x1;
constexpr int32_t kReportFlowResults = 0x2;
constexpr int32_t kIterationTransmit = 0;
// Loads are percentages, so this is both the limit of the step loop and the highest maximum an
// extended search can reach.
constexpr double kFullLoad = 100.0;
// Keeps a step count that divides exactly from falling one short.
constexpr double kStepCountSlack = 0.0000000001;
constexpr int32_t kSequenceHistogramCards[] = {23, 24, 40, 68};
constexpr char kSearching[] = "searching";
constexpr char kFound[] = "FOUND";

void WriteProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

// Blocks the run for the neighbor discovery wait time, but only when discovery is still pending
// after the new resolution.
void ResolveAddressesAgain() {
    PortSet& ports = PortSet::Instance();
    ports.ResolveAddresses(true);
    if (ports.NeighborDiscoveryPending()) {
        SleepMs(FlowOptions().NeighborDiscoveryWaitTime);
    }
}

// True only for a uniform set of ports: a single port outside the family makes it false, and
// SetupWanHistograms then sets up each port by itself.
bool EveryPortInCardGroupD() {
    const uint8_t families = PortFamilyFlags();
    return (families & kFamilyGigaloft) != 0 && (families & kFamilyNotGigaloft) == 0;
}

// The per-stream histograms that keep latency buckets take their 16 bucket bounds with the
// command; the test reads no buckets, so they are the plain steps 1 to 16.
constexpr size_t kLatencyBucketBounds = 16;
std::array<uint32_t, kLatencyBucketBounds> BucketBounds() {
    std::array<uint32_t, kLatencyBucketBounds> bounds{};
    std::iota(bounds.begin(), bounds.end(), 1U);
    return bounds;
}

// Sends one histogram command to a port in the chassis call frame, with the bucket bounds.
void StartPortHistogramMode(RW_CPort* port, int32_t command, const char* text) {
    std::array<uint32_t, kLatencyBucketBounds> bounds = BucketBounds();
    ChassisCall(text, [&] {
        return HTSetCommand(command, 0, 0, 0, bounds.data(), port->Hub(), port->Slot(),
                            port->Port());
    });
}

} // namespace

// ----- the run -----

void CFlowThroughputTest::Run() {
    CheckIterations();
    mIteration = 0;
    mRunCounter = 0;
    mFirstTrial = true;
    // The factory keeps this test for every run: the histograms of an earlier run are not this
    // run's, so the first trial sets them up again.
    mIterationTransmitted = 0;
    for (const auto& port : PortSet::Instance().Ports()) {
        port->SetHistogramConfigured(false);
    }
    // One mode is refused by name in addition to the range check. The error call can return, so
    // the run is ended here explicitly before any trial starts.
    if (mSearchMode < kThroughputBinarySearch || mSearchMode > kThroughputStepThrough ||
        mSearchMode == kThroughputUnsupportedMode) {
        RaiseFlowError("Unknown search mode", kSeverityError, kErrorUnknownType, true);
        EndRun();
        return;
    }
    // With no frame lengths configured the count is still 1, so the test runs one search with the
    // frame lengths as they are.
    const uint32_t searches =
        std::max<uint32_t>(static_cast<uint32_t>(mAutomationValues.size()), 1);
    for (;;) {
        do {
            mThroughput = 0.0;
            mThroughputRxFrameRate = 0.0;
            mThroughputRxBitRate = 0.0;
            mTrialCount = 0;
            if (mIteration != 0) {
                mFirstTrial = false;
            }
            // Resolving before each trial takes precedence: RunTrial then does it, and doing it
            // here too would resolve twice before the first trial of a search. The very first
            // search is left out through mFirstTrial.
            if ((mAddressResolutionOptions & kResolveBeforeIteration) != 0 &&
                (mAddressResolutionOptions & kResolveBeforeTrial) == 0 && !mFirstTrial) {
                ResolveAddressesAgain();
            }
            if (mSearchMode == kThroughputBinarySearch) {
                mExtendedSearch != 0 ? BinarySearchExtended() : BinarySearch();
            } else {
                mExtendedSearch != 0 ? StepSearchExtended() : StepSearch();
            }
            ThrowIfStopRequested();
            ++mIteration;
            ++mRunCounter;
            PostFoundThroughput();
        } while (mIteration < searches);
        if (mContinuousMode == 0) {
            break;
        }
        // Continuous: the run starts over with the first frame length until a stop.
        mIteration = 0;
        mFirstTrial = true;
        // PrepareIterationFrameLength does nothing while mIteration is 0, so the first length must
        // be put back here. Without it the new round would begin with the last length of the round
        // before.
        if (HasFrameLengthList()) {
            ModifyFrameLengths(mAutomationValues.front());
        }
        mAutomationIndex = 0;
        ResetPortFlags();
        ThrowIfStopRequested();
    }
    EndRun();
}

void CFlowThroughputTest::PostFoundThroughput() {
    // The callback gets a copy of its own, released after the post.
    ThroughputFoundRecord found = mFoundRecord;
    FlowStatusRecord& status = StatusRecord();
    status.code = kStatusThroughput;
    status.number1 = static_cast<int32_t>(mStepCount);
    status.number2 = static_cast<int32_t>(mTrialCount + 1);
    status.number3 = static_cast<int32_t>(mIteration + 1);
    SetStatusAttachment(&found);
    PostFlowStatus();
    // The attachment points to a local variable, so it must be taken back before this method
    // returns.
    SetStatusAttachment(nullptr);
}

// ----- one trial -----

bool CFlowThroughputTest::RunTrial() {
    // The first trial of a run uses the addresses already resolved; mFirstTrial is cleared just
    // below, so each later trial of the search resolves again when the option is set.
    if ((mAddressResolutionOptions & kResolveBeforeTrial) != 0 && !mFirstTrial) {
        ResolveAddressesAgain();
    }
    mFirstTrial = false;
    PrepareIterationFrameLength();
    FlowList::Instance().ClearResultRecords();
    PortSet::Instance().ForEachUntilStop2();
    WriteTrialHeader();
    TransmitTrial();
    ThrowIfStopRequested();
    bool passed = true;
    // Judging also runs when only the report option asks for it, and its answer still counts
    // towards the trial's result.
    if ((mReportFlags & kReportGroupResults) != 0 ||
        (mLossFlags & (kOverallLossLimit | kGroupLossLimits)) != 0) {
        passed = JudgeGroups();
    }
    ThrowIfStopRequested();
    if ((mReportFlags & kReportFlowResults) != 0 || (mLossFlags & kFlowLossLimits) != 0) {
        // JudgeFlows stands on the left so that it is called even after the groups have failed.
        // With the operands swapped, a failed group judgement would skip the judging of the flows.
        passed = JudgeFlows() && passed;
    }
    return passed;
}

void CFlowThroughputTest::PrepareIterationFrameLength() {
    // The length changes only before the first trial of the second and later searches. With
    // lengths 64, 128 and 256, the first trial at mIteration 1 sets 128, and its later trials,
    // with mTrialCount above 0, leave it alone.
    if (!HasFrameLengthList() || mIteration == 0 || mTrialCount != 0 ||
        mIteration >= mAutomationValues.size()) {
        return;
    }
    ModifyFrameLengths(mAutomationValues[mIteration]);
    mAutomationIndex = mIteration;
    ResetPortFlags();
}

void CFlowThroughputTest::TransmitTrial() {
    if (mBgpInUse != 0 && mBgpController != nullptr) {
        mBgpController->ResetFlapTimers();
    }
    mLongestLoadSetupDelay = 0;
    // The chassis group is rebuilt for the trial: ports are collected while their loads are set,
    // then added after the transmit mode is chosen.
    HGSetGroup(nullptr);
    std::vector<RW_CPort*> toGroup;
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort* port = owned.get();
        ThrowIfStopRequested();
        if (port->TxStreamCount() != 0) {
            WriteProgress("Setting load for: " + port->Name());
            SetupVoiceTest(port);
            LoadSetupDelay(port);
        }
        if (!port->InGroup()) {
            toGroup.push_back(port);
        }
    }
    ChassisCall("HGTransmitMode(MULTI_BURST_MODE)",
                [] { return HGTransmitMode(MULTI_BURST_MODE); });
    for (RW_CPort* port : toGroup) {
        ChassisCall("HGAddtoGroup(p->Hub(),p->Slot(),p->Port())",
                    [&] { return HGAddtoGroup(port->Hub(), port->Slot(), port->Port()); });
        port->SetInGroup(true);
    }
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort* port = owned.get();
        // The histogram mode is set up once per port and kept between trials, until Run or
        // FinishTrial clears the mark. StartPortHistogram below is repeated in each trial for
        // cards outside the Gigaloft family.
        if (!port->HistogramConfigured()) {
            SetupWanHistograms(port);
        }
        if (!port->IsGigaloftCard()) {
            StartPortHistogram(port);
        }
        port->SetHistogramConfigured(true);
        // The group mark lasts only for this set-up. Clearing it lets the next trial collect the
        // port into its rebuilt group again.
        port->SetInGroup(false);
    }
    // This goes to the whole group, so it has to follow the loop that adds the ports and the loop
    // that sets their histogram modes.
    ChassisCall("HGSetCommand(L3_HIST_START, 0, 0, 0, NULL)",
                [] { return HGSetCommand(L3_HIST_START, 0, 0, 0, nullptr); });
    mIterationTransmitted = 1;
    Transmit();
    CollectTrialResults();
}

void CFlowThroughputTest::SetupVoiceTest(RW_CPort* port) {
    ApplyPaddingMode(port);
    port->SetIdleInStep(false);
    // The load chosen by the search reaches the port here, ahead of the transmit set-up that
    // follows.
    port->SetLoad(mCurrentLoad);
    port->SetupTransmit(kIterationTransmit);
    SendVoiceTestSetup(port);
}

void CFlowThroughputTest::SetupWanHistograms(RW_CPort* port) {
    if (EveryPortInCardGroupD()) {
        // The command addresses the whole group while this method is called per port, so the first
        // port sends it and the flag keeps the others from repeating it. FinishTrial clears the
        // flag when a receipt confirmation has come in between.
        if (mIterationTransmitted == 0) {
            std::array<uint32_t, kLatencyBucketBounds> bounds = BucketBounds();
            ChassisCall("HGSetCommand(BK_HIST_COMBO_PER_STREAM, 0, 0, 0, bounds)", [&] {
                return HGSetCommand(BK_HIST_COMBO_PER_STREAM, 0, 0, 0, bounds.data());
            });
            mIterationTransmitted = 1;
        }
        return;
    }
    CTestCore::SetupWanHistograms(port);
    // The card list is tested before the WAN check, so a listed card gets the sequence histogram
    // even if it is also a WAN port.
    if (std::ranges::find(kSequenceHistogramCards, port->CardType()) !=
        std::end(kSequenceHistogramCards)) {
        StartPortHistogramMode(port, L3_HIST_SEQUENCE,
                               "HTSetCommand(L3_HIST_SEQUENCE, 0, 0, 0, NULL, p.Hub(), p.Slot(), "
                               "p.Port())");
    } else if (port->IsWanPort()) {
        StartPortHistogramMode(port, L3_HIST_V2_LATENCY_PER_STREAM,
                               "HTSetCommand(L3_HIST_V2_LATENCY_PER_STREAM, 0, 0, 0, bounds, "
                               "p.Hub(), p.Slot(), p.Port())");
    } else {
        StartPortHistogramMode(port, BK_HIST_COMBO_PER_STREAM,
                               "HTSetCommand(BK_HIST_COMBO_PER_STREAM, 0, 0, 0, bounds, p.Hub(), "
                               "p.Slot(), p.Port())");
    }
}

// Posts the trial's results, optionally confirms packet receipt, and only then advances the
// counters. Code that numbers the current trial before this point therefore uses mTrialCount + 1.
uint32_t CFlowThroughputTest::FinishTrial() {
    PostIterationResults();
    if (mRogueDatabase) {
        PostStrayResults();
    }
    PostPortErrorRecords();
    ThrowIfStopRequested();
    // RunBinarySearch sets mFound before its last report, so the trial that ends a bisection is
    // not followed by a confirmation.
    if (!mFound && mSampleIterationEnabled != 0 && mConfirmPacketReceipt != 0) {
        const auto clearAll = [] {
            PortSet::Instance().ForEachUntilStop();
            FlowList::Instance().ClearResultRecords();
            PortSet::Instance().ForEachUntilStop2();
        };
        // The confirmation shares state with the search. The step index and waiting time are saved
        // around it, and records are cleared before and after so that neither side sees the
        // other's counts.
        const uint32_t step = mLoadStepIndex;
        clearAll();
        mValidationReruns = 0;
        const uint32_t wait = mBeforeTransmitWaitingTime;
        mBeforeTransmitWaitingTime = 0;
        ConfirmPacketReceipt();
        mBeforeTransmitWaitingTime = wait;
        clearAll();
        mLoadStepIndex = step;
        // Clearing this flag and the port marks makes the next trial set up its histograms again
        // after the confirmation.
        mIterationTransmitted = 0;
        for (const auto& port : PortSet::Instance().Ports()) {
            port->SetHistogramConfigured(false);
        }
    }
    ++mTrialCount;
    ++mRunCounter;
    return mRunCounter;
}

// Appends to the caller's text, for example " (load: 50%  frame length for non-IMIX flows: 128)".
// The load shown is the first port's rate, not mCurrentLoad.
void CFlowThroughputTest::StatusSuffix(std::string& out) {
    char load[64];
    std::snprintf(load, sizeof load, " (load: %g%%", PortSet::Instance().FirstPortRate());
    out += load;
    if (HasFrameLengthList()) {
        // The index is held to the last entry; the subtraction relies on the list not being empty,
        // which HasFrameLengthList has to ensure.
        const size_t index = std::min<size_t>(mAutomationIndex, mAutomationValues.size() - 1);
        out += "  frame length for non-IMIX flows: " + std::to_string(mAutomationValues[index]);
    }
    out += ")";
    if (mInSampleIteration != 0) {
        out += "  (sample iteration)";
    }
}

// ----- reporting a trial -----

void CFlowThroughputTest::TakeThroughput() {
    mThroughput = mCurrentLoad;
    mLastPassingTrial = mTrialCount + 1;
    mThroughputRxFrameRate = 0.0;
    mThroughputRxBitRate = 0.0;
    const CGroup* allGroup = GroupList::Instance().AllGroup();
    if (allGroup == nullptr) {
        return;
    }
    const auto* result = static_cast<const CResult*>(allGroup->LastResult());
    if (result != nullptr) {
        mThroughputRxFrameRate = result->mRxFrameRate;
        mThroughputRxBitRate = result->mRxBitRate;
    }
}

void CFlowThroughputTest::ClearThroughput() {
    mThroughput = 0.0;
    mThroughputRxFrameRate = 0.0;
    mThroughputRxBitRate = 0.0;
}

// Called before the last ReportTrial, hence the + 1 on the trial count. StepSearch fills the same
// record after its reports and so uses the count as it stands.
void CFlowThroughputTest::EndSearch() {
    mFoundRecord = {mThroughput, mTrialCount + 1, mLastPassingTrial};
}

void CFlowThroughputTest::ReportTrial(bool binary, bool ending) {
    WriteTrialRows();
    if (mResultReportFile != nullptr) {
        if (binary) {
            std::fprintf(mResultReportFile, "\nThroughput = %6.3lf   Status: %s\n", mThroughput,
                         ending ? kFound : kSearching);
        } else {
            std::fprintf(mResultReportFile, "\nThroughput = %6.3lf\n", mThroughput);
        }
    }
    // Continuous mode skips FinishTrial, so it posts no results per trial and does not advance
    // mTrialCount there.
    if (mContinuousMode == 0) {
        FinishTrial();
    }
    if (mResultReportFile != nullptr) {
        std::fflush(mResultReportFile);
    }
}

// ----- the searches -----

void CFlowThroughputTest::BinarySearch() {
    // In the step modes this call refines an interval whose lower end passed and upper end failed,
    // so both outcomes count as already seen and the last passing trial is kept.
    RunBinarySearch(mSearchMode != kThroughputBinarySearch, false);
}

void CFlowThroughputTest::BinarySearchExtended() {
    // The extended search moves mMaxLoad and mMinLoad themselves. Restoring them gives the next
    // frame length the configured range again.
    const double maxLoad = mMaxLoad;
    const double minLoad = mMinLoad;
    RunBinarySearch(false, true);
    mMaxLoad = maxLoad;
    mMinLoad = minLoad;
}

// Narrows the range between lo, the highest load that passed or the minimum, and hi, the lowest
// that failed or the maximum, until the gap is within the resolution. passSeen and failSeen tell
// whether those ends were really tried; an untried end gets its own trial before the search may
// finish there.
void CFlowThroughputTest::RunBinarySearch(bool seen, bool extended) {
    double hi = mMaxLoad;
    double lo = mMinLoad;
    const double r = mResolution;
    const double s = mScale;
    bool passSeen = seen;
    bool failSeen = seen;
    mFound = false;
    if (!seen) {
        mLastPassingTrial = 0;
    }
    mCurrentLoad = mStartLoad;
    // The scale sets where in the range the next load falls. From lo 50 and hi 75, a scale of 0.5
    // gives 62.5 and 0.25 gives 56.25.
    const auto bisect = [&] { mNextLoad = lo + (hi - lo) * s; };
    for (;;) {
        ThrowIfStopRequested();
        const bool passed = RunTrial();
        const double current = mCurrentLoad;
        bool ends = false;
        if (passed) {
            TakeThroughput();
            // While the gap above exceeds the resolution, a pass raises lo. With range 10 to 100,
            // scale 0.5 and resolution 1, a pass at 50 leads to 75.
            if (hi - current > r) {
                lo = current;
                passSeen = true;
                bisect();
            } else if (failSeen || (!extended && current >= mMaxLoad) ||
                       (extended && current >= mMaxLoad && mMaxLoad >= kFullLoad)) {
                ends = true;
            } else if (current < mMaxLoad) {
                lo = current;
                passSeen = true;
                // The load is within the resolution of a maximum that no trial has failed at, so
                // the maximum itself is tried next.
                mNextLoad = mMaxLoad;
            } else {
                // Extended: the range moves up above the old maximum.
                const double oldMax = mMaxLoad;
                lo = mMinLoad = oldMax;
                hi = mMaxLoad = kFullLoad;
                passSeen = true;
                // With an old maximum of 60 and a scale of 0.5, the range becomes 60 to 100 and
                // the next load is 80.
                mNextLoad = oldMax + s * (kFullLoad - oldMax);
            }
        } else if (current - lo > r) {
            hi = current;
            failSeen = true;
            bisect();
        } else if (!passSeen && current > mMinLoad) {
            hi = current;
            failSeen = true;
            // Nothing has passed yet and lo is close, so the minimum is tried itself. A minimum of
            // 0 cannot usefully be transmitted, and the search ends with a throughput of 0.
            if (mMinLoad != 0.0) {
                mNextLoad = mMinLoad;
            } else {
                ends = true;
                ClearThroughput();
            }
        } else if (extended && !passSeen) {
            // Extended: the range moves down below the old minimum.
            const double oldMin = mMinLoad;
            hi = mMaxLoad = oldMin;
            lo = mMinLoad = 0.0;
            failSeen = true;
            // With an old minimum of 10 and a scale of 0.5, the range becomes 0 to 10 and the next
            // load is 5.
            mNextLoad = oldMin * s;
        } else {
            ends = true;
            // A failure close above a passed load ends with that load. A binary search that fails
            // at its minimum ends with 0, while a refinement keeps the throughput its step search
            // had found.
            if (!extended && current != mMinLoad) {
                mThroughput = lo;
            } else if (!extended && mSearchMode == kThroughputBinarySearch) {
                ClearThroughput();
            }
        }
        if (ends) {
            // Set before ReportTrial, because FinishTrial reads mFound to decide on the receipt
            // confirmation.
            mFound = true;
            EndSearch();
        }
        ReportTrial(true, ends);
        if (ends) {
            return;
        }
        mCurrentLoad = mNextLoad;
    }
}

// Raises the load by mStepLoad for up to mStepCount trials and never above 100%. Two modes stop
// after a failing step; the others go on, and a later pass at a higher load replaces the
// throughput found so far.
void CFlowThroughputTest::StepSearch() {
    mCurrentLoad = mStartLoad;
    mLastPassingTrial = 0;
    const bool stopsAfterFailure =
        mSearchMode == kThroughputStepSearch || mSearchMode == kThroughputStepThenBinary;
    const bool refines =
        mSearchMode == kThroughputStepThenBinary || mSearchMode == kThroughputSteppedBinary;
    bool failureMarked = false;
    bool anyPassed = false;
    bool lastFailed = false;
    for (uint32_t step = 0; step < mStepCount; ++step, mCurrentLoad += mStepLoad) {
        if (mCurrentLoad > kFullLoad || (stopsAfterFailure && lastFailed)) {
            break;
        }
        ThrowIfStopRequested();
        const bool passed = RunTrial();
        lastFailed = !passed;
        if (passed) {
            TakeThroughput();
            anyPassed = true;
            failureMarked = false;
        } else if (!failureMarked) {
            // Only the first failure after a pass, or after the start, is acted on; further
            // failures in a row are just reported.
            failureMarked = true;
            if (!anyPassed) {
                ClearThroughput();
            } else if (refines && mStepLoad > mResolution) {
                // The step trial is reported before the refinement, whose trials clear the result
                // records. The continue below then avoids a second report.
                ReportTrial(false, false);
                const double maxLoad = mMaxLoad;
                const double startLoad = mStartLoad;
                const double current = mCurrentLoad;
                // The step before this one passed, so it becomes the lower end. With steps of 10,
                // a failure at 40 and a scale of 0.5, the search covers 30 to 40 and starts at 35.
                mMinLoad = current - mStepLoad;
                mStartLoad = mMinLoad + mScale * mStepLoad;
                mMaxLoad = current;
                BinarySearch();
                mMaxLoad = maxLoad;
                mStartLoad = startLoad;
                // The refinement has moved mCurrentLoad, and the loop adds the next step to it, so
                // the failing step's load must be put back.
                mCurrentLoad = current;
                continue;
            }
        }
        ReportTrial(false, false);
    }
    // The step search ends with a found record as the binary search does.
    mFoundRecord = {mThroughput, mTrialCount, mLastPassingTrial};
}

void CFlowThroughputTest::StepSearchExtended() {
    const double maxLoad = mMaxLoad;
    const uint32_t stepCount = mStepCount;
    mMaxLoad = kFullLoad;
    // Counts the steps that fit up to 100%: a start of 10 and a step of 30 give 90 / 30 + 1 = 4
    // trials, at 10, 40, 70 and 100. A step of 0 would divide by zero and gets one trial.
    mStepCount = mStepLoad == 0.0 ? 1
                                  : static_cast<uint32_t>(std::floor(
                                        (kFullLoad - mStartLoad) / mStepLoad + kStepCountSlack)) +
                                        1;
    StepSearch();
    mMaxLoad = maxLoad;
    mStepCount = stepCount;
}

} // namespace RillwayApi
