// Reading text replies on the steady clock, where a read waits in one blocking receive bounded
// by its time-out, and on a test clock, where it polls: the same replies, results, counts and
// time-outs either way. Also the LED reply's field forms through a link, and the command lines
// put together from text fields.
#include "api/qvtbxw32.h"
#include "link/link_port.h"
#include "link/socket_transport.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTimeout = -27;
constexpr int32_t kCut = -128;

// A transport on one end of a local socket pair; the test plays the controller at the other
// end. Each piece the controller sends is a record of its own, so that the transport receives
// it in a receive of its own: a reply arrives split exactly where the test splits it.
class PairedTransport final : public qvtbx::SocketTransport {
public:
    PairedTransport() : SocketTransport(AF_UNIX, SOCK_SEQPACKET, 0) {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
        close(SocketHandle());
        SetSocketHandle(ends[0]);
        peer_ = ends[1];
    }
    ~PairedTransport() override { HangUp(); }
    void Send(const std::string& piece) {
        EXPECT_EQ(send(peer_, piece.data(), piece.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(piece.size()));
    }
    void HangUp() {
        if (peer_ >= 0) {
            close(peer_);
            peer_ = -1;
        }
    }
    int32_t Idle() override {
        ++idle_calls;
        return 0;
    }
    int idle_calls = 0;

private:
    int peer_ = -1;
};

enum class Clock { kSteady, kTest };

class TextReplyReadTest : public ::testing::TestWithParam<Clock> {
protected:
    void SetUp() override { qvtbx::SetLinkClock(GetParam() == Clock::kTest ? &clock_ : nullptr); }
    void TearDown() override { qvtbx::SetLinkClock(nullptr); }
    link_test::ManualClock clock_{true};
};

struct Read {
    int32_t result;
    std::string text;
};

TEST_P(TextReplyReadTest, RepliesReadAlikeOnEitherClock) {
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        bool hang_up;
        int32_t size;
        int32_t timeout_ms;
        std::vector<Read> reads;
    } cases[] = {
        {"one piece", {"led 0 3FF\r\n>>"}, false, 64, 30, {{0, "led 0 3FF\r\n"}}},
        {"split, the prompt too",
         {"led 0 ", "3FF\r\n>", ">"},
         false,
         64,
         30,
         {{0, "led 0 3FF\r\n"}}},
        {"two replies in one piece",
         {"A\r\n>>B\r\n>>"},
         false,
         64,
         30,
         {{0, "A\r\n"}, {0, "B\r\n"}}},
        {"a reply that stops", {"part"}, false, 64, 30, {{kTimeout, "part"}}},
        {"silence", {}, false, 64, 30, {{kTimeout, ""}}},
        {"hang-up after part of a reply", {"part"}, true, 64, 30, {{kTimeout, "part"}}},
        {"character 0x80, then the rest",
         {"ab\x80"
          "cd>>"},
         false,
         64,
         30,
         {{kCut, "ab"}, {0, "cd"}}},
        {"character 0xFF", {"\xff"}, false, 64, 30, {{-1, ""}}},
        {"buffer full, the rest waits",
         {"abcdef>>"},
         false,
         4,
         30,
         {{kCut, "abc"}, {kCut, "def"}, {0, ""}}},
        {"prompt that fills the buffer", {"ab>>"}, false, 5, 30, {{0, "ab"}}},
        {"time-out 0 with the reply waiting", {"x>", ">"}, false, 64, 0, {{0, "x"}}},
        {"time-out 0 without a reply", {}, false, 64, 0, {{kTimeout, ""}}},
        {"no time-out with the reply waiting", {"x>>"}, false, 64, -1, {{0, "x"}}},
    };
    for (const auto& c : cases) {
        PairedTransport transport;
        for (const std::string& piece : c.pieces) {
            transport.Send(piece);
        }
        if (c.hang_up) {
            transport.HangUp();
        }
        for (const Read& expected : c.reads) {
            std::vector<char> buffer(static_cast<size_t>(c.size) + 1, 'X');
            EXPECT_EQ(transport.ReadUntil(buffer.data(), c.size, c.timeout_ms, ">>"),
                      expected.result)
                << c.what;
            EXPECT_EQ(std::string(buffer.data()), expected.text) << c.what;
            EXPECT_EQ(transport.LastCount(), static_cast<int32_t>(expected.text.size())) << c.what;
            EXPECT_EQ(buffer.back(), 'X') << c.what << ": written past the buffer";
        }
    }
}

TEST_P(TextReplyReadTest, CharactersAndCountsComeFromTheSameReadAhead) {
    PairedTransport transport;
    transport.Send("ver\r\n>>QV");
    transport.Send("-10>>");
    char reply[16];
    EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, 30, ">>"), 0);
    EXPECT_STREQ(reply, "ver\r\n");
    EXPECT_EQ(transport.ReadChar(30), 'Q');
    char counted[8];
    EXPECT_EQ(transport.Read(counted, 4, 30), 0);
    EXPECT_STREQ(counted, "V-10");
    EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, 30, ">>"), 0);
    EXPECT_STREQ(reply, "");
    EXPECT_EQ(transport.ReadChar(30), kTimeout);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TextReplyReadTest, ::testing::Values(Clock::kSteady, Clock::kTest),
                         [](const ::testing::TestParamInfo<Clock>& param) {
                             return param.param == Clock::kSteady ? "Steady" : "Test";
                         });

