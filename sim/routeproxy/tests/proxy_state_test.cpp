// The proxy's answers to each request, on a manual clock.
#include "proxy_state.h"

#include <gtest/gtest.h>

namespace {

using namespace routeproxy;

class ManualClock final : public ProxyClock {
public:
    uint64_t NowMs() override { return now; }
    uint64_t now = 0;
};

constexpr SessionParameters kSession{0xC0A80002, 0xC0A80001, 100, 179, 180};

class ProxyStateTest : public ::testing::Test {
protected:
    // Sends a frame through Handle; the reply's status.
    Status Send(std::vector<uint8_t> frame) {
        const FrameHeader header = ReadHeader(frame.data());
        lastReply = state.Handle(header.type, frame.data() + kHeaderSize, header.bodyLength);
        EXPECT_EQ(ReadHeader(lastReply.data()).type, header.type | kReplyFlag);
        return static_cast<Status>(BodyReader(lastReply.data() + kHeaderSize, 4).U32());
    }
    Status Open() {
        FrameWriter frame(static_cast<uint16_t>(Request::OpenSession));
        WriteSession(frame, kSession);
        return Send(frame.Finish());
    }
    Status Advertise(RouteSet set, const std::vector<RouteRange>& ranges) {
        FrameWriter frame(static_cast<uint16_t>(Request::Advertise));
        frame.U8(static_cast<uint8_t>(set)).U8(0).U16(static_cast<uint16_t>(ranges.size()));
        for (const RouteRange& range : ranges) {
            WriteRange(frame, range);
        }
        return Send(frame.Finish());
    }
    Status Withdraw(RouteSet set) {
        return Send(FrameWriter(static_cast<uint16_t>(Request::Withdraw))
                        .U8(static_cast<uint8_t>(set))
                        .Finish());
    }

    ManualClock clock;
    ProxyState state{clock};
    std::vector<uint8_t> lastReply;
};

TEST_F(ProxyStateTest, KeepsTheSessionRoutesAndTheirTimesAndReportsThemToAQuery) {
    ASSERT_EQ(Open(), Status::Ok);
    const RouteRange base{0x0A000000, 24, 1};
    const RouteRange additional{0x0A000100, 24, 3};
    clock.now = 5;
    ASSERT_EQ(Advertise(RouteSet::Base, {base}), Status::Ok);
    ASSERT_EQ(Advertise(RouteSet::Additional, {additional}), Status::Ok);
    clock.now = 30000;
    ASSERT_EQ(Withdraw(RouteSet::Base), Status::Ok);
    clock.now = 60000;
    // No ranges: the set's last routes again.
    ASSERT_EQ(Advertise(RouteSet::Base, {}), Status::Ok);

    EXPECT_EQ(state.Events(), (std::vector<RouteEvent>{{RouteSet::Base, true, 5},
                                                       {RouteSet::Additional, true, 5},
                                                       {RouteSet::Base, false, 30000},
                                                       {RouteSet::Base, true, 60000}}));
    ASSERT_EQ(Send(FrameWriter(static_cast<uint16_t>(Request::QueryState)).Finish()), Status::Ok);
    BodyReader reader(lastReply.data() + kHeaderSize + 4, lastReply.size() - kHeaderSize - 4);
    const auto report = ReadStateReport(reader);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, state.Report());
    EXPECT_TRUE(report->sessionOpen);
    EXPECT_EQ(report->session, kSession);
    EXPECT_EQ(report->sets[0].routes, std::vector<RouteRange>{base});
    EXPECT_TRUE(report->sets[0].advertised);
    EXPECT_EQ(report->sets[1].routes, std::vector<RouteRange>{additional});
}

TEST_F(ProxyStateTest, ClosingWithdrawsWhatIsAdvertisedAndEndsTheSession) {
    ASSERT_EQ(Open(), Status::Ok);
    ASSERT_EQ(Advertise(RouteSet::Base, {{0x0A000000, 24, 1}}), Status::Ok);
    clock.now = 7;
    ASSERT_EQ(Send(FrameWriter(static_cast<uint16_t>(Request::CloseSession)).Finish()), Status::Ok);
    EXPECT_FALSE(state.Report().sessionOpen);
    EXPECT_EQ(state.Events().back(), (RouteEvent{RouteSet::Base, false, 7}));
    EXPECT_EQ(state.Events().size(), 2U);
}

TEST_F(ProxyStateTest, RefusesRequestsThatAreMalformedOrComeBeforeTheSession) {
    EXPECT_EQ(Advertise(RouteSet::Base, {{0x0A000000, 24, 1}}), Status::NoSession);
    EXPECT_EQ(Withdraw(RouteSet::Base), Status::NoSession);
    ASSERT_EQ(Open(), Status::Ok);
    struct Case {
        const char* what;
        std::vector<uint8_t> frame;
        Status expected;
    };
    const Case cases[] = {
        {"short session", FrameWriter(1).U32(1).Finish(), Status::Malformed},
        {"unknown set", FrameWriter(3).U8(2).Finish(), Status::Malformed},
        {"ranges missing", FrameWriter(2).U8(0).U8(0).U16(2).Finish(), Status::Malformed},
        {"too many ranges",
         [] {
             FrameWriter frame(2);
             frame.U8(0).U8(0).U16(kMaxRangesPerSet + 1);
             for (int i = 0; i <= kMaxRangesPerSet; ++i) {
                 WriteRange(frame, {0x0A000000, 24, 1});
             }
             return frame.Finish();
         }(),
         Status::TooManyRoutes},
        {"flap mode 4", FrameWriter(4).U8(0).U8(0).U16(0).U32(4).U32(30).U32(30).Finish(),
         Status::Malformed},
        {"unknown request", FrameWriter(9).Finish(), Status::UnknownRequest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(c.frame), c.expected) << c.what;
    }
    EXPECT_TRUE(state.Events().empty());
}

} // namespace
