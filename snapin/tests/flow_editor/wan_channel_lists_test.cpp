#include "core/wan_port.h"
#include "flow_editor/wan_channel_lists.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;

class WanChannelListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = std::make_unique<CWANPort>("WAN", 1, 2, 1, kWanModel);
        ASSERT_GE(port_->lines.size(), 2u);
        while (port_->GetChannelCount() > 0) { // the port's own first channel
            port_->RemoveChannel(port_->GetChannel(0));
        }
    }
    CChannel& AddChannel(size_t line, const char* name, uint8_t dataLink) {
        CT1E1Defn* onLine = port_->lines[line].get();
        auto channel = std::make_unique<CChannel>(onLine);
        channel->name = name;
        channel->dataLink = dataLink;
        CChannel& raw = *channel;
        onLine->AddChannel(std::move(channel));
        port_->RebuildChannelList();
        return raw;
    }
    static constexpr int32_t kWanModel = 28;
    std::unique_ptr<CWANPort> port_;
};

TEST_F(WanChannelListsTest, TheFlowsChannelAndPvcAreChosenAndWritten) {
    AddChannel(0, "Ch1", kDataLinkFrameRelay);
    CChannel& second = AddChannel(1, "Ch2", kDataLinkFrameRelay);
    second.pvcs.clear();
    second.AddPvc(std::make_unique<CFRDefn>("PVC1", 100));
    second.AddPvc(std::make_unique<CFRDefn>("PVC2", 200));
    second.pvcs[1]->address = {10, 9, 9, 2};
    FlowWanCircuit header{};
    header.line = uint16_t(second.lineIndex);
    header.dlci = 200;
    const WanChannelLists lists = ChooseWanChannel(*port_, &header, true);
    ASSERT_EQ(lists.channels.size(), 2u);
    EXPECT_EQ(lists.channel, &second);
    EXPECT_EQ(lists.pvcs, (std::vector<std::string>{"PVC1", "PVC2"}));
    EXPECT_EQ(lists.pvcIndex, 1);
    EXPECT_EQ(lists.dlci, 200);
    EXPECT_TRUE(lists.pvcVisible);
    EXPECT_EQ(header.dlci, 200);
    EXPECT_EQ(header.rxDlci, 0) << "the other side is left alone";
    EXPECT_EQ(ChosenPvcAddress(lists), (std::array<uint8_t, 4>{10, 9, 9, 2}));

    header.dlci = 999; // not a PVC of the channel: the first
    EXPECT_EQ(ChooseWanChannel(*port_, &header, true).dlci, 100);
    EXPECT_EQ(header.dlci, 100);
}

// Two channels on one line: the flow's is the one at its position on the line, on either side.
TEST_F(WanChannelListsTest, TheFlowsChannelIsFoundByItsPositionOnItsLine) {
    CChannel& first = AddChannel(0, "Ch1", kDataLinkFrameRelay);
    CChannel& second = AddChannel(0, "Ch2", kDataLinkFrameRelay);
    ASSERT_EQ(second.GetChannelIndex(), 1);
    for (const bool transmit : {true, false}) {
        SCOPED_TRACE(transmit);
        FlowWanCircuit header{};
        (transmit ? header.channel : header.rxChannel) = 1;
        EXPECT_EQ(ChooseWanChannel(*port_, &header, transmit).channel, &second);
        (transmit ? header.channel : header.rxChannel) = 0;
        EXPECT_EQ(ChooseWanChannel(*port_, &header, transmit).channel, &first);
    }
}

TEST_F(WanChannelListsTest, PppAndHdlcChannels) {
    CChannel& ppp = AddChannel(0, "Ch1", kDataLinkPpp);
    FlowWanCircuit header{};
    WanChannelLists lists = ChooseWanChannel(*port_, &header, false);
    EXPECT_EQ(lists.pvcs, (std::vector<std::string>{ppp.ppp.name}));
    EXPECT_TRUE(lists.pvcVisible);
    EXPECT_EQ(lists.dlci, kNoPvc);
    EXPECT_FALSE(ChosenPvcAddress(lists));
    ppp.dataLink = kDataLinkHdlc;
    lists = ChooseWanChannel(*port_, &header, false);
    EXPECT_FALSE(lists.pvcVisible);
    EXPECT_TRUE(lists.pvcs.empty());
}

TEST_F(WanChannelListsTest, NoChannelsNoChoice) {
    const WanChannelLists lists = ChooseWanChannel(*port_, nullptr, true);
    EXPECT_EQ(lists.channel, nullptr);
    EXPECT_TRUE(lists.pvcs.empty());
}

} // namespace
