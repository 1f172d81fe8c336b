// Pieces of the Ethernet port tests: a flow whose kind, counts, frame length, rates and IMIX
// membership a test sets directly and that records what the port asks of it; an Ethernet port
// whose fields a test reaches; a current test whose options a test sets.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/flow.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ethernet_test {

class TestFlow : public RillwayApi::CFlow {
public:
    explicit TestFlow(int32_t type = kFlowIp, uint32_t frameLength = 60) : length(frameLength) {
        mFlowType = type;
        mOwnLength = 1;
    }
    void Configure(FlowFlowRecord* /*record*/) override {}
    void DefineStreams(uint32_t first) override {
        calls.push_back("classic " + std::to_string(first));
    }
    void DefineStreamObjects(uint32_t first) override {
        calls.push_back("object " + std::to_string(first));
    }
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return nullptr; }
    uint32_t FrameLength() override { return length; }
    uint8_t IsVlanTagged() override { return tagged ? 1 : 0; }
    int32_t ValidateCyclic(L3StreamExtension* e, bool, bool) override {
        e->ulFrameRate = extensionFrameRate;
        return extensionFrameRate != 0 ? 1 : 0;
    }
    void BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                         uint8_t* secondInUse) override {
        first->ucMode = 1;
        first->uiRange = 4;
        second->ucMode = 2;
        *firstInUse = vfdPresent[0] ? 1 : 0;
        *secondInUse = vfdPresent[1] ? 1 : 0;
    }
    void EndpointAddresses(RillwayApi::FlowEndpointAddresses* /*record*/,
                           bool /*destination*/) override {}
    void AssignStreamId(uint32_t index) override {
        calls.push_back("per-stream " + std::to_string(index));
    }
    uint32_t VlanStackCount() override { return vlanStack; }
    bool HasRxStreamIndex() override { return rxIndexed; }

    // Setters of the fields the port reads.
    TestFlow& Streams(uint32_t variable, bool highDensity = false) {
        mVariableCount = variable;
        mHighDensity = highDensity ? 1 : 0;
        return *this;
    }
    TestFlow& SecondVariable(uint32_t count) {
        mSecondVariableCount = count;
        return *this;
    }
    TestFlow& Rates(std::initializer_list<float> rates, bool perIteration = false) {
        mLoads = rates;
        mRatesPerIteration = perIteration ? 1 : 0;
        return *this;
    }
    TestFlow& Rest() {
        mRateIsSpecial = 1;
        mLoads = {RillwayApi::kFlowRateRest};
        return *this;
    }
    TestFlow& Imix(int16_t id, float rate, float packetPercentage) {
        mRandomLength = 1;
        mImixId = id;
        mImixRate = rate;
        mLoads = {packetPercentage};
        return *this;
    }
    TestFlow& Id(uint32_t id) {
        mFlowId = id;
        return *this;
    }
    TestFlow& RandomSize() {
        mOwnLength = 0;
        return *this;
    }
    TestFlow& CyclicArp() {
        mCyclicArpMode = 1;
        return *this;
    }
    TestFlow& Inactive() {
        mActive = 0;
        return *this;
    }
    TestFlow& NotInTest() {
        mTakesPart = 0;
        return *this;
    }
    TestFlow& Multicast() {
        mCastType = kFlowCastMulticast;
        return *this;
    }
    TestFlow& StreamId(uint32_t id) {
        mStreamIds.push_back(id);
        return *this;
    }

    uint32_t length;
    bool tagged = false;
    uint32_t vlanStack = 0;
    bool rxIndexed = false;
    uint32_t extensionFrameRate = 0;
    std::array<bool, 2> vfdPresent{};
    std::vector<std::string> calls;
};

class TestEthernetPort : public RillwayApi::CEthernetPort {
public:
    TestEthernetPort(int32_t cardType = 40, int32_t speed = 8) {
        mCardType = cardType;
        mSpeed = speed;
        mName = "P1";
        mMaxTxStreams = 999;
    }
    TestFlow& Tx(std::unique_ptr<TestFlow> flow) {
        flows_.push_back(std::move(flow));
        AddTxFlow(flows_.back().get());
        return *flows_.back();
    }
    TestFlow& Tx(int32_t type = kFlowIp, uint32_t frameLength = 60) {
        return Tx(std::make_unique<TestFlow>(type, frameLength));
    }
    TestFlow& Rx(int32_t type = kFlowIp) {
        flows_.push_back(std::make_unique<TestFlow>(type));
        AddRxFlow(flows_.back().get());
        return *flows_.back();
    }
    void Codec(uint8_t type, uint16_t framesPerPacket) {
        mCodecType = type;
        mCodecFramesPerPacket = framesPerPacket;
    }
    TestFlow& Flow(size_t i) { return *flows_[i]; }

    using CEthernetPort::CheckVoiceLoads;
    using RillwayApi::CEthernetPort::mCyclicArpStreams;
    using RillwayApi::CEthernetPort::mExtraStreamCount;
    using RillwayApi::CEthernetPort::mSecondListCyclicArpStreams;
    using RillwayApi::CEthernetPort::mSecondListDataStreams;
    using RillwayApi::CEthernetPort::mSecondListVoiceStreams;
    using RillwayApi::CEthernetPort::mTxDataStreams;
    using RillwayApi::CEthernetPort::mTxVoiceStreams;
    using RillwayApi::RW_CPort::mCardType;
    using RillwayApi::RW_CPort::mDutType;
    using RillwayApi::RW_CPort::mHub;
    using RillwayApi::RW_CPort::mLoad;
    using RillwayApi::RW_CPort::mMaxTxStreams;
    using RillwayApi::RW_CPort::mName;
    using RillwayApi::RW_CPort::mPort;
    using RillwayApi::RW_CPort::mRecordFlag;
    using RillwayApi::RW_CPort::mRecordWord;
    using RillwayApi::RW_CPort::mRxStreamCount;
    using RillwayApi::RW_CPort::mSlot;
    using RillwayApi::RW_CPort::mSpeed;
    using RillwayApi::RW_CPort::mStreamObject;
    using RillwayApi::RW_CPort::mStreamsDefinedCount;
    using RillwayApi::RW_CPort::mTxStreamCount;
    bool RatesFlag() const { return mRatesFlag; }
    const std::map<uint32_t, uint32_t>& MulticastTxStreams() const { return mMulticastTxStreams; }
    const std::map<uint32_t, uint32_t>& RxStreamIndex() const { return mRxStreamIndex; }
    double OfferedLoad() const { return mOfferedLoad; }
    float ImixKey(int32_t id) const { return mImixKeys.at(id); }

private:
    std::vector<std::unique_ptr<TestFlow>> flows_;
};

// The current test, with the options the Ethernet port reads set by the test.
class OptionsTest : public flowkit::MinimalTest {
public:
    OptionsTest() { RillwayApi::SetCurrentTest(this); }
    ~OptionsTest() override { RillwayApi::SetCurrentTest(nullptr); }
    using CTestCore::mAllowOversizedFrames;
    using CTestCore::mAlternateKeyHashAnswer;
    using CTestCore::mAlternateKeyHashValid;
    using CTestCore::mDuration;
    using CTestCore::mLearningFlag;
    using CTestCore::mLoadStepIndex;
    using CTestCore::mLongestPortTransmitTime;
    using CTestCore::mNoCyclicArpOption;
    using CTestCore::mOfferedLoad;
    using CTestCore::mReceiveTriggerOption;
    using CTestCore::mTxCountMap;
};

} // namespace ethernet_test
