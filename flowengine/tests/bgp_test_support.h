// Shared pieces of the BGP route emulation tests: a free loopback port and a setup record whose
// BGP block asks for a session with the router and its route-flap timers.
#pragma once

#include "flowengine/flow_records.h"
#include "kit/minimal_test.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace bgp_test {

// A loopback port on which nothing listens.
inline uint16_t UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A setup record of `testType` writing to `resultsDirectory`, its BGP block enabled: AS 100 at
// 192.168.1.2 peering with 192.168.1.1:179, `additionalRoutes` /24 routes from 10.0.0.0 and
// route flapping on.
inline std::unique_ptr<FlowSetupRecord> MakeBgpSetupRecord(int32_t testType,
                                                           const std::string& resultsDirectory,
                                                           int32_t additionalRoutes) {
    std::unique_ptr<FlowSetupRecord> record = flowkit::MakeSetupRecord(testType);
    std::snprintf(record->resultsDirectory, sizeof record->resultsDirectory, "%s",
                  resultsDirectory.c_str());
    BgpSetupRecord& bgp = record->bgp;
    bgp.enabled = 1;
    bgp.ASId = 100;
    const uint8_t own[4] = {192, 168, 1, 2};
    const uint8_t router[4] = {192, 168, 1, 1};
    const uint8_t base[4] = {10, 0, 0, 0};
    std::memcpy(bgp.ownAddress, own, 4);
    std::memcpy(bgp.routerAddress, router, 4);
    std::memcpy(bgp.baseNetwork, base, 4);
    bgp.RouterTcpPort = 179;
    bgp.HoldTime = 180;
    bgp.AdditionalRoutes = additionalRoutes;
    bgp.prefixLength = 24;
    bgp.routeFlapMode = bgp.additionalFlapMode = 1;
    return record;
}

} // namespace bgp_test
