// The probe that opens a record upload of a layer-3 card: its reply must carry the card's base
// offset and the bytes available before the driver selects a window of records.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kPort = 0;

class Layer3UploadProbeTest : public link_test::Layer3CardLinkTest {
protected:
    size_t WindowSelections() const {
        size_t count = 0;
        for (const std::string& line : emulator->ReceivedLines()) {
            count += line.rfind("AH MDL 0 5 0 1 0 8 ", 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(Layer3UploadProbeTest, ProbeReplyWithoutTheBytesAvailableSelectsNoWindow) {
    // The header record of the probe ends after the base offset.
    emulator->SetReply("SRU 00 05 00", std::string("SRU 00 05 00\r\nS00007b10000000000\r\n>>"));
    StreamIP stream{};
    EXPECT_EQ(HTGetStructure(L3_STREAM_INFO, 1, 0, 0, &stream, sizeof stream, kHub, kSlot, kPort),
              -7);
    EXPECT_EQ(WindowSelections(), 0u);

    emulator->ClearReplies();
    EXPECT_EQ(HTGetStructure(L3_STREAM_INFO, 1, 0, 0, &stream, sizeof stream, kHub, kSlot, kPort),
              108);
    EXPECT_EQ(WindowSelections(), 1u);
}

} // namespace
