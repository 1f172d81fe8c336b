// A port of no particular medium for the port base tests: every operation that a medium must
// bring is a no-op, and the test reaches the fields the base class keeps.
#pragma once

#include "ports/port_base.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace port_test {

class TestPort : public RillwayApi::RW_CPort {
public:
    void DefineStreams() override {}
    void ConfigureHardware() override {}
    void SetupTransmit(int32_t /*mode*/) override {}
    void RoundFlowFrameLengths() override {}
    void ComputeOfferedLoads() override {}
    bool WriteCountersReport(std::array<uint8_t, 92>& /*record*/, int32_t /*iteration*/,
                             std::ostream* /*report*/) override {
        return false;
    }
    uint32_t GetFrameLengthMultiple() override { return 1; }
    int32_t AddImixFlow(RillwayApi::CFlow* /*flow*/) override { return -1; }
    void ApplyImixRates() override {}
    double ConvertLoad(double value, int32_t /*unit*/) override { return value; }
    bool IsLoadAbove100(double value, int32_t /*unit*/) override { return value > 100.0; }
    bool IsAtmPort() override { return atm; }
    bool IsPosPort() override { return pos; }
    bool IsWanPort() override { return wan; }

    // Takes the record's IPv4 networks as the port's Configure does.
    void LoadNetworks(const FlowPortRecord& record) { CopyIpv4Networks(record); }

    void SetPlace(uint32_t hub, uint32_t slot, uint32_t port) {
        mHub = hub;
        mSlot = slot;
        mPort = port;
    }

    void ResetRandomLengthRange() { mRandomLengthMin = mRandomLengthMax = -1; }

    bool atm = false;
    bool pos = false;
    bool wan = false;

    using RW_CPort::mBurstSize;
    using RW_CPort::mCardAttributes;
    using RW_CPort::mCardModelName;
    using RW_CPort::mCardType;
    using RW_CPort::mDutType;
    using RW_CPort::mEnabledTxStreams;
    using RW_CPort::mFrameCount;
    using RW_CPort::mFrameDurationMs;
    using RW_CPort::mFwVersion;
    using RW_CPort::mIgmpMemberships;
    using RW_CPort::mIgmpVersion;
    using RW_CPort::mIpAddress;
    using RW_CPort::mLatencyOption;
    using RW_CPort::mLoadMode;
    using RW_CPort::mLoadStep;
    using RW_CPort::mMaxTxStreams;
    using RW_CPort::mName;
    using RW_CPort::mPortFlags;
    using RW_CPort::mRxStreamCount;
    using RW_CPort::mStartLoad;
    using RW_CPort::mSubModel;
    using RW_CPort::mTxStreamCount;
};

// A receiving port without records whose error counters report as told: each check's iteration
// and report are kept, and the record marked 0x5A.
class AlarmPort : public TestPort {
public:
    uint32_t GetHistogramRecordCount() override { return 0; }
    bool WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                             std::ostream* report) override {
        iterations.push_back(iteration);
        reports.push_back(report);
        record[0] = 0x5A;
        return errors;
    }
    bool errors = false;
    std::vector<int32_t> iterations;
    std::vector<std::ostream*> reports;
};

} // namespace port_test
