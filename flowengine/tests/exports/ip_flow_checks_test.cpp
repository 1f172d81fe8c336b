// The IPv4 flow and its Ethernet base beyond the stream definition: the load extension of the
// burst cards (packet counts, burst layout, interburst gap and their limits), the frame-length
// ceilings and checks with their texts, the multicast MAC, the description block, the values of
// a frame field over the streams, and the per-run gateway rule.
#include "ip_flow_fixture.h"

#include "core/text_log.h"
#include "kit/minimal_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

// Drives IP flows on the emulated chassis and compares the stream entries on the cards, the flows'
// own state and the raised errors with values worked out by hand. A test registers a flow from a
// record, may make its test object the current one, and has DefineStreams put the streams on the
// card before ApplyLoad or WriteStreamExtension fills in rates, bursts and gaps. Limits that
// depend on duration, cyclic ARP or data integrity come from the current test, so it is set before
// the call that needs it. Calls qualified with CEthernetFlow run the base checks without the IPv4
// override.
constexpr uint32_t kK = kMaxBurstQuantity;

// The multiplier grows until the truncated quotient fits the limit. 300000000 is too large for one
// burst, so it becomes 2 bursts of 150000000. The division drops a remainder: one packet above the
// limit, an odd count, yields two bursts that hold one packet less than was asked for.
TEST(SplitPacketCountTest, TheSmallestMultiplierWhoseQuantityFits) {
    struct Case {
        uint64_t count;
        std::optional<PacketSplit> split;
    };
    const Case cases[] = {
        {0, PacketSplit{1, 0}},
        {kK, PacketSplit{1, kK}},
        {uint64_t{kK} + 1, PacketSplit{2, (kK + 1) / 2}},
        {300000000, PacketSplit{2, 150000000}},
        {uint64_t{kK} * (kK + 1) - 1, PacketSplit{kK, kK}}, // the last count the search reaches
        {uint64_t{kK} * (kK + 1), std::nullopt},
        {std::numeric_limits<uint64_t>::max(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::optional<PacketSplit> split = SplitPacketCount(c.count);
        // Stops on a mismatch, so that the expected split below is read only if it has a value
        // too.
        ASSERT_EQ(split.has_value(), c.split.has_value());
        if (split) {
            EXPECT_EQ(split->multiplier, c.split->multiplier);
            EXPECT_EQ(split->quantity, c.split->quantity);
        }
    }
}

// Adds to the IP flow fixture a test object, a filter for the errors and two ready records:
// firstRecord has four values and gives four streams, burstRecord gives one stream on the burst
// card.
class IpFlowChecksTest : public IpFlowTest {
protected:
    void TearDown() override {
        // The current test is a global pointer to this fixture's member, so it is reset before the
        // member goes away.
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }
    // The errors whose text starts with the prefix.
    std::vector<core_test::ErrorCall> ErrorsStartingWith(const std::string& prefix) const {
        std::vector<core_test::ErrorCall> found;
        // Searching backwards from position 0 can match only at the start of the text, which makes
        // this a prefix test. Tests use it to pick out one kind of report among others that the
        // same call may raise.
        std::copy_if(errors.begin(), errors.end(), std::back_inserter(found),
                     [&](const core_test::ErrorCall& e) { return e.text.rfind(prefix, 0) == 0; });
        return found;
    }
    // A flow from the Delta-350A, with its stream on the card, and a test of the duration.
    CIPFlow* BurstCardFlow(uint32_t durationMs) {
        AddPort("D350", 1, 0);
        AddPort("D350R", 1, 1);
        // The duration matters later: ApplyLoad multiplies it by the rate to get the packet count.
        test.SetDuration(durationMs, 0.0);
        SetCurrentTest(&test);
        CIPFlow* flow = AddFlow(burstRecord);
        // The stream has to be on the card before ApplyLoad can set its rate and extension.
        flow->DefineStreams(1);
        return flow;
    }

    flowkit::MinimalTest test;
    IpFlowRecord firstRecord{"F1", "D110", "D110R", Ip(10, 0, 0, 1), 4};
    IpFlowRecord burstRecord{"B1", "D350", "D350R", Ip(10, 0, 0, 1), 0};
};

TEST_F(IpFlowChecksTest, ABurstCardTakesItsPacketCountAsBurstsOfAtMostTheLargestQuantity) {
    CIPFlow* flow = BurstCardFlow(1000000);
    // 300000 packets a second for 1000 s are 300000000 packets, more than one burst holds, hence 2
    // bursts of 150000000. The gap is 3333 ns / 32 ns, cut to 104.
    flow->ApplyLoad(300000, 1, 100.0, 1, 32);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta350);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].rate, 300000U);
    EXPECT_EQ(streams[0].extension.multi_burst_count, 2U);
    EXPECT_EQ(streams[0].extension.burst_count, 150000000U);
    EXPECT_EQ(streams[0].extension.burst_gap, 104U); // 1 / 300000 s in units of 32 ns
    EXPECT_EQ(flow->PacketsPerStream(), 300000000.0);
}

