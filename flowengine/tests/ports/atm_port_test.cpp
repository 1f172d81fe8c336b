// The ATM port: its configuration from the record, its checks, its description, and its set-up
// rounds, streams and transmit set-up against the emulated Iota-550A (card 60).
#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "ethernet_port_doubles.h"
#include "ports/atm_port.h"
#include "ports/ethernet_counters_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;
using port_test::PortEmulatorTest;

// Tests pair this slot with hub 0 and port 0 or 1, and messages print a place as hub/slot/port, so
// the first ATM port shows up as (0/5/0).
constexpr uint32_t kAtmSlot = 5; // the Iota-550A, card model 60

// Opens protected fields so that a test can change one value after Configure, or skip Configure
// entirely. With AddVc and AddFlow a port can be filled by hand, and the AtmPortCells tests use
// that to check cell arithmetic with no emulator running.
class AtmTestPort : public CAtmPort {
public:
    using CAtmPort::mCardModelName;
    using CAtmPort::mCardType;
    using CAtmPort::mFrameCount;
    using CAtmPort::mInterleaveDepth;
    using CAtmPort::mLoad;
    using CAtmPort::mName;
    using CAtmPort::mRxFlows;
    using CAtmPort::mSpeed;
    using CAtmPort::mTxFlows;
    using CAtmPort::mTxStreamCount;
    using CAtmPort::mVcs;
    double OfferedLoad() const { return mOfferedLoad; }

    // A VC as Configure makes it (speed in kbit/s), without a chassis.
    void AddVc(const AtmVcEntry& entry) {
        // The port owns the VC through the unique pointer. Only the entry and the speed are filled
        // in; no network is added, so tests that look at Networks() need Configure.
        auto vc = std::make_unique<AtmVc>();
        vc->entry = entry;
        // The speed is widened to 64 bits before the multiplication, because a 32-bit product
        // would wrap above 4,294,967 kbit/s. An entry of 155520 becomes 155,520,000 bit/s.
        vc->speed = uint64_t{entry.speed} * 1000;
        mVcs.push_back(std::move(vc));
    }
    // A transmit flow counted in the port's streams.
    void AddFlow(CFlow* flow) {
        // The port gets a plain pointer to a flow that the test owns, so the flow must live as
        // long as the port uses it. The stream total is raised by hand here: flows of 1, 3 and 2
        // streams leave it at 6.
        AddTxFlow(flow);
        mTxStreamCount += flow->StreamCount();
    }
};

// An ATM flow of a frame length and stream count on a VPI/VCI.
class AtmFlow : public ethernet_test::SizedFlow {
public:
    AtmFlow(uint32_t length, uint32_t streams, uint16_t vpi, uint16_t vci)
        : SizedFlow(length, streams, kFlowAtmIp), vpi_(vpi), vci_(vci) {}
    uint16_t Vpi() override { return vpi_; }
    uint16_t Vci() override { return vci_; }
    // Holds whatever the port stored through SetVcIndex, which is how a test sees which VC the
    // port matched to the flow's VPI/VCI.
    int32_t VcIndex() override { return vcIndex_; }
    void SetVcIndex(int32_t index) override { vcIndex_ = index; }
    uint8_t CellLossPriority() override { return cellByte; }
    void SetHeaderOverhead(int16_t overhead) override { atmOverhead = overhead; }
    // The multicast answer is just the allVcs switch. Setting it makes the port treat the flow as
    // one for all VCs, which shows in the header overhead: 10 for a 64-byte flow instead of 18.
    bool IsMulticastFlow() override { return allVcs; }
    // Copies exactly four bytes, so the caller's buffer must hold at least four. The answer is
    // true even while the address is still all zeros.
    bool GetDestinationIp(uint8_t* address) override {
        std::memcpy(address, destination, 4);
        return true;
    }

    // Defines the port's first stream, and writes each later one after the last, on the Tx port.
    void DefineStreams(uint32_t first) override {
        // Stream indexes start at 1, and index 1 alone is sent as a definition while later ones
        // are modifications. Flows of 1, 3 and 2 streams placed one after another start at 1, 2
        // and 5, giving one definition and five modifications. TxPort() is used without a check,
        // so SetTxPort must come first.
        for (uint32_t i = 0; i < StreamCount(); ++i) {
            StreamIP stream{};
            stream.ucActive = 1;
            stream.ucProtocolType = STREAM_PROTOCOL_IP;
            // The length written is 4 more than the flow's frame length, so a 64-byte flow writes
            // 68. The field is 16 bits wide.
            stream.uiFrameLength = static_cast<uint16_t>(FrameLength() + 4);
            const int32_t index = static_cast<int32_t>(first + i);
            HTSetStructure(index == 1 ? L3_DEFINE_IP_STREAM : BK_MOD_IP_STREAM, index, 0, 0,
                           &stream, sizeof stream, static_cast<int32_t>(TxPort()->Hub()),
                           static_cast<int32_t>(TxPort()->Slot()),
                           static_cast<int32_t>(TxPort()->Port()));
        }
    }
    // Each stream sends at the rate, as the card reads the streams' extensions (on a port).
    void WriteStreamExtension(double frameRate, uint32_t first) override {
        // The base class call comes first and happens with or without a port, so the rate and
        // first index can be read from the flow afterwards even when nothing goes to a card.
        SizedFlow::WriteStreamExtension(frameRate, first);
        // The port check sits in the loop condition, so a flow with no Tx port writes no
        // extension. With a port, the rate loses its fraction and each stream of the flow gets the
        // same whole number of frames a second.
        for (uint32_t i = 0; TxPort() != nullptr && i < StreamCount(); ++i) {
            L3StreamExtension extension{};
            extension.ulFrameRate = static_cast<uint32_t>(frameRate);
            const int32_t index = static_cast<int32_t>(first + i);
            HTSetStructure(
                index == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION, index, 0, 0,
                &extension, sizeof extension, static_cast<int32_t>(TxPort()->Hub()),
                static_cast<int32_t>(TxPort()->Slot()), static_cast<int32_t>(TxPort()->Port()));
        }
    }
    // The first field varies when the flow has a variable count.
    void BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* /*second*/,
                         uint8_t* secondInUse) override {
        // Only the type of the first field is set; its other members stay as the caller left them,
        // and the second field is reported as unused without being touched.
        first->ucType = 1;
        *firstInUse = 1;
        *secondInUse = 0;
    }

    bool allVcs = false;
    uint8_t cellByte = 0;
    // Starts at -1, a value no real overhead has, so a flow the port has not yet worked on can be
    // told from one with an overhead of 0.
    int16_t atmOverhead = -1;
    uint8_t destination[4] = {};

private:
    uint16_t vpi_;
    uint16_t vci_;
    // Stays at -1 until the port has found the flow's VC; after that it is a position in the
    // port's VC list, counted from 0.
    int32_t vcIndex_ = -1;
};

// A VC entry of the record.
AtmVcEntry Vc(uint16_t vpi, uint16_t vci, uint32_t kbps, uint8_t encapsulation = 8,
              uint8_t rateClass = kAtmRateClassUbr) {
    AtmVcEntry entry{};
    entry.vpi = vpi;
    entry.vci = vci;
    entry.speed = kbps;
    entry.encapsulation = encapsulation;
    entry.rateClass = rateClass;
    entry.burstCount = 1;
    entry.address[0] = 10;
    entry.address[2] = static_cast<uint8_t>(vci);
    entry.prefixLength = 24;
    return entry;
}

