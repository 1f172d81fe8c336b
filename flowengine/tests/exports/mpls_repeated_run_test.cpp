// Label-switched paths set up by a run on the card's real label-switching daemon: over two runs
// of one configuration, without FlowClear between them (the first run's end stops the daemon, so
// the second run starts it again, sets the path up anew and hands the label it learns to the
// flow's stream), and with a peer that grants its label late, while the run's wait goes on.
#include "mpls_path_support.h"
#include "two_port_run_fixture.h"

#include "testcore/pretest_protocols.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace RillwayApi;

// The flow's label entry that names the path whose label the card learns.
constexpr auto kDynamicLabel = static_cast<uint32_t>(-1);
constexpr uint32_t kPathSlot = 2; // the Delta-400A
constexpr chassis_sim::PortAddress kPathPort{0, kPathSlot, 2};

class MplsRepeatedRunTest : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        emulator->Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
        std::snprintf(setup->TestName, sizeof setup->TestName, "Paths");
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
        setup->Duration = 1000;
        setup->mplsSetupWait = 30000;
    }
    void TearDown() override {
        CMplsLSPRegistry::Instance().Clear();
        run_test::TwoPortRunTest::TearDown();
    }
    // P1 (the path's ingress, RSVP-TE on) and P2 on the Delta-400A's ports 2 and 3; the path
    // lsp1 from P1; the MPLS IP flow F1 whose label names it.
    void ConfigurePath() {
        FillPorts(2, kPathSlot);
        ports[0].speed = ports[1].speed = kSpeed1Gb;
        ports[0].rsvpTeEnable = 1;
        const uint8_t peer[4] = {10, 0, 0, 254};
        std::memcpy(ports[0].mplsPeerAddress, peer, 4);
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        FlowLspRecord path = mpls_test::PathLsp1("P1", {10, 0, 0, 2});
        ASSERT_EQ(FlowAddMplsLsp(&path), 1);
        flow.record.flowType = kFlowMplsIp;
        flow.record.automationMode = 1;
        FlowMplsLabelStack& stack = flow.record.protocol.ethernetIPv4.l4.mplsIp;
        stack.labelCount = 1;
        stack.labels[0] = {kDynamicLabel, 0, 64, {}};
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(FlowAddSetup(setup.get()), 1);
    }
    std::string Labels() const { return ReadFile(directory / "MplsLabels.txt"); }
    // The label stack of the path port's first stream on the card.
    std::vector<uint32_t> StreamLabels() {
        const std::vector<chassis_sim::StreamEntry> streams =
            emulator->Tbx50().StreamTraffic().Streams(kPathPort);
        return streams.empty() ? std::vector<uint32_t>{} : streams[0].frame.labels;
    }
};

// The labels report is closed with the run's reports, so the second run shows its path in the
// path itself: forgotten before the run, set up again by it.
TEST_F(MplsRepeatedRunTest, EachRunStartsTheDaemonAndSetsThePathUpAgain) {
    ConfigurePath();
    ASSERT_EQ(CMplsLSPRegistry::Instance().Count(), 1U);
    CMplsLSP& path = **CMplsLSPRegistry::Instance().begin();
    const std::vector<uint32_t> label16 = {16U << 12 | 1U << 8 | 64U};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        errors.clear();
        path.SetLabel(0);
        path.SetStatus(0);
        ASSERT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
        EXPECT_EQ(path.Label(), 16);
        EXPECT_EQ(path.Status(), 4) << "ESTABLISHED";
        EXPECT_EQ(StreamLabels(), label16);
    }
    const std::string labels = Labels();
    EXPECT_NE(labels.find("Port(P1) --- Total Dynamic MPLS LSPs : 1\n"), std::string::npos)
        << labels;
    EXPECT_NE(labels.find("lsp1               16                ESTABLISHED  \n"),
              std::string::npos)
        << labels;
}

// The run waits on its own clock, which the test moves on at each poll while the daemon signals
// in real time: the emulated card gives the daemon the time each poll's wait stands for, so a
// grant that takes the peer a third of a second still comes within the set-up wait.
TEST_F(MplsRepeatedRunTest, APathWhoseLabelThePeerGrantsLateIsSetUpWithinTheWait) {
    ::setenv("TBX_MPLS_PEER_DELAY_MS", "300", 1);
    ConfigurePath();
    ASSERT_EQ(FlowRunTest(), 1);
    ::unsetenv("TBX_MPLS_PEER_DELAY_MS");
    const CMplsLSP& path = **CMplsLSPRegistry::Instance().begin();
    EXPECT_EQ(path.Label(), 16);
    EXPECT_EQ(path.Status(), 4) << "ESTABLISHED";
    EXPECT_EQ(StreamLabels(), std::vector<uint32_t>{16U << 12 | 1U << 8 | 64U});
}

} // namespace
