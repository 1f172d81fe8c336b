// The message card driver against the emulator's TBX-50 message cards: structures set and read
// back as controller messages, streams cleared, runs, the HT commands the link hands to the
// card, and the trigger record as the card receives it.
#include "base/byte_order.h"
#include "cards/message/message_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;

using tbx50_test::kSecond;
constexpr const char* kChassis = tbx50_test::kWiredChassis;

// The message card with a stand-in for its layer-3 engine where the multi-layer family has none
// embedded yet: a read the engine does not encode goes without a body.
class TestMessageCard final : public MessageCardDriver {
public:
    using MessageCardDriver::MessageCardDriver;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override {
        const int32_t result = MessageCardDriver::EncodeStructure(
            body_length, body, data, data_size, iType1, iType2, iType3, iType4);
        if (result == -13 && Layer3() == nullptr) {
            *body_length = 0;
            return 0;
        }
        return result;
    }
};

class MessageCardDriverTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis, tbx50_test::TrafficClock::kManual));
        for (int32_t slot : {2, 5}) {
            ASSERT_EQ(link->Cards().RemoveCard(0, slot), 1);
            ASSERT_EQ(
                link->Cards().AddDriver(std::make_unique<TestMessageCard>(0, slot, link.get(), 23)),
                1);
        }
        card = static_cast<MessageCardDriver*>(link->Cards().FindCard(0, 2));
        far = static_cast<MessageCardDriver*>(link->Cards().FindCard(0, 5));
    }

    // The codes of the messages the card at slot 2 received since the last call.
    std::vector<uint16_t> Received() {
        std::vector<uint16_t> codes;
        for (const auto& request : NewRequests()) {
            if (ReadU16BE(request.data(), 12) == 2) {
                codes.push_back(ReadU16BE(request.data(), 20));
            }
        }
        return codes;
    }
    std::vector<uint8_t> LastBody() {
        const auto requests = emulator->Tbx50().Requests();
        const auto& last = requests.back();
        return std::vector<uint8_t>(last.begin() + 34, last.end());
    }

    MessageCardDriver* card = nullptr;
    MessageCardDriver* far = nullptr;
};

TEST_F(MessageCardDriverTest, StructuresTravelAsMessagesAndComeBack) {
    EXPECT_EQ(card->GetPortCount(), 2);
    EXPECT_EQ(card->UsesStructurePath(0), 1);
    Received();
    uint8_t pattern[64];
    for (int i = 0; i < 64; ++i) {
        pattern[i] = static_cast<uint8_t>(0xC0 + i);
    }
    ASSERT_GE(card->SetStructure(L3_WRITE_STREAM_BG, 5, 0, 0, pattern, 64, 1), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x1014});
    uint8_t back[64] = {};
    ASSERT_EQ(card->GetStructure(L3_READ_STREAM_BG, 5, 0, 0, back, 64, 1), 64);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x1015});
    EXPECT_EQ(std::memcmp(back, pattern, 64), 0);

    Layer3Address address{};
    std::memcpy(address.szMACAddress, "\x00\x10\x20\x30\x40\x50", 6);
    std::memcpy(address.IP, "\x0A\x00\x00\x01", 4);
    address.iPingTime = 7;
    ASSERT_GE(card->SetStructure(L3_TX_ADDRESS, 0, 0, 0, &address, 44, 1), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x0702});
    EXPECT_EQ(LastBody().size(), 36u);
    Layer3Address read{};
    ASSERT_EQ(card->GetStructure(L3_TX_ADDRESS_INFO, 0, 0, 0, &read, 44, 1), 44);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x070C});
    EXPECT_EQ(std::memcmp(read.IP, address.IP, 4), 0);
    EXPECT_EQ(read.iPingTime, 7);
}

TEST_F(MessageCardDriverTest, ITypesOutsideTheTableTravelUnderTheirOwnNumber) {
    emulator->ExpectUnknownCommands(); // no card takes the iType's own number
    Received();
    uint8_t sonet[100] = {};
    card->GetStructure(0x999A, 0, 0, 0, sonet, 100, 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x999A});
}

TEST_F(MessageCardDriverTest, StreamDefinitionWithoutDataClearsTheStreams) {
    Received();
    ASSERT_GE(card->SetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x0724});
    EXPECT_TRUE(LastBody().empty());
}