TEST_F(IpFlowChecksTest, AGapBeyondTheLargestIsCutAndWarnedOfOnlyWithBursts) {
    CIPFlow* flow = BurstCardFlow(1000);
    FindPortByName("D350")->SetLoad(50.0);
    // At 100 packets a second the gap would be 10 ms, well beyond the largest, 4100 microseconds.
    // With single packets it is cut without a report.
    flow->ApplyLoad(100, 1, 50.0, 1, 32);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(Streams(kDelta350)[0].extension.burst_gap, kMaxBurstGap);

    // Two packets per burst make a burst due every 20 ms, and at the burst rate of 200 a second
    // sending it takes 10 ms. The 10 ms left are cut to the same largest gap, this time with a
    // warning.
    flow->ApplyLoad(100, 1, 50.0, 2, 32);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 4);
    EXPECT_EQ(errors[0].text, "Interburst gap (per stream) is larger than maximum allowed gap: "
                              "4100 usec\n The load may not be the same as you intended for "
                              "the port: D350");
    const chassis_sim::StreamEntry stream = Streams(kDelta350)[0];
    EXPECT_EQ(stream.extension.burst_gap, kMaxBurstGap);
    EXPECT_EQ(stream.extension.burst_count, 2U);
    EXPECT_EQ(stream.rate, 200U); // the burst rate: 100 / 50 % load
}

TEST_F(IpFlowChecksTest, GapsWithNothingToDivideByAreTheLongestAndNegativeGapsRefused) {
    CIPFlow* flow = BurstCardFlow(1000);
    RW_CPort* port = FindPortByName("D350");
    port->SetLoad(50.0);
    // A rate, a time unit or a port load of zero would each end in a division by zero; the answer
    // is the largest gap instead, and no error is raised.
    EXPECT_EQ(flow->EthernetInterburstGap(0, 1, 32), kMaxBurstGap);
    EXPECT_EQ(flow->EthernetInterburstGap(100, 1, 0), kMaxBurstGap);
    port->SetLoad(0.0);
    EXPECT_EQ(flow->EthernetInterburstGap(100, 2, 32), kMaxBurstGap);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Over 100 % the time between bursts turns negative.
    port->SetLoad(150.0);
    // A burst of 100 at 100 a second is due each second, but at 150 % load its sending is reckoned
    // as 1.5 s. The gap of -0.5 s becomes 0 and an internal error.
    EXPECT_EQ(flow->EthernetInterburstGap(100, 100, 32), 0U);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Internal Error: Interburst interval calculation");
    EXPECT_EQ(errors[0].code, -502);
}

// The step is written to the first tag in both rounds; 4096 is reported but not cut down. The
// priority step travels with it and raises nothing.
TEST_F(IpFlowChecksTest, VlanStepsGoToTheSelectedTagUpToTheLargestVlanId) {
    for (const int32_t step : {4095, 4096}) {
        SCOPED_TRACE(step);
        errors.clear();
        IpFlowRecord record{"T", "D110", "D110R", Ip(10, 0, 0, 1), 2};
        record.record.variableSteps[CFlow::kStepVlanId] = step;
        record.record.variableSteps[CFlow::kStepVlanPriority] = 3;
        CIPFlow* flow = AddFlow(record);
        BKVLANHeaderList list{};
        flow->FillVlanSteps(list);
        EXPECT_EQ(list.uiNumTags, 1U);
        EXPECT_EQ(list.Tags[0].uiVID, step);
        EXPECT_EQ(list.Tags[0].ucPRI, 3U);
        const std::vector<core_test::ErrorCall> refused = ErrorsStartingWith("The flow:");
        if (step == 4095) {
            EXPECT_TRUE(refused.empty());
        } else {
            ASSERT_EQ(refused.size(), 1U);
            EXPECT_EQ(refused[0].text, "The flow:T has illegal step size for VLAN ID. The step "
                                       "size is: 4096The legal step size should be less than "
                                       "4095.");
            EXPECT_EQ(refused[0].code, -504);
        }
    }
}

