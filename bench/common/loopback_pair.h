// A connected loopback TCP pair without send delays, for the bare round trips the link
// benchmarks print beside their own figures, and the blocking exact read their ends use.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tbx_bench {

// {near, far}: both ends connected, TCP_NODELAY set.
inline std::pair<int, int> ConnectedLoopbackPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int near = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(near, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int far = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const int on = 1;
    ::setsockopt(near, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(far, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {near, far};
}

// Reads `length` bytes with blocking calls; false when the peer closed first or a read failed.
inline bool ReadExactly(int fd, uint8_t* buffer, size_t length) {
    for (size_t got = 0; got < length;) {
        const ssize_t n = ::recv(fd, buffer + got, length - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

} // namespace tbx_bench