TEST_F(MessageCardDriverTest, RunsAndCountersThroughTheHtCommands) {
    Received();
    EXPECT_EQ(card->Run(3, 0), -5);
    EXPECT_TRUE(Received().empty());
    ASSERT_GE(card->Run(2, 0), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x0811});
    EXPECT_TRUE(emulator->Traffic().IsRunning(chassis_sim::PortAddress{0, 2, 0}));
    ASSERT_GE(card->HandleHTCommand(0, kHtResetPort, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Received(), (std::vector<uint16_t>{0x0210, 0x0724}));
    ASSERT_GE(card->Run(0, 0), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x0810});
    EXPECT_FALSE(emulator->Traffic().IsRunning(chassis_sim::PortAddress{0, 2, 0}));
    ASSERT_GE(card->Run(1, 0), 0); // one step: one burst
    ASSERT_GE(card->Run(2, 0), 0);
    traffic_clock.Advance(kSecond);
    std::array<uint32_t, 18> sent{}, got{};
    ASSERT_GE(card->HandleHTCommand(0, kHtGetCounters, sent.data(), nullptr, nullptr), 0);
    ASSERT_GE(far->HandleHTCommand(0, kHtGetCounters, got.data(), nullptr, nullptr), 0);
    EXPECT_GT(sent[1], 1000u);
    EXPECT_EQ(sent[1],
              emulator->Traffic().Counters(chassis_sim::PortAddress{0, 2, 0})[chassis_sim::kTx]);
    EXPECT_GT(got[0], 0u);
    EXPECT_EQ(sent[2], 0u);
    EXPECT_EQ(sent[14], 0u);
}

TEST_F(MessageCardDriverTest, FillPatternAndTrigger) {
    Received();
    int32_t length = 65;
    uint8_t pattern[65] = {1, 2, 3};
    EXPECT_EQ(card->HandleHTCommand(0, kHtFillPattern, &length, pattern, nullptr), -5);
    EXPECT_TRUE(Received().empty());
    length = 64;
    ASSERT_GE(card->HandleHTCommand(0, kHtFillPattern, &length, pattern, nullptr), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x1014});
    EXPECT_EQ(LastBody().size(), 68u);

    int32_t trigger = 1, control = 4;
    uint32_t parameters[8] = {12801, 3, 0x11, 0x22, 0x33};
    EXPECT_EQ(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, parameters), -5);
    parameters[0] = 12800;
    ASSERT_GE(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, parameters), 0);
    EXPECT_EQ(Received(), std::vector<uint16_t>{0x0260});
    std::vector<uint8_t> body = LastBody();
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(ReadU16BE(body.data(), 2), 1600); // bytes on the wire
    EXPECT_EQ(body[4], 0x33);
    EXPECT_EQ(body[40], 1);
    EXPECT_EQ(card->GetTriggerState(0), 1);

    // Trigger 1 off while trigger 2 is off: both halves off, still sent.
    control = 0;
    ASSERT_GE(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, parameters), 0);
    body = LastBody();
    EXPECT_EQ(body[0], 4);
    EXPECT_EQ(body[20], 4);
    EXPECT_EQ(body[40], 4);
    EXPECT_EQ(card->GetTriggerState(0), 0);
    // The state word follows the link's rule for every control, as on the text and gigabit
    // cards: control 1 marks trigger 1, control 2 trigger 2, whichever trigger is set.
    const struct {
        int32_t trigger, control;
        int64_t state;
    } kMarks[] = {{2, 1, 1}, {2, 0, 1}, {1, 2, 3}, {1, 0, 2}, {1, 3, 3}, {2, 0, 1}};
    for (const auto& mark : kMarks) {
        trigger = mark.trigger;
        control = mark.control;
        ASSERT_GE(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, parameters), 0);
        EXPECT_EQ(card->GetTriggerState(0), mark.state) << mark.trigger << " " << mark.control;
    }
    EXPECT_EQ(card->HandleHTCommand(0, kHtWriteMii, nullptr, nullptr, nullptr), -1001);
}

TEST_F(MessageCardDriverTest, TrackingRatesFromTheEmulatorsTraffic) {
    BKRealTimeTrackingConfig config{};
    config.ulNumStreams = 1;
    config.ulStreamIndex[0] = 12;
    ASSERT_GE(
        card->SetStructure(BK_REAL_TIME_TRACKING_TX_CONFIG, 0, 0, 0, &config, sizeof config, 0), 0);
    ASSERT_GE(card->Run(2, 0), 0);
    traffic_clock.Advance(4 * kSecond);
    std::vector<uint32_t> record(5448 / 4);
    ASSERT_EQ(
        card->GetStructure(BK_REAL_TIME_TRACKING_TX_COUNTERS, 0, 0, 0, record.data(), 5448, 0), 56);
    traffic_clock.Advance(kSecond);
    ASSERT_EQ(
        card->GetStructure(BK_REAL_TIME_TRACKING_TX_COUNTERS, 0, 0, 0, record.data(), 5448, 0), 56);
    EXPECT_EQ(record[4], 1u);
    const double rate = static_cast<double>(
        emulator->Traffic().Rates(chassis_sim::PortAddress{0, 2, 0})[chassis_sim::kTx]);
    EXPECT_NEAR(record[12], rate, 2.0);
}

} // namespace
