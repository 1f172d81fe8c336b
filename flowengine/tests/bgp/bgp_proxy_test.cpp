// The BGP route emulation through the exports and the proxy object, against the route proxy
// running in-process on a loopback port: the session and routes it is told, the close, a missing
// program, a proxy busy with another client, the route file, the validation of the BGP block and
// the route-flap timers of a transmission on the fake clock.
#include "bgp_test_support.h"
#include "core_test_support.h"

#include "bgp/bgp_proxy.h"
#include "bgp/route_file.h"
#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "proxy_server.h"
#include "tbx/testkit/resource_budget.h"
#include "testcore/flow_registry.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using namespace RillwayApi;
using routeproxy::FlapMode;
using routeproxy::RouteEvent;
using routeproxy::RouteRange;
using routeproxy::RouteSet;

// Runs the BGP exports and CBgpProxy against a route proxy server in the same process and checks
// both ends: the errors and statuses the engine posts, and the session, routes and events the
// server reports. The fixture points the launch settings at the server's port and replaces the
// program start with a recorder. Session tests add the set-up record and call FlowAdvertiseRoute;
// the validation tests give a BGP block straight to a local CBgpProxy. Launch settings, options
// and the exports' proxy outlive a test, so TearDown closes the session and restores the settings.
constexpr int32_t kTestType = kFlowTestFrameLoss;
constexpr uint32_t kBaseNetwork = 0x0A000000; // 10.0.0.0

// Time moves only when a test writes `now`, so the times the server puts on its route events can
// be compared exactly.
class ManualProxyClock final : public routeproxy::ProxyClock {
public:
    uint64_t NowMs() override { return now; }
    uint64_t now = 0;
};

class BgpProxyTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        flowkit::MinimalTest::InstallFor(kTestType);
        FlowClear();
        // Port 0 lets the system choose a free port, which Port() returns below. The socket
        // listens before the thread starts, so a client can connect from here on.
        ASSERT_TRUE(server.Listen(0));
        server.StartThread();
        // Taken before any change: TearDown restores it, and one test borrows its `start` to run
        // the real launch.
        savedLaunch = BgpProxyLaunchSettings();
        BgpProxyLaunch& launch = BgpProxyLaunchSettings();
        launch.programDirectory = directory.string();
        launch.port = server.Port();
        // Answers 0, which the engine takes as a started program, and keeps the arguments for
        // checking. It captures the fixture, so it must be out of the settings before the fixture
        // is destroyed.
        launch.start = [this](std::vector<std::string> args) {
            launched.push_back(std::move(args));
            return 0;
        };
        record = bgp_test::MakeBgpSetupRecord(kTestType, directory, 3);
    }
    void TearDown() override {
        // CreateBgpProxy gives access to the same proxy the exports use. Its session is closed
        // while the server is still running to take the close.
        if (CreateBgpProxy()->Connected()) {
            CreateBgpProxy()->Stop();
        }
        BgpProxyLaunchSettings() = savedLaunch;
        FlowClear();
        flowkit::MinimalTest::UninstallFor(kTestType);
        // Without this, a test that switches on UseRouteFile would change where later tests get
        // their routes.
        FlowOptions() = FlowCoreOptions{};
        server.Stop();
        EngineCoreTest::TearDown();
    }
    bool Posted(const std::string& text) const {
        for (const auto& status : statuses) {
            if (status.text == text) {
                return true;
            }
        }
        return false;
    }
    // The proxy started by FlowAdvertiseRoute with the record's block.
    CBgpProxy& Advertised() {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this method
        // has to return a reference.
        EXPECT_EQ(FlowAddSetup(record.get()), 1);
        EXPECT_EQ(FlowAdvertiseRoute(), 1);
        EXPECT_TRUE(errors.empty());
        return *CreateBgpProxy();
    }

    // Declared before the server, which refers to it: members are built in this order and
    // destroyed in reverse, so the clock outlives the server.
    ManualProxyClock proxyClock;
    routeproxy::ProxyServer server{proxyClock, nullptr};
    BgpProxyLaunch savedLaunch;
    std::vector<std::vector<std::string>> launched;
    std::unique_ptr<FlowSetupRecord> record;
};

