// Counters in halves, read budgets, the call address list, UNI sides, LED settling and the run
// and per-source results of the ATM signalling tests.
#include "signal/sig_values.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace benchlib;

SigCounter64 Counter(uint64_t value) {
    return {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}

TEST(SignalValuesTest, CountersRoundTripThroughDoubles) {
    const uint64_t values[] = {0, 1, 0xFFFFFFFFULL, 0x100000000ULL, 0x123456789ABULL, (1ULL << 53)};
    for (uint64_t value : values) {
        const SigCounter64 counter = Counter(value);
        EXPECT_EQ(BenchSigU64ToDouble(counter), static_cast<double>(value)) << value;
        SigCounter64 back{7, 7};
        BenchSigDoubleToU64(static_cast<double>(value), back);
        EXPECT_EQ(back.Low, counter.Low) << value;
        EXPECT_EQ(back.High, counter.High) << value;
    }
    SigCounter64 out{};
    BenchSigDoubleToU64(4294967296.0 * 3 + 17.9, out);
    EXPECT_EQ(out.High, 3u);
    EXPECT_EQ(out.Low, 17u) << "whole part of the rest";
    BenchSigDoubleToU64(-5.0, out);
    EXPECT_EQ(out.Low, 0u);
    EXPECT_EQ(out.High, 0u);
    BenchSigDoubleToU64(1e30, out);
    EXPECT_EQ(out.Low, UINT32_MAX);
    EXPECT_EQ(out.High, UINT32_MAX);
}

TEST(SignalValuesTest, TrialSecondsOutsideOneToThousandGiveZero) {
    EXPECT_EQ(SigTrialSeconds(1), 1);
    EXPECT_EQ(SigTrialSeconds(1000), 1000);
    EXPECT_EQ(SigTrialSeconds(1001), 0);
    EXPECT_EQ(SigTrialSeconds(0), 0);
    EXPECT_EQ(SigTrialSeconds(-3), 0);
}

TEST(SignalValuesTest, ReadBudgetsFollowTheUniTimers) {
    EXPECT_EQ(SigRestartReadBudget(12000), 270u);
    EXPECT_EQ(SigRestartReadBudget(0), 30u);
    EXPECT_EQ(SigRestartReadBudget(UINT32_MAX), 85899375u) << "twice T316 without a wrap";

    const uint32_t budget = SigSummaryBudgetSeconds(400, 1000);
    EXPECT_EQ(budget, 18u);
    struct Case {
        uint32_t counter;
        bool extra;
        uint32_t reads;
    };
    const Case cases[] = {
        {0, true, 20}, {0, false, 19}, {17, true, 3}, {18, true, 2}, {20, true, 2}, {20, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SigSummaryReads(budget, c.counter, c.extra), c.reads)
            << "counter " << c.counter << " extra " << c.extra;
    }
}

TEST(SignalValuesTest, AddressListHoldsEveryPortEntryInSixBlocks) {
    SigAddressBlocks blocks{};
    SigSetAddressListHeaders(blocks);
    const uint16_t counts[] = {128, 128, 128, 128, 128, 0};
    for (size_t k = 0; k < kSigAddressBlocks; ++k) {
        EXPECT_EQ(blocks[k].uiStartAddrIndex, 128 * k) << k;
        EXPECT_EQ(blocks[k].uiCount, counts[k]) << k;
    }

    const SigAddressSlot slot = SigAddressSlotOf(200);
    EXPECT_EQ(slot.Block, 1u);
    EXPECT_EQ(slot.Position, 72u);

    SigIlmiInfo info{};
    info.ucState = kIlmiUmeRunning;
    for (uint8_t b = 0; b < 13; ++b) {
        info.NetworkPrefix[b] = static_cast<uint8_t>(0x39 + b);
    }
    info.EndSystemId = {0, 0x10, 0x20, 0x30, 0x40, 201};
    info.ucSelector = 0x7E;
    SigStoreRegisteredAddress(blocks, 200, info);
    const auto& address = blocks[1].Addresses[72];
    EXPECT_EQ(0, std::memcmp(address.data(), info.NetworkPrefix.data(), 13));
    EXPECT_EQ(0, std::memcmp(address.data() + 13, info.EndSystemId.data(), 6));
    EXPECT_EQ(address[19], 0x7E);
    EXPECT_EQ(blocks[1].Addresses[71][0], 0) << "neighbours untouched";

    SigStoreRegisteredAddress(blocks, 640, info); // out of the table: ignored
}

TEST(SignalValuesTest, DestinationOnlyPortsTakeTheNetworkSide) {
    EXPECT_EQ(SigNetworkSideVersion(0x40), 0x80000040u);
    EXPECT_EQ(SigNetworkSideVersion(0x31), 0x80000031u);
    EXPECT_EQ(SigNetworkSideVersion(0x30), 0x80000030u);
    EXPECT_EQ(SigNetworkSideVersion(0x99), 0x80000030u);
}

TEST(SignalValuesTest, SaalAndLedStates) {
    SigSaalInfo saal{};
    saal.ucSscopState = 10;
    saal.ucSaalState = 4;
    EXPECT_TRUE(SigSaalConnected(saal));
    saal.ucSaalState = 3;
    EXPECT_FALSE(SigSaalConnected(saal));
    saal = {};
    saal.ucSscopState = 9;
    saal.ucSaalState = 4;
    EXPECT_FALSE(SigSaalConnected(saal));

    EXPECT_TRUE(SigLedsSettled(0x0000));
    EXPECT_TRUE(SigLedsSettled(0x01FF)) << "low byte is not the state";
    EXPECT_FALSE(SigLedsSettled(0x0200));
    EXPECT_FALSE(SigLedsSettled(0x0300));
}

SigConnSummary Summary(uint32_t attempted, uint32_t established, uint64_t latency, uint64_t time) {
    SigConnSummary s{};
    s.ulCallsAttempted = attempted;
    s.ulCallsEstablished = established;
    s.SetupLatency = Counter(latency);
    s.TimeToEstablishAll = Counter(time);
    s.ulFirstFailedIndex = kSigNoFailedCall;
    return s;
}

TEST(SignalValuesTest, AverageLatencyOverEstablishedCalls) {
    SigConnSummary s = Summary(100, 4, 0x200000000ULL, 0);
    SigAverageSetupLatency(s);
    EXPECT_EQ(BenchSigU64ToDouble(s.SetupLatency), 0x80000000ULL);
    s = Summary(100, 0, 5000, 0);
    SigAverageSetupLatency(s);
    EXPECT_EQ(BenchSigU64ToDouble(s.SetupLatency), 0.0);
}

TEST(SignalValuesTest, RunResultsTakeTheLongestTimeAndAverageLatencyOverSources) {
    const SigConnSummary two[] = {
        Summary(100, 100, 20000, 39830000), // 3.983 s, 2 ms average
        Summary(100, 100, 20000, 39000000),
    };
    const SigRunResults r = SigComputeResults(two);
    EXPECT_DOUBLE_EQ(r.TimeToEstablishAll, 3.983);
    EXPECT_DOUBLE_EQ(r.AverageLatency, 0.002);
    EXPECT_EQ(r.Attempted, 200);
    EXPECT_EQ(r.Established, 200);
    EXPECT_DOUBLE_EQ(r.Rate, 200 / 3.983);

    const SigConnSummary none[] = {Summary(50, 0, 0, 0)};
    const SigRunResults n = SigComputeResults(none);
    EXPECT_DOUBLE_EQ(n.TimeToEstablishAll, 1e-7);
    EXPECT_EQ(n.Rate, 0);
    EXPECT_EQ(n.Attempted, 50);

    const SigRunResults empty = SigComputeResults({});
    EXPECT_EQ(empty.AverageLatency, 0) << "no sources: no division by zero";
}

TEST(SignalValuesTest, SourceResultFromSummaryAndFirstFailure) {
    SigConnSummary s = Summary(10, 8, 30000, 20000000);
    s.ulCallsFailed = 2;
    s.ulCallsReleased = 1;
    s.MinSetupTime = Counter(10000);
    s.MaxSetupTime = Counter(50000);
    SigSourceResult r{};
    r.ulCause = 99; // left from an earlier run
    SigFillSourceResult(s, r);
    EXPECT_EQ(r.ulAttempted, 10u);
    EXPECT_EQ(r.ulEstablished, 8u);
    EXPECT_EQ(r.ulFailed, 2u);
    EXPECT_EQ(r.ulReleased, 1u);
    EXPECT_EQ(r.ulCause, 0u);
    EXPECT_DOUBLE_EQ(r.dMinSetupTime, 0.001);
    EXPECT_DOUBLE_EQ(r.dMaxSetupTime, 0.005);
    EXPECT_DOUBLE_EQ(r.dAvgSetupTime, 0.003);
    EXPECT_DOUBLE_EQ(r.dRate, 4.0);

    SigConnInfoHead info{};
    info.ucState = kConnStateStoppedOnError;
    info.ucCause = 47;
    info.ucLocation = 1;
    EXPECT_FALSE(SigTakeFirstFailure(s, info, r)) << "no failed call";
    EXPECT_EQ(r.ulFirstFailedIndex, 0u);

    s.ulFirstFailedIndex = 6;
    EXPECT_TRUE(SigTakeFirstFailure(s, info, r));
    EXPECT_EQ(r.ulFirstFailedIndex, 6u);
    EXPECT_EQ(r.ulCause, 47u);
    EXPECT_EQ(r.ulLocation, 1u);

    SigSourceResult other{};
    info.ucState = 5;
    EXPECT_FALSE(SigTakeFirstFailure(s, info, other)) << "not stopped on error";
    EXPECT_EQ(other.ulCause, 0u);

    s.TimeToEstablishAll = Counter(0);
    SigFillSourceResult(s, r);
    const double rate = r.dRate; // the record is packed: compared by value
    EXPECT_EQ(rate, 0);
}

} // namespace
