// Message bodies of the message card encoder: argument requests, fixed bodies, histogram
// commands, structures sent field by field and the structures whose wire form differs.
#include "message_card_codec_support.h"

#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace message_card_test;
using namespace qvtbx;

class MessageCardEncoder : public ::testing::Test {
protected:
    // Encodes into a 4096-byte buffer; the result, with the body in `body`.
    int32_t Encode(int32_t iType, const void* data, int32_t size, int32_t iType2 = 0,
                   int32_t iType3 = 0, int32_t capacity = 4096) {
        buffer.assign(70000, 0xEE);
        int32_t length = -1;
        const int32_t result =
            codec.Encode(&length, buffer.data(), capacity, data, size, iType, iType2, iType3, 0);
        body.assign(buffer.begin(), buffer.begin() + std::max(length, 0));
        if (result >= 0) {
            EXPECT_EQ(result, length);
        }
        return result;
    }
    template <typename Record> int32_t EncodeRecord(int32_t iType, const Record& record) {
        return Encode(iType, &record, static_cast<int32_t>(sizeof record));
    }

    FakeHost host;
    MessageCardCodec codec{host};
    Bytes buffer;
    Bytes body;
};

struct ArgumentCase {
    const char* name;
    int32_t iType;
    int32_t iType2;
    int32_t iType3;
    int32_t size;
    const char* body;
};

TEST_F(MessageCardEncoder, RequestsThatCarryTheirArgumentsAndFixedBodies) {
    host.requested = 720; // five 144-byte records
    host.sizes[0x3025] = 144;
    const ArgumentCase cases[] = {
        {"stream extension index", 0x0720, 7, 3, 0, "00000007"},
        {"TCP start test", 0x700C, 0x01020304, 0, 0, "01020304"},
        {"RTP counters take the count", 0x1519, 5, 9, 0, "00000009"},
        {"connections", 0x7007, 3, 4, 0, "00000003 00000004"},
        {"connections information", 0x7011, 3, 4, 0, "00000003 00000004"},
        {"ARP entries", 0x7021, 3, 4, 0, "00000003 00000004"},
        {"all connections status", 0x7029, 3, 4, 0, "00000003 00000004"},
        {"histogram count given", 0x3025, 2, 7, 0, "00000002 00000007"},
        {"histogram count from the reply size", 0x3025, 2, 0, 0, "00000002 00000005"},
        {"DHCP count at least one", 0x8700, 1, 0, 0, "00000001 00000001"},
        {"DHCP negative count", 0x8706, 1, -3, 0, "00000001 00000001"},
        {"DHCP count", 0x8704, 1, 4, 0, "00000001 00000004"},
        {"capture statistics records", 0x2004, 3, 0, 440, "00000003 0000000A"},
        {"capture bad frames", 0x2012, 0, 0, 0, "00000002"},
        {"capture triggers", 0x2014, 0, 0, 0, "00000004"},
        {"tracking stop", 0x99C1, 4, 4, 0, "00000000"},
        {"extension mode", 0x709A, 0, 0, 0, "00000000"},
        {"close all", 0x7004, 1, 1, 0, ""},
        {"leave all", 0x99D2, 0, 0, 0, ""},
        {"all group info of whole records", 0x99D3, 0, 0, 120, ""},
        {"histogram sequence", 0x3201, 0, 0, 0, "00000001"},
        {"histogram raw tags", 0x3205, 0, 0, 0, "00000005"},
        {"histogram 32-bit per stream", 0x3211, 0, 0, 0, "0000000A"},
        {"histogram TCP connections", 0x3214, 0, 0, 0, "0000000C"},
    };
    for (const ArgumentCase& c : cases) {
        EXPECT_GE(Encode(c.iType, nullptr, c.size, c.iType2, c.iType3), 0) << c.name;
        EXPECT_EQ(body, Hex(c.body)) << c.name;
    }
}

