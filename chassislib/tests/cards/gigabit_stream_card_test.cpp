// The stream gigabit card behind a TBX-50 controller: its structures and pending parts travel
// as controller messages, in the commit order, and the emulated card runs what was committed.
#include "api/qvtbxw32.h"
#include "base/byte_order.h"
#include "base/ht_command_args.h"
#include "cards/gigabit/gigabit_models.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;

// A two-port stream gigabit card in slot 4 whose ports are wired to each other.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 4 1002 2 00000000 00000000 00000000 Delta-340
card 0 4 G Delta-340 00000000
wire 0 4 0  0 4 1
)";

class GigabitStreamCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        saved_pacing = CurrentGigabitPacing();
        SetGigabitPacing({0, 30000});
        card = dynamic_cast<Delta150Card*>(CurrentLink()->Cards().FindCard(0, 4));
        ASSERT_NE(card, nullptr);
    }
    void TearDown() override {
        SetGigabitPacing(saved_pacing);
        QVUnLinkAll();
        CloseAllLinks();
        emulator->Stop();
    }
    // Message codes of the card requests received since the last call.
    std::vector<uint16_t> NewCardMessages() {
        const auto requests = emulator->Tbx50().Requests();
        std::vector<uint16_t> codes;
        for (size_t i = seen; i < requests.size(); ++i) {
            const uint16_t code = ReadU16BE(requests[i].data(), 20);
            if (code < 0x8000) {
                codes.push_back(code);
            }
        }
        seen = requests.size();
        return codes;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    chassis_sim::ManualSimClock traffic_clock;
    GigabitPacing saved_pacing{};
    Delta150Card* card = nullptr;
    size_t seen = 0;
};

TEST_F(GigabitStreamCardTest, ResetCommitSendsItsMessagesInOrder) {
    NewCardMessages();
    int32_t mode = 1;
    EXPECT_EQ(card->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    // The clear of the reset, then transmit, trigger, alternate transmit, fill and one VFD3.
    EXPECT_EQ(NewCardMessages(),
              (std::vector<uint16_t>{0x0210, 0x0250, 0x0260, 0x0251, 0x0280, 0x0290}));
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_TRUE(NewCardMessages().empty());
}

TEST_F(GigabitStreamCardTest, CommittedSettingsRunAndAreCounted) {
    int32_t gap = 960, count = 25, kind = HTRUN;
    EXPECT_EQ(card->HandleHTCommand(0, kHtGap, &gap, nullptr, nullptr), 0);
    EXPECT_EQ(card->HandleHTCommand(0, kHtBurst, &count, nullptr, nullptr), 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    const auto settings = emulator->Traffic().Settings({0, 4, 0});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->gap_ps, 960u * uint64_t{chassis_sim::kPsPerNs});
    EXPECT_EQ(settings->burst, 25u);
    EXPECT_EQ(card->Run(kind, 0), 0);
    traffic_clock.AdvanceMs(10);
    HTCounterArgs counts{};
    EXPECT_EQ(card->HandleHTCommand(1, kHtGetCounters, &counts, nullptr, nullptr), 0);
    EXPECT_EQ(counts.words[0], 25u); // received on the wired port
    EXPECT_EQ(card->HandleHTCommand(0, kHtGetCounters, &counts, nullptr, nullptr), 0);
    EXPECT_EQ(counts.words[1], 25u); // transmitted
    EXPECT_EQ(card->Run(7, 0), -5);
}

// What a test sets on the card reaches the frames it sends and the port that receives them:
// the fill pattern, the third variable field's table (one entry a frame in turn, over bytes 20
// and 21) and the receiving port's trigger on the first entry, each a controller message.
TEST_F(GigabitStreamCardTest, TheFillTheThirdFieldAndTheTriggerReachTheFrames) {
    constexpr int32_t kFrames = 10, kFieldByte = 20, kBitsPerByte = 8;
    std::vector<int32_t> fill(60);
    for (size_t i = 0; i < fill.size(); ++i) {
        fill[i] = static_cast<int32_t>(i);
    }
    int32_t length = static_cast<int32_t>(fill.size());
    ASSERT_EQ(card->HandleHTCommand(0, kHtFillPattern, &length, fill.data(), nullptr), 0);
    std::vector<int32_t> table = {0xAA, 0xBB, 0xCC, 0xDD};
    HTVfdArgs field{HVFD_ENABLED, 2, kFieldByte * kBitsPerByte, table.data(),
                    static_cast<int32_t>(table.size())};
    int32_t third = HVFD_3;
    ASSERT_EQ(card->HandleHTCommand(0, kHtVfd, &third, &field, nullptr), 0);
    int32_t count = kFrames;
    ASSERT_EQ(card->HandleHTCommand(0, kHtBurst, &count, nullptr, nullptr), 0);
    HTTriggerArgs trigger{kFieldByte * kBitsPerByte, 2, {0xBB, 0xAA}}; // the last byte first
    int32_t first = 1, on = HTTRIGGER_ON;
    ASSERT_EQ(card->HandleHTCommand(1, kHtTrigger, &first, &on, &trigger), 0);
    ASSERT_EQ(card->CommitPortSettings(0), 0);
    ASSERT_EQ(card->CommitPortSettings(1), 0);
    ASSERT_EQ(card->Run(HTRUN, 0), 0);
    traffic_clock.AdvanceMs(10);
    HTCounterArgs counts{};
    ASSERT_EQ(card->HandleHTCommand(1, kHtGetCounters, &counts, nullptr, nullptr), 0);
    EXPECT_EQ(counts.words[0], uint32_t{kFrames});     // received
    EXPECT_EQ(counts.words[3], uint32_t{kFrames / 2}); // triggered: every other frame
}

TEST_F(GigabitStreamCardTest, StructuresWithoutAMessageAreRefused) {
    int32_t address = 1, reg = 0, value = 0x1140;
    EXPECT_EQ(card->HandleHTCommand(0, kHtWriteMii, &address, &reg, &value), -1001);
    EXPECT_EQ(card->Shadow(0)->miiWritePending, 0);
    uint16_t read = 0;
    EXPECT_EQ(card->HandleHTCommand(0, kHtReadMii, &address, &reg, &read), -1001);
    GIGCaptureInfoRequest request{1, 2};
    EXPECT_EQ(card->SetStructure(GIG_STRUC_CAP_INFO_REQUEST, 0, 0, 0, &request, 8, 0), -1001);
    // A typed structure sent by the caller is kept in the shadow once the card took it.
    GIGAltTransmit alt{1, 0, 1, 0, 0, {}};
    EXPECT_EQ(card->SetStructure(GIG_STRUC_ALT_TX, 0, 0, 0, &alt, sizeof alt, 0), 0);
    EXPECT_EQ(card->Shadow(0)->altTransmit.ucEnableBG1, 1);
    EXPECT_EQ(card->Shadow(0)->altTransmitPending, 0);
}

} // namespace
