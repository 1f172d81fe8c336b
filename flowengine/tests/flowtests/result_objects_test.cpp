// The base result object: its markers after Init and MarkInvalid, rates over the test's
// duration, and how flow and group results add up.
#include "core/flow_utils.h"
#include "flowtests/result_stats.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "kit/result_doubles.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

namespace {

using namespace RillwayApi;

TEST(ResultObjectTest, AFreshResultPrintsNaInItsLengthAndLoadColumnsAndZeroCounts) {
    flowkit::ResultDouble result;
    // Init clears the numbers, so the 64 and the 9 set here are gone afterwards, but it leaves the
    // name alone.
    result.mName = "kept";
    result.mFrameLength = 64;
    result.mTxFrames = 9;
    result.Init();
    EXPECT_EQ(result.mName, "kept");
    EXPECT_EQ(FormatReportUnsigned(result.mFrameLength), "N/A            ");
    EXPECT_EQ(FormatReportUnsigned(result.mCrcSize), "N/A            ");
    EXPECT_EQ(FormatReportDouble(result.mOfferedLoad), "N/A            ");
    EXPECT_EQ(FormatReportU64(result.mTxFrames), "0              ");
    EXPECT_EQ(FormatReportU64(result.mExpectedFrames), "0              ");

    // A marked result prints blanks of the full 15 columns instead of "N/A", so the report's
    // columns stay aligned.
    result.MarkInvalid();
    EXPECT_EQ(FormatReportUnsigned(result.mFrameLength), std::string(15, ' '));
    EXPECT_EQ(FormatReportUnsigned(result.mCrcSize), std::string(15, ' '));
    EXPECT_EQ(FormatReportDouble(result.mOfferedLoad), std::string(15, ' '));
    EXPECT_EQ(FormatReportUnsigned(result.mTxStreamCount), std::string(15, ' '));
    EXPECT_EQ(FormatReportU64(result.mTxFrames), std::string(15, ' '));
    result.MarkExpectedInvalid();
    // The expected count is marked by a call of its own and then reads back as the second largest
    // 64-bit value. SetExpected replaces the marker and returns the count it was given.
    EXPECT_EQ(result.GetExpected(), 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(result.SetExpected(12), 12u);
    EXPECT_EQ(result.GetExpected(), 12u);
}

TEST(ResultObjectTest, ADurationOfZeroTakesTheRunningTestsDuration) {
    flowkit::ResultDouble result;
    result.Init();
    // A duration of 0.0 asks for the running test's duration. With none set, the frame count is
    // still stored and only the rate is left at -1.0.
    result.SetRate(1000, 0.0);
    EXPECT_EQ(result.mTxFrames, 1000u);
    EXPECT_EQ(result.mTxFrameRate, -1.0) << "no running test: the rate stays unset";

    flowkit::MinimalTest test;
    test.SetDuration(500, 0.0);
    SetCurrentTest(&test);
    // 1000 frames in 500 ms make 2000 frames a second, and at 64 bytes of 8 bits that is 1,024,000
    // bits a second. ComputeRate returns the bit rate and stores the frame rate in the result.
    EXPECT_EQ(result.ComputeRate(64, 1000, 0.0), 64 * 2000.0 * 8);
    EXPECT_EQ(result.mTxFrameRate, 2000.0);
    // With a first duration of 0 the second one counts, cut to 250 ms: 1000 frames / 0.25 s =
    // 4000. Uncut, 250.7 ms would give about 3989.
    test.SetDuration(0, 250.7);
    result.SetRate(1000, 0.0);
    EXPECT_EQ(result.mTxFrameRate, 4000.0) << "the computed duration, whole milliseconds";
    // The test object is a local, so the running-test pointer is cleared before it goes. The calls
    // below need no running test, as they name their duration or use a rate already set.
    SetCurrentTest(nullptr);

    result.SetRate(30, 1000.0);
    EXPECT_EQ(result.mTxFrameRate, 30.0);
    result.mRxFrameRate = 10.0;
    // The bit rate builds on the receive frame rate, which must be set first: 10 frames a second *
    // 100 bytes * 8 = 8000.
    result.SetRxBitRate(100);
    EXPECT_EQ(result.mRxBitRate, 8000.0);
}

TEST(ResultObjectTest, FlowResultsAddRatesAndGroupResultsOnlyTheirReceiveRates) {
    flowkit::ResultDouble other;
    other.Init();
    other.mTxStreamCount = 2;
    other.mTxFrames = 100;
    other.mExpectedFrames = 90;
    other.mTxFrameRate = 50.0;
    other.mTxBitRate = 400.0;
    other.mRxFrameRate = 45.0;
    other.mRxBitRate = 360.0;

    flowkit::ResultDouble flow;
    flow.Init();
    flow.mKind = kResultKindFlow;
    flow.Accumulate(other);
    // -1.0 becomes 0 before the other's rate is added, so the rate is the other's, not one less.
    EXPECT_EQ(flow.mTxFrameRate, 50.0);
    EXPECT_EQ(flow.mTxBitRate, 400.0);
    EXPECT_EQ(flow.mRxFrameRate, 45.0);
    EXPECT_EQ(flow.mRxBitRate, 360.0);
    // Accumulate has already added the receive rates of a flow result, so adding them here again
    // would give 90.0.
    flow.AccumulateRates(other);
    EXPECT_EQ(flow.mRxFrameRate, 45.0) << "a flow result takes no separate receive rates";

    flowkit::ResultDouble group;
    group.Init();
    group.mKind = kResultKindGroup;
    group.Accumulate(other);
    // Adding the same result twice shows that counts add up (2 + 2 streams, 100 + 100 sent, 90 +
    // 90 expected) while a group's rates stay at the unset -1.0.
    group.Accumulate(other);
    EXPECT_EQ(group.mTxStreamCount, 4);
    EXPECT_EQ(group.mTxFrames, 200u);
    EXPECT_EQ(group.mExpectedFrames, 180u);
    EXPECT_EQ(group.mTxFrameRate, -1.0);
    EXPECT_EQ(group.mRxFrameRate, -1.0);
    // A group gets its receive rates from this call alone. The unset -1.0 counts as 0 here too, so
    // the sum is 45.0 and not 44.0.
    group.AccumulateRates(other);
    EXPECT_EQ(group.mTxFrameRate, -1.0) << "transmit rates are not touched";
    EXPECT_EQ(group.mRxFrameRate, 45.0);
    EXPECT_EQ(group.mRxBitRate, 360.0);

    // Rates that were not measured add nothing; a receive rate never set still becomes 0.
    flowkit::ResultDouble unmeasured;
    unmeasured.Init();
    flowkit::ResultDouble sum;
    sum.Init();
    // Both sides hold -1.0 for their rates. Added as plain numbers they would give -2.0, which is
    // neither a rate nor the unset marker.
    sum.Accumulate(unmeasured);
    EXPECT_EQ(sum.mTxFrameRate, -1.0);
    EXPECT_EQ(sum.mRxFrameRate, 0.0);
}

// A flow that knows its ports by name only, which is enough for stream names. Its cast type
// decides whether those names carry a number and the port pair.
class NamedFlow : public flowkit::RecordingFlow {
public:
    NamedFlow(const char* name, std::vector<std::string> receivers, bool multicast) {
        mName = name;
        mTxPortName = "Tx";
        mRxPortNames = std::move(receivers);
        mCastType = multicast ? kFlowCastMulticast : kFlowCastUnicast;
    }
    void SetLengths(uint32_t minimum, uint32_t maximum) {
        // An own length of 0 marks a flow whose frame lengths vary, so its length has to come from
        // the two bounds.
        mOwnLength = 0;
        mMinFrameLength = minimum;
        mMaxFrameLength = maximum;
    }
};

TEST(ResultStatsTest, StreamNamesNumberAMulticastFlowsReceivePorts) {
    const ResultStats stats;
    NamedFlow multicast("M", {"A", "B", "C"}, true);
    NamedFlow unicast("U", {"A", "B"}, false);
    // The port index counts from 0 and the printed number from 1. An index past the last receiver,
    // 3 of three here, falls back to the flow's plain name, and a null flow gives an empty text.
    EXPECT_EQ(stats.StreamName(&multicast, 0), "M (1: \"Tx\" --> \"A\")");
    EXPECT_EQ(stats.StreamName(&multicast, 2), "M (3: \"Tx\" --> \"C\")");
    EXPECT_EQ(stats.StreamName(&multicast, 3), "M");
    EXPECT_EQ(stats.StreamName(&unicast, 1), "U");
    EXPECT_EQ(stats.StreamName(nullptr, 0), "");
}

TEST(ResultStatsTest, AStreamSumTakesTheResultsOfItsReceivePortOnly) {
    const ResultStats stats;
    NamedFlow flow("M", {"A", "B"}, true);
    flowkit::ResultDouble a1, a2, b;
    // The three results carry equal values, so a sum tells how many of them were taken.
    for (flowkit::ResultDouble* r : {&a1, &a2, &b}) {
        r->Init();
        r->mTxFrames = 10;
        r->mRxFrameRate = 5.0;
    }
    a1.mStreamIndex = 0;
    a2.mStreamIndex = 0;
    b.mStreamIndex = 1;
    // Each entry holds a stream id, the index of the receive port and a plain pointer to the
    // result, which stays the local object's.
    flow.Results() = {{1, 0, &a1}, {2, 0, &a2}, {3, 1, &b}};
    flowkit::ResultDouble sum;
    sum.Init();
    // Port 0 has two of the three results: 10 + 10 frames and 5.0 + 5.0 frames a second.
    stats.AccumulateStream(&sum, &flow, 0);
    EXPECT_EQ(sum.mTxFrames, 20u);
    EXPECT_EQ(sum.mRxFrameRate, 10.0);
    stats.AccumulateStream(&sum, &flow, 2); // no such receive port
    EXPECT_EQ(sum.mTxFrames, 20u);
    // The flow's sum takes all three results whatever their port, on top of what is already there:
    // 20 + 30 = 50.
    stats.AccumulateFlow(&sum, &flow);
    EXPECT_EQ(sum.mTxFrames, 50u);
    // A null target must be passed over; the test only has to survive the call.
    stats.AccumulateFlow(nullptr, &flow);
}

TEST(ResultStatsTest, AFlowOfVaryingLengthsTakesTheMeanOfItsShortestAndLongest) {
    const ResultStats stats;
    NamedFlow flow("V", {"A"}, false);
    flow.SetLengths(64, 1519);
    flowkit::MinimalTest test;
    test.SetDuration(1000, 0.0);
    SetCurrentTest(&test);
    flowkit::ResultDouble result;
    result.Init();
    // The mean is taken in whole bytes: (64 + 1519) / 2 = 791.5 becomes 791. Over the test's one
    // second, 100 frames are 100 a second, so the rate is 632,800 bits a second.
    EXPECT_EQ(stats.FlowTxBitRate(&result, &flow, 100), 791.0 * 100 * 8);
    SetCurrentTest(nullptr);
    EXPECT_EQ(result.mTxFrames, 100u);
    // Without a result to fill, the rate is 0.0.
    EXPECT_EQ(stats.FlowTxBitRate(nullptr, &flow, 100), 0.0);
}

} // namespace
