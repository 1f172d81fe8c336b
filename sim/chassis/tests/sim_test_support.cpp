#include "sim_test_support.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace sim_test {

namespace {

// Offsets of the routing part (one destination) and of the message header after it.
constexpr size_t kDestinationKind = 4;
constexpr size_t kSourceKind = 5;
constexpr size_t kDataLength = 6;
constexpr size_t kDestinationCount = 10;
constexpr size_t kAddressQualifier = 11;
constexpr size_t kSlot = 12;
constexpr size_t kPortMask = 14;
constexpr size_t kCode = 20;
constexpr size_t kIdentifier = 24;
constexpr size_t kTotalLength = 26;
constexpr size_t kHeadSize = 34;
constexpr uint32_t kMessageHeaderSize = 14; // counted in the data length
constexpr uint8_t kFromHost = 4;

void Put16(chassis_sim::Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(chassis_sim::Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, static_cast<uint16_t>(value >> 16));
    Put16(bytes, at + 2, static_cast<uint16_t>(value));
}

} // namespace

int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

chassis_sim::Bytes HostRequest(uint8_t kind, uint16_t slot, uint16_t mask, uint16_t code,
                               uint16_t id, const chassis_sim::Bytes& data) {
    chassis_sim::Bytes bytes(kHeadSize);
    std::memcpy(bytes.data(), "BIN ", 4);
    bytes[kDestinationKind] = kind;
    bytes[kSourceKind] = kFromHost;
    Put32(bytes, kDataLength, kMessageHeaderSize + static_cast<uint32_t>(data.size()));
    bytes[kDestinationCount] = 1;
    bytes[kAddressQualifier] = 1;
    Put16(bytes, kSlot, slot);
    Put16(bytes, kPortMask, mask);
    Put16(bytes, kCode, code);
    Put16(bytes, kIdentifier, id);
    Put32(bytes, kTotalLength, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

chassis_sim::Bytes Indexed(std::initializer_list<uint16_t> words,
                           const chassis_sim::Bytes& record) {
    chassis_sim::Bytes body;
    for (uint16_t word : words) {
        body.push_back(static_cast<uint8_t>(word >> 8));
        body.push_back(static_cast<uint8_t>(word));
    }
    body.insert(body.end(), record.begin(), record.end());
    return body;
}

} // namespace sim_test