TEST_F(BgpProxyTest, AdvertisingOpensTheSessionWithTheBaseAndAdditionalRoutesAndRemovingClosesIt) {
    Advertised();
    const std::string dir = directory.string();
    ASSERT_EQ(launched.size(), 1U);
    EXPECT_EQ(launched[0],
              (std::vector<std::string>{dir + "/rtproxy", std::to_string(server.Port()),
                                        dir + "/rtproxy.log"}));
    const routeproxy::StateReport report = server.Report();
    EXPECT_TRUE(report.sessionOpen);
    EXPECT_EQ(report.session,
              (routeproxy::SessionParameters{0xC0A80102, 0xC0A80101, 100, 179, 180}));
    EXPECT_TRUE(report.sets[0].advertised);
    EXPECT_EQ(report.sets[0].routes, (std::vector<RouteRange>{{kBaseNetwork, 24, 1}}));
    EXPECT_TRUE(report.sets[1].advertised);
    EXPECT_EQ(report.sets[1].routes, (std::vector<RouteRange>{{0x0A000100, 24, 3}}));

    EXPECT_EQ(FlowRemoveRoute(), 1);
    EXPECT_TRUE(Posted("Closing BGP session"));
    EXPECT_FALSE(server.Report().sessionOpen);
    EXPECT_FALSE(server.Report().sets[0].advertised);
    EXPECT_FALSE(server.Report().sets[1].advertised);
    EXPECT_FALSE(CreateBgpProxy()->Connected());
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, FlowClearClosesTheSessionOnlyWhenTheRunStartedIt) {
    Advertised();
    FlowClear(); // started by FlowAdvertiseRoute: left open
    EXPECT_TRUE(server.Report().sessionOpen);
    // FlowClear has dropped the set-up, so it is added again before the next advertising.
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    EXPECT_EQ(launched.size(), 1U); // the connection is kept, nothing started again
    // Marks the session as started by the run, the condition under which FlowClear closes it.
    CurrentTest()->SetBgpStarted(true);
    FlowClear();
    EXPECT_FALSE(server.Report().sessionOpen);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, WithoutTheProgramOrWithABusyProxyTheAnswerIsCannotConnect) {
    struct Case {
        const char* what;
        bool programMissing;
    };
    for (const Case c : {Case{"no program", true}, Case{"proxy busy", false}}) {
        errors.clear();
        time.sleeps.clear();
        int other = -1;
        // Both settings are written anew in each round, since the round before may have changed
        // them.
        BgpProxyLaunchSettings().port = server.Port();
        BgpProxyLaunchSettings().start = [](const std::vector<std::string>&) { return 0; };
        if (c.programMissing) {
            // The directory holds no program, so the real start fails.
            BgpProxyLaunchSettings().start = savedLaunch.start; // the real start
            BgpProxyLaunchSettings().port = bgp_test::UnusedPort();
        } else {
            // This client connects first and sends nothing; it only occupies the proxy, so the
            // engine's own connection finds it busy.
            other = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(server.Port());
            ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
        }
        ASSERT_EQ(FlowAddSetup(record.get()), 1);
        FlowAdvertiseRoute();
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, "Cannot connect with proxy server") << c.what;
        EXPECT_EQ(errors[0].code, -506) << c.what;
        EXPECT_EQ(errors[0].severity, 1) << c.what;
        EXPECT_FALSE(CreateBgpProxy()->Connected()) << c.what;
        // A program that did not start is not waited for.
        EXPECT_TRUE(time.sleeps.empty()) << c.what;
        if (other >= 0) {
            ::close(other);
        }
    }
    // A started program is waited for on the engine's clock: 49 pauses of 100 ms. An abort
    // answer makes the export fail.
    time.sleeps.clear();
    // The start claims success but nothing listens on the port, so the engine goes on trying until
    // its pauses are used up.
    BgpProxyLaunchSettings().start = [](const std::vector<std::string>&) { return 0; };
    BgpProxyLaunchSettings().port = bgp_test::UnusedPort();
    errorAnswers = {kAnswerAbort};
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), -1);
    // The pauses are recorded by the fake clock and come to 4.9 seconds.
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(49, 100));
}

