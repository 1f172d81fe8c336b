// The later iTypes on a card with its own processor: their messages, bodies and reply decodings,
// and the stream header reads of a committed stream configuration object.
#include "api/qvtbxw32.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/processor_lan/ten_gigabit_card_drivers.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "processor_test_support.h"
#include "stream_object_calls.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

class LaterITypesTest : public ::testing::Test {
protected:
    int32_t Encode(int32_t iType, const void* data, int32_t size) {
        body.assign(8192, 0xEE);
        int32_t length = -1;
        const int32_t result =
            driver.EncodeStructure(&length, body.data(), data, size, iType, 0, 0, 0);
        if (result == 0) {
            body.resize(static_cast<size_t>(length));
        }
        return result;
    }
    int32_t Decode(int32_t iType, void* record, int32_t size, const Bytes& reply) {
        return driver.DecodeStructure(static_cast<int32_t>(reply.size()), record, reply.data(),
                                      size, iType, 0, 0, 0);
    }

    processor_test::OfflineProcessor driver;
    Bytes body;
};

TEST_F(LaterITypesTest, EachHasItsMessageAndRecordSize) {
    const struct {
        int32_t iType;
        uint16_t code;
        int32_t size;
    } rows[] = {
        {BK_WIS_CONFIG, 0x0255, 140},
        {BK_WIS_LINE_STATUS_RESET, 0x0256, 0},
        {BK_WIS_LINE_STATUS_INFO, 0x0656, 192},
        {BK_MAC_PREFIX_CONFIG, 0x0257, 132},
        {BK_MULTI_COUNTER_INFO, 0x060A, 4872},
        {BK_PROTOCOL_HEADER_INFO, 0x1020, 234},
        {BK_IPV4_PROTOCOL_HEADER_INFO, 0x1020, 42},
        {BK_IPV6_PROTOCOL_HEADER_INFO, 0x1020, 76},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "iType 0x" << row.iType);
        uint16_t code = 0;
        ASSERT_GE(driver.MapITypeToMessage(row.iType, 0, 0, 0, &code), 0);
        EXPECT_EQ(code, row.code);
        if (row.size != 0) {
            EXPECT_EQ(driver.GetStructureSize(row.iType, 0, 0, 0), row.size);
        }
    }
}

TEST_F(LaterITypesTest, WanInterfaceSettingsAndLineStatus) {
    BKWISConfig config{};
    config.ulErrorInjectionMode = 0x01020304;
    config.ucFramingMode = 1;
    config.ucScramble = 1;
    config.ucPathSignalLabel = 26;
    ASSERT_EQ(Encode(BK_WIS_CONFIG, &config, sizeof config), 0);
    ASSERT_EQ(body.size(), 140u);
    EXPECT_EQ(ReadU32BE(body.data(), 0), 0x01020304u);
    EXPECT_EQ(body[6], 26);
    EXPECT_EQ(Encode(BK_WIS_CONFIG, &config, 136), -38);

    ASSERT_EQ(Encode(BK_WIS_LINE_STATUS_RESET, nullptr, 0), 0);
    EXPECT_TRUE(body.empty());

    Bytes reply(192, 0xAB);
    for (int32_t word = 0; word < 11; ++word) {
        WriteU32BE(reply.data(), 4 * word, static_cast<uint32_t>(word));
    }
    BKWISLineStatusInfo status;
    std::memset(&status, 0x5A, sizeof status);
    ASSERT_EQ(Decode(BK_WIS_LINE_STATUS_INFO, &status, sizeof status, reply), 192);
    EXPECT_EQ(status.u64SectionBIPErrors.high, 1u);
    EXPECT_EQ(status.u64SectionBIPErrors.low, 2u);
    EXPECT_EQ(status.u64PathFEBE.high, 9u);
    EXPECT_EQ(status.u64PathFEBE.low, 10u);
    EXPECT_EQ(status.ucReserved[0], 0);
    EXPECT_EQ(status.ucReserved[147], 0);
    EXPECT_LT(Decode(BK_WIS_LINE_STATUS_INFO, &status, 100, reply), 0) << "record too short";
}

TEST_F(LaterITypesTest, MultiCounterReadNamesItsSelectorsAndTakesEveryCounter) {
    BKMultiCounterInfo counters{};
    counters.ulSelector[0] = 1;
    counters.ulSelector[1] = 1;
    ASSERT_EQ(Encode(BK_MULTI_COUNTER_INFO, &counters, sizeof counters), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 1, 0, 0, 0, 1}));

    Bytes reply(4872);
    WriteU32BE(reply.data(), 8, 0x00000001);
    WriteU32BE(reply.data(), 12, 0x80000000);
    WriteU32BE(reply.data(), 24, 7);
    WriteU32BE(reply.data(), 32, 0);
    WriteU32BE(reply.data(), 36, 9);
    WriteU32BE(reply.data(), 4868, 0xFFFFFFFF);
    ASSERT_EQ(Decode(BK_MULTI_COUNTER_INFO, &counters, sizeof counters, reply), 4872);
    EXPECT_EQ(counters.u64Counters[0].high, 1u);
    EXPECT_EQ(counters.u64Counters[0].low, 0x80000000u);
    EXPECT_EQ(counters.u64Counters[2].high, 7u);
    EXPECT_EQ(counters.u64Counters[3].low, 9u);
    EXPECT_EQ(counters.u64Counters[607].low, 0xFFFFFFFFu);
    reply.resize(4000);
    EXPECT_LT(Decode(BK_MULTI_COUNTER_INFO, &counters, sizeof counters, reply), 0)
        << "a reply without every counter";
}

