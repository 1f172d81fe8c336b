// The receive triggers a benchmark port arms on the test signature and the identifier in front
// of it, per card family, as the emulated cards receive and keep them.
#include "port_test_support.h"

#include "structure_records.h"

#include <optional>
#include <tuple>
#include <vector>

namespace port_test {
namespace {

using benchlib::BenchPort;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kBitOffset = 96 * 8;
constexpr int32_t kId[6] = {1, 2, 3, 4, 5, 6};

// The controller's structure codes of the trigger records the cards keep.
constexpr int32_t kFrTriggerCode = 0x08, kAtmTriggerCode = 0x1F, kAtmGlobalTriggerCode = 0xA0,
                  kAtmConnTriggerCode = 0xA1, kAtmStreamDetailCode = 0x25;

class TriggerSetupTest : public PortChassisTest {
protected:
    // A configured port at `slot` carrying IP.
    std::unique_ptr<BenchPort> Port(int16_t slot) {
        auto port = std::make_unique<BenchPort>(kPairs);
        EXPECT_EQ(port->ConfigurePort(MakeRecord(slot, kContentIp)), 1);
        NewLines();
        return port;
    }
    Bytes Kept(int16_t slot, int32_t code) {
        return emulator->State().Load(0, slot, 0, code).value_or(Bytes{});
    }
    // The bodies of the card's requests with the code among the lines.
    static std::vector<Bytes> Requests(const std::vector<std::string>& lines, int32_t code) {
        std::vector<Bytes> bodies;
        for (const std::string& line : lines) {
            const auto record = chassis_sim::ParseStructureRecord(line);
            if (record && record->code == code) {
                bodies.push_back(record->data);
            }
        }
        return bodies;
    }
};

// Ethernet and Token Ring: trigger 1 on the signature at the offset, trigger 2 on the
// identifier 48 bits before it; which of them is armed, and how, depends on the flags.
TEST_F(TriggerSetupTest, LanTriggersFollowTheDependentAndFirstStreamFlags) {
    struct Case {
        int32_t firstStream, dependent;
        bool signatureSent;
        const char* mode; // the trigger mode line of the Ethernet card
    };
    const Case cases[] = {
        {0, 0, true, "AH TCMODE 0 0 0 O"},
        {1, 0, false, "AH TCMODE 0 0 0 O"},
        {0, 1, true, "AH TCMODE 0 0 0 A"},
        {1, 1, true, "AH TCMODE 0 0 0 A"},
    };
    auto port = Port(kFastSlot);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first stream " << c.firstStream << ", dependent " << c.dependent);
        EXPECT_EQ(port->SetTriggers(kBitOffset, kId, c.firstStream, 0, c.dependent, 0), 1);
        const auto lines = NewLines();
        int32_t modeLines = 0;
        EXPECT_EQ(HasLine(lines, "AL T1DATA 0 0 0 30 54424B534947"), c.signatureSent);
        EXPECT_EQ(HasLine(lines, "AL T1OFF 0 0 0 300"), c.signatureSent);
        EXPECT_TRUE(HasLine(lines, "AL T2DATA 0 0 0 30 010203040506"));
        EXPECT_TRUE(HasLine(lines, "AL T2OFF 0 0 0 2D0")); // 48 bits before the signature
        for (const std::string& line : lines) {
            modeLines += line == c.mode ? 1 : 0;
        }
        EXPECT_EQ(modeLines, c.signatureSent ? 2 : 1) << "trigger mode lines";
    }
}

TEST_F(TriggerSetupTest, TokenRingPortsUseTheSameTriggers) {
    auto port = Port(kTokenRingSlot);
    EXPECT_EQ(port->SetTriggers(kBitOffset, kId, 0, 0, 0, 0), 1);
    const auto lines = NewLines();
    EXPECT_TRUE(HasLine(lines, "AL T1DATA 0 3 0 30 54424B534947"));
    EXPECT_TRUE(HasLine(lines, "AL T2DATA 0 3 0 30 010203040506"));
}

TEST_F(TriggerSetupTest, FrameRelayTriggerCombinesBothComparisonsWhenDependent) {
    auto port = Port(kWanSlot);
    for (const auto& [dependent, combination] : {std::pair{0, 4}, std::pair{1, 3}}) {
        EXPECT_EQ(port->SetTriggers(kBitOffset, kId, 0, 0, dependent, 0), 1);
        const Bytes kept = Kept(kWanSlot, kFrTriggerCode);
        ASSERT_EQ(kept.size(), 56u);
        const Bytes expected = {1,    0,    static_cast<uint8_t>(combination),
                                0,    0x00, 0x60,
                                0x00, 0x06, // byte offset 96, range 6
                                0x54, 0x42, 0x4B,
                                0x53, 0x49, 0x47,
                                0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF,
                                0x00, 0x5A, 0x00,
                                0x06, // 6 bytes before it
                                1,    2,    3,
                                4,    5,    6,
                                0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF};
        EXPECT_EQ(Bytes(kept.begin(), kept.begin() + 36), expected) << "dependent " << dependent;
        EXPECT_EQ(Bytes(kept.begin() + 36, kept.end()), Bytes(20, 0));
    }
}

// Cards of OC-3 speed and below without per-connection triggers take one AAL5 trigger whose
// identifier comparison covers four bytes.
TEST_F(TriggerSetupTest, SlowAtmCardsTakeOneTriggerOnTheStreamsCellHeader) {
    auto port = Port(kAtm25Slot);
    port->AtmStream[0].ulCellHeader = 0x01234560;
    port->AtmStream[1].ulCellHeader = 0x0ABCDEF0;
    struct Case {
        int32_t firstStream, streamIndex, dependent;
        uint8_t direction, combination;
        uint32_t header;
    };
    for (const Case& c : {Case{1, 1, 1, 0, 2, 0x01234560}, Case{0, 1, 0, 1, 3, 0x0ABCDEF0}}) {
        EXPECT_EQ(port->SetTriggers(kBitOffset, kId, c.firstStream, c.streamIndex, c.dependent,
                                    c.direction),
                  1);
        const Bytes kept = Kept(kAtm25Slot, kAtmTriggerCode);
        ASSERT_EQ(kept.size(), 48u);
        const Bytes expected = {2,
                                1,
                                c.direction,
                                c.combination,
                                0,
                                0,
                                0,
                                0,
                                static_cast<uint8_t>(c.header >> 24),
                                static_cast<uint8_t>(c.header >> 16),
                                static_cast<uint8_t>(c.header >> 8),
                                static_cast<uint8_t>(c.header),
                                0x0F,
                                0xFF,
                                0xFF,
                                0xF0,
                                0x00,
                                0x60,
                                0x00,
                                0x06,
                                0x54,
                                0x42,
                                0x4B,
                                0x53,
                                0x49,
                                0x47,
                                0xFF,
                                0xFF,
                                0xFF,
                                0xFF,
                                0xFF,
                                0xFF,
                                0x00,
                                0x5A,
                                0x00,
                                0x04,
                                1,
                                2,
                                3,
                                4,
                                0,
                                0,
                                0xFF,
                                0xFF,
                                0xFF,
                                0xFF,
                                0,
                                0};
        EXPECT_EQ(kept, expected) << "stream index " << c.streamIndex;
    }
    EXPECT_FALSE(emulator->State().Load(0, kAtm25Slot, 0, kAtmGlobalTriggerCode).has_value());
}

// Faster cards, and cards with per-connection triggers, take the global trigger (identifier)
// and the connection's trigger on signature bytes 3 to 6.
TEST_F(TriggerSetupTest, FastAtmCardsTakeGlobalAndConnectionTriggers) {
    auto port = Port(kAtm622Slot);
    EXPECT_EQ(port->SetTriggers(kBitOffset, kId, 1, 0, 0, 0), 1);
    const auto lines = NewLines();
    EXPECT_TRUE(HasLine(lines, "AH EUL 0 6 0")) << "capability and stream detail reads";
    const Bytes global = Kept(kAtm622Slot, kAtmGlobalTriggerCode);
    ASSERT_GE(global.size(), 12u);
    EXPECT_EQ(global[0], 2);
    EXPECT_EQ(global[1], 3) << "either comparison";
    EXPECT_EQ(Bytes(global.begin() + 4, global.begin() + 12),
              (Bytes{1, 2, 3, 4, 0x00, 0x62, 0x00, 0x5A})); // id, offset + 2, offset - 6
    const Bytes connection = Kept(kAtm622Slot, kAtmConnTriggerCode);
    ASSERT_GE(connection.size(), 8u);
    EXPECT_EQ(Bytes(connection.begin() + 4, connection.begin() + 8),
              (Bytes{0x4B, 0x53, 0x49, 0x47}))
        << "signature bytes 3 to 6";
    EXPECT_FALSE(emulator->State().Load(0, kAtm622Slot, 0, kAtmTriggerCode).has_value());
}

// The connection trigger takes the connection of one stream: the first, or the one named.
TEST_F(TriggerSetupTest, TheConnectionTriggerAsksForOneStreamsDetail) {
    auto port = Port(kAtm622Slot);
    for (const auto& [firstStream, streamIndex, asked] :
         {std::tuple{1, 5, uint8_t{0}}, std::tuple{0, 5, uint8_t{5}}}) {
        EXPECT_EQ(port->SetTriggers(kBitOffset, kId, firstStream, streamIndex, 0, 0), 1);
        const auto details = Requests(NewLines(), kAtmStreamDetailCode);
        ASSERT_EQ(details.size(), 1u);
        EXPECT_EQ(details[0], (Bytes{0, asked, 0, 1})) << "first stream and count";
    }
}

TEST_F(TriggerSetupTest, OcThreeCardsWithoutPerConnectionTriggersTakeTheSingleTrigger) {
    auto port = Port(kAtmOc3Slot);
    EXPECT_EQ(port->SetTriggers(kBitOffset, kId, 1, 0, 1, 0), 1);
    EXPECT_EQ(Kept(kAtmOc3Slot, kAtmTriggerCode).size(), 48u);
}

TEST_F(TriggerSetupTest, AnAbortedPortSendsNothingAndStillAnswersOne) {
    auto port = Port(kWanSlot);
    port->bAborted = 1;
    EXPECT_EQ(port->SetTriggers(kBitOffset, kId, 0, 0, 1, 0), 1);
    EXPECT_TRUE(NewLines().empty());
}

} // namespace
} // namespace port_test
