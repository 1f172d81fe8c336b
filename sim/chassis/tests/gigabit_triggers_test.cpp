// A classic gigabit card's receive triggers from its trigger record (two 20-byte halves of mode,
// range, byte offset, eight data and eight mask bytes, then the card's trigger mode: 0 trigger 2
// only, 1 trigger 1 only, 2 both, 3 either, 4 off): the received-trigger counter counts the
// frames of a burst whose bytes match. A stream gigabit card behind a TBX-50 controller takes
// the same records as controller messages: transmit, trigger, fill pattern and the third
// variable field's table.
#include "cards/gigabit_card.h"
#include "chassis_config.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = "card 0 0 G Omega-450 00020011\ncard 0 1 G Omega-450 00020011\n"
                            "wire 0 0 0 0 1 0\n";
constexpr PortAddress kSender{0, 0, 0}, kReceiver{0, 1, 0};
constexpr int32_t kFillPattern = 33;
constexpr uint64_t kBurst = 10;

// The sender's fill: byte i of every frame is i.
std::vector<uint8_t> Fill() {
    std::vector<uint8_t> fill(60);
    for (size_t i = 0; i < fill.size(); ++i) {
        fill[i] = static_cast<uint8_t>(i);
    }
    return fill;
}

// A transmit record of one burst of 60-byte frames at the shortest gap, variable fields off.
std::vector<uint8_t> SingleBurst() {
    std::vector<uint8_t> body(106, 0);
    body[1] = 60;      // length
    body[7] = 3;       // gap of 96 bits, in 32-bit units
    body[41] = 4;      // variable field 1 off
    body[57] = 4;      // variable field 2 off
    body[83] = kBurst; // burst count
    body[92] = 1;      // single burst
    return body;
}

struct Half {
    uint8_t offset = 0; // bytes
    std::vector<uint8_t> data;
};

std::vector<uint8_t> TriggerRecord(const Half& first, const Half& second, uint8_t mode) {
    std::vector<uint8_t> body(42, 0);
    for (const auto& [at, half] : {std::pair<size_t, const Half*>{0, &first}, {20, &second}}) {
        body[at + 1] = static_cast<uint8_t>(half->data.size());
        body[at + 3] = half->offset;
        for (size_t i = 0; i < half->data.size(); ++i) {
            body[at + 4 + i] = half->data[i];
            body[at + 12 + i] = 0xFF;
        }
    }
    body[40] = mode;
    return body;
}

struct Case {
    const char* name;
    Half first, second;
    uint8_t mode;
    uint64_t counted;
};

const Half kBytes4To9{4, {4, 5, 6, 7, 8, 9}};
const Half kBytes10To12{10, {10, 11, 12}};
const Half kMiss{10, {0x77}};

const Case kCases[] = {
    {"trigger 1 on bytes 4 to 9", kBytes4To9, {}, 1, kBurst},
    {"trigger 1 a byte late", {5, {4, 5, 6, 7, 8, 9}}, {}, 1, 0},
    {"trigger 2 only, trigger 1 missing", kMiss, kBytes10To12, 0, kBurst},
    {"trigger 2 only, trigger 2 missing", kBytes4To9, kMiss, 0, 0},
    {"both match", kBytes4To9, kBytes10To12, 2, kBurst},
    {"both, trigger 2 missing", kBytes4To9, kMiss, 2, 0},
    {"either, trigger 1 missing", kMiss, kBytes10To12, 3, kBurst},
    {"off, whatever the ranges", kBytes4To9, kBytes10To12, 4, 0},
};

