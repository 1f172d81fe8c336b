#include "dhcp_server.h"

#include <gtest/gtest.h>

#include <string>

using namespace chassis_sim;

namespace {

using Bytes = DhcpServerSim::Bytes;

constexpr uint16_t kGetAddress = 0x0735, kRelease = 0x0737, kHostInfo = 0x073B;
constexpr uint32_t kFirst = 0x0A010064; // 10.1.0.100

ChassisConfig Parse(const std::string& text) {
    std::string error;
    auto config = ParseChassisConfig(text, error);
    EXPECT_TRUE(config.has_value()) << error;
    return config.value_or(ChassisConfig{});
}

// A device between ports 0 0 0 and 0 0 1 with a pool of two addresses; port 0 1 0 has none.
const std::string kTwoAddresses = "hubs 1\nslots 4\n"
                                  "dut 0 0 0  0 0 1\n"
                                  "dhcp-pool 0 0 1 10.1.0.100 2 255.255.0.0 10.1.0.1 600\n";

Bytes Hosts(uint32_t first, uint32_t count) {
    Bytes body(8);
    for (int i = 0; i < 4; ++i) {
        body[i] = static_cast<uint8_t>(first >> (24 - 8 * i));
        body[4 + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
    }
    return body;
}

uint32_t Word(const Bytes& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

class DhcpServer : public ::testing::Test {
protected:
    Bytes Ask(const PortAddress& port, uint16_t code, uint32_t first, uint32_t count) {
        bool error = false;
        auto reply = server.Answer(port, code, Hosts(first, count), error);
        EXPECT_TRUE(reply.has_value());
        EXPECT_FALSE(error);
        return reply.value_or(Bytes{});
    }

    ChassisConfig config = Parse(kTwoAddresses);
    DhcpServerSim server{config};
    const PortAddress a{0, 0, 0}, b{0, 0, 1}, alone{0, 1, 0};
};

TEST_F(DhcpServer, LeasesThePoolInTheOrderHostsAskOnBothPortsOfTheDevice) {
    Ask(a, kGetAddress, 1, 1);
    Ask(b, kGetAddress, 1, 2);
    EXPECT_EQ(server.LeasedAddress(a, 1), kFirst);
    EXPECT_EQ(server.LeasedAddress(b, 1), kFirst + 1);
    // The pool is spent: the third host keeps selecting.
    EXPECT_EQ(server.LeasedAddress(b, 2), 0U);
    // A bound host that asks again keeps its address.
    Ask(a, kGetAddress, 1, 1);
    EXPECT_EQ(server.LeasedAddress(a, 1), kFirst);

    const Bytes records = Ask(b, kHostInfo, 1, 2);
    ASSERT_EQ(records.size(), 72U);
    EXPECT_EQ(Word(records, 0), 1U);
    EXPECT_EQ(Word(records, 4), kFirst + 1);
    EXPECT_EQ(Word(records, 8), 0xFFFF0000U);
    EXPECT_EQ(Word(records, 12), 0x0A010001U);
    EXPECT_EQ(Word(records, 28) >> 16, 8U); // bound
    EXPECT_EQ(Word(records, 32), 600U);
    EXPECT_EQ(Word(records, 36), 2U);
    EXPECT_EQ(Word(records, 40), 0U);
    EXPECT_EQ(Word(records, 64) >> 16, 2U); // selecting
}

TEST_F(DhcpServer, ReleaseReturnsTheAddressToThePool) {
    Ask(a, kGetAddress, 1, 2);
    Ask(a, kRelease, 1, 1);
    EXPECT_EQ(server.LeasedAddress(a, 1), 0U);
    Ask(b, kGetAddress, 7, 1);
    EXPECT_EQ(server.LeasedAddress(b, 7), kFirst);
    // Releasing a host that holds nothing frees nothing.
    Ask(a, kRelease, 1, 1);
    Ask(a, kGetAddress, 3, 1);
    EXPECT_EQ(server.LeasedAddress(a, 3), 0U);
}

TEST_F(DhcpServer, HostsOfAPortWithoutServerKeepSelecting) {
    Ask(alone, kGetAddress, 1, 1);
    EXPECT_EQ(server.LeasedAddress(alone, 1), 0U);
    const Bytes records = Ask(alone, kHostInfo, 1, 2);
    ASSERT_EQ(records.size(), 72U);
    EXPECT_EQ(Word(records, 28) >> 16, 2U);
    EXPECT_EQ(Word(records, 64) >> 16, 0U); // never asked
}

TEST_F(DhcpServer, RefusesMessagesWithoutAUsableHostRange) {
    const Bytes bodies[] = {Bytes(4), Hosts(1, 0), Hosts(1, DhcpServerSim::kMaxHostsPerMessage + 1),
                            Hosts(0xFFFFFFFF, 2)};
    for (const Bytes& body : bodies) {
        bool error = false;
        EXPECT_TRUE(server.Answer(a, kHostInfo, body, error).has_value());
        EXPECT_TRUE(error);
    }
    bool error = false;
    EXPECT_FALSE(server.Answer(a, 0x073D, Bytes(28), error).has_value());
    EXPECT_FALSE(error);
}

TEST(DhcpPoolConfig, NamesAPortOfADeviceUnderTest) {
    const ChassisConfig config = Parse(kTwoAddresses);
    ASSERT_EQ(config.dhcp_pools.size(), 1U);
    EXPECT_EQ(config.dhcp_pools[0].a, (PortAddress{0, 0, 0}));
    EXPECT_EQ(config.dhcp_pools[0].gateway, 0x0A010001U);
    const char* refused[] = {
        "hubs 1\nslots 4\ndhcp-pool 0 0 1 10.1.0.100 2 255.255.0.0 10.1.0.1 600\n",
        "hubs 1\nslots 4\ndut 0 0 0  0 0 1\ndhcp-pool 0 0 1 10.1.0 2 255.255.0.0 10.1.0.1 600\n",
        "hubs 1\nslots 4\ndut 0 0 0  0 0 1\ndhcp-pool 0 0 1 10.1.0.100 0 255.0.0.0 10.1.0.1 6\n",
    };
    for (const char* text : refused) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(text, error).has_value()) << text;
    }
}

} // namespace
