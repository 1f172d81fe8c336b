// The IPv4 learning streams' arrays on the card: a list longer than one array goes in blocks.
#include "ip_flow_fixture.h"

#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr chassis_sim::PortAddress kLearner{0, 2, 0};
constexpr size_t kCodeAt = 20;
constexpr uint16_t kModifyArray = 0x0728;
constexpr uint32_t kSourceAddressField = 5;

class SplitListPort : public CEthernetPort {
public:
    using CEthernetPort::mMaxTxStreams;
};

class LearningSplitListsTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        // A set-up added by an earlier test (a run's training method 1 among them, which
        // defines no learning streams) stays until the next one: this test adds none.
        EngineLearningParameters() = FlowLearningParameters{};
        EngineLearningParameters().TrainingRate = kTrainingRate;
    }
    void TearDown() override {
        EngineLearningParameters() = FlowLearningParameters{};
        IpFlowTest::TearDown();
    }
    static constexpr uint32_t kTrainingRate = 1000;
};

TEST_F(LearningSplitListsTest, AddressListsLongerThan8192AreSentInBlocks) {
    FlowIPv4NetworkEntry network{};
    FlowPortRecord record = PortRecord("L3R", 2, 0);
    record.dutType = 3;
    record.ipv4Networks = &network;
    record.ipv4NetworkCount = 1;
    SplitListPort learner;
    learner.Configure(&record);
    learner.mMaxTxStreams = 10000;
    std::list<IpFlowRecord> records;
    records.emplace_back("F", "D110", "D110R", Ip(10, 2, 0, 1), 8200);
    learner.AddRxFlow(AddFlow(records.back()));
    const size_t mark = emulator->Tbx50().Requests().size();
    learner.DefineLearningStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    Sync(kLearner);
    std::vector<std::pair<uint32_t, uint32_t>> blocks; // first stream, streams
    std::vector<uint32_t> firstValues;
    const auto requests = emulator->Tbx50().Requests();
    for (size_t i = mark; i < requests.size(); ++i) {
        const auto& m = requests[i];
        if ((m[kCodeAt] << 8 | m[kCodeAt + 1]) == kModifyArray &&
            ReadBigEndian32(&m[34 + 8]) == kSourceAddressField) {
            blocks.emplace_back(ReadBigEndian32(&m[34]), ReadBigEndian32(&m[34 + 4]));
            firstValues.push_back(ReadBigEndian32(&m[34 + 20]));
        }
    }
    EXPECT_EQ(blocks, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 8192}, {8193, 8}}));
    // Each block starts with the address of its first stream.
    EXPECT_EQ(firstValues, (std::vector<uint32_t>{Ip(10, 2, 0, 1), Ip(10, 2, 0, 1) + 8192}));
}

} // namespace