class AtmPortTest : public PortEmulatorTest {
protected:
    // The record does not hold the VC table; it points into the fixture's vcs vector, which each
    // call replaces. Configure a port from one record before asking for the next, as the tests
    // with two ATM ports do. The interleave depth of 64 is large enough for the biggest table used
    // here, 64 VCs, so the depth check stays quiet unless a case lowers it.
    FlowPortRecord AtmRecord(const std::vector<AtmVcEntry>& table) {
        vcs = table;
        FlowPortRecord record = PortRecord("A1", kAtmSlot, 0);
        record.portType = kFlowPortAtm;
        record.speed = 0;
        record.medium.atm.vcTable = vcs.data();
        record.medium.atm.vcCount = static_cast<uint32_t>(vcs.size());
        record.medium.atm.vcInterleaveDepth = 64;
        record.medium.atm.pathSignalLabel = 19;
        return record;
    }
    // Backs the vcTable pointer of the latest record, so it must outlive each Configure call that
    // reads that record.
    std::vector<AtmVcEntry> vcs;
};

TEST_F(AtmPortTest, ConfigureCopiesTheVcsAndTheirNetworks) {
    // The second VC has speed 0 on purpose. Configure reports it with severity 5 but still keeps
    // the VC and its network, so both lists have two entries.
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000), Vc(1, 33, 0)});
    AtmTestPort port;
    port.Configure(&record);
    EXPECT_EQ(port.CardType(), 60);
    EXPECT_EQ(port.MaxTxStreams(), 8191U);
    ASSERT_EQ(port.Vcs().size(), 2U);
    EXPECT_EQ(port.Vcs()[0]->speed, 1000000U);
    ASSERT_EQ(port.Networks().size(), 2U);
    // Takes the second VC's network, since a mix-up in the order of VCs would show there. The mask
    // comes from the prefix length: 24 bits give 255.255.255.0.
    const FlowIPv4NetworkEntry& net = *port.Networks()[1];
    EXPECT_EQ(std::vector<uint8_t>(net.mask, net.mask + 4),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(net.network, net.network + 4),
              (std::vector<uint8_t>{10, 0, 33, 0}));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "VC(1/33) at port (0/5/0) has 0 speed\n");
    EXPECT_EQ(errors[0].severity, 5);
}

// The texts Validate raises for a VC table (in order), with the line's speed code.
struct ValidateCase {
    const char* name;
    std::vector<AtmVcEntry> table;
    std::vector<std::string> texts;
    // This and the two fields below default to values that raise nothing, so a case spells them
    // out only when it is about them.
    uint32_t interleaveDepth = 64;
    uint8_t scrambling = 0;
    int32_t speed = 0;
};

// VCIs count up from 32, so entries are not duplicates of each other even on a single VP, and 0/0
// does not occur. At 1000 kbit/s each, 64 VCs need 64,000 kbit/s, well under the OC-3 limit, which
// leaves the number of VPs as the one thing that can fail.
std::vector<AtmVcEntry> ManyVcs(size_t n, bool distinctVps) {
    std::vector<AtmVcEntry> table;
    for (size_t i = 0; i < n; ++i) {
        table.push_back(
            Vc(static_cast<uint16_t>(distinctVps ? i : 1), static_cast<uint16_t>(32 + i), 1000));
    }
    return table;
}

TEST_F(AtmPortTest, ValidateRaisesEachFaultOfTheTable) {
    const std::string vp63 = "Cannot have more than 63 unique VP identifiers on ATM port ( A1 ) \n"
                             "Please check ATM settings. ";
    // The expected lists also fix the order of the checks. For the two 0/0 entries, the first
    // raises the reserved and encapsulation texts, and the second raises the duplicate text before
    // the reserved one, so one fault does not end the checks. With depth 2 for 3 VCs the general
    // text comes first, then one for each VC that is not UBR, which skips 1/33. The rate limit is
    // inclusive: 100000 + 55520 = 155520 kbit/s passes.
    const ValidateCase cases[] = {
        {"63 VPs", ManyVcs(63, true), {}},
        {"64 VPs", ManyVcs(64, true), {vp63}},
        {"64 VCs on one VP", ManyVcs(64, false), {}},
        {"idle cell VC still checked",
         {Vc(0, 0, 1000, 3), Vc(0, 0, 1000)},
         {"VPI/VCI (0/0) can not be used on Port( A1 )0/0 is reserved for idle cell.",
          "VPI/VCI (0/0) cannot support this encapsulation mode( 3 ) Only supported "
          "encapsulations are : VC Muxed Routed, VC Muxed Bridged, LLC Routed, and LLC Bridged",
          "VPI/VCI (0/0) is duplicated on Port( A1 ).",
          "VPI/VCI (0/0) can not be used on Port( A1 )0/0 is reserved for idle cell."}},
        {"custom header of 5 bytes",
         {[] {
             // A lambda builds this entry because Vc() has no argument for the custom header
             // length. Encapsulation 9 expects 10 bytes, so 5 is refused.
             AtmVcEntry e = Vc(1, 40, 1000, 9);
             e.customHeaderLength = 5;
             return e;
         }()},
         {"VPI/VCI (1/40) support Custom Bridged Mode with a 10 bytes-header length. The length "
          "you configured is 5"}},
        {"OC-3 filled exactly", {Vc(1, 32, 100000), Vc(1, 33, 55520)}, {}},
        {"OC-3 one kbit/s over",
         {Vc(1, 32, 100000), Vc(1, 33, 55521)},
         {"Total VC Rate (1.55521e+08) exceeds that supported (1.5552e+08)."}},
        {"interleave depth 2 for 3 VCs",
         {Vc(1, 32, 1000, 8, kAtmRateClassCbr), Vc(1, 33, 1000), Vc(1, 34, 1000, 8, 0)},
         {"This Interleave Depth(2) is less than total VCs (3), not supported by card now !\n",
          "For Interleave Depth(2<3), all VCs should have UBR rate class. \nVC (1/32) is not set "
          "to UBR",
          "For Interleave Depth(2<3), all VCs should have UBR rate class. \nVC (1/34) is not set "
          "to UBR"},
         2},
        {"header scrambling",
         {Vc(1, 32, 1000)},
         {"Only cell payload scrambling or no Scrambling is supported at ATM port A1."},
         64,
         1},
        {"OC-12 on card 60", {Vc(1, 32, 1000)}, {"Please set speed to OC-3 on port A1"}, 64, 0, 1},
    };
    for (const ValidateCase& c : cases) {
        FlowPortRecord record = AtmRecord(c.table);
        record.medium.atm.vcInterleaveDepth = c.interleaveDepth;
        record.medium.atm.cellScrambling = c.scrambling;
        record.speed = c.speed;
        AtmTestPort port;
        port.Configure(&record);
        // Drops what Configure itself raised, so that the list compared below holds Validate's
        // messages alone.
        errors.clear();
        port.Validate();
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            texts.push_back(e.text);
            EXPECT_EQ(e.code, -504) << c.name;
            EXPECT_EQ(e.severity, 1) << c.name;
        }
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST_F(AtmPortTest, OnlyTheAtmCardsAreSupported) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // The emulated slot holds card 60, so the card type and model are overwritten after Configure,
    // which would otherwise set them from the chassis.
    port.mCardType = 49;
    port.mCardModelName = "Delta-500";
    errors.clear();
    port.Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Card model Delta-500 is not currently supported.");
    port.mCardType = 62;
    // Speed code 2 is neither OC-3 (0) nor OC-12 (1). Card 62 takes both, so its message names the
    // two, while card 60's message asks for OC-3. Just the first error is compared, as further
    // ones may follow.
    port.mSpeed = 2;
    errors.clear();
    port.Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Please set speed to OC-3/OC-12 on port A1");
}

