// The frame loss, latency, jitter, jumbo and asymmetric throughput tests' check of the last step's
// load on each transmitting ATM port: beyond the line, beyond the port's VCs, or within both.
#include "ethernet_port_doubles.h"

#include "core_test_support.h"
#include "ethernet_test_support.h"
#include "flowtests/asym_thruput_test.h"
#include "flowtests/atm_load_boundaries.h"
#include "ports/atm_port.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class LoadedAtmPort : public CAtmPort {
public:
    // One VC (speed in kbit/s) carrying one transmit flow, and the port's start load and step.
    LoadedAtmPort(uint32_t vcKbps, double startLoad, double loadStep, CFlow& flow) {
        auto vc = std::make_unique<AtmVc>();
        vc->entry.vpi = 1;
        vc->entry.vci = 32;
        vc->entry.speed = vcKbps;
        vc->speed = uint64_t{vcKbps} * 1000;
        mVcs.push_back(std::move(vc));
        AddTxFlow(&flow);
        mTxStreamCount += flow.StreamCount();
        CheckFlowVcs();
        mStartLoad = startLoad;
        mLoadStep = loadStep;
        mLoadMode = 1;
    }
};

class VcFlow : public ethernet_test::SizedFlow {
public:
    VcFlow() : SizedFlow(64, 1, kFlowAtmIp) {}
    uint16_t Vpi() override { return 1; }
    uint16_t Vci() override { return 32; }
    int32_t VcIndex() override { return vcIndex_; }
    void SetVcIndex(int32_t index) override { vcIndex_ = index; }

private:
    int32_t vcIndex_ = -1;
};

class AtmLoadBoundariesTest : public core_test::EngineCoreTest {};

TEST_F(AtmLoadBoundariesTest, TheLastStepsLoadIsCheckedAgainstTheLineAndTheVcs) {
    struct Case {
        const char* name;
        uint32_t vcKbps;
        double startLoad;
        double loadStep;
        uint32_t steps;
        const char* text; // null: no finding
    };
    const Case cases[] = {
        {"within both", 155520, 10.0, 10.0, 5, nullptr},
        {"the fifth step beyond the line", 155520, 70.0, 10.0, 5,
         "Max Test Load exceeds  Bandwidth of fastest port"},
        {"a single step beyond the line", 155520, 101.0, 10.0, 1,
         "Max Test Load exceeds  Bandwidth of fastest port"},
        {"beyond the VC", 77760, 30.0, 10.0, 4, "Sum of all the VC is less than the Max test Load"},
    };
    for (const Case& c : cases) {
        errors.clear();
        VcFlow flow;
        LoadedAtmPort port(c.vcKbps, c.startLoad, c.loadStep, flow);
        CheckAtmLoadBoundaries({&port}, c.steps);
        if (c.text == nullptr) {
            EXPECT_TRUE(errors.empty()) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_EQ(errors[0].text, c.text) << c.name;
            EXPECT_EQ(errors[0].severity, kSeverityError) << c.name;
        }
        EXPECT_EQ(port.Load(), c.startLoad) << c.name << ": the load is the first step's again";
    }
}

// The asymmetric test's validation runs the voice limits of the voice-capable ports and the ATM
// check after the throughput test's own.
TEST_F(AtmLoadBoundariesTest, TheAsymmetricTestChecksVoiceLoadsAndAtmLoads) {
    VcFlow flow;
    auto* atm = new LoadedAtmPort(155520, 101.0, 10.0, flow);
    auto* voice = new ethernet_test::TestEthernetPort(23, 64);
    voice->mName = "Voice";
    voice->Codec(1, 4);
    voice->mLoad = 1e9;
    voice->mTxVoiceStreams = 500;
    PortSet::Instance().Add(atm);
    PortSet::Instance().Add(voice);
    CAsymThruputTest test;
    test.Validate();
    PortSet::Instance().DeleteAll();
    const auto raised = [&](const std::string& start) {
        return std::ranges::any_of(
            errors, [&](const auto& error) { return error.text.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(raised("Number of RTP streams on port, Voice"));
    EXPECT_TRUE(raised("Max Test Load exceeds  Bandwidth of fastest port"));
}

} // namespace