// The duration of 4000000 s makes 4e19 packets at the first rate, beyond 64 bits, and 8e16 at the
// second, which fits 64 bits but exceeds the roughly 7.2e16 that the burst layout can hold. Both
// end in the same text.
TEST_F(IpFlowChecksTest, PacketCountsNoBurstLayoutHoldsAreRefusedOnce) {
    const std::string refused = "Packet count for flow: B1 is more than maximum allowed count: "
                                "18446744073709551614\n Please reduce the testing duration or load";
    struct Case {
        uint32_t durationMs;
        double rate;
    };
    // 2^64 - 1 packets or more, and more than 268435454 bursts of 268435454.
    for (const Case c : {Case{4000000000U, 1e13}, Case{4000000000U, 2e10}}) {
        SCOPED_TRACE(c.rate);
        errors.clear();
        CIPFlow* flow = BurstCardFlow(c.durationMs);
        flow->ApplyLoad(c.rate, 1, 100.0, 1, 32);
        ASSERT_EQ(ErrorsStartingWith("Packet count").size(), 1U);
        EXPECT_EQ(ErrorsStartingWith("Packet count")[0].text, refused);
        EXPECT_EQ(ErrorsStartingWith("Packet count")[0].code, -504);
        // The next round adds the same ports and flow again, so the registered ones are removed
        // first. The ready flag is idle just for the FlowClear call and is busy again before
        // anything else runs.
        FlowList::Instance().Clear();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ApiReadyFlag().store(kApiBusy);
    }
}

TEST_F(IpFlowChecksTest, OnlyTheBurstCardsTakeALoadAndEveryStreamItsExtension) {
    CIPFlow* flow = AddFlow(firstRecord);
    flow->DefineStreams(1);
    // On this card the load is ignored without an error, and the streams keep rate 0.
    flow->ApplyLoad(1000, 1, 100.0, 1, 32);
    for (const chassis_sim::StreamEntry& stream : Streams(kDelta110)) {
        EXPECT_EQ(stream.rate, 0U);
    }
    // Called directly, the extension does reach this card, and it sets the rate on all four
    // streams.
    flow->WriteStreamExtension(500, 1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 4U);
    for (const chassis_sim::StreamEntry& stream : streams) {
        EXPECT_EQ(stream.rate, 500U); // the copies' zero step keeps the first stream's rate
    }
}

// ValidateStutter also sets the flow's largest frame length. The base version takes it from the
// transmitting card; the IPv4 override, run second, lowers it to 1514 except on D350, where 0xFFFC
// stays. The receiver is the same in each case, so it cannot cause the differences.
TEST_F(IpFlowChecksTest, FrameLengthCeilingsFollowTheTxCard) {
    AddPort("D350", 1, 0);
    struct Case {
        const char* tx;
        uint32_t ethernetCeiling;
        uint32_t ipCeiling;
    };
    const Case cases[] = {{"D110", 16000, 1514}, {"D350", 0xFFFC, 0xFFFC}, {"D400", 0x4000, 1514}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tx);
        IpFlowRecord record{"C", c.tx, "D110R", Ip(10, 0, 0, 1), 0};
        CIPFlow* flow = AddFlow(record);
        // The qualified name bypasses the override, so the base ceiling can be read before the
        // IPv4 one replaces it.
        flow->CEthernetFlow::ValidateStutter();
        EXPECT_EQ(flow->MaxFrameLength(), c.ethernetCeiling);
        flow->ValidateStutter();
        EXPECT_EQ(flow->MaxFrameLength(), c.ipCeiling);
    }
}