TEST_F(AtmPortTest, RandomLoadIsRefused) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    errors.clear();
    // A load of -1.0 is taken as a request for random load. The last error is compared, so other
    // load messages raised earlier do not disturb the test.
    port.ValidateLoad(CustomLoadCell{-1.0, nullptr});
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text,
              "Random load can not be used with ATM port ( A1 ) \nPlease check the port setting. ");
    EXPECT_EQ(port.GetLineRate(), 155520000.0);
    port.mSpeed = kAtmSpeedOc12;
    EXPECT_EQ(port.GetLineRate(), 622080000.0);
}

// Each request of a message code since the mark: the first two words of its body.
std::vector<std::pair<uint32_t, uint32_t>> ReadsOf(const chassis_sim::ChassisEmulator& emulator,
                                                   uint16_t code, size_t since) {
    // Byte offsets within a request: the message code is a big-endian 16-bit value at byte 20 and
    // the body starts at byte 34. Messages too short for two body words are skipped, which keeps
    // the unchecked indexing within bounds.
    constexpr size_t kCodeAt = 20, kBodyAt = 34;
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    // The const_cast is there to reach Tbx50(); the emulator is not changed. The auto variable is
    // a copy, so the loop runs over a fixed list of requests, and since is the list's length at an
    // earlier moment.
    const auto requests = const_cast<chassis_sim::ChassisEmulator&>(emulator).Tbx50().Requests();
    for (size_t i = since; i < requests.size(); ++i) {
        const auto& m = requests[i];
        if (m.size() >= kBodyAt + 8 && (m[kCodeAt] << 8 | m[kCodeAt + 1]) == code) {
            const auto word = [&m](size_t at) {
                return uint32_t{m[at]} << 24 | uint32_t{m[at + 1]} << 16 |
                       uint32_t{m[at + 2]} << 8 | m[at + 3];
            };
            reads.emplace_back(word(kBodyAt), word(kBodyAt + 4));
        }
    }
    return reads;
}

// How many requests of a message code the cards had since the mark.
size_t CountOf(chassis_sim::ChassisEmulator& emulator, uint16_t code, size_t since) {
    constexpr size_t kCodeAt = 20;
    const auto requests = emulator.Tbx50().Requests();
    size_t n = 0;
    for (size_t i = since; i < requests.size(); ++i) {
        // The comparison yields 0 or 1 and is added directly. The size test must stand first,
        // because a message shorter than 22 bytes has no complete code to read.
        n += requests[i].size() > kCodeAt + 1 &&
             (requests[i][kCodeAt] << 8 | requests[i][kCodeAt + 1]) == code;
    }
    return n;
}

