// The BGP route emulation through the exports against the real route proxy program: the engine
// finds rtproxy in the directory of the running program (the build puts it beside this test
// program, as the host program has it), starts it on a free loopback port, opens the session and
// advertises the routes; the program refuses a second client, and after the close it reports the
// session closed with what it was told.
#include "bgp_test_support.h"
#include "core_test_support.h"

#include "bgp/bgp_proxy.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "routeproxy/route_proxy_protocol.h"
#include "testcore/pretest_protocols.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using namespace RillwayApi;
using routeproxy::RouteRange;

constexpr int32_t kTestType = kFlowTestFrameLoss;
// How long the program may take to listen once started (a loaded machine).
constexpr auto kProgramStartLimit = std::chrono::seconds(10);

int ConnectTo(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReceiveAll(int fd, uint8_t* into, size_t size) {
    for (size_t got = 0; got < size;) {
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

// One frame from the program: its header, then its body.
std::optional<std::pair<routeproxy::FrameHeader, std::vector<uint8_t>>> ReceiveFrame(int fd) {
    uint8_t header[routeproxy::kHeaderSize];
    if (!ReceiveAll(fd, header, sizeof header)) {
        return std::nullopt;
    }
    const routeproxy::FrameHeader parsed = routeproxy::ReadHeader(header);
    std::vector<uint8_t> body(parsed.bodyLength);
    if (parsed.bodyLength > routeproxy::kMaxBodySize || !ReceiveAll(fd, body.data(), body.size())) {
        return std::nullopt;
    }
    return std::make_pair(parsed, std::move(body));
}

std::string HostDirectory() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

class BgpProxyProgramTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        flowkit::MinimalTest::InstallFor(kTestType);
        FlowClear();
        savedLaunch = BgpProxyLaunchSettings();
        BgpProxyLaunch& launch = BgpProxyLaunchSettings();
        launch.programDirectory.clear(); // the directory of the running program
        launch.port = bgp_test::UnusedPort();
        launch.start = [this](std::vector<std::string> args) { return Spawn(std::move(args)); };
        logPath = directory.string() + "/rtproxy.log";
        std::error_code ignored;
        logStart = std::filesystem::file_size(logPath, ignored);
        if (logStart == static_cast<uintmax_t>(-1)) {
            logStart = 0;
        }
        record = bgp_test::MakeBgpSetupRecord(kTestType, directory, 2);
    }
    void TearDown() override {
        if (CreateBgpProxy()->Connected()) {
            CreateBgpProxy()->Stop();
        }
        BgpProxyLaunchSettings() = savedLaunch;
        FlowClear();
        flowkit::MinimalTest::UninstallFor(kTestType);
        if (program > 0) {
            ::kill(program, SIGTERM);
            ::waitpid(program, nullptr, 0);
        }
        EngineCoreTest::TearDown();
    }

    // Starts the program as the engine asks (its argument vector, no shell), keeping its id so
    // that the test can end it, and returns once it listens.
    int Spawn(std::vector<std::string> args) {
        launched = args;
        std::vector<char*> argv;
        argv.reserve(args.size());
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int error = ::posix_spawn(&program, argv[0], nullptr, nullptr, argv.data(), environ);
        if (error != 0) {
            program = 0;
            return error;
        }
        const auto limit = std::chrono::steady_clock::now() + kProgramStartLimit;
        while (std::chrono::steady_clock::now() < limit) {
            const int probe = ConnectTo(BgpProxyLaunchSettings().port);
            if (probe >= 0) {
                ::close(probe);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    }
    // The request lines the program logged during this test.
    std::string LogSinceStart() const {
        std::ifstream in(logPath);
        in.seekg(static_cast<std::streamoff>(logStart));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    BgpProxyLaunch savedLaunch;
    std::unique_ptr<FlowSetupRecord> record;
    std::vector<std::string> launched;
    pid_t program = 0;
    std::string logPath;
    uintmax_t logStart = 0;
};

// The program beside the engine's host program is started with its log in the results
// directory, with the engine's other logs, where the user may write.
TEST_F(BgpProxyProgramTest, TheEngineStartsTheProgramBesideItAndTheProgramKeepsTheSession) {
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    ASSERT_EQ(FlowAdvertiseRoute(), 1);
    ASSERT_TRUE(errors.empty()) << errors.front().text;
    const std::string host = HostDirectory();
    const std::string port = std::to_string(BgpProxyLaunchSettings().port);
    EXPECT_EQ(launched, (std::vector<std::string>{host + "/rtproxy", port, logPath}));
    ASSERT_GT(program, 0);
    EXPECT_TRUE(CreateBgpProxy()->Connected());

    // The engine is the program's client; another is told the program is busy.
    const int other = ConnectTo(BgpProxyLaunchSettings().port);
    ASSERT_GE(other, 0);
    const auto busy = ReceiveFrame(other);
    ::close(other);
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(busy->first.type, routeproxy::kBusyFrame);

    EXPECT_EQ(FlowRemoveRoute(), 1);
    EXPECT_FALSE(CreateBgpProxy()->Connected());
    EXPECT_TRUE(errors.empty());

    // Free again: the program reports the closed session with its parameters and routes.
    const int query = ConnectTo(BgpProxyLaunchSettings().port);
    ASSERT_GE(query, 0);
    const std::vector<uint8_t> request =
        routeproxy::FrameWriter(static_cast<uint16_t>(routeproxy::Request::QueryState)).Finish();
    ASSERT_EQ(::send(query, request.data(), request.size(), 0),
              static_cast<ssize_t>(request.size()));
    const auto reply = ReceiveFrame(query);
    ::close(query);
    ASSERT_TRUE(reply.has_value());
    routeproxy::BodyReader reader(reply->second.data(), reply->second.size());
    EXPECT_EQ(reader.U32(), static_cast<uint32_t>(routeproxy::Status::Ok));
    const std::optional<routeproxy::StateReport> state = routeproxy::ReadStateReport(reader);
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->sessionOpen);
    EXPECT_EQ(state->session,
              (routeproxy::SessionParameters{0xC0A80102, 0xC0A80101, 100, 179, 180}));
    EXPECT_FALSE(state->sets[0].advertised);
    EXPECT_EQ(state->sets[0].routes, (std::vector<RouteRange>{{0x0A000000, 24, 1}}));
    EXPECT_EQ(state->sets[1].routes, (std::vector<RouteRange>{{0x0A000100, 24, 2}}));

    // Every request of the engine was answered Ok: open, two flap settings, two advertisements
    // and the close.
    std::istringstream lines(LogSinceStart());
    std::vector<std::string> requests;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, type, length, size, status, value;
        words >> word >> type >> length >> size >> status >> value;
        requests.push_back(type.append(":").append(value));
    }
    EXPECT_EQ(requests,
              (std::vector<std::string>{"1:0", "4:0", "4:0", "2:0", "2:0", "5:0", "6:0"}));
}

} // namespace
