// Doubles for the Ethernet port tests: a port whose fields the tests reach, a flow of a given
// frame length, stream count and rates, and a current test whose run parameters they set.
#pragma once

#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ethernet_test {

class EthernetTestPort : public RillwayApi::CEthernetPort {
public:
    using CEthernetPort::mBurstSize;
    using CEthernetPort::mCardType;
    using CEthernetPort::mCodecFramesPerPacket;
    using CEthernetPort::mCodecType;
    using CEthernetPort::mCyclicArpStreams;
    using CEthernetPort::mFrameCount;
    using CEthernetPort::mFwVersion;
    using CEthernetPort::mGapRange;
    using CEthernetPort::mIgmpMemberships;
    using CEthernetPort::mIgmpVersion;
    using CEthernetPort::mInGroup;
    using CEthernetPort::mLanPhyRateFlag;
    using CEthernetPort::mLoad;
    using CEthernetPort::mLoadStep;
    using CEthernetPort::mMac;
    using CEthernetPort::mMulticastGroups;
    using CEthernetPort::mName;
    using CEthernetPort::mRandomLengths;
    using CEthernetPort::mRandomSeed;
    using CEthernetPort::mRatesFlag;
    using CEthernetPort::mRecordWord;
    using CEthernetPort::mRxFlows;
    using CEthernetPort::mSpeed;
    using CEthernetPort::mStartLoad;
    using CEthernetPort::mSubModel;
    using CEthernetPort::mTxDataStreams;
    using CEthernetPort::mTxFlows;
    using CEthernetPort::mTxStreamCount;
    using CEthernetPort::mTxVoiceStreams;

    // Adds the flow and counts its streams as the stream count does.
    void AddFlow(RillwayApi::CFlow* flow) {
        AddTxFlow(flow);
        mTxStreamCount += flow->StreamCount();
        if (flow->IsVoiceFlow()) {
            mTxVoiceStreams += flow->StreamCount();
        } else {
            mTxDataStreams += flow->StreamCount();
        }
    }
};

class SizedFlow : public flowkit::RecordingFlow {
public:
    SizedFlow(uint32_t length, uint32_t streams = 1, int32_t type = kFlowIp) {
        length_ = length;
        mVariableCount = streams - 1;
        mFlowType = type;
        mOwnLength = 1;
        mName = "F" + std::to_string(length);
    }
    uint32_t FrameLength() override { return length_; }
    void SetFrameLength(uint32_t length, uint8_t /*fromRandom*/) override { length_ = length; }
    void ApplyLoad(double frameRate, uint32_t first, double /*portLoad*/, uint32_t /*burstSize*/,
                   double /*gapUnit*/) override {
        applied.push_back({frameRate, first});
    }
    void WriteStreamExtension(double frameRate, uint32_t first) override {
        applied.push_back({frameRate, first});
    }
    void SetWeight(double weight) { mWeight = weight; }
    void SetTxPort(RillwayApi::RW_CPort* port) { mTxPort = port; }
    void SetRates(std::vector<float> rates) { mLoads = std::move(rates); }
    // The record's rate was -2: the flow shares what the explicit rates leave.
    void SetRest() {
        mRateIsSpecial = 1;
        mLoads = {RillwayApi::kFlowRateRest};
    }
    void SetRandomLength() { mOwnLength = 0; }
    void SetImix() { mRandomLength = 1; }

    struct Applied {
        double frameRate;
        uint32_t first;
    };
    std::vector<Applied> applied;

private:
    uint32_t length_;
};

class SettableTest : public flowkit::MinimalTest {
public:
    SettableTest() { RillwayApi::SetCurrentTest(this); }
    ~SettableTest() override { RillwayApi::SetCurrentTest(nullptr); }
    uint32_t GetIteration() override { return iteration; }
    uint32_t iteration = 0;
    using CTestCore::mAutomationValues;
    using CTestCore::mDuration;
    using CTestCore::mLearningFlag;
    using CTestCore::mLengthsExcludeCrc;
    using CTestCore::mLoadStepIndex;
    using CTestCore::mLongestPortTransmitTime;
    using CTestCore::mOfferedLoad;
    using CTestCore::mStepCount;
};

} // namespace ethernet_test
