// Stream configuration objects on the flow-test chassis, as the flows use them: one object per
// port of the card that takes 2047 streams, one stream with Ethernet and IPv4 headers and its
// transmit configuration, 2046 copies stepping the IPv4 source, one commit; the card reports the
// streams with their stepped addresses, a VFD update changes a committed stream, and the commits
// the cards cannot take are refused.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/qvtbx_constants.h"
#include "stream_object_calls.h"
#include "tbx50_session.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace qvtbx;

// User slots of the chassis' cards: 0 the Delta-110 (no objects), 8 the Delta-400A (511 streams),
// 16 to 19 the four ports of the Delta-230A (2047 streams).
constexpr int32_t kDelta110 = 0, kDelta400A = 8, kFirstDelta230A = 16;
constexpr uint16_t kCopies = 2046;

std::string FlowtestChassis() {
    std::ifstream file(FLOWTEST_CHASSIS);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The flows' stream and its copies in a new object; the source address of stream n is
// 10.1.0.1 + n - 1.
uint32_t BuildObject() {
    const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
    EXPECT_EQ(stream_object::DefineFlow(handle, {kCopies}), "");
    return handle;
}

class StreamConfigFlowtestTest : public tbx50_test::EmulatorTest {
protected:
    void SetUp() override {
        const std::string chassis = FlowtestChassis();
        ASSERT_FALSE(chassis.empty());
        ASSERT_NO_FATAL_FAILURE(StartEmulator(chassis.c_str()));
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    }
};

TEST_F(StreamConfigFlowtestTest, EachPortReportsItsStreamsWithSteppedSources) {
    for (int32_t slot = kFirstDelta230A; slot < kFirstDelta230A + 4; ++slot) {
        SCOPED_TRACE(slot);
        const uint32_t handle = BuildObject();
        ASSERT_EQ(stream_object::Commit(handle, slot), 0);
        uint32_t count = 0;
        ASSERT_GE(
            HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, slot, 0),
            0);
        EXPECT_EQ(count, kCopies + 1u);
        for (int32_t stream : {1, 2, 1000, 2047}) {
            BKProtocolHeaderInfo kinds{};
            ASSERT_GE(HTGetStructure(BK_PROTOCOL_HEADER_INFO, stream, 0, 0, &kinds, sizeof kinds, 0,
                                     slot, 0),
                      0);
            ASSERT_EQ(kinds.uiNumHeaders, 2);
            EXPECT_EQ(kinds.uiHeaderKinds[0], BK_HEADER_ETHERNET);
            EXPECT_EQ(kinds.uiHeaderKinds[1], BK_HEADER_IPV4);
            BKIPv4Header ip{};
            ASSERT_GE(HTGetStructure(BK_IPV4_PROTOCOL_HEADER_INFO, stream, 0, 0, &ip, sizeof ip, 0,
                                     slot, 0),
                      0);
            const uint32_t source = static_cast<uint32_t>(ip.ucSourceIP[0]) << 24 |
                                    static_cast<uint32_t>(ip.ucSourceIP[1]) << 16 |
                                    static_cast<uint32_t>(ip.ucSourceIP[2]) << 8 | ip.ucSourceIP[3];
            EXPECT_EQ(source, (10u << 24 | 1u << 16 | 1u) + static_cast<uint32_t>(stream - 1))
                << "stream " << stream;
            EXPECT_EQ(ip.ucDestinationIP[1], 2);
            EXPECT_EQ(ip.ucTimeToLive, 64);
        }
        BKDestroyStreamConfigObject(handle);
    }
}

TEST_F(StreamConfigFlowtestTest, VfdUpdateChangesACommittedStream) {
    const uint32_t handle = BuildObject();
    ASSERT_EQ(stream_object::Commit(handle, kFirstDelta230A), 0);
    const BKVFDConfig vfd = stream_object::CountingVfd(26, 100);
    ASSERT_EQ(stream_object::UpdateVfd(handle, 2047, 0, 1, vfd), 0);
    stream_definition::StreamDefinitionRecord record{};
    ASSERT_EQ(HTGetStructure(BK_V2_STREAM_INFO, 2047, 0, 0, &record, sizeof record, 0,
                             kFirstDelta230A, 0),
              static_cast<int32_t>(sizeof record));
    EXPECT_EQ(record.variable_fields[0].cycle_count, 100u);
    EXPECT_EQ(record.variable_fields[0].offset, 26);
    ASSERT_EQ(HTGetStructure(BK_V2_STREAM_INFO, 2046, 0, 0, &record, sizeof record, 0,
                             kFirstDelta230A, 0),
              static_cast<int32_t>(sizeof record));
    EXPECT_EQ(record.variable_fields[0].cycle_count, 0u);
    EXPECT_EQ(stream_object::UpdateVfd(handle, 2047, 2, 1, vfd), -5) << "VFD number 2";
    BKDestroyStreamConfigObject(handle);
}

TEST_F(StreamConfigFlowtestTest, CommitsTheCardsCannotTakeAreRefused) {
    const uint32_t handle = BuildObject();
    EXPECT_EQ(stream_object::Commit(handle, kDelta400A), -5) << "2047 streams on a card of 511";
    EXPECT_EQ(stream_object::Commit(handle, kDelta110), -13) << "a card that does not take objects";
    uint32_t count = 99;
    ASSERT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0,
                             kDelta400A, 0),
              0);
    EXPECT_EQ(count, 0u) << "nothing reached the card";
    BKDestroyStreamConfigObject(handle);
}

} // namespace
