// The emulator's message cards: records kept and read back under their read codes, runs of the
// traffic, layer-2 counters and rates, and tracking counters shared out over the tracked streams.
#include "cards/message_card.h"
#include "clocked_traffic_fixture.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chassis_sim;

namespace {

// Two two-port cards of a TBX-50 chassis, port 0 of each wired to the other.
constexpr char kChassis[] = R"(
controller TBX-50CC
tbx50-card 3 0105 2 0 0 0 Mu-1000
tbx50-card 4 0105 2 0 0 0 Mu-1000
wire 0 3 0  0 4 0
)";

constexpr PortAddress kSender{0, 3, 0}, kReceiver{0, 4, 0};
constexpr int64_t kSecond = 1000000000;

using Bytes = MessageCardSim::Bytes;

// The index counts 32-bit words, not bytes: word 2 is read from bytes 8 to 11, most significant
// first. Nothing checks the length, so the reply must hold at least 4 * (word + 1) bytes.
uint32_t Word(const Bytes& bytes, size_t word) {
    return uint32_t{bytes[4 * word]} << 24 | uint32_t{bytes[4 * word + 1]} << 16 |
           uint32_t{bytes[4 * word + 2]} << 8 | bytes[4 * word + 3];
}

Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t word : words) {
        // The shift is signed so that the step from 0 to -8 ends the loop; an unsigned one would
        // wrap and never fall below zero.
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(word >> shift));
        }
    }
    return out;
}

class MessageCardSimTest : public sim_test::ClockedTrafficTest {
protected:
    void SetUp() override {
        // A fatal assertion inside StartTraffic returns only from that function; the wrapper also
        // ends SetUp, before the traffic is dereferenced.
        ASSERT_NO_FATAL_FAILURE(StartTraffic(kChassis));
        cards.AttachTraffic(*traffic);
    }
    // For requests that must succeed. Its checks are not fatal, so a missing answer comes back as
    // empty bytes; tests that expect a refusal call cards.Answer themselves.
    Bytes Ask(const PortAddress& port, uint16_t code, const Bytes& body = {}) {
        bool error = false;
        const auto answer = cards.Answer(port, code, body, error);
        EXPECT_TRUE(answer.has_value()) << std::hex << code;
        EXPECT_FALSE(error) << std::hex << code;
        return answer.value_or(Bytes{});
    }

    MessageCardSim cards;
};

TEST_F(MessageCardSimTest, MessagePortsFromSlotFieldAndMask) {
    EXPECT_EQ(MessagePort(3, 0x0001), (PortAddress{0, 3, 0}));
    // Slot field 37 is 1 * 32 + 5, so hub 1 and slot 5; mask 0x0004 has bit 2 set, so port 2. With
    // several bits set, the lowest one gives the port.
    EXPECT_EQ(MessagePort(32 + 5, 0x0004), (PortAddress{1, 5, 2}));
    EXPECT_EQ(MessagePort(3, 0xFFFF), (PortAddress{0, 3, 0}));
    EXPECT_FALSE(MessagePort(3, 0).has_value());
}

TEST_F(MessageCardSimTest, RunningCountsAndRatesComeFromTheTraffic) {
    Ask(kSender, 0x0811);
    clock.Advance(kSecond);
    const Bytes sent = Ask(kSender, 0x0610);
    // Fatal, because Word would read past the end of a shorter reply.
    ASSERT_EQ(sent.size(), 80u);
    const uint32_t frames = Word(sent, 1);
    EXPECT_GT(frames, 1000u);
    EXPECT_EQ(frames, traffic->Counters(kSender)[kTx]);
    const Bytes got = Ask(kReceiver, 0x0610);
    EXPECT_EQ(Word(got, 8), traffic->Counters(kReceiver)[kRx]);
    EXPECT_GT(Word(got, 8), 0u);
    EXPECT_EQ(Word(got, 10), traffic->Counters(kReceiver)[kBytes]);
    const Bytes rates = Ask(kSender, 0x0611);
    ASSERT_EQ(rates.size(), 36u);
    EXPECT_EQ(Word(rates, 0), traffic->Rates(kSender)[kTx]);
    EXPECT_GT(Word(rates, 0), 0u);

    // The run is stopped before the counters are cleared, so no new frames can disturb the zeros
    // expected below.
    Ask(kSender, 0x0810);
    EXPECT_FALSE(traffic->IsRunning(kSender));
    Ask(kSender, 0x0210);
    EXPECT_EQ(Word(Ask(kSender, 0x0610), 1), 0u);
    EXPECT_EQ(Ask(kSender, 0x0613), Bytes(96));
}