TEST_F(AtmPortTest, HistogramAndPacketRecordsAreReadInChunks) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // 30,000 bytes, the need of the largest case: 300 records of 100 bytes.
    std::vector<uint8_t> buffer(300 * 100);
    struct Case {
        bool packets;
        int32_t size;
        int32_t count;
        std::vector<std::pair<uint32_t, uint32_t>> reads;
        std::vector<std::string> progress;
    };
    const std::string h = " histograms have been collected from Port A1";
    const std::string k = " Packets have been collected for port: A1";
    // Histogram reads hold as many whole records as fit 1536 bytes, and at least one: 1536 / 100
    // gives 15, so 100 records take six reads of 15 and one of 10. Packet records of 100 bytes go
    // 125 to a read. The progress texts differ as well: histograms report after the last, shorter
    // read, while 300 packets report 125 and 250 but not 300.
    const Case cases[] = {
        {false,
         100,
         100,
         {{0, 15}, {15, 15}, {30, 15}, {45, 15}, {60, 15}, {75, 15}, {90, 10}},
         {"15" + h, "30" + h, "45" + h, "60" + h, "75" + h, "90" + h, "100" + h}},
        {false, 100, 30, {{0, 15}, {15, 15}}, {"15" + h, "30" + h}},
        // A record above 1536 bytes goes one to a read.
        {false, 2000, 2, {{0, 1}, {1, 1}}, {"1" + h, "2" + h}},
        {true, 100, 300, {{0, 125}, {125, 125}, {250, 50}}, {"125" + k, "250" + k}},
    };
    for (const Case& c : cases) {
        // Marks the end of the request list so that just this case's reads are compared, leaving
        // out those of Configure and of earlier cases.
        const size_t mark = emulator->Tbx50().Requests().size();
        statuses.clear();
        if (c.packets) {
            port.ReadPacketRecords(buffer.data(), buffer.size(), L3_HIST_V2_LATENCY_PER_STREAM_INFO,
                                   c.size, c.count);
        } else {
            port.ReadHistogramRecords(buffer.data(), buffer.size(),
                                      L3_HIST_V2_LATENCY_PER_STREAM_INFO, c.size, c.count);
        }
        std::vector<std::string> progress;
        for (const auto& status : statuses) {
            EXPECT_EQ(status.code, 2);
            progress.push_back(status.text);
        }
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(ReadsOf(*emulator, 0x078F, mark), c.reads);
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST(AtmPortCells, FramesTakeCellsWithTheirTrailerAndHeaders) {
    struct Case {
        uint32_t length;
        // The padding of the last cell is not counted. 40 + 8 = 48 bytes fill one cell exactly,
        // giving 48 + 5 = 53. 88 + 8 = 96 fill two, giving 106. One byte more needs a third cell
        // header but no padding bytes in the sum: 97 + 15 = 112.
        uint32_t wireSize;
    };
    // 64 bytes and the 8-byte trailer fill 2 cells: 72 + 2 headers of 5 = 82.
    for (const Case& c : {Case{64, 82}, Case{40, 53}, Case{88, 106}, Case{89, 112}}) {
        AtmTestPort port;
        AtmFlow flow(c.length, 1, 1, 32);
        port.AddFlow(&flow);
        port.RoundFlowFrameLengths();
        EXPECT_EQ(flow.WireSize(), c.wireSize) << c.length;
    }
}

TEST(AtmPortCells, VcFrameRatesShareTheVcsCellsAmongItsStreams) {
    AtmTestPort port;
    // The first VC is shared by two flows, the second serves a flow marked for all VCs and the
    // third has none, which covers the ways a VC's cells can be divided.
    port.AddVc(Vc(1, 32, 155520, kAtmEncapLlcRouted));
    port.AddVc(Vc(1, 33, 155520, kAtmEncapLlcBridged));
    port.AddVc(Vc(1, 34, 1000));
    AtmFlow small(64, 1, 1, 32);
    AtmFlow large(100, 3, 1, 32);
    AtmFlow everyVc(64, 1, 1, 33);
    everyVc.allVcs = true;
    for (AtmFlow* flow : {&small, &large, &everyVc}) {
        port.AddFlow(flow);
    }
    // Flows are matched to their VCs before the cells are shared out, since the share of a stream
    // depends on which other streams use the same VC.
    port.CheckFlowVcs();
    port.ComputeVcFrameRates();
    // 155,520,000 / 11448 = 13584 cell rows of 26 cells; 2 + 3 x 3 cells a round.
    EXPECT_EQ(port.Vcs()[0]->frameRatePerStream, 13584U * 26 / 11);
    // One 64-byte stream has the VC to itself at 2 cells a frame: 353,184 / 2 = 176,592 frames a
    // second. On the first VC the same cells serve 11 cells a round, so each of its four streams
    // gets 32,107.
    EXPECT_EQ(port.Vcs()[1]->frameRatePerStream, 13584U * 26 / 2);
    // A VC without flows has no cells per round to divide by; its rate must come out as 0.
    EXPECT_EQ(port.Vcs()[2]->frameRatePerStream, 0U);
    EXPECT_EQ(small.atmOverhead, 8 + 10);
    EXPECT_EQ(large.atmOverhead, 8 + 15);
    // The all-VC mark leaves out the encapsulation unless the VC has a custom header.
    EXPECT_EQ(everyVc.atmOverhead, 10);
    EXPECT_EQ(small.VcIndex(), 0);
    EXPECT_EQ(everyVc.VcIndex(), 1);
    // A flow's loads refer to its VC's rate.
    everyVc.SetTxPort(&port);
    EXPECT_EQ(everyVc.TxLineRate(), 155520000.0);
}

TEST(AtmPortCells, ConvertLoadAnswersInPercentOfTheVcs) {
    struct Case {
        const char* name;
        uint32_t vcKbps;
        double value;
        int32_t unit;
        // The value is left converted even when the result is a refusal, so a caller can still see
        // how far beyond the limit the load was. An unknown unit or a negative load leaves it
        // unchanged.
        double converted; // the value after the conversion
        int32_t result;
    };
    // Units here are 0 for percent, 1 for Mbit/s, 2 for kbit/s and 4 for frames a second. 88,296
    // frames of 2 cells are 176,592 of the VC's 353,184 cells, so 50 percent. For a VC of half the
    // line rate, 60 percent of the line becomes about 120 percent of the VC and gives -4.
    // Exceeding the line itself gives -3. With an unknown unit, a value above 100 is answered with
    // -4 rather than -2.
    const Case cases[] = {
        {"half the line in percent", 155520, 50.0, 0, 50.0 * 353207 / (155520000.0 / 11448 * 26),
         0},
        {"half the line in Mbit/s", 155520, 77.76, 1, 50.0, 0},
        {"half the line in kbit/s", 155520, 77760.0, 2, 50.0, 0},
        {"half the frames", 155520, 88296.0, 4, 50.0, 0},
        {"beyond the line in percent", 155520, 120.0, 0, 120.0 * 353207 / 353207.547, -3},
        {"beyond the line in Mbit/s", 155520, 200.0, 1, 200e6 * 26 / 27 / 149760000 * 100, -3},
        {"beyond the VCs", 77760, 60.0, 0, 60.0 * 353207 / (77760000.0 / 11448 * 26), -4},
        {"negative", 155520, -5.0, 0, -5.0, -1},
        {"unknown unit", 155520, 50.0, 5, 50.0, -2},
        {"unknown unit above 100", 155520, 150.0, 5, 150.0, -4},
        {"negative unit", 155520, 50.0, -1, 50.0, -2},
    };
    for (const Case& c : cases) {
        AtmTestPort port;
        port.AddVc(Vc(1, 32, c.vcKbps));
        AtmFlow flow(64, 1, 1, 32);
        port.AddFlow(&flow);
        port.CheckFlowVcs();
        // A fresh copy for each case, because the conversion writes its answer over its argument.
        double value = c.value;
        EXPECT_EQ(port.ConvertLoadInPlace(value, c.unit), c.result) << c.name;
        EXPECT_NEAR(value, c.converted, 1e-6) << c.name;
        // ConvertLoad has one return value for two things: the converted load on success,
        // otherwise the negative result code as a double. A caller must therefore treat a negative
        // answer as a refusal.
        EXPECT_EQ(port.ConvertLoad(c.value, c.unit), c.result == 0 ? value : c.result) << c.name;
        // The limit is checked on the converted value, not the one passed in: 77,760 kbit/s is 50
        // percent and not above 100, while 60 percent on a half-rate VC is.
        EXPECT_EQ(port.IsLoadAbove100(c.value, c.unit), value > 100.0) << c.name;
    }
    // A port with a VC but no flows has nothing to send, so any load converts to 0 and this is not
    // an error.
    AtmTestPort idle;
    idle.AddVc(Vc(1, 32, 155520));
    double value = 70.0;
    EXPECT_EQ(idle.ConvertLoadInPlace(value, 0), 0);
    EXPECT_EQ(value, 0.0);
}

// Reads four bytes, most significant first. The index is not checked, so at + 3 must lie within
// the body. Each byte that is shifted is widened first, so that the top one does not overflow a
// signed int.
uint32_t Be32(const std::vector<uint8_t>& body, size_t at) {
    return uint32_t{body[at]} << 24 | uint32_t{body[at + 1]} << 16 | uint32_t{body[at + 2]} << 8 |
           body[at + 3];
}

TEST_F(AtmPortTest, SetUpRoundsConfigureTheLineAndCreateTheVcs) {
    std::vector<AtmVcEntry> table = {Vc(1, 32, 100000), Vc(2, 40, 50000)};
    table[0].burstCount = 3;
    table[0].cdvt = 250;
    FlowPortRecord record = AtmRecord(table);
    record.medium.atm.errorInjection = 16;
    AtmTestPort port;
    port.Configure(&record);
    errors.clear();
    // The three rounds run in this order before the card's state is read. The checks below look at
    // the joint outcome and do not tell which round wrote a given field.
    port.ConfigureHardware();
    port.StartAutoNegotiation();
    port.CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    const chassis_sim::PortAddress address{0, static_cast<int32_t>(kAtmSlot), 0};
    const auto view = emulator->Tbx50().AtmHdCards().View(address);
    // Asserted before the fields are read, because the reads below index up to byte 39 without a
    // bounds check.
    ASSERT_EQ(view.port_config.size(), 64U);
    EXPECT_EQ(view.port_config[0], 0);                // OC-3
    EXPECT_EQ(view.port_config[11], 19);              // path signal label
    EXPECT_EQ(Be32(view.port_config, 16), 64U);       // interleave depth
    EXPECT_EQ(Be32(view.port_config, 20), 12288000U); // cut-through buffer
    EXPECT_EQ(Be32(view.port_config, 24), 16U);       // error injection
    EXPECT_EQ(Be32(view.port_config, 36), 1U);        // flags
    ASSERT_EQ(view.vcs.size(), 2U);
    const std::vector<uint8_t>& first = view.vcs.at(0);
    EXPECT_EQ(first[4], 1); // transmit and receive enabled
    EXPECT_EQ(first[5], 1);
    EXPECT_EQ(first[7], 1); // VPI
    EXPECT_EQ(first[13], kAtmEncapLlcRouted);
    EXPECT_EQ(first[15], kAtmRateClassUbr);
    // The division comes first and drops its remainder: 100,000,000 / 11448 = 8735 rows, times 26
    // is 227,110. Multiplying first would give 227,113, so the order of the two steps matters for
    // the expected value. The second VC gives 4367 x 26 = 113,542 in the same way.
    EXPECT_EQ(Be32(first, 16), 100000000U / 11448 * 26); // peak cell rate 227,110
    EXPECT_EQ(Be32(first, 20), 250U);
    EXPECT_EQ(first[36], 8); // receive cut-through filter
    EXPECT_EQ(Be32(first, 44), 3U);
    EXPECT_EQ(first[64], 10); // the VC's address
    EXPECT_EQ(Be32(view.vcs.at(1), 16), 50000000U / 11448 * 26);
}

TEST_F(AtmPortTest, TheLinkWaitPollsTheAlarmWord) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    const chassis_sim::PortAddress address{0, static_cast<int32_t>(kAtmSlot), 0};
    auto& lines = emulator->Tbx50().AtmHdLines();
    // Alarms on the first three reads: up on the fourth, after four waits of 10 ms.
    lines.SetAlarms(address, 0x80, 3);
    // Forgets sleeps made during Configure, so the list below holds those of the link wait alone.
    time.sleeps.clear();
    errors.clear();
    port.WaitForLink();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(lines.Reads(address), 4U);
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(4, 10));

    // Without a count the alarm does not go away. The reads rise from 4 to 54, so the wait gives
    // up after 50 polls and raises one error with code -502.
    lines.SetAlarms(address, 0x100);
    port.WaitForLink();
    EXPECT_EQ(lines.Reads(address), 54U);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Link is not up for port A1\nCheck the port settings.");
    EXPECT_EQ(errors[0].code, -502);
}