TEST_F(BgpProxyTest, TheRouteFileReplacesTheBaseAndAdditionalRoutes) {
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    FlowOptions().UseRouteFile = true;
    // CR LF, an empty line and blanks around a route are all accepted.
    std::ofstream(directory / "routes.txt") << "10.1.0.0/16\r\n\n  192.168.5.0/24 \n";
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    EXPECT_TRUE(errors.empty());
    // The routes of the file all go into the base set, one range each; 0xC0A80500 is 192.168.5.0.
    EXPECT_EQ(server.Report().sets[0].routes,
              (std::vector<RouteRange>{{0x0A010000, 16, 1}, {0xC0A80500, 24, 1}}));
    EXPECT_TRUE(server.Report().sets[1].routes.empty());
    // Closes the session, so that the next advertising would have to launch the program again.
    FlowRemoveRoute();

    // A line that is no route: nothing is started.
    launched.clear();
    std::ofstream(directory / "routes.txt") << "10.1.0.0/16\n10.1.0/16\n";
    // The export still answers 1, although the file is refused and an error is raised.
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    ASSERT_EQ(errors.size(), 1U);
    // The address has only three parts. One bad line refuses the whole file, even though the line
    // before it is valid.
    EXPECT_EQ(errors[0].text, "Invalid route in route file: 10.1.0/16");
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_TRUE(launched.empty());
}

