// The proxy's listener over real loopback sockets: requests answered, one client at a time,
// nothing reachable but the loopback address.
#include "proxy_server.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace routeproxy;

class ManualClock final : public ProxyClock {
public:
    uint64_t NowMs() override { return 42; }
};

int ConnectTo(uint32_t address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One whole frame from the socket: its type, or -1 when the connection ended first.
int ReadFrameType(int fd) {
    uint8_t header[kHeaderSize];
    size_t got = 0;
    while (got < kHeaderSize) {
        const ssize_t n = ::recv(fd, header + got, kHeaderSize - got, 0);
        if (n <= 0) {
            return -1;
        }
        got += static_cast<size_t>(n);
    }
    std::vector<uint8_t> body(ReadHeader(header).bodyLength);
    for (size_t at = 0; at < body.size();) {
        const ssize_t n = ::recv(fd, body.data() + at, body.size() - at, 0);
        if (n <= 0) {
            return -1;
        }
        at += static_cast<size_t>(n);
    }
    return ReadHeader(header).type;
}

class ProxyServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Listen(0));
        server.StartThread();
    }
    ManualClock clock;
    ProxyServer server{clock, nullptr};
};

TEST_F(ProxyServerTest, AnswersEachRequestAndRefusesASecondClientWhileTheFirstIsServed) {
    const int first = ConnectTo(INADDR_LOOPBACK, server.Port());
    ASSERT_GE(first, 0);
    FrameWriter open(static_cast<uint16_t>(Request::OpenSession));
    WriteSession(open, {1, 2, 100, 179, 180});
    const auto frame = open.Finish();
    // The request in two pieces: the proxy waits for the whole frame.
    ASSERT_EQ(::send(first, frame.data(), 3, 0), 3);
    ASSERT_EQ(::send(first, frame.data() + 3, frame.size() - 3, 0),
              static_cast<ssize_t>(frame.size() - 3));
    EXPECT_EQ(ReadFrameType(first), static_cast<int>(Request::OpenSession) | kReplyFlag);

    const int second = ConnectTo(INADDR_LOOPBACK, server.Port());
    ASSERT_GE(second, 0);
    EXPECT_EQ(ReadFrameType(second), kBusyFrame);
    EXPECT_EQ(ReadFrameType(second), -1);
    ::close(second);
    EXPECT_EQ(server.RefusedClients(), 1U);

    // The first client is still served.
    const auto query = FrameWriter(static_cast<uint16_t>(Request::QueryState)).Finish();
    ASSERT_EQ(::send(first, query.data(), query.size(), 0), static_cast<ssize_t>(query.size()));
    EXPECT_EQ(ReadFrameType(first), static_cast<int>(Request::QueryState) | kReplyFlag);
    // Once the proxy has let the first client go (its end seen), the next one is taken.
    ::shutdown(first, SHUT_WR);
    EXPECT_EQ(ReadFrameType(first), -1);
    ::close(first);
    const int third = ConnectTo(INADDR_LOOPBACK, server.Port());
    ASSERT_GE(third, 0);
    ASSERT_EQ(::send(third, query.data(), query.size(), 0), static_cast<ssize_t>(query.size()));
    EXPECT_EQ(ReadFrameType(third), static_cast<int>(Request::QueryState) | kReplyFlag);
    ::close(third);
    EXPECT_TRUE(server.Report().sessionOpen);
}

TEST_F(ProxyServerTest, AnOversizedFrameEndsTheConnection) {
    const int fd = ConnectTo(INADDR_LOOPBACK, server.Port());
    ASSERT_GE(fd, 0);
    uint8_t header[kHeaderSize] = {0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(::send(fd, header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
    EXPECT_EQ(ReadFrameType(fd), -1);
    ::close(fd);
}

TEST_F(ProxyServerTest, NothingListensOnTheMachinesOtherAddresses) {
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    int tried = 0;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const uint32_t address =
            ntohl(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if ((address >> 24) == 127) {
            continue;
        }
        ++tried;
        EXPECT_EQ(ConnectTo(address, server.Port()), -1);
    }
    ::freeifaddrs(list);
    if (tried == 0) {
        GTEST_SKIP() << "the machine has no address besides loopback";
    }
}

} // namespace