TEST_F(MessageCardSimTest, RecordsComeBackUnderTheirReadCodes) {
    const Bytes address = Words({0x00102030, 0x40500000, 0x0A000001, 0xFFFFFF00, 0x0A0000FE,
                                 0x0A000002, 0x0001000A, 0x0014001E, 0});
    EXPECT_TRUE(Ask(kSender, 0x0702, address).empty());
    EXPECT_EQ(Ask(kSender, 0x070C), address);
    EXPECT_TRUE(Ask(kReceiver, 0x070C).empty()); // another port kept nothing

    Bytes background = Words({3});
    // The leading word 3 stays as the key that the read request names; 64 bytes of 0x5A follow it.
    background.resize(68, 0x5A);
    Ask(kSender, 0x1014, background);
    EXPECT_EQ(Ask(kSender, 0x1015, Words({3})), background);
    bool error = false;
    cards.Answer(kSender, 0x1015, Words({4}), error);
    EXPECT_TRUE(error);

    Ask(kSender, 0x071D, Bytes(40));
    // An identical record counts again, hence the 2 below.
    Ask(kSender, 0x071D, Bytes(40));
    EXPECT_EQ(Word(Ask(kSender, 0x070B), 0), 2u);
    Ask(kSender, 0x0724);
    EXPECT_EQ(Word(Ask(kSender, 0x070B), 0), 0u);
    // Codes are kept in order of arrival, reads included, so a request added at either end of this
    // test changes these expectations.
    const std::vector<uint16_t> received = cards.Received(kSender);
    EXPECT_EQ(received.front(), 0x0702);
    EXPECT_EQ(received.back(), 0x070B);
}

TEST_F(MessageCardSimTest, TrackingCountersShareTheFramesOutOverTheTrackedStreams) {
    Ask(kSender, 0x1010, Words({3, 7, 8, 9}));
    Ask(kSender, 0x0811);
    clock.Advance(2 * kSecond);
    const Bytes reply = Ask(kSender, 0x1016);
    // Seven head words and seven for each of three streams make 28. Stream i starts at word 7 * (i
    // + 1), so at 7, 14 and 21, with its frame count two words further on.
    ASSERT_EQ(reply.size(), 28u * 4);
    EXPECT_EQ(Word(reply, 0), 3u);
    EXPECT_EQ(Word(reply, 2), 2u); // seconds of the clock
    const uint64_t frames = traffic->Counters(kSender)[kTx];
    uint64_t total = 0;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Word(reply, 7 * (i + 1)), 7 + i);
        total += Word(reply, 7 * (i + 1) + 2);
    }
    // The shares must add up exactly, even when the frames don't divide by three.
    EXPECT_EQ(total, frames);
    // Receive tracking was never configured: no streams.
    EXPECT_EQ(Word(Ask(kSender, 0x1042), 0), 0u);

    bool error = false;
    // The first word announces two entries but only one follows.
    cards.Answer(kSender, 0x1030, Words({2, 1}), error);
    EXPECT_TRUE(error);
}

TEST_F(MessageCardSimTest, CodesOfOtherFamiliesAreLeftToTheController) {
    bool error = false;
    // No answer and no error together mean the code isn't handled here, unlike a refusal, which
    // sets the error.
    EXPECT_FALSE(cards.Answer(kSender, 0x5000, {}, error).has_value());
    EXPECT_FALSE(error);
}

} // namespace
