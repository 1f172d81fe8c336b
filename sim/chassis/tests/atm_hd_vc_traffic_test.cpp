// What high-density ATM VCs send of their bound streams: the streams' own frame rates within the
// VC's peak cell rate; a run's frames when every sending VC sends a burst or its bursts.
#include "cards/atm_hd/atm_hd_vc_traffic.h"
#include "cards/big_endian.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

// The card's transmit modes.
constexpr uint32_t kContinuous = 0, kSingleBurst = 1, kRepeatedBursts = 2, kBursts = 3;

// A transmitting VC body: peak cell rate, transmit mode, burst and multi-burst counts.
AtmHdVcTraffic::Bytes Vc(uint32_t cellRate, uint32_t mode = kContinuous, uint32_t burst = 1,
                         uint32_t multiBurst = 0) {
    AtmHdVcTraffic::Bytes body(80);
    body[4] = 1;
    PutBE32(body, 16, cellRate);
    PutBE32(body, 40, mode);
    PutBE32(body, 44, burst);
    PutBE32(body, 48, multiBurst);
    return body;
}

// A stream of the frame length (the CRC included: 44 bytes take one cell, 45 two, 104 three),
// its extension's frame rate, bound to the VC.
StreamEntry Stream(uint32_t length, uint32_t rate, uint32_t vc, bool active = true) {
    StreamEntry stream;
    stream.active = active;
    stream.length = length;
    stream.rate = rate;
    stream.kept[47] = vc;
    return stream;
}

TEST(AtmHdVcTraffic, AVcSendsItsStreamsRatesWithinItsPeakCellRate) {
    const AtmHdVcTraffic::Bytes disabled = [] {
        auto body = Vc(1000);
        body[4] = 0;
        return body;
    }();
    struct Case {
        const char* what;
        AtmHdVcTraffic::Bytes body;
        std::vector<StreamEntry> streams;
        double framesPerSecond;
        std::optional<uint64_t> frames;
    };
    const Case cases[] = {
        {"rates within the cells", Vc(1000), {Stream(44, 100, 1), Stream(104, 50, 1)}, 150, {}},
        {"rates beyond the cells slowed together",
         Vc(1000),
         {Stream(44, 500, 1), Stream(104, 500, 1)},
         500,
         {}},
        {"a stream without a rate sends nothing",
         Vc(1000),
         {Stream(44, 100, 1), Stream(104, 0, 1)},
         100,
         {}},
        {"no rates", Vc(1000), {Stream(44, 0, 1), Stream(45, 0, 1)}, 0, 0},
        {"a burst", Vc(1000, kSingleBurst, 4, 5), {Stream(44, 100, 1)}, 100, 4},
        {"the bursts", Vc(1000, kBursts, 4, 5), {Stream(44, 100, 1)}, 100, 20},
        {"no bursts", Vc(1000, kBursts, 4, 0), {Stream(44, 100, 1)}, 0, 0},
        {"bursts repeated", Vc(1000, kRepeatedBursts, 4, 5), {Stream(44, 100, 1)}, 100, {}},
        {"a VC that does not transmit", disabled, {Stream(44, 100, 1)}, 0, 0},
        {"a VC without a cell rate", Vc(0), {Stream(44, 100, 1)}, 0, 0},
        {"a VC without streams", Vc(1000), {}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<const StreamEntry*> bound;
        for (const StreamEntry& stream : c.streams) {
            bound.push_back(&stream);
        }
        const AtmHdVcTraffic::Transmit sent = AtmHdVcTraffic::TransmitOfVc(c.body, bound);
        EXPECT_DOUBLE_EQ(sent.frames_per_second, c.framesPerSecond) << c.what;
        EXPECT_EQ(sent.frames, c.frames) << c.what;
    }
}

TEST(AtmHdVcTraffic, APortSendsWhatItsVcsSendOfTheStreamsBoundToThem) {
    const std::vector<StreamEntry> streams = {Stream(44, 100, 0), Stream(44, 30, 1),
                                              Stream(44, 70, 1), Stream(44, 900, 1, false),
                                              Stream(44, 5, 7)};
    struct Case {
        const char* what;
        std::map<uint16_t, AtmHdVcTraffic::Bytes> vcs;
        double framesPerSecond;
        std::optional<uint64_t> frames;
    };
    const Case cases[] = {
        {"every VC's bursts",
         {{0, Vc(1000, kBursts, 1, 10)}, {1, Vc(1000, kBursts, 2, 10)}},
         200,
         30},
        {"a continuous VC runs on", {{0, Vc(1000, kBursts, 1, 10)}, {1, Vc(1000)}}, 200, {}},
        {"a VC without streams sends nothing", {{3, Vc(1000)}}, 0, 0},
        {"no VCs", {}, 0, 0},
    };
    for (const Case& c : cases) {
        const AtmHdVcTraffic::Transmit sent = AtmHdVcTraffic::TransmitOf(c.vcs, streams);
        EXPECT_DOUBLE_EQ(sent.frames_per_second, c.framesPerSecond) << c.what;
        EXPECT_EQ(sent.frames, c.frames) << c.what;
    }
}

} // namespace
