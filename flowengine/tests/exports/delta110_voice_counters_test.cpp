// The voice counters of the Delta-110 on the emulated flow-test chassis, through the library:
// only the port's RTP streams have one, each with its own index and the frames it sent.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One voice counter entry as the library hands it over.
struct VoiceCounter {
    uint32_t streamIndex;
    uint32_t txFrames;
    uint32_t notRead[4];
};

using Delta110VoiceCountersTest = port_test::PortEmulatorTest;

// A data stream first, the RTP stream second: the one voice counter names stream 2 and its half
// of the port's frames.
TEST_F(Delta110VoiceCountersTest, OnlyRtpStreamsHaveVoiceCounters) {
    StreamIP data{};
    data.ucActive = 1;
    data.ucProtocolType = STREAM_PROTOCOL_IP;
    data.uiFrameLength = 128;
    StreamRTP voice{};
    voice.ucActive = 1;
    voice.ucProtocolType = STREAM_PROTOCOL_RTP;
    voice.uiFrameLength = 128;
    ASSERT_GE(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &data, sizeof data, 0, 0, 0), 0);
    // A copy of the first stream, then made the RTP stream.
    ASSERT_GE(HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, 1, 1, 0, &data, sizeof data, 0, 0, 0), 0);
    ASSERT_GE(HTSetStructure(L3_MOD_RTP_STREAM, 2, 0, 0, &voice, sizeof voice, 0, 0, 0), 0);
    uint32_t defined = 0;
    ASSERT_GE(
        HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &defined, sizeof defined, 0, 0, 0),
        0);
    ASSERT_EQ(defined, 2u);
    ASSERT_GE(HTRun(HTRUN, 0, 0, 0), 0);
    emulatorClock.AdvanceMs(100);
    ASSERT_GE(HTRun(HTSTOP, 0, 0, 0), 0);
    HTCountStructure counters{};
    ASSERT_GE(HTGetCounters(&counters, 0, 0, 0), 0);
    ASSERT_GT(counters.XmtPkt, 100u);

    std::array<VoiceCounter, 2> voiceCounters{};
    voiceCounters.fill({99, 99, {}});
    ASSERT_GE(HTGetStructure(L3_RTP_COUNTER_INFO, 0, 2, 0, voiceCounters.data(),
                             sizeof voiceCounters, 0, 0, 0),
              0);
    EXPECT_EQ(voiceCounters[0].streamIndex, 2u);
    EXPECT_EQ(voiceCounters[0].txFrames, counters.XmtPkt / 2);
    EXPECT_TRUE(emulator->UnknownCommands().empty());
}

} // namespace