TEST(GigabitTriggersTest, TheCardsTriggerRecordDecidesWhichFramesCount) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto config = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config) << error;
        TrafficSim traffic(*config);
        ManualSimClock clock;
        traffic.SetClock(&clock);
        ASSERT_TRUE(ApplyGigabitContents(traffic, kSender, kFillPattern, Fill()));
        ASSERT_TRUE(ApplyGigabitTransmit(traffic, kSender, SingleBurst()));
        ASSERT_TRUE(
            ApplyGigabitTrigger(traffic, kReceiver, TriggerRecord(c.first, c.second, c.mode)));
        traffic.Start(kSender);
        clock.AdvanceMs(10);
        EXPECT_EQ(traffic.Counters(kReceiver)[kRx], kBurst);
        EXPECT_EQ(traffic.Counters(kReceiver)[kTrigger], c.counted);
    }
}

// Two Delta-160-family cards of a TBX-50 chassis, port 0 of each wired to the other's.
constexpr char kStreamChassis[] = "controller TBX-50CC\n"
                                  "tbx50-card 1 2003 2 00000000 00000000 014FB181 Delta-350A\n"
                                  "tbx50-card 2 2003 2 00000000 00000000 014FB181 Delta-350A\n"
                                  "card 0 1 G Delta-350A 00000000\n"
                                  "card 0 2 G Delta-350A 00000000\n"
                                  "wire 0 1 0 0 2 0\n";
constexpr PortAddress kStreamSender{0, 1, 0}, kStreamReceiver{0, 2, 0};
constexpr uint16_t kFirstPort = 1; // the port mask of port 0
constexpr uint16_t kTransmitMessage = 0x0250, kTriggerMessage = 0x0260,
                   kFillPatternMessage = 0x0280, kVfd3Message = 0x0290;

// The third variable field over bytes 20 and 21: two table entries, one a frame in turn.
constexpr uint8_t kVfd3Offset = 20;
const std::vector<uint8_t> kVfd3Table = {0xAA, 0xBB, 0xCC, 0xDD};

std::vector<uint8_t> WithThirdField(std::vector<uint8_t> transmit) {
    transmit[71] = kVfd3Offset; // byte offset
    transmit[73] = 2;           // range in bytes
    transmit[78] = 1;           // on
    return transmit;
}

struct MessageCase {
    const char* name;
    bool fill;        // the fill pattern message sent
    bool thirdField;  // the table message sent and the field on in the transmit message
    Half trigger;     // trigger 1 of the receiver
    uint64_t counted; // frames of the burst the receiver's trigger counts
};

const MessageCase kMessageCases[] = {
    {"the fill's bytes 4 to 9", true, false, kBytes4To9, kBurst},
    {"no fill: the frame's bytes are zero", false, false, kBytes4To9, 0},
    {"the table's first entry, every other frame", true, true, {kVfd3Offset, {0xAA, 0xBB}}, 5},
    {"the table's second entry", true, true, {kVfd3Offset, {0xCC, 0xDD}}, 5},
    {"the fill where the field is off", true, false, {kVfd3Offset, {20, 21}}, kBurst},
};

TEST(GigabitTriggersTest, AStreamCardTakesItsRecordsAsControllerMessages) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto config = ParseChassisConfig(kStreamChassis, error);
        ASSERT_TRUE(config) << error;
        TrafficSim traffic(*config);
        ManualSimClock clock;
        traffic.SetClock(&clock);
        const auto send = [&](const PortAddress& port, uint16_t code,
                              const std::vector<uint8_t>& body) {
            AnswerGigabitMessage(*config, &traffic, port.slot, kFirstPort, code, body);
        };
        if (c.fill) {
            send(kStreamSender, kFillPatternMessage, Fill());
        }
        if (c.thirdField) {
            send(kStreamSender, kVfd3Message, kVfd3Table);
        }
        send(kStreamSender, kTransmitMessage,
             c.thirdField ? WithThirdField(SingleBurst()) : SingleBurst());
        send(kStreamReceiver, kTriggerMessage, TriggerRecord(c.trigger, {}, 1));
        traffic.Start(kStreamSender);
        clock.AdvanceMs(10);
        EXPECT_EQ(traffic.Counters(kStreamReceiver)[kRx], kBurst);
        EXPECT_EQ(traffic.Counters(kStreamReceiver)[kTrigger], c.counted);
    }
}

} // namespace