TEST_F(MessageCardEncoder, StopArpsSendsOneAndFortyZeroBytes) {
    for (int32_t iType : {0x870B, 0x870D}) {
        ASSERT_EQ(Encode(iType, nullptr, 0), 44);
        Bytes expected(44);
        expected[3] = 1;
        EXPECT_EQ(body, expected);
    }
}

TEST_F(MessageCardEncoder, AllGroupInfoOfPartRecordsIsRefused) {
    EXPECT_EQ(Encode(0x99D3, nullptr, 100), -38);
}

TEST_F(MessageCardEncoder, HistogramParameters) {
    Layer3HistLatency latency{0x1234};
    ASSERT_EQ(Encode(0x3202, &latency, 0), 8);
    EXPECT_EQ(body, Hex("00000002 00001234"));
    ASSERT_EQ(Encode(0x3022, &latency, 0), 8);
    EXPECT_EQ(body, Hex("00000006 00001234"));

    Layer3HistDistribution narrow{};
    Layer3V2HistDistribution wide{};
    for (uint32_t i = 0; i < 16; ++i) {
        narrow.uiInterval[i] = static_cast<uint16_t>(0xF000 + i);
        wide.ulInterval[i] = 0x10000000 + i;
    }
    ASSERT_EQ(Encode(0x3204, &narrow, 0), 68);
    EXPECT_EQ(body[3], 4);
    EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 12), Hex("0000F000 0000F001"));
    ASSERT_EQ(Encode(0x3213, &wide, 0), 68);
    EXPECT_EQ(body[3], 14);
    EXPECT_EQ(Bytes(body.begin() + 64, body.end()), Hex("1000000F"));
    EXPECT_EQ(Encode(0x3207, nullptr, 0), -14);
    EXPECT_EQ(Encode(0x3202, nullptr, 0), -14);

    // Every histogram command: its kind and what of the record follows it.
    struct Case {
        int32_t iType;
        uint32_t kind;
        int32_t length;
    } const cases[] = {
        {0x3201, 1, 4},   {0x3023, 1, 4},  {0x3202, 2, 8},   {0x3203, 3, 4},  {0x3204, 4, 68},
        {0x3024, 4, 68},  {0x3212, 4, 68}, {0x3020, 5, 4},   {0x3205, 5, 4},  {0x3206, 6, 8},
        {0x3022, 6, 8},   {0x3207, 7, 68}, {0x3021, 7, 68},  {0x3211, 10, 4}, {0x3209, 11, 68},
        {0x3252, 11, 68}, {0x3214, 12, 4}, {0x3213, 14, 68},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.iType, &wide, 0), c.length) << std::hex << c.iType;
        const uint32_t kind =
            static_cast<uint32_t>(body[0]) << 24 | body[1] << 16 | body[2] << 8 | body[3];
        EXPECT_EQ(kind, c.kind) << std::hex << c.iType;
    }
}

TEST_F(MessageCardEncoder, StructuresSentFieldByField) {
    Layer3CaptureSetup capture{};
    capture.ulCaptureMode = 1;
    capture.ulCaptureLength = 0x0102;
    capture.ulCaptureEvents = 3;
    capture.uiFilterFrameLength = 0xABCD;
    capture.ucReserved[9] = 0x77;
    ASSERT_EQ(EncodeRecord(0x1057, capture), 24);
    EXPECT_EQ(body, Hex("00000001 00000102 00000003 ABCD 00000000000000000077"));
    EXPECT_EQ(Encode(0x1057, &capture, 23), -5);

    Layer3DHCPConfig dhcp{};
    dhcp.ulRate = 0x11223344;
    dhcp.ucBroadcastEnable = 1;
    dhcp.ulReserved[4] = 5;
    ASSERT_EQ(EncodeRecord(0x870A, dhcp), 28);
    EXPECT_EQ(body, Hex("11223344 01000000 00000000 00000000 00000000 00000000 00000005"));

    TCPConfigExt ext{};
    ext.ulVIP = 0x0A000001;
    ext.uiSMACFilterValue = 0x1234;
    ext.uiHTTPReplyLength = 0x0200;
    ASSERT_EQ(EncodeRecord(0x709B, ext), 16);
    EXPECT_EQ(body, Hex("0A000001 0000 1234 0200 0000 00000000"));

    const uint32_t gap = 0x01020304;
    ASSERT_EQ(Encode(0x1806, &gap, 4), 4);
    EXPECT_EQ(body, Hex("01020304"));
    const uint8_t group[4] = {224, 1, 2, 3};
    ASSERT_EQ(Encode(0x7026, group, 4), 4);
    EXPECT_EQ(body, Hex("E0010203"));
}

