// The run's MPLS phase against the emulated chassis: an MPLS IP flow whose label names a path on
// the Delta-400A; the port starts the label-switching daemon, the path is set up with the
// daemon's peer, its label reaches the labels file and the flow's stream on the card. The wait's
// answers (retry, incomplete) against an interface that answers as told.
#include "ip_flow_fixture.h"
#include "mpls_path_support.h"

#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "model/mpls_objects.h"
#include "pretest/mpls_path.h"
#include "testcore/pretest_protocols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr chassis_sim::PortAddress kPathPort{0, 2, 2};
// The label entry of a flow that names path -1.
constexpr auto kDynamicLabel = static_cast<uint32_t>(-1);

class MplsPhaseTest : public flowkit::MinimalTest {
public:
    void OpenLabels(const std::filesystem::path& path) {
        mMplsLabelsFile = std::fopen(path.string().c_str(), "w");
    }
    void CloseLabels() {
        std::fclose(mMplsLabelsFile);
        mMplsLabelsFile = nullptr;
    }
    void SetWait(int32_t wait, uint32_t allowRetry) {
        mMplsSetupWait = wait;
        mMplsAllowRetry = allowRetry;
    }
    void DefineAll() { CTestCore::DefineFlows(); }
};

class MplsRunPhaseTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        emulator->Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
        AddLabelPort("M1", 2, {10, 0, 0, 1}, 1);
        AddLabelPort("M1R", 3, {10, 0, 0, 2}, 0);
        test.SetWait(30000, 0);
        SetCurrentTest(&test);
    }
    void TearDown() override {
        for (const char* name : {"M1", "M1R"}) {
            if (RW_CPort* port = FindPortByName(name)) {
                port->TearDownMpls();
            }
        }
        SetCurrentTest(nullptr);
        CMplsLSPRegistry::Instance().Clear();
        IpFlowTest::TearDown();
    }
    void AddLabelPort(const char* name, uint32_t port, std::array<uint8_t, 4> address,
                      int32_t rsvpTe) {
        FlowPortRecord record = PortRecord(name, 2, port);
        record.rsvpTeEnable = rsvpTe;
        std::memcpy(record.ipAddress, address.data(), 4);
        const uint8_t peer[4] = {10, 0, 0, 254};
        std::memcpy(record.mplsPeerAddress, peer, 4);
        const auto ready = ApiReadyFlag().exchange(kApiIdle);
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
        ApiReadyFlag().store(ready);
    }
    // The MPLS IP flow F1 from M1 with the label stack, after the path lsp1 it names by -1.
    CFlow* AddPathAndFlow(const std::vector<FlowMplsLabelEntry>& labels) {
        FlowLspRecord path = mpls_test::PathLsp1("M1", {10, 1, 0, 1});
        EXPECT_EQ(AddMplsLsp(&path), 1);

        records.emplace_back("F1", "M1", "M1R", Ip(10, 0, 0, 2), 1);
        FlowFlowRecord& record = records.back().record;
        record.flowType = kFlowMplsIp;
        FlowMplsLabelStack& stack = record.protocol.ethernetIPv4.l4.mplsIp;
        stack.labelCount = static_cast<uint32_t>(labels.size());
        std::copy(labels.begin(), labels.end(), stack.labels);
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowMplsIp, 1);
        CFlow* made = flow.get();
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName("M1"));
        made->AddRxPort(FindPortByName("M1R"));
        FindPortByName("M1")->AddTxFlow(made);
        FlowList::Instance().Add(std::move(flow));
        std::vector<int32_t> values;
        values.reserve(static_cast<size_t>(made->MplsLabelCount()));
        for (int32_t i = 0; i < made->MplsLabelCount(); ++i) {
            values.push_back(made->MplsLabel(i));
        }
        CMplsLSPRegistry::Instance().BindIds(values);
        for (const auto& lsp : CMplsLSPRegistry::Instance()) {
            FindPortByName(lsp->TxPortName())->AddLsp(lsp.get());
        }
        return made;
    }

    MplsPhaseTest test;
    std::list<IpFlowRecord> records;
};