// Stands in for a measured run: the port asks for sent frames and gets the numbers the test
// entered.
class TransmitTest : public ethernet_test::SettableTest {
public:
    // Frames each flow sent, by flow.
    uint64_t FlowTxCount(CFlow* flow) override { return sent[flow]; }
    // Keyed by the flow's address. Looking up a flow that has no entry adds one with 0, so
    // unmentioned flows count as having sent nothing.
    std::map<CFlow*, uint64_t> sent;
};

TEST_F(AtmPortTest, TransmitSetUpProgramsEachVcsBursts) {
    std::vector<AtmVcEntry> table = {Vc(1, 32, 100000), Vc(2, 40, 50000)};
    table[0].burstCount = 3;
    FlowPortRecord record = AtmRecord(table);
    AtmTestPort port;
    port.Configure(&record);
    port.CheckAutoNegotiation();
    TransmitTest test;
    // The test object is not passed to the port, yet it must exist before the transmit set-up: the
    // burst numbers checked below follow from this duration of one second.
    test.mDuration = 1000;
    AtmFlow flow(64, 1, 1, 32);
    AtmFlow other(100, 2, 1, 32);
    port.AddFlow(&flow);
    port.AddFlow(&other);
    port.CheckFlowVcs();
    port.mLoad = 50.0;
    errors.clear();
    const size_t mark = emulator->Tbx50().Requests().size();
    port.SetupTransmit(0);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // 227,110 cells a second over 2 + 2 x 3 cells: 28,388 frames per stream; half of it.
    const uint64_t perStream = 227110 / 8;
    EXPECT_EQ(port.Vcs()[0]->frameRatePerStream, perStream);
    // Whole frames again: 227,110 / 8 = 28,388, and half of that is 14,194. The 50 percent load is
    // applied to the stream's rate after that rate was rounded down.
    const uint64_t rate = perStream / 2;
    ASSERT_EQ(flow.applied.size(), 1U);
    EXPECT_EQ(flow.applied[0].frameRate, static_cast<double>(rate));
    EXPECT_EQ(flow.applied[0].first, 1U);
    ASSERT_EQ(other.applied.size(), 1U);
    EXPECT_EQ(other.applied[0].first, 2U);
    // The load shares go by bytes: 64 against 200.
    EXPECT_NEAR(flow.LoadShare(), 64.0 * 50 / 264, 1e-9);
    // The second flow counts 2 streams of 100 bytes. The shares, about 12.12 and 37.88, add up to
    // the port's load of 50.
    EXPECT_NEAR(other.LoadShare(), 200.0 * 50 / 264, 1e-9);
    // One second of frames in bursts of 3, for each of the VC's 3 streams.
    const auto view = emulator->Tbx50().AtmHdCards().View({0, static_cast<int32_t>(kAtmSlot), 0});
    // The two threes are different things: the burst count divides and the number of streams
    // multiplies. 14,194 / 3 = 4731 whole bursts a stream, times 3 streams is 14,193.
    EXPECT_EQ(Be32(view.vcs.at(0), 48), rate / 3 * 3);
    EXPECT_EQ(Be32(view.vcs.at(1), 48), 0U); // no flows: not modified
    EXPECT_EQ(CountOf(*emulator, 0x4005, mark), 1U);
}

TEST_F(AtmPortTest, FrameCountModeNeedsWholeBursts) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 100000)});
    AtmTestPort port;
    port.Configure(&record);
    port.CheckAutoNegotiation();
    TransmitTest test;
    AtmFlow flow(64, 1, 1, 32);
    port.AddFlow(&flow);
    port.CheckFlowVcs();
    // A frame count other than 0 ends the transmission by frames instead of by time. 1000 is not a
    // multiple of the burst count 3 set on the next line, which is what raises the error.
    port.mFrameCount = 1000;
    port.mVcs[0]->entry.burstCount = 3;
    port.mLoad = 100.0;
    errors.clear();
    port.SetupTransmit(0);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Illegal packet count for port A1\nThe packet count needs to be a "
                              "multiple of Burst Count multiplied by Burst Size");
    const auto view = emulator->Tbx50().AtmHdCards().View({0, static_cast<int32_t>(kAtmSlot), 0});
    // The error does not stop the set-up: the card still gets the whole bursts, 1000 / 3 = 333, so
    // 999 frames.
    EXPECT_EQ(Be32(view.vcs.at(0), 48), 333U);
    // 1000 frames of one stream at 113,555 frames a second.
    EXPECT_NEAR(port.FrameDurationMs(), 1000.0 * 1000 / 113555, 1e-9);
    // The port's duration equals this VC's because it is the only VC and so also the slowest to
    // finish.
    EXPECT_NEAR(port.VcDuration(0), port.FrameDurationMs(), 1e-12);
    // The flow's results take the time its VC needs for the frame count.
    EXPECT_EQ(test.FlowResultValue(&flow, &port), port.VcDuration(0));
}