TEST_F(MessageCardEncoder, FieldByFieldSizeRules) {
    Layer3IPv6Protocol protocol{};
    EXPECT_EQ(Encode(0x1703, &protocol, 27), 0); // the message goes without a body
    EXPECT_TRUE(body.empty());
    L3DataCheck check{};
    EXPECT_EQ(Encode(0x6102, &check, 13), 0);
    // Records taken without a size check: a command's record (size 0) or one at least as long.
    TCPArpParams arp{1, 2, 3, 4};
    EXPECT_EQ(Encode(0x700F, &arp, 0), 16);
    EXPECT_EQ(Encode(0x700F, &arp, 20), 16);
    EXPECT_EQ(Encode(0x700F, &arp, 8), -5);
    EXPECT_EQ(Encode(0x700F, nullptr, 16), -5);
}

TEST_F(MessageCardEncoder, ModifyStreamArrayWidthFollowsTheField) {
    auto array = std::make_unique<Layer3ModifyStreamArray>();
    *array = {};
    array->ulIndex = 5;
    array->ulCount = 2;
    array->ulField = 41;
    for (uint32_t i = 0; i < 16; ++i) {
        array->ulData[i] = 0x100 + i;
    }
    ASSERT_EQ(EncodeRecord(0x1050, *array), 84);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 24),
              Hex("00000005 00000002 00000029 00000000 00000000 00000100"));
    EXPECT_EQ(Bytes(body.end() - 4, body.end()), Hex("0000010F"));

    // The other two wide fields, the destination address and the router address.
    for (uint32_t wide : {40u, 42u}) {
        array->ulField = wide;
        EXPECT_EQ(EncodeRecord(0x1050, *array), 84) << wide;
    }

    array->ulField = 7;
    ASSERT_EQ(EncodeRecord(0x1050, *array), 28);
    EXPECT_EQ(Bytes(body.begin() + 20, body.end()), Hex("00000100 00000101"));

    array->ulCount = 8193;
    EXPECT_EQ(EncodeRecord(0x1050, *array), -5);
    array->ulCount = 8192;
    EXPECT_EQ(Encode(0x1050, array.get(), 32788, 0, 0, 40000), 20 + 4 * 8192);
    // The wide fields take eight words an entry: ulData holds 1024 of them.
    array->ulField = 40;
    array->ulCount = 1025;
    EXPECT_EQ(EncodeRecord(0x1050, *array), -5);
    array->ulCount = 1024;
    EXPECT_EQ(Encode(0x1050, array.get(), 32788, 0, 0, 40000), 20 + 32 * 1024);
    EXPECT_EQ(Encode(0x1050, array.get(), 32000), -5);
}

