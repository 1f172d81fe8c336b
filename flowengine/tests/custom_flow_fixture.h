// Custom-frame flows: their records, a current test holding the custom frame table, ports of
// each medium that the tests shape by hand (POS, ATM with a VC table, Ethernet of any card), and
// the emulated flow-test chassis for the streams the flows define.
#pragma once

#include "ip_flow_fixture.h"
#include "port_test_support.h"

#include "flows/custom_flow.h"
#include "kit/minimal_test.h"
#include "ports/atm_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace custom_flow_test {

using namespace RillwayApi;

// A port of any medium and card whose fields the tests set.
class MediumPort : public port_test::TestPort {
public:
    MediumPort(const char* name, int32_t card) {
        mName = name;
        mCardType = card;
        mCardAttributes.maxFrameLength = 0xFFFF;
    }
    bool IsEthernetPort() override { return ethernet; }
    bool IsLegacyPosCard() override {
        return pos && (mCardType == 30 || mCardType == 35 || mCardType == 36);
    }

    bool ethernet = false;
    using RW_CPort::mBackgroundPattern;
    using RW_CPort::mLoad;
    using RW_CPort::mPosCrcSize;
    using RW_CPort::mPosEncapsulation;
    using RW_CPort::mSpeed;
};

// An ATM port whose VC table the tests fill.
class VcPort : public CAtmPort {
public:
    VcPort(const char* name, int32_t card) {
        mName = name;
        mCardType = card;
        mCardAttributes.maxFrameLength = 0xFFFF;
    }
    void SetPlace(uint32_t hub, uint32_t slot, uint32_t port) {
        mHub = hub;
        mSlot = slot;
        mPort = port;
    }
    void AddVc(uint8_t encapsulation, uint8_t extraBytes) {
        auto vc = std::make_unique<AtmVc>();
        vc->entry.encapsulation = encapsulation;
        vc->entry.customHeaderLength = extraBytes;
        mVcs.push_back(std::move(vc));
    }
};

// The current test: its type, its duration and its custom frame table.
class CustomFrameTest : public flowkit::MinimalTest {
public:
    using CTestCore::mAllowOversizedFrames;
    using CTestCore::mAlternateKeyHashAnswer;
    using CTestCore::mAlternateKeyHashValid;
    using CTestCore::mTestType;
};

// The custom frame every test starts from: the two MACs, then bytes 12 to 127 counting up from
// 12 (so byte n holds n).
inline std::vector<uint8_t> SampleFrame(size_t size = 128) {
    std::vector<uint8_t> frame(size);
    std::iota(frame.begin(), frame.end(), uint8_t{0});
    const uint8_t macs[12] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03,
                              0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
    std::copy(std::begin(macs), std::end(macs), frame.begin());
    return frame;
}

// A custom flow record from the Tx to the Rx port with a 64-byte header from frame 0.
struct CustomRecord {
    FlowFlowRecord record{};
    char rxNames[1][kFlowPortNameSize] = {};

    CustomRecord(const char* tx = "Tx", const char* rx = "Rx", uint16_t headerLength = 64) {
        record.flowType = kFlowCustomFrame;
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", "cust1");
        std::snprintf(record.txPortName, sizeof record.txPortName, "%s", tx);
        std::snprintf(rxNames[0], sizeof rxNames[0], "%s", rx);
        record.rxPortCount = 1;
        record.rxPortNames = rxNames;
        record.weight = 1;
        record.frameLength = 256;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        record.protocol.custom.headerLength = headerLength;
    }
    // Turns field 1 or 2 on with its offset, width and start value.
    CustomRecord& Field(int n, uint16_t offset, uint16_t width, uint32_t start = 0) {
        FlowCustomPart& custom = record.protocol.custom;
        (n == 1 ? custom.firstFieldOn : custom.secondFieldOn) = 1;
        (n == 1 ? custom.firstFieldOffset : custom.secondFieldOffset) = offset;
        (n == 1 ? custom.firstFieldWidth : custom.secondFieldWidth) = width;
        (n == 1 ? custom.firstFieldStart : custom.secondFieldStart) = start;
        return *this;
    }
};

class CustomFlowTest : public ip_flow_test::IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        SetFrames({SampleFrame()});
        test.mTestType = kFlowTestLatency;
        SetCurrentTest(&test);
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }

    // The custom frame table of the test.
    void SetFrames(std::vector<std::vector<uint8_t>> frames) {
        frames_ = std::move(frames);
        entries_.clear();
        for (const std::vector<uint8_t>& frame : frames_) {
            FlowCustomFrameEntry entry{};
            entry.bytes = frame.data();
            entry.length = static_cast<uint16_t>(frame.size());
            entries_.push_back(entry);
        }
        FlowCustomFrames table{};
        table.entries = entries_.data();
        table.count = static_cast<uint16_t>(entries_.size());
        test.LoadCustomHeaders(table);
    }

    // A configured flow, not bound to any port.
    std::unique_ptr<CCustomFlow> Configured(CustomRecord& source) {
        auto flow = std::make_unique<CCustomFlow>();
        flow->SetRecord(&source.record);
        flow->Configure(&source.record);
        return flow;
    }
    // A configured flow bound to the ports.
    std::unique_ptr<CCustomFlow> Bound(CustomRecord& source, RW_CPort* tx, RW_CPort* rx) {
        std::unique_ptr<CCustomFlow> flow = Configured(source);
        flow->SetTxPort(tx);
        flow->AddRxPort(rx);
        return flow;
    }
    // A configured flow of the list, bound to emulated ports by name.
    CCustomFlow* AddEmulatedFlow(CustomRecord& source) {
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowCustomFrame, 1);
        auto* custom = dynamic_cast<CCustomFlow*>(flow.get());
        EXPECT_NE(custom, nullptr);
        if (custom == nullptr) {
            return nullptr;
        }
        custom->SetRecord(&source.record);
        custom->Configure(&source.record);
        custom->SetTxPort(FindPortByName(source.record.txPortName));
        custom->AddRxPort(FindPortByName(source.rxNames[0]));
        FlowList::Instance().Add(std::move(flow));
        return custom;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }

    CustomFrameTest test;

private:
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<FlowCustomFrameEntry> entries_;
};

} // namespace custom_flow_test