int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A silent controller: the read ends with the TCP time-out once the time-out has passed on the
// clock in use. On the steady clock without background processing the kernel does the waiting
// (no idle step runs); with background processing, or on a test clock, the read polls and runs
// the idle step between tries.
TEST(TextReplyTimeOut, SteadyClockWaitsInTheKernelOthersPoll) {
    constexpr int32_t kWaitMs = 40;
    qvtbx::SetLinkClock(nullptr);
    {
        PairedTransport transport;
        char reply[8];
        const int64_t start = SteadyMs();
        EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, kWaitMs, ">>"), kTimeout);
        EXPECT_GE(SteadyMs() - start, kWaitMs);
        EXPECT_EQ(transport.idle_calls, 0);

        transport.SetBackgroundProcessing(1);
        const int64_t polled_start = SteadyMs();
        EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, kWaitMs, ">>"), kTimeout);
        EXPECT_GE(SteadyMs() - polled_start, kWaitMs);
        EXPECT_GT(transport.idle_calls, 0);
    }
    link_test::ManualClock clock(true);
    qvtbx::SetLinkClock(&clock);
    {
        PairedTransport transport;
        char reply[8];
        const int64_t start = clock.NowMs();
        EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, kWaitMs, ">>"), kTimeout);
        EXPECT_GE(clock.NowMs() - start, kWaitMs);
        EXPECT_GT(transport.idle_calls, 0);
    }
    qvtbx::SetLinkClock(nullptr);
}

// A socket handed to another owner after reads on the steady clock is as the connect left it:
// non-blocking and without a receive time-out.
TEST(TextReplyTimeOut, HandedOverSocketIsNonBlockingWithoutReceiveTimeOut) {
    qvtbx::SetLinkClock(nullptr);
    PairedTransport transport;
    transport.Send("x>>");
    char reply[8];
    ASSERT_EQ(transport.ReadUntil(reply, sizeof reply, 500, ">>"), 0);
    EXPECT_EQ(transport.ReadUntil(reply, sizeof reply, 30, ">>"), kTimeout);
    const int fd = transport.ReleaseSocketHandle();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(transport.SocketHandle(), -1);
    EXPECT_NE(fcntl(fd, F_GETFL, 0) & O_NONBLOCK, 0);
    timeval limit{1, 1};
    socklen_t length = sizeof limit;
    ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, &length), 0);
    EXPECT_EQ(limit.tv_sec, 0);
    EXPECT_EQ(limit.tv_usec, 0);
    close(fd);
}

class LedReplyTest : public link_test::EmulatorTest {};

// The LED reply read field by field: "LED", the hub, then the words of the slots.
TEST_F(LedReplyTest, FieldFormsOfTheLedReply) {
    std::string words;
    for (int slot = 0; slot < 20; ++slot) {
        words += " " + std::to_string(slot);
    }
    const std::string all_words = words;
    std::string ones;
    for (int slot = 3; slot < 20; ++slot) {
        ones += " 1";
    }
    const struct {
        const char* what;
        std::string reply;
        int32_t result;
        std::array<int32_t, 3> first_words; // slots 0 to 2
        int32_t slot_19;
    } cases[] = {
        {"upper case", "LED 0" + all_words + "\r\n>>", 0, {0, 1, 2}, 0x19},
        {"lower case, tabs", "led\t0\t" + all_words + "\n>>", 0, {0, 1, 2}, 0x19},
        {"words cut to 10 bits", "LED 0 7FF 0x400 -1" + ones + "\r\n>>", 0, {0x3FF, 0, 0x3FF}, 1},
        {"a bad word", "LED 0 1 2 zz" + all_words + "\r\n>>", -7, {1, 2, 0}, 0},
        {"a word short", "LED 0 1 2 3\r\n>>", -7, {1, 2, 3}, 0},
        {"named LEDS", "LEDS 0" + all_words + "\r\n>>", -7, {0, 0, 0}, 0},
        {"another hub", "LED 1" + all_words + "\r\n>>", -7, {0, 0, 0}, 0},
        {"a hub beyond the chassis", "LED 4" + all_words + "\r\n>>", -7, {0, 0, 0}, 0},
        {"a line end first", "\r\nLED 0" + all_words + "\r\n>>", -7, {0, 0, 0}, 0},
    };
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    for (const auto& c : cases) {
        emulator->SetReply("LED", c.reply);
        std::array<int32_t, 20> read{};
        read.fill(-1);
        EXPECT_EQ(link->GetHubLEDs(0, read.data()), c.result) << c.what;
        EXPECT_EQ((std::array<int32_t, 3>{read[0], read[1], read[2]}), c.first_words) << c.what;
        EXPECT_EQ(read[19], c.slot_19) << c.what;
    }
}

// Command lines whose format holds only text fields, and the others, as they go on the wire.
TEST_F(LedReplyTest, CommandLinesFromTextFields) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    emulator->ExpectUnknownCommands(); // the lines below are no controller's commands
    NewLines();
    const char* none = nullptr;
    const std::string longest(509 - 7, 'x'); // "AH " and "LED " make 509 characters
    EXPECT_EQ(link->SendCommand(qvtbx::kClassChecked, "%s %s", "LED", "0 0 0"), 0);
    EXPECT_EQ(link->SendCommand(qvtbx::kClassUnchecked, "LED %s", "0 0 0"), 0);
    EXPECT_GE(link->SendLine("LED 100%% %s", "0"), 0);
    EXPECT_GE(link->SendLine("LED %s", none), 0);
    EXPECT_GE(link->SendLine("LED %X %s", 10u, "0 0"), 0);
    EXPECT_GE(link->SendCommand(qvtbx::kClassChecked, "LED %s", longest.c_str()), 0);
    EXPECT_EQ(link->SendCommand(qvtbx::kClassChecked, "LED %s", (longest + "x").c_str()), -5);
    EXPECT_EQ(link->GetLastError(), -5);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH LED 0 0 0", "AL LED 0 0 0", "LED 100% 0", "LED (null)",
                                        "LED A 0 0", "AH LED " + longest}));
}

} // namespace