TEST_F(MessageCardEncoder, Layer3AddressesAndTheirSizes) {
    Layer3Address address{};
    std::memcpy(address.szMACAddress, "\x00\x10\x20\x30\x40\x50", 6);
    std::memcpy(address.IP, "\x0A\x00\x00\x01", 4);
    std::memcpy(address.Netmask, "\xFF\xFF\xFF\x00", 4);
    std::memcpy(address.Gateway, "\x0A\x00\x00\xFE", 4);
    std::memcpy(address.PingTargetAddress, "\x0A\x00\x00\x02", 4);
    address.iControl = 0x12345;
    address.iPingTime = 10;
    address.iSNMPTime = 20;
    address.iRIPTime = 30;
    address.iGeneralIPResponse = 0x7777;
    ASSERT_EQ(EncodeRecord(0x1701, address), 36);
    EXPECT_EQ(body, Hex("001020304050 0000 0A000001 FFFFFF00 0A0000FE 0A000002 2345 000A 0014 "
                        "001E 00000000"));
    EXPECT_EQ(Encode(0x1701, &address, 40), 0);

    Layer3IPv6Address v6{};
    std::memcpy(v6.ucMACAddress, "\x01\x02\x03\x04\x05\x06", 6);
    v6.ucPrefixLength = 64;
    v6.IP[0] = 0xFE;
    v6.Gateway[15] = 0x01;
    v6.ucReserved[0] = 0xAA;
    v6.ucReserved[28] = 0xBB;
    ASSERT_EQ(EncodeRecord(0x1702, v6), 68);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 9), Hex("010203040506 AA 40 FE"));
    EXPECT_EQ(body[39], 0x01);
    EXPECT_EQ(body[67], 0xBB);
}

TEST_F(MessageCardEncoder, CaptureDataAndCaptureSetup) {
    host.sizes[0x2005] = 2080;
    Bytes data(2080);
    PutWord(data, 0, 1);
    PutWord(data, 1, 2);
    const auto request = [&](uint32_t length) {
        uint32_t words[3] = {7, 8, length};
        std::memcpy(data.data(), words, sizeof words);
        return Encode(0x2005, data.data(), 2080);
    };
    ASSERT_EQ(request(100), 12);
    EXPECT_EQ(body, Hex("00000007 00000008 00000064"));
    ASSERT_EQ(request(0), 12);
    EXPECT_EQ(body, Hex("00000007 00000008 00000800"));
    ASSERT_EQ(request(4000), 12);
    EXPECT_EQ(body, Hex("00000007 00000008 00000800"));
    EXPECT_EQ(Encode(0x2005, data.data(), 2076), -5);

    BKCaptureSetup setup{};
    setup.ulCaptureMode = 2;
    setup.ulCaptureLength = 64;
    setup.ulCaptureEvents = 1;
    setup.uiFilterFrameLength = 0x40;
    setup.uiCustomCaptureLength = 0x9999;
    setup.ucReserved[0] = 0x11;
    ASSERT_EQ(EncodeRecord(0x999B, setup), 24);
    EXPECT_EQ(body, Hex("00000002 00000040 00000001 0040 11000000000000000000"));
    EXPECT_EQ(Encode(0x999B, &setup, 24), -5);
}

TEST_F(MessageCardEncoder, TriggerStructures) {
    ETHTrigger eth{};
    eth.ucTriggerMode = 1;
    eth.uiTrigger1Offset = 8;
    eth.uiTrigger1Range = 1;
    eth.ucTrigger1Pattern[0] = 0x5A;
    ASSERT_EQ(EncodeRecord(0x5001, eth), 42);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 5), Hex("01 01 0001 5A"));
    EXPECT_EQ(body[40], 1);
    EXPECT_EQ(Encode(0x5001, &eth, 20), 0);
    eth.ucTriggerMode = 9;
    EXPECT_EQ(EncodeRecord(0x5001, eth), -5);

    BKTrigger config{};
    config.uiTrigger1Range = 6;
    config.uiTrigger2Range = 6;
    ASSERT_EQ(EncodeRecord(0x99EA, config), 42);
    EXPECT_EQ(body[40], 4);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[12], 0);
}

TEST_F(MessageCardEncoder, TcpSetupWidensEveryField) {
    TCPSetup setup{};
    setup.ulMeAddress = 0x0A000001;
    setup.uiMePort = 80;
    setup.ucTtl = 64;
    setup.ucRetry = 3;
    setup.ulOption2 = 0xCAFE;
    setup.ulOption3 = 0xDEAD;
    ASSERT_EQ(EncodeRecord(0x7001, setup), 64);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), Hex("0A000001 00000050"));
    EXPECT_EQ(Bytes(body.begin() + 32, body.begin() + 36), Hex("00000040"));
    EXPECT_EQ(Bytes(body.begin() + 48, body.begin() + 52), Hex("00000003"));
    EXPECT_EQ(Bytes(body.end() - 4, body.end()), Hex("0000CAFE"));
}