TEST_F(MplsRunPhaseTest, TheFlowsStreamCarriesTheLabelThePeerGrantedItsPath) {
    CFlow* flow = AddPathAndFlow({{kDynamicLabel, 0, 64, {}}});
    const std::filesystem::path labels = directory / "labels.txt";
    test.OpenLabels(labels);
    errors.clear();
    test.DefineAll();
    test.CloseLabels();
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    EXPECT_EQ(flow->MplsLabel(0), 16);
    const std::string text = ReadFile(labels);
    EXPECT_NE(text.find("\n------------------ Dynamic Labels  --------------------\n"
                        "\nPort(M1) --- Total Dynamic MPLS LSPs : 1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("lsp1               16                ESTABLISHED  \n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  F1              1(16 )\n"), std::string::npos) << text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kPathPort);
    ASSERT_FALSE(streams.empty());
    EXPECT_EQ(streams[0].frame.labels, (std::vector<uint32_t>{16U << 12 | 1U << 8 | 64U}));
}

// Through the exports: the paths handed over before a flow take its dynamic labels in entry order
// (the engine's entry 0 is the flow's last label).
TEST_F(MplsRunPhaseTest, PathsAddedBeforeAFlowTakeItsDynamicLabels) {
    const auto ready = ApiReadyFlag().exchange(kApiIdle);
    for (const char* name : {"lspA", "lspB"}) {
        FlowLspRecord path{};
        std::snprintf(path.ingressName, sizeof path.ingressName, "M1");
        std::snprintf(path.pathName, sizeof path.pathName, "%s", name);
        EXPECT_EQ(FlowAddMplsLsp(&path), 1);
    }
    records.emplace_back("F2", "M1", "M1R", Ip(10, 0, 0, 2), 1);
    FlowFlowRecord& record = records.back().record;
    record.flowType = kFlowMplsIp;
    FlowMplsLabelStack& stack = record.protocol.ethernetIPv4.l4.mplsIp;
    const std::vector<FlowMplsLabelEntry> labels = {
        {static_cast<uint32_t>(-2), 0, 64, {}}, {100, 0, 64, {}}, {kDynamicLabel, 0, 64, {}}};
    stack.labelCount = static_cast<uint32_t>(labels.size());
    std::copy(labels.begin(), labels.end(), stack.labels);
    EXPECT_EQ(FlowAddFlow(&record), 1);
    ApiReadyFlag().store(ready);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    std::vector<std::pair<std::string, int32_t>> ids;
    for (const auto& path : CMplsLSPRegistry::Instance()) {
        ids.emplace_back(path->Name(), path->Id());
    }
    EXPECT_EQ(ids, (std::vector<std::pair<std::string, int32_t>>{{"lspA", -2}, {"lspB", -1}}));
}

// The card's answers to the not-complete question, one per poll.
class ScriptedInterface : public CMplsInterface {
public:
    explicit ScriptedInterface(std::vector<int32_t>& answers) : answers_(answers) {}
    int32_t CreateSubprocess(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t DestroySubprocess(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t CreateRoutingDomain(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t DeleteAllRoutingDomains(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t Start(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t GetLSPCountInfo(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t GetRoutingDomainLSPLabelInfo(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t GetLabelStatus(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t CheckComplete(uint32_t, uint32_t, uint32_t) override {
        ++polls;
        if (answers_.empty()) {
            return 1;
        }
        const int32_t answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    }
    static inline int polls = 0;

private:
    std::vector<int32_t>& answers_;
};

class ScriptedPath : public CMplsLSP {
public:
    ScriptedPath() : CMplsLSP(-1, "lsp1", 0, {}) {}
    std::string TxPortName() const override { return "M1"; }
    int32_t CreateServiceObject(uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t CreateAttributeObject(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t CreateExplicitRouteObject(uint32_t, uint32_t, uint32_t, uint32_t) override {
        return 0;
    }
    int32_t Create(uint32_t, uint32_t, uint32_t) override { return 0; }
};

TEST_F(MplsRunPhaseTest, TheWaitEndsOnRetryRulesAndOnItsTime) {
    struct Case {
        std::vector<int32_t> answers; // the interface's counts of paths still being set up
        uint32_t allowRetry;
        int32_t timeOutAnswer; // the user's answer to "incomplete"
        int polls;
        std::vector<std::string> texts;
    };
    const std::string incomplete = "MPLS LSP Setup is incomplete!";
    const std::string allowRetry = "Please Select AllowRetry in MPLS Options!";
    // 2000 ms of wait: the first poll and one per 500 ms after it.
    const std::vector<Case> cases = {
        {{2, 1, 0}, 0, kAnswerIgnore, 3, {}},
        {{}, 0, kAnswerIgnore, 4, {incomplete}},
        {{}, 0, kAnswerRetry, 4, {incomplete, allowRetry}},
        // A retry answer starts the whole wait again.
        {{1, 1, 1, 1, 0}, 1, kAnswerRetry, 5, {incomplete}},
        {{1, 1, 1, 1, 1, 1, 1, 1}, 1, kAnswerRetry, 8, {incomplete, incomplete}},
        // A failed read of the port ends the wait.
        {{1, -1}, 1, kAnswerRetry, 2, {}},
    };
    AddPathAndFlow({{kDynamicLabel, 0, 64, {}}});
    std::vector<int32_t> answers;
    const auto previous = SetMplsInterfaceFactory(
        [&answers] { return std::make_unique<ScriptedInterface>(answers); });
    RW_CPort* port = FindPortByName("M1");
    port->CreateMplsInterface(); // the scripted interface, so that tearing down empties the paths
    ScriptedPath path;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.polls << " polls");
        answers = c.answers;
        port->TearDownMpls();
        port->AddLsp(&path);
        test.SetWait(2000, c.allowRetry);
        ScriptedInterface::polls = 0;
        errors.clear();
        // The second time-out of a case is ignored.
        errorAnswers = {c.timeOutAnswer, kAnswerIgnore};
        test.DefineAll();
        EXPECT_EQ(ScriptedInterface::polls, c.polls);
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
            EXPECT_EQ(error.code, error.text == incomplete ? -507 : -502);
            EXPECT_EQ(error.severity, error.text == incomplete ? 5 : 1);
        }
        EXPECT_EQ(texts, c.texts);
    }
    port->TearDownMpls();
    SetMplsInterfaceFactory(previous);
}

} // namespace