// Lengths are given without the check sequence: 9996 + 4 = 10000 is still accepted, 9997 + 4 =
// 10001 raises the question. The call with 9998 is over the limit too, but the question has been
// asked by then.
TEST_F(IpFlowChecksTest, LongFramesTowardsAGroupDReceiverAreQuestionedOncePerTest) {
    SetCurrentTest(&test);
    IpFlowRecord record{"L", "D400", "D400R", Ip(10, 0, 0, 1), 0};
    CIPFlow* flow = AddFlow(record);
    const std::string question =
        "Transmitted flows with frame sizes beyond 10000 (with crc and no VLAN) or beyond 10004 "
        "(with CRC and VLAN) will be counted as lost frames on receiving ports.Do you wish to "
        "continue the test?";
    flow->ValidatePacketLength(9996);
    EXPECT_TRUE(ErrorsStartingWith("Transmitted flows").empty());
    flow->ValidatePacketLength(9997);
    flow->ValidatePacketLength(9998);
    const std::vector<core_test::ErrorCall> asked = ErrorsStartingWith("Transmitted flows");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_EQ(asked[0].code, -501);
    EXPECT_EQ(asked[0].severity, 6);
}

TEST_F(IpFlowChecksTest, EthernetChecksNameTheFlowAndThePort) {
    AddPort("D350", 1, 0);
    IpFlowRecord record{"E", "D350", "D110R", Ip(10, 0, 0, 1), 0};
    // The top byte holds the byte position and the low bits the step. Position 4 is reported for
    // the source address, while position 3 passes for the destination.
    record.record.variableSteps[CFlow::kStepSourceMac] = 4 << 24 | 1;
    record.record.variableSteps[CFlow::kStepDestinationMac] = 3 << 24 | 1;
    record.record.stutterCount = 5;
    CIPFlow* flow = AddFlow(record);
    flow->CEthernetFlow::Validate();
    EXPECT_EQ(ErrorsStartingWith("Flow: E\nVariable byte position of source mac").size(), 1U);
    EXPECT_TRUE(ErrorsStartingWith("Flow: E\nVariable byte position of destination").empty());
    const std::vector<core_test::ErrorCall> stutter = ErrorsStartingWith("Cyclic Flow: E\n");
    ASSERT_EQ(stutter.size(), 1U);
    EXPECT_EQ(stutter[0].text,
              "Cyclic Flow: E\nTransmit D350 does not support the stutter feature");
    EXPECT_EQ(stutter[0].code, -501);
}

// Only the low 23 bits of the group address go into the MAC after 01:00:5E. The second octet, 129
// or 0x81, loses its top bit and becomes 0x01, so the address ends in 01:01:02.
TEST_F(IpFlowChecksTest, AMulticastFlowTakesTheGroupsMacAddress) {
    IpFlowRecord record{"M", "D110", "D110R", Ip(239, 129, 1, 2), 0};
    CIPFlow* flow = AddFlow(record);
    EXPECT_EQ(flow->CastType(), 2U);
    const uint8_t expected[6] = {0x01, 0x00, 0x5E, 0x01, 0x01, 0x02};
    EXPECT_TRUE(std::equal(expected, expected + 6, flow->BaseStream().DestinationMAC));
}

TEST_F(IpFlowChecksTest, ShortFramesArePaddedToSixtyBytes) {
    CIPFlow* flow = AddFlow(firstRecord);
    // Padding shows only in FrameLength; the base stream keeps the 46 bytes it was given. The
    // second argument becomes the stream's random-length flag.
    flow->SetFrameLength(46, 0);
    EXPECT_EQ(flow->FrameLength(), 60U);
    EXPECT_EQ(flow->BaseStream().uiFrameLength, 46U);
    flow->SetFrameLength(60, 1);
    EXPECT_EQ(flow->FrameLength(), 60U);
    EXPECT_EQ(flow->BaseStream().ucRandomLength, 1U);
}

