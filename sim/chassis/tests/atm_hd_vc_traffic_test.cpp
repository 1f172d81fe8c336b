// What a high-density ATM VC sends of its bound streams in a time: whole cells at its peak cell
// rate, whole frames in stream order, at most its bursts when it sends bursts.
#include "cards/atm_hd/atm_hd_vc_traffic.h"
#include "cards/big_endian.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

constexpr int64_t kSecond = 1000000000;

// A transmitting VC body: peak cell rate, transmit mode, burst and multi-burst counts.
AtmHdVcTrafficSim::Bytes Vc(uint32_t cellRate, uint32_t mode = 3, uint32_t burst = 1,
                            uint32_t multiBurst = 0) {
    AtmHdVcTrafficSim::Bytes body(80);
    body[4] = 1;
    PutBE32(body, 16, cellRate);
    PutBE32(body, 40, mode);
    PutBE32(body, 44, burst);
    PutBE32(body, 48, multiBurst);
    return body;
}

// A stream of the frame length (the CRC included) bound to the VC.
StreamEntry Stream(uint32_t length, uint32_t vc, bool active = true) {
    StreamEntry stream;
    stream.active = active;
    stream.length = length;
    stream.kept[47] = vc;
    return stream;
}

TEST(AtmHdVcTraffic, SendsWholeFramesOfItsBoundStreamsAtTheCellRate) {
    // 40 + 8 bytes: one cell; 41 + 8: two; 100 + 8: three.
    const std::vector<StreamEntry> streams = {Stream(44, 1), Stream(45, 1), Stream(104, 1),
                                              Stream(104, 2), Stream(44, 1, false)};
    struct Case {
        const char* what;
        AtmHdVcTrafficSim::Bytes body;
        int64_t elapsed;
        uint64_t frames;
        uint64_t cells;
    };
    const AtmHdVcTrafficSim::Bytes disabled = [] {
        auto body = Vc(1000);
        body[4] = 0;
        return body;
    }();
    const Case cases[] = {
        {"rounds of 6 cells and a partial one", Vc(1000), kSecond, 166 * 3 + 2, 166 * 6 + 3},
        {"a fraction of a cell sends nothing", Vc(1000), 999999, 0, 0},
        {"whole cells of a part second", Vc(1000), kSecond / 2 + 999999, 83 * 3 + 1, 83 * 6 + 1},
        {"bursts end the sending", Vc(1000, 2, 4, 5), 10 * kSecond, 20, 20 / 3 * 6 + 1 + 2},
        {"continuous sending ignores the bursts", Vc(1000, 3, 4, 5), kSecond, 166 * 3 + 2,
         166 * 6 + 3},
        {"a VC that does not transmit", disabled, kSecond, 0, 0},
    };
    for (const Case& c : cases) {
        const auto sent = AtmHdVcTrafficSim::SentByVc(1, c.body, streams, c.elapsed);
        EXPECT_EQ(sent.frames, c.frames) << c.what;
        EXPECT_EQ(sent.cells, c.cells) << c.what;
    }
    // A VC without bound streams sends nothing.
    EXPECT_EQ(AtmHdVcTrafficSim::SentByVc(3, Vc(1000), streams, kSecond).frames, 0U);
}

} // namespace