TEST_F(AtmPortTest, AVcBurstCountOfZeroSendsOneFramePerBurst) {
    // A burst count of 0 divides nothing: the VC goes as with bursts of one frame.
    struct Case {
        uint32_t frameCount;
        uint32_t multiBursts;
    };
    const uint64_t rate = 113555 / 2; // one 64-byte stream at 50 percent
    // With no frame count, one second at 56,777 frames a second makes 56,777 bursts of one frame.
    // With a count of 1000 the same duration is set but the count decides, giving 1000 bursts.
    const Case cases[] = {{0, static_cast<uint32_t>(rate)}, {1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameCount);
        FlowPortRecord record = AtmRecord({Vc(1, 32, 100000)});
        AtmTestPort port;
        port.Configure(&record);
        port.CheckAutoNegotiation();
        TransmitTest test;
        test.mDuration = 1000;
        AtmFlow flow(64, 1, 1, 32);
        port.AddFlow(&flow);
        port.CheckFlowVcs();
        port.mFrameCount = c.frameCount;
        // Set directly on the VC after Configure, so the zero reaches the transmit set-up as it
        // stands.
        port.mVcs[0]->entry.burstCount = 0;
        port.mLoad = 50.0;
        errors.clear();
        port.SetupTransmit(0);
        EXPECT_TRUE(errors.empty()) << errors[0].text;
        const auto view =
            emulator->Tbx50().AtmHdCards().View({0, static_cast<int32_t>(kAtmSlot), 0});
        EXPECT_EQ(Be32(view.vcs.at(0), 48), c.multiBursts);
    }
}

TEST_F(AtmPortTest, VcsTooSlowForOneFrameAreListedInOneQuestion) {
    std::vector<AtmVcEntry> table;
    for (uint16_t vci = 32; vci < 40; ++vci) {
        // At 1 kbit/s, 1000 / 11448 is 0 in whole numbers, so such a VC has no cells and its frame
        // rate is 0 whatever the load.
        table.push_back(Vc(1, vci, 1));
    }
    FlowPortRecord record = AtmRecord(table);
    AtmTestPort port;
    port.Configure(&record);
    TransmitTest test;
    std::vector<std::unique_ptr<AtmFlow>> flows;
    for (uint16_t vci = 32; vci < 40; ++vci) {
        // Each flow lives on the heap, so the pointers handed to the port stay valid when the
        // vector grows and moves its elements.
        flows.push_back(std::make_unique<AtmFlow>(1500, 1, 1, vci));
        port.AddFlow(flows.back().get());
    }
    port.CheckFlowVcs();
    port.mLoad = 1.0;
    errors.clear();
    const size_t mark = emulator->Tbx50().Requests().size();
    port.SetupTransmit(0);
    ASSERT_EQ(errors.size(), 1U);
    std::string listed;
    // Seven VCs are named, 32 to 38; the eighth, 39, appears just in the count of others. This
    // keeps the question short for long tables.
    for (int vci = 32; vci < 39; ++vci) {
        listed += "VC (1/" + std::to_string(vci) + ") on port: A1\n";
    }
    EXPECT_EQ(errors[0].text, listed + "and 1 other addtional VC's have frame rate of less than "
                                       "one.\nNo frames would be transmitted from these VC's.\n\n"
                                       "Do you want to continue running the test?\n");
    EXPECT_EQ(errors[0].severity, 6);
    EXPECT_EQ(errors[0].code, -504);
    // No VC was read or modified.
    EXPECT_EQ(CountOf(*emulator, 0x4005, mark), 0U);
    EXPECT_EQ(CountOf(*emulator, 0x4004, mark), 0U);
}

TEST_F(AtmPortTest, StreamsAreDefinedInOrderAndBoundToTheirVcs) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000), Vc(1, 33, 1000), Vc(1, 34, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // The flows use the VCs in another order than the table lists them, so a stream bound by flow
    // position instead of by VC would be caught. The differing cell bytes do the same for the
    // priority.
    AtmFlow first(64, 1, 1, 34);
    AtmFlow second(64, 3, 1, 32);
    AtmFlow third(64, 2, 1, 33);
    first.cellByte = 1;
    second.cellByte = 2;
    third.cellByte = 0;
    for (AtmFlow* flow : {&first, &second, &third}) {
        // Needed before DefineStreams, since the flow takes the hub, slot and port for its stream
        // writes from its Tx port.
        flow->SetTxPort(&port);
        port.AddFlow(flow);
    }
    port.CheckFlowVcs();
    const size_t mark = emulator->Tbx50().Requests().size();
    errors.clear();
    port.DefineStreams();
    // Comes after DefineStreams because it changes streams that must already be on the card; it
    // writes each stream's VC index and cell byte.
    port.ModifyStreams();
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    // The card's modify message carries the five later stream writes and a field change for
    // each of the two flows with a variable field.
    EXPECT_EQ(CountOf(*emulator, 0x1022, mark), 5U + 2U);

    const auto streams =
        emulator->Tbx50().StreamTraffic().Streams({0, static_cast<int32_t>(kAtmSlot), 0});
    ASSERT_EQ(streams.size(), 6U);
    // One entry per stream in order of definition: stream 1 belongs to the first flow, 2 to 4 to
    // the second, 5 and 6 to the third. The values are positions in the VC table, so VCI 34 is 2.
    const uint32_t vcOfStream[] = {2, 0, 0, 0, 1, 1};
    const uint32_t cellByteOfStream[] = {1, 2, 2, 2, 0, 0};
    for (size_t i = 0; i < streams.size(); ++i) {
        EXPECT_EQ(streams[i].kept.at(47), vcOfStream[i]) << i;
        EXPECT_EQ(streams[i].kept.at(48), cellByteOfStream[i]) << i;
    }
}

TEST_F(AtmPortTest, DescribeWritesTheLineSettingsAndTheVcTable) {
    using namespace std::string_literals;
    std::vector<AtmVcEntry> table = {Vc(1, 32, 2000), Vc(3, 40, 1000, 4, 0)};
    // GFC, PTI, encapsulation and rate class are written as raw characters, not as numbers, so
    // letters make them readable. The second VC keeps zeros, which come out as NUL characters; the
    // expected text needs the s suffix to hold them, since a plain literal would end at the first
    // one.
    table[0].gfc = 'g';
    table[0].pti = 'p';
    table[0].cdvt = 7;
    FlowPortRecord record = AtmRecord(table);
    FlowAtmPortPart& atm = record.medium.atm;
    atm.framingMode = 0;
    atm.clockSource = 1;
    atm.cellScrambling = 'S';
    atm.hecCoset = 1;
    atm.idleCellGfc = 'G';
    atm.idleCellVpi = 5;
    atm.idleCellVci = 6;
    atm.idleCellPti = 'P';
    atm.idleCellClp = 'C';
    atm.idleCellPayload = 'Y';
    // A mode the port does not know, chosen to check the fallback text.
    atm.hecErrorHandling = 7;
    atm.sonetCountMode = 1;
    atm.vcInterleaveDepth = 12;
    atm.errorInjection = 256;
    AtmTestPort port;
    port.Configure(&record);
    const auto path = directory / "describe.txt";
    {
        // The inner scope ends the log's life before the file is read back, so the text is not
        // compared while the log is still open.
        CTextLog log;
        ASSERT_TRUE(log.Open(path.string()));
        port.Describe(log);
    }
    std::string text = ReadFile(path);
    std::erase(text, '\r'); // the log writes its line ends as the platform's text files do
    // The description starts with other port settings; the comparison begins at the first ATM line
    // and then runs to the end of the text, so an added or missing line there fails.
    const size_t at = text.find("Framing Mode: ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at), "Framing Mode: SONTE\n"
                               "Clock Source: External\n"
                               "Cell Scrambling: S\n"
                               " HEC Coset : On\n"
                               "Idle Cell GFC/VPI/VCI/PTI/CLP : G/5/6/P/C\n"
                               "Idle Cell Payload Byte : Y\n"
                               " Path Signal Label : ATM\n"
                               "HEC Error Handling : Wrong HEC Error Handling Mode\n"
                               " SONET Error Count Mode: Block\n"
                               " VC Interleave Depth : 12\n"
                               "Error Injection : Section LOF Alarm\n"
                               "VPI/VCI GFC/PTI  EncapType  RateClass Speed  CDVT BurstCount\n" +
                                   std::string(86, '-') +
                                   "\n1/32  g/p  \x08  \x01  2000000  7  1  "
                                   "3/40  \x00/\x00  \x04  \x00  1000000  0  1  \n"s);
}

