// The frame fields a test reads back from an emulated Delta-110 port: MACs, UDP ports and the
// type of service of the typed records (their VLAN forms with their tag), stepped in the copies,
// and the copies' extensions stepped from the stream's.
#include "sim_test_support.h"
#include "stream_traffic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chassis_sim;
using sim_test::Indexed;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kChassis[] = R"(controller TBX-50CC
tbx50-card 0 200C 2 00000000 00080000 00A7DF01 Delta-110
)";
constexpr PortAddress kDelta110{0, 0, 0};

enum : uint16_t {
    kDefineStream = 0x071D,
    kModifyStream = 0x071E,
    kCopyStreams = 0x071F,
    kDefineExtension = 0x0721,
    kCopyExtension = 0x0723,
};

void PutBig(Bytes& bytes, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

// A UDP record's message form: MACs at 40 and 46, ports at 72 and 74.
Bytes UdpRecord(uint64_t destination_mac, uint64_t source_mac, uint16_t source_port,
                uint16_t destination_port) {
    Bytes record(104);
    record[0] = 1;
    record[1] = 4;
    PutBig(record, 4, 128, 2);
    PutBig(record, 40, destination_mac, 6);
    PutBig(record, 46, source_mac, 6);
    PutBig(record, 72, source_port, 2);
    PutBig(record, 74, destination_port, 2);
    return record;
}

Bytes Extension(uint32_t rate, uint32_t custom_id, uint8_t enable) {
    Bytes record(60);
    PutBig(record, 0, rate, 4);
    PutBig(record, 44, custom_id, 4);
    record[48] = enable;
    return record;
}

class StreamFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(parsed) << error;
        config = *parsed;
        streams = std::make_unique<StreamTrafficSim>(config);
    }
    void Send(uint16_t code, const Bytes& body) {
        bool error = false;
        ASSERT_TRUE(streams->Answer(kDelta110, code, body, error).has_value());
        ASSERT_FALSE(error) << std::hex << code;
    }

    ChassisConfig config;
    std::unique_ptr<StreamTrafficSim> streams;
};

TEST_F(StreamFieldsTest, CopiesStepMacsAndPortsAndTheirExtensionsFromTheStream) {
    Send(kDefineStream, UdpRecord(0x0000000000FFull, 0xFFFFFFFFFFFFull, 1000, 2000));
    Send(kDefineExtension, Extension(100, 0x00400001, 1));
    // Steps: destination MAC +1 (carries into the next byte), source MAC +2 (wraps in 48
    // bits), source port +1, destination port +0xFFFF (wraps in 16 bits).
    Send(kCopyStreams, Indexed({1, 2}, UdpRecord(1, 2, 1, 0xFFFF)));
    Send(kCopyExtension, Indexed({1, 2}, Extension(0, 1, 1)));

    const std::vector<StreamEntry> table = streams->Streams(kDelta110);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2].frame.destination_mac, 0x000000000101ull);
    EXPECT_EQ(table[1].frame.source_mac, 0x000000000001ull);
    EXPECT_EQ(table[2].frame.source_port, 1002);
    EXPECT_EQ(table[2].frame.destination_port, 1998);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(table[k].rate, 100u) << k; // the zero rate step keeps the stream's rate
        EXPECT_TRUE(table[k].custom_id_enabled) << k;
    }
    EXPECT_EQ(streams->StreamIds(kDelta110),
              (std::vector<uint32_t>{0x00400001, 0x00400002, 0x00400003}));
}

TEST_F(StreamFieldsTest, AModifyWritesTheNextStreamAfterTheLast) {
    Send(kDefineStream, UdpRecord(1, 2, 3, 4));
    Send(kModifyStream, Indexed({2}, UdpRecord(5, 6, 7, 8)));
    const std::vector<StreamEntry> table = streams->Streams(kDelta110);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].frame.destination_mac, 5u);
    EXPECT_EQ(table[1].frame.destination_port, 8);
}

TEST_F(StreamFieldsTest, TaggedRecordsKeepTheirTagAndPorts) {
    // Selector: 6 IPv4, 7 UDP, 10 TCP, 14 RTP in their VLAN forms; 4 untagged UDP.
    const std::pair<uint8_t, bool> kinds[] = {{6, false}, {7, true}, {10, true}, {14, true}};
    for (const auto& [selector, ports] : kinds) {
        streams = std::make_unique<StreamTrafficSim>(config);
        Bytes record = UdpRecord(1, 2, 5000, 6000);
        record[1] = selector;
        PutBig(record, 78, 3 << 13 | 10, 2);
        Send(kDefineStream, record);
        const std::vector<StreamEntry> table = streams->Streams(kDelta110);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_TRUE(table[0].frame.vlan_tagged) << int{selector};
        EXPECT_EQ(table[0].frame.vlan_tag, 3 << 13 | 10) << int{selector};
        EXPECT_EQ(table[0].frame.source_port, ports ? 5000 : 0) << int{selector};
    }
    streams = std::make_unique<StreamTrafficSim>(config);
    Bytes untagged = UdpRecord(1, 2, 5000, 6000);
    PutBig(untagged, 78, 0x1234, 2);
    Send(kDefineStream, untagged);
    EXPECT_FALSE(streams->Streams(kDelta110)[0].frame.vlan_tagged);
}

TEST_F(StreamFieldsTest, IPv4RecordsKeepTheirTypeOfService) {
    // Selector: 2 IPv4, 4 UDP, 6 IPv4 VLAN, 9 ICMP, 11 TCP, 13 RTP keep it; 16 (IPv6) has no
    // IPv4 header there.
    const std::pair<uint8_t, uint8_t> kinds[] = {{2, 0xB8},  {4, 0xB8},  {6, 0xB8}, {9, 0xB8},
                                                 {11, 0xB8}, {13, 0xB8}, {16, 0}};
    for (const auto& [selector, typeOfService] : kinds) {
        streams = std::make_unique<StreamTrafficSim>(config);
        Bytes record = UdpRecord(1, 2, 5000, 6000);
        record[1] = selector;
        record[52] = 0xB8;
        Send(kDefineStream, record);
        const std::vector<StreamEntry> table = streams->Streams(kDelta110);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].frame.type_of_service, typeOfService) << int{selector};
    }
}

} // namespace
