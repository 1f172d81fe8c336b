// MPLS flows over IPv4 and UDP: their limits with labels, the card check, the label lists they
// leave on the emulated Delta-400A (typed lists per stream, one label header object on the
// stream-object path) read back label by label, the 32-label limit, the labels file line and the
// values of a tracked field over the labelled sample frame.
#include "ip_flow_fixture.h"

#include "core/text_log.h"
#include "flows/mpls_ip_flow.h"
#include "flows/mpls_udp_flow.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

// The issue's stack: (16, EXP 5, TTL 64), (17, EXP 0, TTL 255).
const std::vector<FlowMplsLabelEntry> kTwoLabels = {{16, 5, 64, {}}, {17, 0, 255, {}}};
constexpr uint32_t kFirstWord = 0x00010A40, kSecondWord = 0x000111FF;

class MplsFlowTest : public IpFlowTest {
protected:
    void TearDown() override {
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }

    // A configured MPLS flow of the list from `tx` to `rx` with `values` destinations from
    // 10.0.0.1 on and the labels given (the record's count may claim more than it holds).
    CFlow* AddMplsFlow(int32_t type, const char* tx, const char* rx, int32_t values,
                       const std::vector<FlowMplsLabelEntry>& labels, uint32_t count = 0,
                       uint32_t destination = Ip(10, 0, 0, 1)) {
        records.emplace_back("voice1", tx, rx, destination, values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        FlowMplsLabelStack& stack = type == kFlowMplsIp
                                        ? record.protocol.ethernetIPv4.l4.mplsIp
                                        : record.protocol.ethernetIPv4.l4.ports.tail.mpls;
        if (type == kFlowMplsUdp) {
            record.variableSteps[CFlow::kStepSourcePort] = 2;
            record.protocol.ethernetIPv4.l4.ports.sourcePort = 5000;
            record.protocol.ethernetIPv4.l4.ports.destinationPort = 7000;
        }
        stack.labelCount = count != 0 ? count : static_cast<uint32_t>(labels.size());
        std::copy(labels.begin(), labels.end(), stack.labels);
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        CFlow* made = flow.get();
        EXPECT_NE(made, nullptr);
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName(tx));
        made->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    void Commit(const char* portName) {
        auto* port = dynamic_cast<CEthernetPort*>(FindPortByName(portName));
        ASSERT_NE(port, nullptr);
        BKStreamConfigCommit commit{};
        commit.ulHandle = port->StreamObject();
        commit.iHub = static_cast<int32_t>(port->Hub());
        commit.iSlot = static_cast<int32_t>(port->Slot());
        commit.iPort = static_cast<int32_t>(port->Port());
        ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    }

    bool Raised(const std::string& text) const {
        return std::ranges::any_of(errors,
                                   [&](const core_test::ErrorCall& e) { return e.text == text; });
    }

    std::list<IpFlowRecord> records;
};

TEST_F(MplsFlowTest, LabelsLengthenTheHeaderAndTheShortestFrame) {
    std::vector<FlowMplsLabelEntry> three = kTwoLabels;
    three.push_back({18, 0, 64, {}});
    struct Case {
        int32_t type;
        size_t labels;
        uint32_t minimum;
        int16_t overhead;
        uint32_t minimumAfter;
    };
    const Case cases[] = {
        {kFlowMplsIp, 3, 52, 26, 64},
        {kFlowMplsIp, 0, 52, 14, 52},
        {kFlowMplsUdp, 2, 60, 22, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.labels);
        const std::vector<FlowMplsLabelEntry> labels(three.begin(), three.begin() + c.labels);
        CFlow* flow = AddMplsFlow(c.type, "D400", "D400R", 1, labels);
        EXPECT_EQ(flow->MaxFrameLength(), 1514U);
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        EXPECT_EQ(flow->HeaderOverhead(), c.overhead);
        EXPECT_EQ(flow->MplsLabelCount(), static_cast<int32_t>(c.labels));
        EXPECT_TRUE(flow->IsMplsFlow());
        flow->ValidateStutter();
        EXPECT_EQ(flow->MinFrameLength(), c.minimumAfter);
    }
}

TEST_F(MplsFlowTest, OnlyStreamObjectCardsTakeLabels) {
    for (const int32_t type : {kFlowMplsIp, kFlowMplsUdp}) {
        SCOPED_TRACE(type);
        errors.clear();
        AddMplsFlow(type, "D110", "D110R", 1, kTwoLabels)->Validate();
        EXPECT_TRUE(Raised("Port D110 does not support MPLS feature"));
        errors.clear();
        AddMplsFlow(type, "D400", "D400R", 1, kTwoLabels)->Validate();
        EXPECT_FALSE(Raised("Port D400 does not support MPLS feature"));
    }
    // Off such a card the flow builds its streams without labels.
    errors.clear();
    AddMplsFlow(kFlowMplsIp, "D110", "D110R", 1, kTwoLabels)->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_TRUE(streams[0].frame.labels.empty());
}

TEST_F(MplsFlowTest, MulticastUdpFlowsAreRefused) {
    CFlow* flow = AddMplsFlow(kFlowMplsUdp, "D400", "D400R", 1, kTwoLabels, 0, Ip(239, 1, 1, 1));
    ASSERT_EQ(flow->CastType(), kFlowCastMulticast);
    errors.clear();
    flow->Validate();
    EXPECT_TRUE(Raised("Flow voice1:\nMulticast MPLS flow is not supported"));
}

TEST_F(MplsFlowTest, EveryStreamCarriesTheStackOnBothPaths) {
    struct Case {
        int32_t type;
        bool objects;
    };
    const Case cases[] = {
        {kFlowMplsIp, false}, {kFlowMplsUdp, false}, {kFlowMplsIp, true}, {kFlowMplsUdp, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << (c.objects ? " objects" : " typed"));
        FlowClear();
        // Three streams of the first flow, then one of a second flow with its own stack.
        CFlow* first = AddMplsFlow(c.type, "D400", "D400R", 3, kTwoLabels);
        CFlow* second = AddMplsFlow(c.type, "D400", "D400R", 1, {{100, 7, 1, {}}});
        errors.clear();
        if (c.objects) {
            first->DefineStreamObjects(1);
            second->DefineStreamObjects(4);
            Commit("D400");
        } else {
            first->DefineStreams(1);
            second->DefineStreams(4);
        }
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
        ASSERT_EQ(streams.size(), 4U);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(streams[k].frame.labels, (std::vector<uint32_t>{kFirstWord, kSecondWord}))
                << k;
            EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
        }
        EXPECT_EQ(streams[3].frame.labels,
                  (std::vector<uint32_t>{100U << 12 | 7U << 9 | 1U << 8 | 1U}));
        const auto* flow = dynamic_cast<CMPLSIPFlow*>(first);
        if (flow != nullptr) {
            // The flow's own stack is marked too.
            EXPECT_EQ(flow->Labels().Entries()[0].bottomOfStack, 0);
            EXPECT_EQ(flow->Labels().Entries()[1].bottomOfStack, 1);
        }
    }
}