TEST_F(MessageCardEncoder, IgmpGroupTableSize) {
    BKIGMPConfig config{2, 1, {9, 9}};
    Layer3IGMPInit init{3, 0, 1000};
    struct Case {
        int32_t model;
        int32_t jumbo;
        const char* config;
        const char* init;
    } cases[] = {
        {40, 1, "0201 012C", "0300 012C"},
        {68, 1, "0201 012C", "0300 012C"},
        {40, 0, "0201 0100", "0300 0100"},
        {12, 1, "0201 0100", "0300 012C"},
    };
    for (const Case& c : cases) {
        host.model = c.model;
        host.jumbo = c.jumbo;
        ASSERT_EQ(EncodeRecord(0x7016, config), 4);
        EXPECT_EQ(body, Hex(c.config)) << c.model << " " << c.jumbo;
        ASSERT_EQ(EncodeRecord(0x7025, init), 4);
        EXPECT_EQ(body, Hex(c.init)) << c.model << " " << c.jumbo;
    }
}

TEST_F(MessageCardEncoder, IgmpAddresses) {
    BKIGMPAddress address{{224, 0, 0, 9}, 1, 2, 3, {}};
    ASSERT_EQ(EncodeRecord(0x7018, address), 4);
    EXPECT_EQ(body, Hex("E0000009"));
    BKIGMPAddressVLAN vlan{{224, 0, 0, 9}, 0x9100, 5, 1, 100, {1, 2, 3, 4}};
    ASSERT_EQ(EncodeRecord(0x7023, vlan), 12);
    EXPECT_EQ(body, Hex("E0000009 8100B064 01020304"));
}

TEST_F(MessageCardEncoder, TcpSetupStreamSendsCountAndFourWords) {
    TCPSetupStream setup{};
    setup.ulCount = 2;
    for (uint32_t i = 0; i < 8; ++i) {
        setup.ulReserved[i] = i + 1;
    }
    ASSERT_EQ(EncodeRecord(0x7064, setup), 36);
    EXPECT_EQ(body, Hex("00000002 00000001 00000002 00000003 00000004 00000000 00000000 "
                        "00000000 00000000"));
}

TEST_F(MessageCardEncoder, TrackingConfigurationChecksStreamsAndResetsTheRow) {
    host.port = 2;
    TrackingTable& table = codec.Tracking(true);
    table.Store(2, 3, U64{0, 100});
    BKRealTimeTrackingConfig config{};
    config.ulNumStreams = 3;
    config.ulStreamIndex[0] = 3;
    config.ulStreamIndex[1] = 9;
    config.ulStreamIndex[2] = 3;
    EXPECT_EQ(EncodeRecord(0x99B4, config), -5);
    EXPECT_EQ(table.Count(2), 1);

    config.ulNumStreams = 2;
    ASSERT_EQ(EncodeRecord(0x99B4, config), 12);
    EXPECT_EQ(body, Hex("00000002 00000003 00000009"));
    EXPECT_EQ(table.Count(2), 0);

    codec.Tracking(false).Store(2, 1, U64{0, 1});
    ASSERT_EQ(EncodeRecord(0x99B5, config), 12);
    EXPECT_EQ(codec.Tracking(false).Count(2), 0);

    config.ulNumStreams = 0;
    EXPECT_EQ(EncodeRecord(0x99B4, config), -5);
    config.ulNumStreams = 65;
    EXPECT_EQ(EncodeRecord(0x99B4, config), -5);
    // Sixty-four different streams are the most a configuration takes.
    config.ulNumStreams = 64;
    for (uint32_t i = 0; i < 64; ++i) {
        config.ulStreamIndex[i] = 100 + i;
    }
    EXPECT_EQ(EncodeRecord(0x99B4, config), 4 + 4 * 64);
    EXPECT_EQ(Encode(0x99B4, &config, 276), -38);
}

