// One text command round trip through the library (the framed status query, "AH LED 0 0 0"
// and its reply up to the prompt) against the in-process chassis emulator, beside the same
// request and reply over a bare loopback socket to the same emulator.
#include "api/qvtbxw32.h"
#include "chassis_emulator.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

chassis_sim::ChassisEmulator& Emulator() {
    static std::unique_ptr<chassis_sim::ChassisEmulator> emulator = [] {
        auto started = std::make_unique<chassis_sim::ChassisEmulator>();
        std::string error;
        if (!started->Start(0, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return started;
    }();
    return *emulator;
}

// Sends the whole text and reads until the prompt, with blocking calls.
bool BareRoundTrip(int fd, const std::string& request, char* reply, size_t size) {
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return false;
    }
    size_t got = 0;
    while (got < 2 || std::memcmp(reply + got - 2, ">>", 2) != 0) {
        const ssize_t n = recv(fd, reply + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

void BM_BareLoopbackRoundTrip(benchmark::State& state) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(Emulator().Port());
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("cannot connect to the emulator");
        return;
    }
    char reply[4096];
    if (!BareRoundTrip(fd, "echo off\r\n", reply, sizeof reply)) {
        state.SkipWithError("no reply");
    }
    for (auto _ : state) {
        if (!BareRoundTrip(fd, "AH LED 0 0 0\r\n", reply, sizeof reply)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    close(fd);
}
BENCHMARK(BM_BareLoopbackRoundTrip)->UseRealTime();

void BM_LibraryTextCommandRoundTrip(benchmark::State& state) {
    if (QVSocketLink("127.0.0.1", Emulator().Port()) <= 0) {
        state.SkipWithError("cannot log in to the emulator");
        return;
    }
    for (auto _ : state) {
        if (QVGetLinkStatus() != 32000) {
            state.SkipWithError("status query failed");
            break;
        }
    }
    QVUnLink();
}
BENCHMARK(BM_LibraryTextCommandRoundTrip)->UseRealTime();

} // namespace