class AtmCountersTest : public AtmPortTest {
protected:
    // The port sends a burst of 100 frames, with CRC errors when asked.
    void SendBurst(const chassis_sim::PortAddress& port, bool crcErrors) {
        // Works on a copy of the port's present settings so that fields not named here keep their
        // values. The port must already have settings, because the result is dereferenced
        // unchecked.
        chassis_sim::PortSettings settings = *emulator->Traffic().Settings(port);
        settings.crc_errors = crcErrors;
        settings.mode = chassis_sim::TransmitMode::kBurst;
        settings.burst = 100;
        emulator->Traffic().Update(port, settings);
        emulator->Traffic().Start(port);
        // The emulator's traffic follows this manual clock, so time must be moved on for the burst
        // to go out and be counted.
        emulatorClock.AdvanceMs(1000);
    }
    // The report row's Transmitted, Transmitted(Signature), Received, Received(Signature) and
    // CRC columns.
    static std::vector<std::string> Columns(const std::string& report) {
        std::istringstream lines(report);
        std::string line;
        std::string row;
        while (std::getline(lines, line)) {
            // Finds the row by the iteration number at its start, so callers must write the report
            // with iteration 3. If several lines begin with that digit, the last one is taken.
            if (!line.empty() && line[0] == '3') {
                row = line;
            }
        }
        std::istringstream words(row);
        std::vector<std::string> columns;
        for (std::string word; words >> word;) {
            columns.push_back(word);
        }
        // The sixth counter column is left out by going from index 5 to 7. A row with too few
        // words is returned whole, so a failed comparison shows what was there instead of reading
        // past the end.
        return columns.size() >= 8 ? std::vector<std::string>{columns[2], columns[3], columns[4],
                                                              columns[5], columns[7]}
                                   : columns;
    }
};

TEST_F(AtmCountersTest, TransmittedColumnsAddEachFlowsSender) {
    std::vector<AtmVcEntry> table = {Vc(1, 32, 1000)};
    FlowPortRecord senderRecord = AtmRecord(table);
    AtmTestPort atmSender;
    atmSender.Configure(&senderRecord);
    FlowPortRecord receiverRecord = AtmRecord(table);
    receiverRecord.port = 1;
    AtmTestPort receiver;
    receiver.Configure(&receiverRecord);
    FlowPortRecord deltaRecord = PortRecord("D1", 0, 0);
    deltaRecord.speed = 8;
    ethernet_test::EthernetTestPort delta;
    delta.Configure(&deltaRecord);
    // The ATM burst carries the CRC errors; it reaches the receiver on port 1 and gives the 100 in
    // its CRC column. Each sender sends 100 frames, so two flows from different senders add up to
    // 200.
    SendBurst({0, static_cast<int32_t>(kAtmSlot), 0}, true);
    SendBurst({0, 0, 0}, false);
    std::vector<uint32_t> deltaWords(24);
    deltaWords[21] = 100; // the Delta-110's transmitted signature frames
    emulator->Tbx50().LanCards().SetExtendedCounters({0, 0, 0}, deltaWords);
    errors.clear();

    AtmFlow fromAtm(64, 1, 1, 32);
    fromAtm.SetTxPort(&atmSender);
    AtmFlow fromDelta(64, 1, 1, 32);
    fromDelta.SetTxPort(&delta);
    struct Case {
        std::vector<CFlow*> flows;
        std::vector<std::string> columns;
    };
    // The first column adds the sender's port counter once for each flow, not once for each
    // sender. With an ATM sender anywhere in the list the signature column is N/A, in either
    // order. Without flows both transmitted columns are 0, not N/A, while the receiver's own
    // columns stay the same.
    const Case cases[] = {
        // The signature sum stops at the first sender that does not count signature frames.
        {{&fromAtm, &fromDelta}, {"200", "N/A", "100", "N/A", "100"}},
        {{&fromDelta, &fromAtm}, {"200", "N/A", "100", "N/A", "100"}},
        // One sender twice: its counts twice.
        {{&fromDelta, &fromDelta}, {"200", "200", "100", "N/A", "100"}},
        {{}, {"0", "0", "100", "N/A", "100"}},
    };
    for (const Case& c : cases) {
        receiver.mRxFlows = c.flows;
        std::array<uint8_t, 92> record{};
        std::stringstream report;
        ASSERT_TRUE(receiver.WriteCountersReport(record, 3, &report));
        EXPECT_EQ(Columns(report.str()), c.columns) << report.str();
        // The start of the 92-byte record is laid out as this structure; copying it out avoids
        // reading the byte array through a pointer of another type.
        PortErrorCounts counts{};
        std::memcpy(&counts, record.data(), sizeof counts);
        EXPECT_EQ(counts.crcErrors, 100U);
        EXPECT_EQ(counts.slot, static_cast<int16_t>(kAtmSlot));
    }
    receiver.mRxFlows.clear();

    // The totals are the signature frames of the card's extended counters: none were sent.
    uint64_t transmitted = 7;
    // Both totals start at 7 so that the zeros below prove that ReadCounters wrote them, even
    // though it answers false.
    uint64_t received = 7;
    EXPECT_FALSE(receiver.ReadCounters(transmitted, received));
    EXPECT_EQ(transmitted, 0U);
    EXPECT_EQ(received, 0U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST(AtmPortCells, OfferedLoadsCountCellsAgainstTheVcsCellRate) {
    TransmitTest test;
    test.mDuration = 1000;
    test.mOfferedLoad = 1;
    AtmTestPort port;
    port.AddVc(Vc(1, 32, 155520));
    port.AddVc(Vc(1, 33, 77760));
    AtmFlow first(64, 1, 1, 32);
    AtmFlow second(100, 1, 1, 33);
    port.AddFlow(&first);
    port.AddFlow(&second);
    port.CheckFlowVcs();
    test.sent[&first] = 100000;
    test.sent[&second] = 10000;
    port.ComputeOfferedLoads();
    // 64 bytes: 2 cells, 64 + 10 + 8 bytes a frame; 155,520,000 / 27 x 26 bits a second.
    const double firstBits = 82.0 * 100000 * 8;
    // The first flow comes to about 43.8 percent of its VC and the second to about 13.1 percent of
    // its own. The port's figure divides both flows' bits by the last VC's 74,880,000 and is about
    // 100.7, so it can pass 100 although neither VC is full.
    const double secondBits = (100.0 + 15 + 8) * 10000 * 8;
    EXPECT_NEAR(first.LoadShare(), firstBits / 149760000.0 * 100, 1e-9);
    EXPECT_NEAR(second.LoadShare(), secondBits / 74880000.0 * 100, 1e-9);
    // The port's load refers to the last flow's VC.
    EXPECT_NEAR(port.OfferedLoad(), (firstBits + secondBits) / 74880000.0 * 100, 1e-9);

    AtmTestPort idle;
    idle.AddVc(Vc(1, 32, 155520));
    idle.ComputeOfferedLoads();
    // With no flows there is nothing to relate the load to, and -1 marks that, which keeps it
    // apart from a measured load of 0.
    EXPECT_EQ(idle.OfferedLoad(), -1.0);
}

TEST_F(AtmPortTest, StreamArraysGoInPiecesOfAtMost8192Values) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // 8200 streams are 8 more than one piece holds, so each array must be split exactly once.
    AtmFlow flow(64, 8200, 1, 32);
    port.AddFlow(&flow);
    port.CheckFlowVcs();
    const size_t mark = emulator->Tbx50().Requests().size();
    port.ModifyStreams(); // the card has no such streams: it refuses, the answers ignore
    const auto reads = ReadsOf(*emulator, 0x0728, mark);
    ASSERT_FALSE(reads.empty());
    // Each field goes as streams 1 to 8192 and 8193 to 8200 (the link carries the long array in
    // several wire pieces, whose later pieces hold only values).
    const std::set<std::pair<uint32_t, uint32_t>> pieces(reads.begin(), reads.end());
    // The pieces are looked up in a set rather than compared as a list, because several fields
    // repeat the same two ranges and the continued wire pieces add entries that are not ranges.
    EXPECT_TRUE(pieces.contains({1, 8192}));
    EXPECT_TRUE(pieces.contains({8193, 8}));
    for (const auto& [first, count] : reads) {
        EXPECT_LE(count, 8192U) << first;
    }
}

} // namespace