TEST_F(IpFlowChecksTest, TheDescriptionAddsTheHeaderBlockToTheBase) {
    CIPFlow* flow = AddFlow(firstRecord);
    const std::filesystem::path path = directory / "describe.txt";
    CTextLog log;
    ASSERT_TRUE(log.Open(path.string()));
    flow->Describe(log);
    // The log is closed before the file is read back for the comparison.
    log.Close();
    // There are sixteen step lines, and only the first step is 1. The variable count further down
    // is 3 for a record with four values, as it leaves out the base stream.
    std::string steps = "Variable Step Step: 1\n";
    for (int i = 1; i < 16; ++i) {
        steps += "Variable Step Step: 0\n";
    }
    std::string expected = "================================Flow Name: F1"
                           "================================\n"
                           "Flow Type: 1002\nCast Type: 1\nHigh Density: 0\n"
                           "Variable Count: 3\nSecond Variable Count: 0\n" +
                           steps +
                           "Weight: 1.000000 \nLength: 128\nTx Port: D110\n"
                           "Rx Port Count: 1\nD110R\t\n"
                           "Source MAC Addr:\t0:10:94:0:0:2\n"
                           "Destination MAC Addr:\t0:10:94:0:0:3\n"
                           "Tos:\t\t0\nTTL:\t\t64\n"
                           "Source IP Address: 10.1.0.1\n"
                           "Destination IP Address: 10.0.0.1\n"
                           "Protocol:\t\xff\n\n";
    // The log ends its lines as the snap-in's platform does.
    for (size_t at = expected.find('\n'); at != std::string::npos;
         at = expected.find('\n', at + 2)) {
        // The insertion moves the newline to at + 1, so the search resumes at at + 2; an earlier
        // start would find the same newline again and never finish.
        expected.insert(at, 1, '\r');
    }
    EXPECT_EQ(ReadFile(path), expected);
}