TEST_F(BgpProxyTest, CraftedRouteFilesAreRefusedWithAShortPrintableQuoteWithinTheirBudget) {
    using namespace std::chrono_literals;
    const std::filesystem::path file = directory / "routes.txt";
    // Binary mode writes the bytes as given, with no translation of line ends.
    const auto write = [&](const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
    const auto Repeated = [](const std::string& text, int times) {
        std::string repeated;
        for (int i = 0; i < times; ++i) {
            repeated += text;
        }
        return repeated;
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string error; // empty: read
    };
    // The text with the NUL is built with its length, 17, because a plain literal would end at the
    // NUL. Unprintable bytes are quoted as \x and two hex digits, and the quote of an overlong
    // line stops after 40 of its bytes, followed by three dots.
    const Case cases[] = {
        {"a NUL inside the address", [&] { write(std::string("10.1.0.0\0junk/16\n", 17)); },
         "Invalid route in route file: 10.1.0.0\\x00junk/16"},
        {"a control byte", [&] { write("10.1.0.0/16\x01\n"); },
         "Invalid route in route file: 10.1.0.0/16\\x01"},
        {"a tab inside the route", [&] { write("10.1.0.0\t/16\n"); },
         "Invalid route in route file: 10.1.0.0\\x09/16"},
        {"binary bytes", [&] { write("\xff\xfe/16\n"); },
         "Invalid route in route file: \\xFF\\xFE/16"},
        {"a 100 MB line of NUL bytes",
         [&] {
             // Growing an empty file fills it with zero bytes, so the test never has to hold or
             // write 100 MB itself.
             write("");
             std::filesystem::resize_file(file, std::size_t{100} << 20);
         },
         "Line too long in route file: " + Repeated("\\x00", 40) + "..."},
        {"10 MB of line ends", [&] { write(std::string(10 << 20, '\n')); },
         "Too many lines in route file: "},
        {"CR only", [&] { write("10.1.0.0/16\r\r\r"); }, ""},
        {"blank lines and CR LF", [&] { write("\r\n\n 10.1.0.0/16 \r\n\n"); }, ""},
    };
    for (const Case& c : cases) {
        errors.clear();
        c.make();
        std::optional<std::vector<RouteRange>> routes;
        // Only the reading is measured, not the making of the file.
        const auto spent = tbx::testkit::measure([&] { routes = ReadRouteFile(file.string()); });
        EXPECT_LE(spent.time, tbx::testkit::timeBudget(100ms)) << c.what;
        if (tbx::testkit::kMemoryMeasured) {
            // The limit is a tenth of the largest file, so a reader that loaded the whole file or
            // the whole line would fail here.
            EXPECT_LE(spent.memory, 10 * tbx::testkit::kMiB) << c.what;
        }
        if (c.error.empty()) {
            ASSERT_TRUE(routes.has_value()) << c.what;
            EXPECT_EQ(*routes, (std::vector<RouteRange>{{0x0A010000, 16, 1}})) << c.what;
            continue;
        }
        EXPECT_FALSE(routes.has_value()) << c.what;
        ASSERT_EQ(errors.size(), 1U) << c.what;
        // Only the start is compared, since a text may go on after it.
        EXPECT_TRUE(errors[0].text.starts_with(c.error)) << c.what << ": " << errors[0].text;
        EXPECT_EQ(errors[0].code, -501) << c.what;
    }
}

TEST_F(BgpProxyTest, ARouteFilePathOverItsLimitIsRefusedBeforeItIsOpened) {
    FlowOptions().UseRouteFile = true;
    // With the separator and "routes.txt" the path is 261 characters long.
    BgpProxyLaunchSettings().programDirectory = "/" + std::string(249, 'd');
    // The directory has 250 characters; the separator and the 10 of the file name bring the path
    // to 261. It does not exist, so the text about its length, and not one about opening, shows
    // that the length is checked first.
    CBgpProxy proxy;
    proxy.Configure(&record->bgp);
    proxy.ValidateRoutes();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Absolute path of route file is too long");
    EXPECT_EQ(errors[0].code, -501);
}

TEST_F(BgpProxyTest, ValidationRefusesABgpBlockOutOfRange) {
    struct Case {
        const char* what;
        void (*change)(BgpSetupRecord&);
        const char* error; // null: accepted
    };
    // The count limit follows from the prefix: a /24 leaves 2^24 = 16777216 networks, and after
    // number 655360 there are 16121855 more. That many additional routes are accepted and one more
    // is refused.
    const Case cases[] = {
        {"as given", [](BgpSetupRecord&) {}, nullptr},
        {"host route", [](BgpSetupRecord& b) { b.prefixLength = 32; }, nullptr},
        {"prefix 0", [](BgpSetupRecord& b) { b.prefixLength = 0; },
         "Invalid prefix length of the BGP base network"},
        {"prefix 33", [](BgpSetupRecord& b) { b.prefixLength = 33; },
         "Invalid prefix length of the BGP base network"},
        // 10.0.0.0/24 is network 655360 of 16777216.
        {"last network", [](BgpSetupRecord& b) { b.AdditionalRoutes = 16777216 - 655360 - 1; },
         nullptr},
        {"past the last network", [](BgpSetupRecord& b) { b.AdditionalRoutes = 16777216 - 655360; },
         "Too many additional BGP routes for the base network"},
        {"negative count", [](BgpSetupRecord& b) { b.AdditionalRoutes = -1; },
         "Too many additional BGP routes for the base network"},
        {"flap mode 0", [](BgpSetupRecord& b) { b.routeFlapMode = 0; },
         "Invalid BGP route flapping mode"},
        {"flap mode 4", [](BgpSetupRecord& b) { b.additionalFlapMode = 4; },
         "Invalid BGP route flapping mode"},
        {"negative delay", [](BgpSetupRecord& b) { b.additionalUnflapDelay = -1; },
         "Invalid BGP route flapping delay"},
    };
    for (const Case& c : cases) {
        errors.clear();
        // Each case changes its own copy, so the changes do not add up.
        BgpSetupRecord block = record->bgp;
        c.change(block);
        CBgpProxy proxy;
        proxy.Configure(&block);
        proxy.ValidateRoutes();
        if (c.error == nullptr) {
            EXPECT_TRUE(errors.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, c.error) << c.what;
        EXPECT_EQ(errors[0].code, -501) << c.what;
    }
}

TEST_F(BgpProxyTest, FlapTimersWithdrawAndReadvertiseEachRouteSetOnTime) {
    // Base: repeated, 30 s and 30 s; additional: once, 10 s and 20 s.
    record->bgp.routeFlapMode = 3;
    // The flap settings have to be in the record before Advertised, which hands the block to the
    // proxy.
    record->bgp.routeFlapDelay = 30;
    record->bgp.routeUnflapDelay = 30;
    record->bgp.additionalFlapMode = 2;
    record->bgp.additionalFlapDelay = 10;
    record->bgp.additionalUnflapDelay = 20;
    CBgpProxy& proxy = Advertised();
    // Opening the session has already produced events; they are cut off below by this count.
    const size_t before = server.Events().size();
    EXPECT_EQ(server.Report().sets[0].flap, (routeproxy::FlapSettings{FlapMode::Repeated, 30, 30}));

    proxy.ResetFlapTimers();
    proxy.SaveFlapState();
    // False means the set is not withdrawn; index 0 is the base set and index 1 the additional
    // one.
    EXPECT_EQ(proxy.SavedFlapState(), (std::array<bool, 2>{false, false}));
    // 100 s of transmission, checked every 100 ms as the transmit wait does.
    for (uint32_t elapsed = 0; elapsed <= 100000; elapsed += 100) {
        // The server's clock is moved before the check, so that an event gets the time of the
        // check that caused it.
        proxyClock.now = elapsed;
        proxy.CheckFlapTimers(elapsed);
    }
    std::vector<RouteEvent> events = server.Events();
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
    // The base set goes at 30 s, returns at 60 s and goes again at 90 s; its next change, at 120
    // s, lies beyond the run. The additional set goes at 10 s, returns 20 s later and then stays,
    // as it flaps once. At 30 s both are due in the same check, and the base set is handled first.
    EXPECT_EQ(events, (std::vector<RouteEvent>{{RouteSet::Additional, false, 10000},
                                               {RouteSet::Base, false, 30000},
                                               {RouteSet::Additional, true, 30000},
                                               {RouteSet::Base, true, 60000},
                                               {RouteSet::Base, false, 90000}}));
    // The run ended with the base set withdrawn and the additional set back.
    proxy.SaveFlapState();
    EXPECT_EQ(proxy.SavedFlapState(), (std::array<bool, 2>{true, false}));

    // The next transmission starts with every route advertised and the timers from 0.
    proxyClock.now = 200000;
    // The base set was still withdrawn from 90 s on, so the reset advertises it again, at the new
    // clock time.
    proxy.ResetFlapTimers();
    EXPECT_TRUE(server.Report().sets[0].advertised);
    EXPECT_EQ(server.Events().back(), (RouteEvent{RouteSet::Base, true, 200000}));
    const size_t afterReset = server.Events().size();
    // One check before the additional set's 10 s are over: nothing may change yet.
    proxy.CheckFlapTimers(9900);
    EXPECT_EQ(server.Events().size(), afterReset);
    proxy.CheckFlapTimers(10000);
    EXPECT_EQ(server.Events().size(), afterReset + 1); // additional withdrawn
    // The jump from 10 s to 30 s makes both changes due, and a single check carries them out.
    proxy.CheckFlapTimers(30000);
    EXPECT_EQ(server.Events().size(), afterReset + 3); // base withdrawn, additional back

    // A new session advertises everything itself: re-arming advertises nothing again.
    EXPECT_EQ(FlowRemoveRoute(), 1);
    EXPECT_EQ(FlowAdvertiseRoute(), 1);
    const size_t newSession = server.Events().size();
    proxy.ResetFlapTimers();
    EXPECT_EQ(server.Events().size(), newSession);
    EXPECT_TRUE(errors.empty());
}

TEST_F(BgpProxyTest, RepeatedFlappingWithoutDelaysChangesOnceACheck) {
    record->bgp.routeFlapMode = 3;
    CBgpProxy& proxy = Advertised();
    proxy.ResetFlapTimers();
    // With no delays the withdrawal and the return are both due at time 0. A check makes one
    // change per set, so the first call withdraws the base set and the second brings it back.
    proxy.CheckFlapTimers(0);
    EXPECT_FALSE(server.Report().sets[0].advertised);
    proxy.CheckFlapTimers(0);
    EXPECT_TRUE(server.Report().sets[0].advertised);
}

// A peer on a loopback port that answers the first request with the given bytes and then closes
// the connection.
class ScriptedPeer {
public:
    // When the constructor returns, the socket is listening and the port is known, so a client can
    // connect before the thread has reached its accept. The thread starts last, after the members
    // it uses are set.
    explicit ScriptedPeer(std::vector<uint8_t> reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        // The bind was made with port 0, so the number the system chose is read back, in network
        // byte order.
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedPeer() {
        // Serve waits in accept until somebody connects, so the join returns only after a client
        // has come. The listener is closed after it, as the thread still uses it until then.
        thread_.join();
        ::close(listener_);
    }
    // Not copyable: the thread holds a pointer to this object, and the destructor closes the
    // socket.
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;
    uint16_t Port() const { return port_; }

private:
    void Serve() {
        const int peer = ::accept(listener_, nullptr, nullptr);
        if (peer < 0) {
            return;
        }
        uint8_t header[routeproxy::kHeaderSize];
        if (::recv(peer, header, sizeof header, MSG_WAITALL) == sizeof header) {
            // The request is read to its end before the reply goes out. Closing a TCP socket with
            // unread data can reset the connection, and the engine might then lose the reply under
            // test.
            std::vector<uint8_t> body(routeproxy::ReadHeader(header).bodyLength);
            ::recv(peer, body.data(), body.size(), MSG_WAITALL);
            ::send(peer, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        }
        ::close(peer);
    }

    std::vector<uint8_t> reply_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// A reply frame to the session's opening: type, stated body length, then the bytes of the body
// actually sent.
std::vector<uint8_t> Reply(uint16_t type, uint32_t length, std::vector<uint8_t> body) {
    routeproxy::FrameWriter frame(type);
    std::vector<uint8_t> bytes = frame.Finish();
    // Overwrites bytes 4 to 7, the big-endian body length, with the stated value, which need not
    // match the bytes added below. A length of 20 with six body bytes makes a frame that breaks
    // off.
    for (int i = 0; i < 4; ++i) {
        bytes[4 + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST_F(BgpProxyTest, EveryBadReplyOfTheProxyIsAProtocolErrorAnsweredAtOnce) {
    // A reply carries the type of its request with the reply flag added.
    constexpr uint16_t kOpenReply =
        static_cast<uint16_t>(routeproxy::Request::OpenSession) | routeproxy::kReplyFlag;
    // Four zero bytes, the status of success, so that in the cases using it only the type or the
    // length is wrong.
    const std::vector<uint8_t> ok{0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> reply;
    };
    // The first five cases reach the engine with a faulty type or length, the next two with a
    // status it must not take as success, and the last two end before a whole header has arrived.
    const Case cases[] = {
        {"the reply of another request", Reply(kOpenReply + 1, 4, ok)},
        {"a request's type without the reply flag", Reply(1, 4, ok)},
        {"a body over 64 KiB", Reply(kOpenReply, routeproxy::kMaxBodySize + 1, ok)},
        {"a body shorter than its status", Reply(kOpenReply, 2, {0, 0})},
        {"a body shorter than its length", Reply(kOpenReply, 20, {0, 0, 0, 0, 1, 2})},
        {"a bad status", Reply(kOpenReply, 4, {0, 0, 0, 2})},
        {"an unknown status", Reply(kOpenReply, 4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"the peer closing mid-header", {0x80, 0x01, 0, 0, 0}},
        {"the peer closing without a word", {}},
    };
    for (const Case& c : cases) {
        errors.clear();
        // A peer serves one connection only, so each case gets its own, on a new port.
        ScriptedPeer peer(c.reply);
        BgpProxyLaunchSettings().port = peer.Port();
        ASSERT_EQ(FlowAddSetup(record.get()), 1);
        const auto start = std::chrono::steady_clock::now();
        FlowAdvertiseRoute();
        // The reply's own end, never the ten-second timeout, ends the wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
        // Whatever is wrong with the reply, the user gets the same single error as for a proxy
        // that cannot be reached.
        ASSERT_EQ(errors.size(), 1U) << c.what;
        EXPECT_EQ(errors[0].text, "Cannot connect with proxy server") << c.what;
        EXPECT_EQ(errors[0].code, -506) << c.what;
        EXPECT_FALSE(CreateBgpProxy()->Connected()) << c.what;
    }
}

} // namespace