TEST_F(MplsFlowTest, AHighDensityFlowLabelsItsOneStream) {
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "typed");
        FlowClear();
        CFlow* flow = AddMplsFlow(kFlowMplsUdp, "D400", "D400R", 4, kTwoLabels);
        records.back().record.highDensity = 1;
        std::unique_ptr<CFlow> dense = FlowList::Instance().Create(kFlowMplsUdp, 1);
        dense->SetRecord(&records.back().record);
        dense->Configure(&records.back().record);
        dense->SetTxPort(flow->TxPort());
        errors.clear();
        if (objects) {
            dense->DefineStreamObjects(1);
            Commit("D400");
        } else {
            dense->DefineStreams(1);
        }
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
        ASSERT_EQ(streams.size(), 1U);
        EXPECT_EQ(streams[0].frame.labels, (std::vector<uint32_t>{kFirstWord, kSecondWord}));
    }
}

TEST_F(MplsFlowTest, ListsHoldAtMost32Labels) {
    std::vector<FlowMplsLabelEntry> labels;
    for (uint32_t k = 0; k < 32; ++k) {
        labels.push_back({16 + k, 0, 64, {}});
    }
    CFlow* held = AddMplsFlow(kFlowMplsIp, "D400", "D400R", 1, labels);
    CFlow* tooMany = AddMplsFlow(kFlowMplsIp, "D400", "D400R", 1, labels, 33);
    EXPECT_EQ(tooMany->MplsLabelCount(), 32);
    errors.clear();
    held->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    tooMany->DefineStreams(2);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Internal Error: only supports 32 labels");
    EXPECT_EQ(errors[0].code, -501);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 2U);
    EXPECT_EQ(streams[0].frame.labels.size(), 32U);
    EXPECT_TRUE(streams[1].frame.labels.empty()) << "a refused stack sends no list";
}

