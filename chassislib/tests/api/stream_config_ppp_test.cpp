// The PPP header of a packet-over-SONET stream object: its record size, and a commit to a POS card
// that builds its streams as objects, which then reports the PPP header first.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/qvtbx_constants.h"
#include "stream_object_calls.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

namespace {

using namespace qvtbx;

// A TBX-50 chassis with one Chi-830A card (two POS ports) in its first slot.
constexpr char kPosChassis[] = "controller  TBX-50CC\n"
                               "firmware    A0050640\n"
                               "flash       01000000\n"
                               "serial      00012345\n"
                               "tbx50-card 0 500A 2 00000000 00000000 0394396E Chi-830A\n";

class StreamConfigPppTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartEmulator(kPosChassis));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
};

TEST(StreamConfigPppHeaderTest, TheRecordHasItsOwnSizeAndStaysUnstepped) {
    EXPECT_EQ(BKStreamHeaderSize(BK_HEADER_PPP), static_cast<int32_t>(sizeof(BKPPPHeader)));
    const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
    ASSERT_EQ(stream_object::CreateStreams(handle, 1), 1);
    BKPPPHeader ppp{0xFF, 0x03, 0x0021, {}};
    EXPECT_EQ(stream_object::CreateHeader(handle, 1, BK_HEADER_PPP, ppp), 0);
    // A record of another kind's size is refused.
    EXPECT_EQ(stream_object::CreateHeader(handle, 1, BK_HEADER_PPP, BKICMPHeader{}), -5);
    ASSERT_EQ(stream_object::CopyStream(handle, 1, 2), 0);
    EXPECT_EQ(stream_object::CopyHeader(handle, 1, 0, 2, BK_HEADER_PPP, BKPPPHeader{}), 0);
    BKDestroyStreamConfigObject(handle);
}

TEST_F(StreamConfigPppTest, APosCardReportsThePppHeaderBeforeTheIpHeader) {
    const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
    ASSERT_EQ(stream_object::CreateStreams(handle, 1), 1);
    ASSERT_EQ(
        stream_object::CreateHeader(handle, 1, BK_HEADER_PPP, BKPPPHeader{0xFF, 0x03, 0x21, {}}),
        0);
    BKIPv4Header ip{};
    ip.ucTimeToLive = 64;
    ip.ucDestinationIP[0] = 10;
    ASSERT_EQ(stream_object::CreateHeader(handle, 1, BK_HEADER_IPV4, ip), 0);
    BKTxConfig tx{};
    tx.ucMode = 1;
    tx.ulFrameLength = 100;
    ASSERT_EQ(stream_object::UpdateTx(handle, 1, tx), 0);
    ASSERT_EQ(stream_object::Commit(handle, 0), 0);

    stream_definition::StreamDefinitionRecord record{};
    ASSERT_EQ(HTGetStructure(BK_V2_STREAM_INFO, 1, 0, 0, &record, sizeof record, 0, 0, 0),
              static_cast<int32_t>(sizeof record));
    ASSERT_EQ(record.header_count, 2U);
    EXPECT_EQ(record.headers[0] << 8 | record.headers[1], stream_definition::kHeaderPpp);
    EXPECT_EQ(record.headers[2] << 8 | record.headers[3], stream_definition::kHeaderIpv4);
    BKDestroyStreamConfigObject(handle);
}

} // namespace