TEST_F(LaterITypesTest, MacPrefixGoesAsItStands) {
    BKMacPrefixConfig prefix{};
    prefix.ucMacPrefix[0] = 0x00;
    prefix.ucMacPrefix[1] = 0x10;
    ASSERT_EQ(Encode(BK_MAC_PREFIX_CONFIG, &prefix, sizeof prefix), 0);
    ASSERT_EQ(body.size(), 132u);
    EXPECT_EQ(body[1], 0x00);
    EXPECT_EQ(body[2], 0x10);
    EXPECT_EQ(body[131], 0);
}

// The XFP module profile of a 10-gigabit card: its own message, read with an empty body and
// taken as the module's bytes stand.
constexpr char kTenGigabitChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 6 2022 2 00000000 00000100 00BC614E Psi-930A
)";

using XfpProfileTest = tbx50_test::SessionTest;

TEST_F(XfpProfileTest, TheProfileIsTheModulesBytes) {
    ASSERT_NO_FATAL_FAILURE(OpenSession(kTenGigabitChassis));
    auto* card = CardAt<Psi930ACard>(6);
    ASSERT_NE(card, nullptr);
    uint16_t code = 0;
    ASSERT_GE(card->MapITypeToMessage(XFP_PROFILE_INFO, 0, 0, 0, &code), 0);
    EXPECT_EQ(code, 0x1206);
    EXPECT_EQ(card->GetStructureSize(XFP_PROFILE_INFO, 0, 0, 0), 353);
    XFPProfile profile{};
    uint8_t body[16];
    int32_t length = -1;
    ASSERT_EQ(
        card->EncodeStructure(&length, body, &profile, sizeof profile, XFP_PROFILE_INFO, 0, 0, 0),
        0);
    EXPECT_EQ(length, 0);
    Bytes reply(353);
    reply[4] = 0xA2; // LAN-PHY types in bits 5 to 7, WAN-PHY types in bits 1 to 3
    reply[352] = 0x7F;
    ASSERT_EQ(card->DecodeStructure(static_cast<int32_t>(reply.size()), &profile, reply.data(),
                                    sizeof profile, XFP_PROFILE_INFO, 0, 0, 0),
              353);
    EXPECT_EQ(profile.ucProfile[4], 0xA2);
    EXPECT_EQ(profile.ucProfile[352], 0x7F);
    reply.resize(300);
    EXPECT_LT(card->DecodeStructure(static_cast<int32_t>(reply.size()), &profile, reply.data(),
                                    sizeof profile, XFP_PROFILE_INFO, 0, 0, 0),
              0)
        << "a short reply";
}

// A committed object read back through the header reads of the card's processor.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-230A
)";

using HeaderReadTest = tbx50_test::EmulatorTest;

TEST_F(HeaderReadTest, TheCardReportsEachStreamsHeaderKindsAndItsIpHeader) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(kChassis));
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    using namespace stream_object;
    const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
    ASSERT_EQ(CreateStreams(handle, 2), 1);
    ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
    BKVLANHeaderList tags{};
    tags.uiNumTags = 1;
    tags.Tags[0] = {0x8100, 5, 0, 200, {}};
    ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_VLAN_LIST, tags), 0);
    BKIPv4Header ip{};
    ip.ucTypeOfService = 0xB8;
    ip.uiInitialSequenceNumber = 0x1234;
    const uint8_t destination[4] = {192, 168, 1, 9};
    std::memcpy(ip.ucDestinationIP, destination, 4);
    ip.ucProtocol = 17;
    ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_IPV4, ip), 0);
    ASSERT_EQ(CreateHeader(handle, 1, BK_HEADER_UDP, BKUDPHeader{}), 0);
    ASSERT_EQ(CreateHeader(handle, 2, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
    ASSERT_EQ(Commit(handle, 0), 0);

    BKProtocolHeaderInfo info{};
    ASSERT_EQ(HTGetStructure(BK_PROTOCOL_HEADER_INFO, 1, 0, 0, &info, sizeof info, 0, 0, 0),
              static_cast<int32_t>(sizeof info));
    ASSERT_EQ(info.uiNumHeaders, 4);
    EXPECT_EQ(std::vector<uint16_t>(info.uiHeaderKinds, info.uiHeaderKinds + 4),
              (std::vector<uint16_t>{1, 2, 3, 7}));
    BKIPv4Header back{};
    ASSERT_EQ(HTGetStructure(BK_IPV4_PROTOCOL_HEADER_INFO, 1, 0, 0, &back, sizeof back, 0, 0, 0),
              static_cast<int32_t>(sizeof back));
    EXPECT_EQ(back.ucTypeOfService, 0xB8);
    EXPECT_EQ(back.uiInitialSequenceNumber, 0x1234);
    EXPECT_EQ(std::vector<uint8_t>(back.ucDestinationIP, back.ucDestinationIP + 4),
              std::vector<uint8_t>(destination, destination + 4));
    EXPECT_EQ(back.ucProtocol, 17);

    // The second stream is untagged Ethernet alone: no VLAN list, no IP header to read.
    ASSERT_EQ(HTGetStructure(BK_PROTOCOL_HEADER_INFO, 2, 0, 0, &info, sizeof info, 0, 0, 0),
              static_cast<int32_t>(sizeof info));
    EXPECT_EQ(info.uiNumHeaders, 1);
    EXPECT_LT(HTGetStructure(BK_IPV4_PROTOCOL_HEADER_INFO, 2, 0, 0, &back, sizeof back, 0, 0, 0),
              0);
    BKIPv6Header ipv6{};
    EXPECT_LT(HTGetStructure(BK_IPV6_PROTOCOL_HEADER_INFO, 1, 0, 0, &ipv6, sizeof ipv6, 0, 0, 0),
              0);
    BKDestroyStreamConfigObject(handle);
}

} // namespace