// From the run to the stop the card sends each of the VC's streams at the rate the transmit
// set-up gave it (the continuous test asks for no end); the port's counters, each stream's and
// the wired port's count what went.
TEST_F(AtmPortTest, ARunSendsTheVcsStreamsAtTheirRatesIntoTheCountersOfBothPorts) {
    std::vector<AtmVcEntry> table = {Vc(1, 32, 100000), Vc(2, 40, 50000)};
    FlowPortRecord record = AtmRecord(table);
    AtmTestPort port;
    port.Configure(&record);
    port.CheckAutoNegotiation();
    TransmitTest test;
    test.mDuration = 1000;
    AtmFlow flow(64, 1, 1, 32);
    AtmFlow other(100, 2, 1, 32);
    for (AtmFlow* f : {&flow, &other}) {
        f->SetTxPort(&port);
        port.AddFlow(f);
    }
    port.CheckFlowVcs();
    port.DefineStreams();
    // The streams are on the card and bound to their VCs before SetupTransmit, which then gives
    // each one its rate through the stream extension.
    port.ModifyStreams();
    port.mLoad = 50.0;
    errors.clear();
    port.SetupTransmit(0);
    ASSERT_TRUE(errors.empty()) << errors[0].text;

    // Port 1, wired to port 0, receives what it sends.
    FlowPortRecord peerRecord = AtmRecord(table);
    peerRecord.port = 1;
    AtmTestPort peer;
    peer.Configure(&peerRecord);

    struct Counts {
        uint64_t frames, basicFrames, receivedFrames, basicReceived;
        std::vector<uint64_t> perStream;
        // Comparing whole structures lets one expectation cover the totals, the basic counters and
        // the streams at the same moment on the clock.
        bool operator==(const Counts&) const = default;
    };
    // The totals the ports read, their basic counters and the sender's per-stream counters.
    const auto counts = [&] {
        // Each port is asked for one direction: the sender for what it transmitted, the peer for
        // what it received. The other total goes into a variable that is not looked at.
        Counts c{};
        uint64_t ignored = 0;
        port.ReadCounters(c.frames, ignored);
        peer.ReadCounters(ignored, c.receivedFrames);
        HTCountStructure basic{};
        EXPECT_GE(HTGetCounters(&basic, 0, kAtmSlot, 0), 0);
        c.basicFrames = basic.XmtPkt;
        EXPECT_GE(HTGetCounters(&basic, 0, kAtmSlot, 1), 0);
        c.basicReceived = basic.RcvPkt;
        // Per-stream entries are 144 bytes apart, with the transmit count at byte 8 as two 32-bit
        // words, the high one first. They are copied out because a byte buffer gives no promise of
        // alignment.
        constexpr size_t kEntry = 144, kTxAt = 8, kStreams = 3;
        std::vector<uint8_t> entries(kStreams * kEntry);
        EXPECT_GE(HTGetStructure(BK_PER_STREAM_COUNTER_INFO, 1, kStreams, 0, entries.data(),
                                 static_cast<int32_t>(entries.size()), 0, kAtmSlot, 0),
                  0);
        for (size_t i = 0; i < kStreams; ++i) {
            uint32_t halves[2];
            std::memcpy(halves, entries.data() + i * kEntry + kTxAt, sizeof halves);
            c.perStream.push_back(uint64_t{halves[0]} << 32 | halves[1]);
        }
        return c;
    };
    // Expected counts when the three streams have sent equally; the ports' totals and their basic
    // counters must then agree with each other.
    const auto all = [](uint64_t sent, uint64_t received, uint64_t perStream) {
        return Counts{sent, sent, received, received, {perStream, perStream, perStream}};
    };
    EXPECT_EQ(counts(), all(0, 0, 0));
    ASSERT_GE(HTRun(HTRUN, 0, kAtmSlot, 0), 0);
    // 227,110 cells a second over the VC's 2 + 2 x 3 cells: 28,388 frames a stream, half of it
    // at 50 %: 14,194 a second from each of the three streams. A tenth of a second: 4,258.
    constexpr uint64_t kPerStream = 227110 / 8 / 2;
    emulatorClock.AdvanceMs(100);
    // The three streams together send 42,582 frames a second, so a tenth of it is 4258 whole
    // frames. That does not divide by three, and as the streams take turns the first is one frame
    // ahead: 1420 + 1419 + 1419.
    EXPECT_EQ(counts(), (Counts{4258, 4258, 4258, 4258, {1420, 1419, 1419}}));
    // A second: a second's frames of each stream; the stop ends them.
    emulatorClock.AdvanceMs(900);
    EXPECT_EQ(counts(), all(3 * kPerStream, 3 * kPerStream, kPerStream));
    ASSERT_GE(HTRun(HTSTOP, 0, kAtmSlot, 0), 0);
    // Another second passes after the stop; unchanged counts show that the stop took effect and
    // did not clear anything.
    emulatorClock.AdvanceMs(1000);
    EXPECT_EQ(counts(), all(3 * kPerStream, 3 * kPerStream, kPerStream));
    // Each port's counter clear clears its own counts.
    ASSERT_GE(HTClearPort(0, kAtmSlot, 0), 0);
    // Clearing the sender also zeroes its per-stream counts, while the peer keeps its 42,582
    // received frames until its own clear.
    EXPECT_EQ(counts(), all(0, 3 * kPerStream, 0));
    ASSERT_GE(HTClearPort(0, kAtmSlot, 1), 0);
    EXPECT_EQ(counts(), all(0, 0, 0));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}
