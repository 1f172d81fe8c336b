// A small IPv4 flow over the base class (a StreamIP header taken from the record) and a fixture
// with two ports, a current test and a scripted error callback, for the tests of the flow base,
// its checks, its cyclic modes and its network checks.
#pragma once

#include "flows/flow.h"
#include "flows/network_checks.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "port_test_support.h"
#include "testcore/object_factories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace flow_test {

using namespace RillwayApi;

// An IPv4 flow of the base class's limits for type 1002 (1514, 52, features 10, overhead 14).
class TestIpFlow : public CFlow {
public:
    TestIpFlow() {
        mMaxFrameLength = 1514;
        mMinFrameLength = 52;
        mHeaderOverhead = 14;
    }
    void Configure(FlowFlowRecord* record) override {
        const FlowEthernetIPv4Part& part = record->protocol.ethernetIPv4;
        std::memcpy(header.DestinationMAC, part.destinationMac, 6);
        std::memcpy(header.SourceMAC, part.sourceMac, 6);
        header.TimeToLive = part.timeToLive;
        std::memcpy(header.SourceIP, part.sourceIp, 4);
        std::memcpy(header.DestinationIP, part.destinationIp, 4);
        ConfigureCommon(record);
    }
    void DefineStreams(uint32_t /*firstStreamIndex*/) override {}
    void ValidateNetworks() override { ApplySourceNetwork(header, mName, mTxPort->Networks()); }
    void* HeaderRecord() override { return &header; }
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}
    bool GetDestinationIp(uint8_t* address) override {
        std::memcpy(address, header.DestinationIP, 4);
        return true;
    }
    void SetFrameLength(uint32_t length, uint8_t /*fromRandom*/) override { frameLength = length; }
    uint32_t FrameLength() override { return frameLength; }
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override {
        FillRxFlow(record, header, dutType, mRxPorts.front()->Networks());
    }
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override {
        FillReverseRxFlow(record, header, dutType);
    }

    // Test access to the members the checks read.
    using CFlow::mBitOffset;
    using CFlow::mCastType;
    using CFlow::mCustomFrame;
    using CFlow::mDestinationBitMask;
    using CFlow::mHighDensity;
    using CFlow::mMinFrameLength;
    using CFlow::mProtocolFeatures;
    using CFlow::mSecondStutterCount;
    using CFlow::mSecondVariableCount;
    using CFlow::mSignature;
    using CFlow::mSourceBitMask;
    using CFlow::mSteps;
    using CFlow::mStutterCount;
    using CFlow::mVariableCount;

    StreamIP header{};
    uint32_t frameLength = 0;
};

inline void PutAddress(uint8_t* field, uint32_t hostOrder) { WriteBigEndian32(field, hostOrder); }

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// A record of type 1002 from 10.0.0.1 to the destination, rate -1, untagged, signature on.
inline FlowFlowRecord MakeIpRecord(const std::string& name, uint32_t destination) {
    FlowFlowRecord record{};
    record.flowType = kFlowIp;
    record.tagField = 1;
    std::strncpy(record.flowName, name.c_str(), sizeof(record.flowName) - 1);
    std::strcpy(record.txPortName, "Tx");
    record.load = -1.0F;
    record.vlanId = kFlowNoVlanId;
    record.protocol.ethernetIPv4.timeToLive = 64;
    PutAddress(record.protocol.ethernetIPv4.sourceIp, Ip(10, 0, 0, 1));
    PutAddress(record.protocol.ethernetIPv4.destinationIp, destination);
    return record;
}

// One network entry with its own storage.
struct Network {
    FlowIPv4NetworkEntry entry{};
    Network(uint32_t network, uint32_t mask, uint32_t gateway) {
        WriteBigEndian32(entry.network, network);
        WriteBigEndian32(entry.mask, mask);
        WriteBigEndian32(entry.gateway, gateway);
    }
};

class NetworkPort : public port_test::TestPort {
public:
    bool IsEthernetPort() override { return ethernet; }
    void SetNetworks(const std::vector<Network*>& networks) {
        mNetworks.clear();
        for (Network* network : networks) {
            mNetworks.push_back(&network->entry);
        }
    }
    void SetCard(int32_t card) {
        mCardType = card;
        mCardAttributes = CardAttributes(card);
    }
    bool ethernet = true;
};

class FlowFixture : public ::testing::Test {
protected:
    FlowFixture() {
        flowkit::MinimalTest::InstallFor(kFlowTestThroughput);
        test = static_cast<flowkit::MinimalTest*>(CreateTestByType(kFlowTestThroughput));
        tx.mName = "Tx";
        rx.mName = "Rx";
        tx.SetCard(66);
        rx.SetCard(66);
    }
    ~FlowFixture() override {
        FlowList::Instance().Clear();
        GroupList::Instance().Clear();
        flowkit::MinimalTest::UninstallFor(kFlowTestThroughput);
    }

    // A configured flow bound to Tx and, when asked, to Rx.
    TestIpFlow& MakeFlow(FlowFlowRecord& record, bool withRx = true) {
        flows.push_back(std::make_unique<TestIpFlow>());
        TestIpFlow& flow = *flows.back();
        flow.SetRecord(&record);
        flow.Configure(&record);
        flow.SetTxPort(&tx);
        if (withRx) {
            flow.AddRxPort(&rx);
        }
        return flow;
    }

    flowkit::ErrorRecorder errors;
    flowkit::MinimalTest* test = nullptr;
    NetworkPort tx;
    NetworkPort rx;
    std::vector<std::unique_ptr<TestIpFlow>> flows;
};

} // namespace flow_test