TEST_F(MessageCardEncoder, IgmpV3GroupConfigAndModification) {
    auto group = std::make_unique<BKIGMPv3GroupConfig>();
    *group = {};
    std::memcpy(group->ucGroupIPAddress, "\xE0\x01\x02\x03", 4);
    group->ucVLANEnable = 1;
    group->ucPRI = 7;
    group->uiVID = 0xABC;
    group->uiFilterMode = 2;
    group->ucPPPMode = 1;
    group->uiVCIndex = 0x0102;
    group->ulInitialReportGap = 0x11223344;
    group->uiNumGroup = 5;
    group->ucNumAddressBlock = 2;
    std::memcpy(group->IPAddressBlock[1].ucAddress1, "\x0A\x00\x00\x01", 4);
    group->IPAddressBlock[1].uiValue2 = 0x0304;
    std::memcpy(group->ucIPAddress, "\xC0\xA8\x00\x01", 4);
    std::memcpy(group->ucMACAddress, "\x00\x11\x22\x33\x44\x55", 6);
    group->uiNumInterface = 0x0A0B;
    group->uiIPAddressStepCount = 0x0C0D;
    group->uiPPPInstance = 0x1112;
    group->uiPPPInstanceStepCount = 0x1314;
    group->uiMACStepCount = 0x1516;
    group->uiVIDStepCount = 0x1718;
    group->uiGroupIPStepCount = 0x191A;
    ASSERT_EQ(EncodeRecord(0x99CD, *group), 80);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 56),
              Hex("E0010203 00 01 EABC C0A80001 001122334455 0002 0A0B 0C0D 00 01 1112 1314 0102"
                  " 0000000000000000 11223344 1516 1718 0005 191A 000000 02"));
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 8), Hex("E0010203 00 01 EABC"));
    EXPECT_EQ(Bytes(body.begin() + 18, body.begin() + 20), Hex("0002"));
    EXPECT_EQ(body[25], 1);
    EXPECT_EQ(Bytes(body.begin() + 30, body.begin() + 32), Hex("0102"));
    EXPECT_EQ(Bytes(body.begin() + 40, body.begin() + 44), Hex("11223344"));
    EXPECT_EQ(Bytes(body.begin() + 48, body.begin() + 50), Hex("0005"));
    EXPECT_EQ(body[55], 2);
    EXPECT_EQ(Bytes(body.begin() + 68, body.end()), Hex("0A000001 00000000 0000 0304"));
    group->ucNumAddressBlock = 101;
    EXPECT_EQ(EncodeRecord(0x99CD, *group), -5);
    EXPECT_EQ(Encode(0x99CD, group.get(), 4000), -38);

    BKIGMPv3GroupMod mod{};
    mod.ucCFI = 1;
    mod.uiVID = 5;
    mod.ucPPPMode = 2;
    mod.uiPPPInstance = 0x0708;
    std::memcpy(mod.IPAddressBlockChange.ucAddress2, "\x01\x02\x03\x04", 4);
    std::memcpy(mod.ucGroupIPAddress, "\xE0\x00\x00\x01", 4);
    mod.ucVLANEnable = 1;
    std::memcpy(mod.ucIPAddress, "\x0A\x00\x00\x02", 4);
    std::memcpy(mod.ucMACAddress, "\xAA\xBB\xCC\xDD\xEE\xFF", 6);
    mod.uiFilterMode = 3;
    mod.uiVCIndex = 0x090A;
    ASSERT_EQ(EncodeRecord(0x99CE, mod), 40);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 28),
              Hex("E0000001 00 01 1005 0A000002 AABBCCDDEEFF 0003 00 02 0708 090A 0000"));
    EXPECT_EQ(Bytes(body.begin() + 28, body.end()), Hex("00000000 01020304 0000 0000"));
    EXPECT_EQ(Encode(0x99CE, &mod, 100), -38);
}

