// HTFrame against the chassis emulator: the bytes a port is loaded with, as the controller sees
// them.
#include "api/frame_builder.h"
#include "api/frame_exports.h"
#include "catalogue/library_settings.h"
#include "catalogue/qvtbx_constants.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;

// The default chassis with an ATM signalling card in slot 8.
constexpr char kAtmCard[] = "card 0 8 S Zeta490 00000000\n";

class FramePortTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kAtmCard));
        ASSERT_GT(Link(), 0);
        NewLines();
    }
};

// The bytes as hexadecimal data records of 32 bytes, then the end record.
std::string HexRecords(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (size_t first = 0; first < bytes.size(); first += 32) {
        const size_t count = std::min<size_t>(32, bytes.size() - first);
        uint32_t sum = static_cast<uint32_t>(count + (first >> 8) + (first & 0xFF));
        char field[48];
        std::snprintf(field, sizeof field, ":%02zX%04zX00", count, first);
        text += field;
        for (size_t k = first; k < first + count; ++k) {
            std::snprintf(field, sizeof field, "%02X", bytes[k]);
            text += field;
            sum += bytes[k];
        }
        std::snprintf(field, sizeof field, "%02X\r", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF";
}

TEST_F(FramePortTest, LoadsDataLengthAndFillPatternOfTheFrame) {
    const int32_t frame = BKCreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_UDP, PAT_INCB});
    ASSERT_GE(frame, 0);
    const std::vector<uint8_t> bytes = qvtbx::FrameTable::Process().Find(frame)->Build();
    EXPECT_EQ(HTFrame(frame, 0, 3, 0, 0), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH RLEN 0 3 0 N", "AH LENGTH 0 3 0 40", "AH RDA 0 3 0 N",
                                        "AH DFILL 0 3 0 40", HexRecords(bytes)}));
    BKDeleteFrame(frame);
}

TEST_F(FramePortTest, StructurePathCardTakesLengthAndPatternAsItsOwnCommands) {
    const qvtbx::GigabitPacing saved = qvtbx::CurrentGigabitPacing();
    qvtbx::SetGigabitPacing({0, saved.v3bDelayMs});
    const int32_t frame = BKCreateFrame({ENCAP_ETHERNET, 100, FRAME_PROTOCOL_UDP, PAT_INCB});
    ASSERT_GE(frame, 0);
    // Slot 2 holds the gigabit card: it keeps both values and commits them as its transmit
    // structure; no per-port text command reaches the controller.
    EXPECT_EQ(HTFrame(frame, 0, 2, 0, 0), 0);
    const std::vector<std::string> lines = NewLines();
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        for (const char* word : {"RLEN", "LENGTH", "RDA", "DFILL"}) {
            EXPECT_EQ(line.find(word), std::string::npos) << line;
        }
    }
    const std::optional<chassis_sim::PortSettings> settings =
        emulator->Traffic().Settings({0, 2, 0});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->length, 100u);
    BKDeleteFrame(frame);
    qvtbx::SetGigabitPacing(saved);
}

TEST_F(FramePortTest, Refusals) {
    const int32_t frame = BKCreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_IP, PAT_0000});
    ASSERT_GE(frame, 0);
    ASSERT_EQ(BKDeleteFrame(frame), frame);
    EXPECT_EQ(HTFrame(frame, 0, 3, 0, 0), -5); // no such frame

    // An ATM signalling port takes at most 2048 bytes in its frame definition.
    const int32_t jumbo = BKCreateFrame({ENCAP_ATM_PVC, 2049, FRAME_PROTOCOL_IP, PAT_0000});
    EXPECT_EQ(HTFrame(jumbo, 0, 8, 0, 1), -5);
    // A frame that fits goes to the card as its frame definition (structure code 1E), not as
    // text commands.
    const int32_t cell = BKCreateFrame({ENCAP_ATM_PVC, 64, FRAME_PROTOCOL_IP, PAT_0000});
    NewLines();
    EXPECT_GE(HTFrame(cell, 0, 8, 0, 1), 0);
    const std::vector<std::string> definition = NewLines();
    ASSERT_GE(definition.size(), 2u);
    EXPECT_EQ(definition[0], "AH EDL 0 8 0");
    EXPECT_EQ(definition[1].rfind("1E1", 0), 0u);
    BKDeleteFrame(cell);
    // A fill pattern longer than the port takes is refused after the data length.
    const int32_t long_frame = BKCreateFrame({ENCAP_ETHERNET, 2045, FRAME_PROTOCOL_IP, PAT_0000});
    EXPECT_EQ(HTFrame(long_frame, 0, 3, 0, 0), -5);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH RLEN 0 3 0 N", "AH LENGTH 0 3 0 7FD"}));
    BKDeleteFrame(jumbo);
    BKDeleteFrame(long_frame);
}

TEST(FramePortWithoutLink, NeedsALinkOnlyForAKnownFrame) {
    const int32_t frame = BKCreateFrame({ENCAP_ETHERNET, 64, FRAME_PROTOCOL_IP, PAT_0000});
    EXPECT_EQ(HTFrame(frame, 0, 0, 0, 0), -2);
    EXPECT_EQ(HTFrame(frame + 1000, 0, 0, 0, 0), -5);
    BKDeleteFrame(frame);
}

} // namespace