// Offsets count bytes from the start of the frame, with the IPv4 header at 14 to 33, and the shift
// moves the field on by bits. Offset 32 with shift 8 therefore reads byte 33, which runs from 1 to
// 4 over the four streams. A field that is the same in all streams yields one value, and one that
// cannot be read yields 0xFFFFFFFF.
TEST_F(IpFlowChecksTest, FieldValuesOverTheStreams) {
    struct Case {
        uint8_t mode;
        uint32_t offset, width, shift;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {1, 0, 0, 0, {5}},           // precedence of TOS 0xB8
        {0, 34, 8, 0, {0xFFFFFFFF}}, // past the IPv4 header
        {0, 24, 1, 0, {0xFFFFFFFF}}, // the header checksum
        {0, 23, 8, 1, {0xFFFFFFFF}}, // runs into the checksum
        {0, 23, 8, 0, {0xFF}},       // the protocol byte only
        {0, 32, 8, 8, {1, 2, 3, 4}}, // the last byte of the destination
        {0, 30, 8, 0, {10}},         // its first byte does not change
        {0, 15, 3, 0, {5}},          // precedence bits read as a field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        IpFlowRecord record{"V", "D110", "D110R", Ip(10, 0, 0, 1), 4};
        record.record.protocol.ethernetIPv4.typeOfService = 0xB8;
        CIPFlow* flow = AddFlow(record);
        flow->CollectFieldValues({c.mode, c.offset, c.width, c.shift});
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

TEST_F(IpFlowChecksTest, NoGatewayTowardsADestinationOnTheSourcesOwnNetwork) {
    struct Case {
        uint32_t destination;
        uint32_t gateway;
    };
    for (const Case c : {Case{Ip(10, 1, 1, 9), 0}, Case{Ip(10, 1, 2, 9), Ip(10, 1, 1, 1)}}) {
        SCOPED_TRACE(c.destination);
        IpFlowRecord record{"G", "D110", "D110R", c.destination, 0};
        CIPFlow* flow = AddFlow(record);
        DhcpAddressRecord learned{};
        // The record holds its addresses as bytes in network order, so they are written big-endian
        // whatever the host's order.
        WriteBigEndian32(learned.sourceIp, Ip(10, 1, 1, 5));
        WriteBigEndian32(learned.gateway, Ip(10, 1, 1, 1));
        WriteBigEndian32(learned.netmask, Ip(255, 255, 255, 0));
        // The learned addresses must be in the flow before its streams are defined, because the
        // stream entry is filled from them.
        flow->ApplyDhcpAddresses(&learned);
        flow->DefineStreams(1);
        // Both rounds define a stream on the same card, so the newest entry is the one to look at.
        EXPECT_EQ(Streams(kDelta110).back().gateway, c.gateway);
        EXPECT_EQ(Streams(kDelta110).back().source_ip, Ip(10, 1, 1, 5));
        EXPECT_EQ(Streams(kDelta110).back().destination_ip, c.destination);
    }
}

} // namespace

namespace {

// With high density on, the record's values form a cycle within one stream. The limit of 8000
// values is enforced for D400 and not for D110, and the 60-byte minimum is questioned only if the
// cycle has more than one value.
TEST_F(IpFlowChecksTest, CyclicFlowsAreCheckedAgainstTheirCards) {
    SetCurrentTest(&test);
    test.SetCyclicArp(true);
    struct Case {
        const char* tx;
        int32_t values;
        uint16_t length;
        const char* message; // null: none
    };
    const Case cases[] = {
        {"D400", 8000, 128, nullptr},
        {"D400", 8001, 128,
         "Cyclic Flow: H\nVariable count (which includes base stream) should not exceed 8000 when "
         "cyclic ARP requests are used."},
        {"D110", 8001, 128, nullptr},
        {"D110", 2, 59,
         "At least one of the flows, for example Flow H, originating from a LAN port has a frame "
         "size that is smaller than 60 bytes (without CRC), which is the recommended minimum "
         "size.  The card may not be able to run at the requested utilization..\nPlease consider "
         "changing your test setup to use the \"Rillways\\Traffic option\"."},
        {"D110", 1, 59, nullptr}, // one value: no cycle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tx) + " " + std::to_string(c.values));
        errors.clear();
        IpFlowRecord record{"H", c.tx, "D110R", Ip(10, 0, 0, 1), c.values};
        record.record.highDensity = 1;
        CIPFlow* flow = AddFlow(record);
        // The values of a high-density flow do not count as variable streams, so the count is 0
        // even for 8001 of them.
        EXPECT_EQ(flow->GetVariableCount(), 0U);
        flow->CEthernetFlow::Validate();
        flow->CEthernetFlow::ValidatePacketLength(c.length);
        // The two messages come from different calls and start differently. Gathering both shows
        // that a case raises exactly the expected one and not the other as well.
        std::vector<core_test::ErrorCall> raised = ErrorsStartingWith("Cyclic Flow: H");
        const std::vector<core_test::ErrorCall> short_ = ErrorsStartingWith("At least one");
        raised.insert(raised.end(), short_.begin(), short_.end());
        if (c.message == nullptr) {
            EXPECT_TRUE(raised.empty()) << raised.front().text;
        } else {
            ASSERT_EQ(raised.size(), 1U);
            EXPECT_EQ(raised[0].text, c.message);
            EXPECT_EQ(raised[0].code, -501);
        }
    }
}

// The same four values without high density would take four streams on this card.
TEST_F(IpFlowChecksTest, AHighDensityFlowIsOneStreamWithOneId) {
    IpFlowRecord record{"H", "D110", "D110R", Ip(10, 0, 0, 1), 4};
    record.record.highDensity = 1;
    CIPFlow* flow = AddFlow(record);
    flow->DefineStreams(1);
    EXPECT_EQ(Streams(kDelta110).size(), 1U);
    EXPECT_EQ(flow->StreamIds().size(), 1U);
}

TEST_F(IpFlowChecksTest, DataIntegrityTurnsTheChecksOnInEveryStreamsExtension) {
    SetCurrentTest(&test);
    // The flag is set on the current test before the extension is written, as it is the test and
    // not the flow that asks for the checks.
    test.SetDataIntegrity(true);
    CIPFlow* flow = AddFlow(firstRecord);
    flow->DefineStreams(1);
    flow->WriteStreamExtension(1000, 1);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 4U);
    for (const chassis_sim::StreamEntry& stream : streams) {
        // Checked on all four streams, since the copies must carry the flag and the rate just as
        // the first stream does.
        EXPECT_TRUE(stream.extension.data_check);
        EXPECT_EQ(stream.rate, 1000U);
    }
}

} // namespace