TEST_F(MplsFlowTest, LabelsAreChangedByIndexAndLoggedToTheLabelsFile) {
    CFlow* flow = AddMplsFlow(kFlowMplsUdp, "D400", "D400R", 1, kTwoLabels);
    flow->SetMplsLabel(5, 99);
    flow->SetMplsLabel(-1, 99);
    EXPECT_EQ(flow->MplsLabel(0), 16);
    EXPECT_EQ(flow->MplsLabel(1), 17);
    flow->SetMplsLabel(1, -3);
    EXPECT_EQ(flow->MplsLabel(1), -3);
    flow->SetMplsLabel(1, 17);

    struct LabelsFileTest : flowkit::MinimalTest {
        void Open(const std::filesystem::path& path) {
            mMplsLabelsFile = std::fopen(path.string().c_str(), "w");
        }
        void Close() {
            std::fclose(mMplsLabelsFile);
            mMplsLabelsFile = nullptr;
        }
    } test;
    const std::filesystem::path path = directory / "labels.txt";
    CFlow* empty = AddMplsFlow(kFlowMplsIp, "D400", "D400R", 1, {});
    flow->LogMplsLabels(); // no test, no file
    SetCurrentTest(&test);
    flow->LogMplsLabels(); // no open file
    test.Open(path);
    flow->LogMplsLabels();
    empty->LogMplsLabels();
    test.Close();
    EXPECT_EQ(ReadFile(path), "  voice1          2(16 17 )\n");
}

TEST_F(MplsFlowTest, DescribeWritesNothingAndOnlyPlainUdpChecksItsPayload) {
    const std::filesystem::path path = directory / "describe.txt";
    CTextLog log;
    ASSERT_TRUE(log.Open(path.string()));
    AddMplsFlow(kFlowMplsIp, "D400", "D400R", 1, kTwoLabels)->Describe(log);
    AddMplsFlow(kFlowMplsUdp, "D400", "D400R", 1, kTwoLabels)->Describe(log);
    log.Close();
    EXPECT_EQ(ReadFile(path), "");

    auto* mpls =
        dynamic_cast<CMPLSUDPFlow*>(AddMplsFlow(kFlowMplsUdp, "D400", "D400R", 1, kTwoLabels));
    ASSERT_NE(mpls, nullptr);
    EXPECT_EQ(mpls->BaseStream().ucUDPChecksumEnable, 0);
    records.emplace_back("U", "D400", "D400R", Ip(10, 0, 0, 1), 1);
    records.back().record.flowType = kFlowUdp;
    std::unique_ptr<CFlow> udp = FlowList::Instance().Create(kFlowUdp, 1);
    udp->Configure(&records.back().record);
    EXPECT_EQ(static_cast<CUDPFlow*>(udp.get())->BaseStream().ucUDPChecksumEnable, 1);
}