TEST_F(MessageCardEncoder, IgmpV3RequestsAndConfigurations) {
    uint8_t info[120] = {};
    auto& head = *reinterpret_cast<IgmpV3GroupHead*>(info);
    std::memcpy(head.group_address, "\xE0\x00\x00\x05", 4);
    head.vlan_enable = 1;
    head.priority = 3;
    head.vlan_id = 0x0ABC;
    std::memcpy(head.source_address, "\x0A\x00\x00\x01", 4);
    std::memcpy(head.mac_address, "\x00\x01\x02\x03\x04\x05", 6);
    head.group_byte = 0x22;
    head.group_word = 0x3344;
    const Bytes request = Hex("E0000005 22 01 6ABC 0A000001 000102030405 3344");
    ASSERT_EQ(Encode(0x99CF, info, 60), 20);
    EXPECT_EQ(body, request);
    ASSERT_EQ(Encode(0x99D0, info, 120), 20);
    EXPECT_EQ(body, request);
    EXPECT_EQ(Encode(0x99D0, info, 60), -38);

    BKIGMPv3Config config{};
    config.ucVersion = 3;
    config.ucOptions = 1;
    config.uiMaxNumGroups = 0x0100;
    config.ucMaxAddressBlock = 4;
    config.uiMaxIPPerBlock = 0x20;
    config.ucRobustnessVariable = 2;
    config.ucUnsolicitedReportInterval = 10;
    config.ucReserved[0] = 0x99;
    ASSERT_EQ(EncodeRecord(0x99D1, config), 20);
    EXPECT_EQ(body, Hex("03 01 0100 04 00 0020 02 0A 0000 9900000000000000"));

    BKARPConfig arp{};
    arp.ucARPMode = 1;
    arp.ucGratuitousARPEnable = 1;
    arp.ucReserved[17] = 0x55;
    arp.ucReserved[18] = 0x66;
    ASSERT_EQ(EncodeRecord(0x99E3, arp), 20);
    EXPECT_EQ(body.back(), 0x55);
    EXPECT_EQ(Encode(0x99E3, &arp, 20), -38);
}

TEST_F(MessageCardEncoder, BodiesThatDoNotFitAreRefused) {
    Layer3Address address{};
    EXPECT_EQ(Encode(0x1701, &address, 44, 0, 0, 35), -14);
    EXPECT_EQ(Encode(0x870B, nullptr, 0, 0, 0, 43), -14);
    TCPISPConnectionData isp{};
    EXPECT_EQ(Encode(0x0060, &isp, 0, 0, 0, 79), -14);
    isp.ulType = 7;
    std::memcpy(isp.ucURL, "www", 3);
    std::memset(isp.ucReserved, 0x44, sizeof isp.ucReserved);
    ASSERT_EQ(Encode(0x0060, &isp, 0, 0, 0, 284), 284);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 4), Hex("00000007"));
    EXPECT_EQ(Bytes(body.begin() + 136, body.begin() + 139), Hex("777777"));
    EXPECT_EQ(body[200], 0);
}

TEST_F(MessageCardEncoder, StreamBackgroundAndTheUnnamedWordStructure) {
    uint8_t pattern[64];
    for (int i = 0; i < 64; ++i) {
        pattern[i] = static_cast<uint8_t>(i);
    }
    ASSERT_EQ(Encode(0x0754, pattern, 64, 3), 68);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 6), Hex("00000003 0001"));
    EXPECT_EQ(Encode(0x0754, pattern, 63, 3), 0);
    const uint32_t words[2] = {0xA1B2C3D4, 9};
    ASSERT_EQ(Encode(0x06B0, words, 8), 4);
    EXPECT_EQ(body, Hex("A1B2C3D4"));
}

TEST_F(MessageCardEncoder, UnlistedITypesGoToTheMultiLayerEncoder) {
    uint8_t record[16] = {};
    EXPECT_EQ(Encode(0x1002, record, 16), -777);
    EXPECT_EQ(Encode(0x3200, nullptr, 0), -777);
    EXPECT_EQ(host.other_encodes, 2);
}

} // namespace
