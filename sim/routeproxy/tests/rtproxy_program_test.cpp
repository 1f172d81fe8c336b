// The program's start: the port of its argument vector, refused when it is no port or already
// taken on the loopback address.
#include "process/run_program.h"
#include "proxy_server.h"
#include "test_paths.h"

#include <gtest/gtest.h>

namespace {

class StillClock final : public routeproxy::ProxyClock {
public:
    uint64_t NowMs() override { return 0; }
};

TEST(RtproxyProgramTest, EndsWithAnErrorWhenThePortIsNoPortOrTaken) {
    for (const char* port : {"0", "65536", "4247x", "-1"}) {
        EXPECT_EQ(tbx::process::RunProgram({RTPROXY_PROGRAM, port}, {nullptr, true}), 2) << port;
    }
    StillClock clock;
    routeproxy::ProxyServer holder(clock, nullptr);
    ASSERT_TRUE(holder.Listen(0));
    EXPECT_EQ(
        tbx::process::RunProgram({RTPROXY_PROGRAM, std::to_string(holder.Port())}, {nullptr, true}),
        1);
}

} // namespace
