// Address resolution of Ethernet ports against the emulated layer-3 device under test: the
// request gap and start, the wait with its re-sends and poll limits, and the failure line.
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/text_log.h"
#include "ethernet_port_doubles.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Answering = chassis_sim::Layer3DutSim::Answering;
using port_test::PortEmulatorTest;
using namespace RillwayApi;

constexpr uint32_t kSlot = 4; // Delta-230A, card 69

class ArpTestPort : public CEthernetPort {
public:
    using CEthernetPort::mDutType;
    using CEthernetPort::mEnabledTxStreams;
    using CEthernetPort::mTxStreamCount;
};

class EthernetArpTest : public PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        EngineLearningParameters().TrainingRate = 100;
        ArpLog::Instance().Clear();
    }
    chassis_sim::Layer3DutSim& Dut() { return emulator->Tbx50().Layer3Dut(); }
    chassis_sim::PortAddress Address() { return {0, static_cast<int32_t>(kSlot), 0}; }
    // A port with a routing device under test and the streams defined on its card.
    void Configure(ArpTestPort& port, uint32_t streams) {
        FlowPortRecord record = PortRecord("A1", kSlot, 0);
        record.dutType = 3;
        port.Configure(&record);
        for (uint32_t i = 1; i <= streams; ++i) {
            StreamIP s{};
            s.ucActive = 1;
            s.ucProtocolType = 2;
            s.uiFrameLength = 80;
            // The first stream defined, the others modified in after it.
            ASSERT_GE(HTSetStructure(i == 1 ? L3_DEFINE_IP_STREAM : L3_MOD_IP_STREAM,
                                     static_cast<int32_t>(i), 0, 0, &s, sizeof s, 0, kSlot, 0),
                      0);
        }
        port.mEnabledTxStreams = streams;
        errors.clear();
    }
    uint32_t SleptMs() const { return std::accumulate(time.sleeps.begin(), time.sleeps.end(), 0U); }
};

TEST_F(EthernetArpTest, NothingToResolveMakesNoChassisCall) {
    struct Case {
        int32_t dutType;
        uint32_t streams;
    };
    for (const Case c : {Case{2, 1}, Case{4, 1}, Case{3, 0}}) {
        ArpTestPort port;
        Configure(port, 0);
        port.mDutType = c.dutType;
        port.mEnabledTxStreams = c.streams;
        const size_t before = RequestCount();
        EXPECT_EQ(port.StartArps(), 0);
        EXPECT_EQ(port.WaitForArps(), 0);
        EXPECT_EQ(RequestCount(), before) << c.dutType;
    }
}

TEST_F(EthernetArpTest, ALateAnswerIsWaitedForWithResends) {
    Answering answering;
    answering.delay_ms = 2500;
    Dut().SetAnswering(Address(), answering);
    ArpTestPort port;
    Configure(port, 2);
    EXPECT_EQ(port.StartArps(), 1);
    EXPECT_EQ(Dut().RequestGap(Address()), 100000u); // 10 ms at 100 frames/s, in 0.1 us
    EXPECT_EQ(port.WaitForArps(), 1);
    EXPECT_EQ(Dut().Resends(Address()), 3u);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1000, 1000, 1000}));
    EXPECT_EQ(ArpLog::Instance().LineCount(), 0);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front().text, " Resolving MAC address at port: A1");
}

TEST_F(EthernetArpTest, PollLimitsFollowTheStatusBits) {
    struct Case {
        int64_t sendingMs;
        uint32_t sleptMs;
        uint32_t resends;
    };
    // Requests still being sent: 40 polls of 1 s; sent but unanswered: 10 re-sends, 9 waits.
    for (const Case c : {Case{1000000, 40000, 0}, Case{0, 9000, 10}}) {
        SCOPED_TRACE(c.sendingMs);
        Answering answering;
        answering.answers = false;
        answering.sending_ms = c.sendingMs;
        Dut().SetAnswering(Address(), answering);
        ArpLog::Instance().Clear();
        time.sleeps.clear();
        ArpTestPort port;
        Configure(port, 1);
        port.StartArps();
        EXPECT_EQ(port.WaitForArps(), 0);
        EXPECT_EQ(SleptMs(), c.sleptMs);
        EXPECT_EQ(Dut().Resends(Address()), c.resends);
        EXPECT_EQ(ArpLog::Instance().Text(), " Address Resolution failed at port: A1\n");
        Dut().SetAnswering(Address(), Answering{});
        emulatorClock.AdvanceMs(2000000);
    }
}

TEST_F(EthernetArpTest, ATrainingRateOfZeroIsReportedInsteadOfDividing) {
    EngineLearningParameters().TrainingRate = 0;
    ArpTestPort port;
    Configure(port, 1);
    errorAnswers = {kAnswerIgnore};
    EXPECT_EQ(port.StartArps(), 1);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(Dut().RequestGap(Address()), 0u);
}

class ResultsTest : public ethernet_test::SettableTest {
public:
    using CTestCore::mResultsDirectory;
};