TEST_F(MplsFlowTest, FieldValuesOverTheLabelledSample) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    struct Case {
        int32_t type;
        uint32_t offset, width, shift;
        std::vector<uint32_t> values;
    };
    // Two labels: L = 8. IPv4 header from 22, UDP header from 42.
    const Case cases[] = {
        {kFlowMplsIp, 12, 16, 0, {0x8847}},
        {kFlowMplsIp, 14, 32, 0, {kFirstWord}},
        {kFlowMplsIp, 18, 32, 0, {kSecondWord}},
        {kFlowMplsIp, 22, 8, 0, {0x45}},
        {kFlowMplsIp, 24, 16, 0, {128 - 14}},
        {kFlowMplsIp, 31, 8, 0, {0xFF}},               // IP protocol
        {kFlowMplsIp, 32, 8, 0, {kNone}},              // IP checksum
        {kFlowMplsIp, 41, 8, 0, {1, 2, 3}},            // destination over the copies
        {kFlowMplsIp, 42, 8, 0, {kNone}},              // past the 42-byte sample
        {kFlowMplsUdp, 31, 8, 0, {17}},                // UDP
        {kFlowMplsUdp, 42, 16, 0, {5000, 5002, 5004}}, // stepped source port
        {kFlowMplsUdp, 46, 16, 0, {128 - 34}},         // UDP length
        {kFlowMplsUdp, 47, 8, 8, {kNone}},             // reaches the UDP checksum
        {kFlowMplsUdp, 50, 8, 0, {kNone}},             // past the 50-byte sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.offset);
        CFlow* flow = AddMplsFlow(c.type, "D400", "D400R", 3, kTwoLabels);
        flow->CollectFieldValues({0, c.offset, c.width, c.shift});
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

// The precedence and the no-value answer are appended on every request, as the UDP flow does;
// only the values of a field are kept once.
TEST_F(MplsFlowTest, PrecedenceAndNoValueAreAppendedEveryTime) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    for (int32_t type : {kFlowMplsIp, kFlowMplsUdp}) {
        SCOPED_TRACE(type);
        CFlow* flow = AddMplsFlow(type, "D400", "D400R", 1, kTwoLabels);
        flow->CollectFieldValues({1, 0, 0, 0});
        flow->CollectFieldValues({1, 0, 0, 0});
        flow->CollectFieldValues({0, 60, 8, 0});
        flow->CollectFieldValues({0, 60, 8, 0});
        flow->CollectFieldValues({0, 12, 16, 0});
        flow->CollectFieldValues({0, 12, 16, 0});
        EXPECT_EQ(flow->FieldValues(), (std::vector<uint32_t>{0, 0, kNone, kNone, 0x8847}));
    }
}

// A random-length flow keeps the longest random length that the common configuration chose.
TEST_F(MplsFlowTest, RandomLengthSurvivesTheLabelConfiguration) {
    for (int32_t type : {kFlowMplsIp, kFlowMplsUdp}) {
        SCOPED_TRACE(type);
        records.emplace_back("R", "D400", "D400R", Ip(10, 0, 0, 1), 1);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        record.frameLength = 0;
        record.imixEnabled = 1;
        record.imixMinimumSize = 100;
        record.imixMaximumSize = 200;
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        ASSERT_NE(flow, nullptr);
        flow->Configure(&record);
        if (type == kFlowMplsIp) {
            const auto& stream = static_cast<CMPLSIPFlow*>(flow.get())->BaseStream();
            EXPECT_EQ(stream.uiFrameLength, 200);
            EXPECT_EQ(stream.ucRandomLength, 1);
            EXPECT_EQ(flow->FrameLength(), 200U);
        } else {
            const auto& stream = static_cast<CMPLSUDPFlow*>(flow.get())->BaseStream();
            EXPECT_EQ(stream.uiFrameLength, 200);
            EXPECT_EQ(stream.ucRandomLength, 1);
        }
    }
}

} // namespace
