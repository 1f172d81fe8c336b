// What the message controller rests on: events, threads, the adopted socket, and the recovery
// of a controller thread whose pass throws.
#include "msglink/controller.h"
#include "msglink/controller_platform.h"

#include <gtest/gtest.h>

#include "catalogue_temp_dir.h"
#include "msglink_test_support.h"

#include <future>
#include <stdexcept>
#include <string>

namespace {

using namespace qvtbx;
using msglink_test::Loopback;
using msglink_test::ManualClock;
using msglink_test::WaitUntil;

TEST(ControllerEventTest, AutoResetAndTimeOutOnTheControllerClock) {
    ManualClock clock;
    Event event(clock);
    event.Set();
    EXPECT_EQ(event.Wait(1000), 0);
    std::future<int32_t> waited = std::async(std::launch::async, [&] { return event.Wait(1000); });
    while (waited.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        clock.Advance(100);
    }
    EXPECT_EQ(waited.get(), 1); // the set was consumed: the second wait times out

    std::future<int32_t> unlimited = std::async(std::launch::async, [&] { return event.Wait(0); });
    clock.Advance(100000);
    EXPECT_EQ(unlimited.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    event.Set();
    EXPECT_EQ(unlimited.get(), 0);
}

TEST(ControllerThreadTest, ExitCodesAndRestarts) {
    Thread thread;
    EXPECT_EQ(thread.Join(), -1); // nothing started
    EXPECT_EQ(thread.Start(nullptr), -1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    EXPECT_EQ(thread.Start([released] { return released.wait(), 7; }), 0);
    EXPECT_EQ(thread.Start([] { return 0; }), -1); // one runs already
    release.set_value();
    EXPECT_EQ(thread.Join(), 7);
    EXPECT_EQ(thread.Start([]() -> int32_t { throw std::runtime_error("escaped"); }), 0);
    EXPECT_EQ(thread.Join(), -1);
}

TEST(ControllerSocketTest, AdoptedDescriptor) {
    Loopback loop;
    FdControllerSocket socket(loop.TakeNear());
    EXPECT_EQ(socket.SetBlocking(true), 0);
    char text[16];
    ASSERT_TRUE(socket.GetPeerAddress(text, sizeof text));
    EXPECT_STREQ(text, "127.0.0.1");
    char tiny[9];
    EXPECT_FALSE(socket.GetPeerAddress(tiny, sizeof tiny));

    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(socket.Send(bytes, 3), 3);
    uint8_t got[3] = {};
    ASSERT_TRUE(loop.ReadExactly(got, 3));
    socket.Close();
    socket.Close(); // closing again does nothing
    EXPECT_EQ(socket.Send(bytes, 3), -1);
    EXPECT_EQ(socket.Receive(got, 3), -1);
    uint8_t end = 0;
    EXPECT_EQ(::recv(loop.far, &end, 1, 0), 0); // the peer sees the end of the stream
}

// A controller whose write pass throws once; the other passes wait quietly.
class ThrowingController final : public Controller {
public:
    ThrowingController(std::unique_ptr<ControllerSocket> socket, const char* name,
                       ControllerClock& clock)
        : Controller(std::move(socket), 31, name, clock) {}
    ~ThrowingController() override { Shutdown(); }

    std::atomic<int> passes{0};

protected:
    void WriteStep() override {
        if (passes++ == 0) {
            throw std::runtime_error("first pass");
        }
        write_event_.Wait(1000);
    }
    void ReadStep() override { Sleep(500); }
    void KeepAliveStep() override {}
};

TEST(ControllerThreadTest, APassThatThrowsIsLoggedAndRunsAgain) {
    CatalogueTempDir temp;
    Loopback loop;
    ManualClock clock;
    const std::string name = (temp.Path() / "ctl").string();
    auto controller = std::make_unique<ThrowingController>(
        std::make_unique<FdControllerSocket>(loop.TakeNear()), name.c_str(), clock);
    ASSERT_EQ(controller->Start(), 0);
    ASSERT_TRUE(WaitUntil([&] { return controller->passes >= 2; }));
    controller.reset();
    const std::string write_log = msglink_test::ReadFile(name + "127_0_0_1w.log");
    EXPECT_NE(write_log.find("e: [write] got exception!!!\n"), std::string::npos);
    EXPECT_NE(write_log.find("d: [write] restarting\n"), std::string::npos);
    const std::string main_log = msglink_test::ReadFile(name + "127_0_0_1.log");
    EXPECT_NE(main_log.find("d: [write] exited with code 0\n"), std::string::npos);
    EXPECT_EQ(main_log.find("need to add call to Shutdown"), std::string::npos);
}

} // namespace