class PortSetResolutionTest : public EthernetArpTest {
protected:
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        EthernetArpTest::TearDown();
    }
    // A port of the set on card 69's port with one stream to resolve.
    ArpTestPort* AddPort(const char* name, uint32_t portIndex, uint32_t slot = kSlot) {
        auto* port = new ArpTestPort;
        records.push_back(PortRecord(name, slot, portIndex));
        records.back().dutType = 3;
        port->Configure(&records.back());
        StreamIP s{};
        s.ucActive = 1;
        s.ucProtocolType = 2;
        s.uiFrameLength = 80;
        EXPECT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &s, sizeof s, 0, slot,
                                 static_cast<int32_t>(portIndex)),
                  0);
        port->mEnabledTxStreams = 1;
        port->mTxStreamCount = 1;
        PortSet::Instance().Add(port);
        return port;
    }
    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : statuses) {
            texts.push_back(s.text);
        }
        return texts;
    }
    std::deque<FlowPortRecord> records;
};

TEST_F(PortSetResolutionTest, ThreePortsOneLateOneNeverAnswering) {
    Answering late;
    late.delay_ms = 2500;
    Answering never;
    never.answers = false;
    Dut().SetAnswering({0, kSlot, 1}, late);
    Dut().SetAnswering({0, kSlot, 2}, never);
    AddPort("A1", 0);
    AddPort("A2", 1);
    AddPort("A3", 2);
    errorAnswers = {kAnswerIgnore};
    PortSet::Instance().ResolveAddresses(false);

    EXPECT_EQ(StatusTexts(),
              (std::vector<std::string>{
                  " Address Resolution requests have been sent at 3 port(s)",
                  " Resolving MAC address at port: A1",
                  " Resolving MAC address at port: A2",
                  " Resolving MAC address at port: A3",
                  " Address resolution has been done at 2 ports in the testing phase",
              }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].text, "Cannot resolve ARPing during secondary learning phase for\n"
                              " Address Resolution failed at port: A3\n"
                              "Continue testing?\n");
    // The wait after sending (1.5 s); A2, answered 2.5 s after its start, one wait of 1 s; A3's
    // nine waits of 1 s between its ten re-sends.
    EXPECT_EQ(SleptMs(), 1500u + 1000u + 9000u);
    EXPECT_EQ(Dut().Resends({0, kSlot, 1}), 1u);
    EXPECT_EQ(Dut().Resends({0, kSlot, 2}), 10u);
}

TEST_F(PortSetResolutionTest, PortsWithNothingToResolveAskNothing) {
    ArpTestPort* port = AddPort("A1", 0);
    port->mDutType = 2;
    PortSet::Instance().ResolveAddresses(false);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(ArpLog::Instance().LineCount(), 2);
}

TEST_F(PortSetResolutionTest, ARepeatPassWithoutTrainingOnlyClearsTheLog) {
    AddPort("A1", 0);
    EngineLearningParameters().TrainingMethod = 1;
    ArpLog::Instance().AddLine("old");
    PortSet::Instance().ResolveAddresses(true);
    EngineLearningParameters().TrainingMethod = 0;
    EXPECT_EQ(ArpLog::Instance().Text(),
              "Cannot resolve ARPing during secondary learning phase for\n");
    EXPECT_EQ(Dut().RequestStarts({0, kSlot, 0}), 0u);
}

TEST_F(PortSetResolutionTest, ALongLogGoesToTheFileAndTheQuestionShowsWholeLinesFrom950) {
    ResultsTest test;
    std::snprintf(test.mResultsDirectory, sizeof test.mResultsDirectory, "%s",
                  directory.string().c_str());
    Answering never;
    never.answers = false;
    std::vector<std::string> lines;
    for (uint32_t slot : {2U, 3U, 4U}) {
        for (uint32_t i = 0; i < 4; ++i) {
            Dut().SetAnswering({0, static_cast<int32_t>(slot), static_cast<int32_t>(i)}, never);
            const std::string name = std::string(70, static_cast<char>('K' + lines.size())) +
                                     std::to_string(slot) + std::to_string(i);
            AddPort(name.c_str(), i, slot);
            lines.push_back(" Address Resolution failed at port: " + name);
        }
    }
    errorAnswers = {kAnswerIgnore};
    PortSet::Instance().ResolveAddresses(false);

    std::string log = "Cannot resolve ARPing during secondary learning phase for\n";
    for (const std::string& line : lines) {
        log += line + "\n";
    }
    ASSERT_GT(log.size(), 1024u);
    std::string file = ReadFile(directory / "ArpLog.txt");
    for (size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at)) {
        file.erase(at, 1); // the log writer ends its lines with CR LF
    }
    EXPECT_EQ(file, log);
    // Whole lines up to the first line end at or after character 950.
    const size_t cut = log.find('\n', 950);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              log.substr(0, cut) +
                  "\nAdditional ports have also experienced ARP failure. \nFor a listing of "
                  "these ports refer to ARPLog.txt file located in the same directory as "
                  "Rillway.exe file.\nContinue testing?");
}

} // namespace
