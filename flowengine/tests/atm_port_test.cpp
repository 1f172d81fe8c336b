// The ATM port: its configuration from the record, its checks, its description, and its set-up
// rounds, streams and transmit set-up against the emulated Iota-550A (card 60).
#include "port_emulator_fixture.h"

#include "catalogue/qvtbx_constants.h"
#include "ethernet_port_doubles.h"
#include "ports/atm_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;
using port_test::PortEmulatorTest;

// Drives an ATM port through configuration, validation and record reading against the emulated
// card in slot 5. A test builds its VC entries with Vc, turns them into a port record with
// AtmRecord, calls Configure, and then compares the port's getters, the collected errors and
// statuses, or the requests the emulator has received. Tests of the checks clear the errors
// between Configure and the check, so that only the texts of the check itself are compared.
constexpr uint32_t kAtmSlot = 5; // the Iota-550A, card model 60

// Makes inherited members public, so that a test can change the card type or speed after Configure
// without another emulated card.
class AtmTestPort : public CAtmPort {
public:
    using CAtmPort::mCardModelName;
    using CAtmPort::mCardType;
    using CAtmPort::mInterleaveDepth;
    using CAtmPort::mLoad;
    using CAtmPort::mName;
    using CAtmPort::mRxFlows;
    using CAtmPort::mSpeed;
    using CAtmPort::mTxFlows;
    using CAtmPort::mTxStreamCount;
    using CAtmPort::mVcs;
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
    // The low byte of the VCI becomes the third address byte, which puts VCs with different low
    // bytes in different /24 networks: VCI 33 gives 10.0.33.0.
    entry.address[2] = static_cast<uint8_t>(vci);
    entry.prefixLength = 24;
    return entry;
}

class AtmPortTest : public PortEmulatorTest {
protected:
    // The record points into the fixture's own vector, not into the argument. A second call
    // replaces that table, so a record is good only until the next one is made.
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
    std::vector<AtmVcEntry> vcs;
};

TEST_F(AtmPortTest, ConfigureCopiesTheVcsAndTheirNetworks) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000), Vc(1, 33, 0)});
    AtmTestPort port;
    port.Configure(&record);
    EXPECT_EQ(port.CardType(), 60);
    EXPECT_EQ(port.MaxTxStreams(), 8191U);
    ASSERT_EQ(port.Vcs().size(), 2U);
    // The record gives the speed in kbit/s and the port keeps bit/s: 1000 becomes 1000000.
    EXPECT_EQ(port.Vcs()[0]->speed, 1000000U);
    ASSERT_EQ(port.Networks().size(), 2U);
    const FlowIPv4NetworkEntry& net = *port.Networks()[1];
    EXPECT_EQ(std::vector<uint8_t>(net.mask, net.mask + 4),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(net.network, net.network + 4),
              (std::vector<uint8_t>{10, 0, 33, 0}));
    // The VC with speed 0 is reported by Configure but still kept, as the two entries above show.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "VC(1/33) at port (0/5/0) has 0 speed\n");
    EXPECT_EQ(errors[0].severity, 5);
}

// The texts Validate raises for a VC table (in order), with the line's speed code.
struct ValidateCase {
    const char* name;
    std::vector<AtmVcEntry> table;
    std::vector<std::string> texts;
    uint32_t interleaveDepth = 64;
    uint8_t scrambling = 0;
    // Code 0 is accepted on card 60; code 1 is refused there with the request for OC-3.
    int32_t speed = 0;
};

// The VCI rises with each entry, so no pair repeats, and it starts at 32, so VPI 0 does not give
// the reserved pair 0/0. Even 64 entries of 1000 kbit/s add up to 64 Mbit/s, below the OC-3 rate,
// so only the number of VPs can raise a text.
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
    // The OC-3 limit is 155520 kbit/s: 100000 + 55520 meets it exactly, and 55521 makes 155521000
    // bit/s, printed as 1.55521e+08. In the idle cell case the first entry raises two texts, and
    // the second, the same pair with a valid encapsulation, raises the duplicate text before the
    // reserved one.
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
             // Encapsulation 9 is the custom bridged mode, which takes a header of 10 bytes only,
             // so a length of 5 is refused.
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
        // These three are set after AtmRecord, which fills in its own depth and speed.
        record.medium.atm.vcInterleaveDepth = c.interleaveDepth;
        record.medium.atm.cellScrambling = c.scrambling;
        record.speed = c.speed;
        AtmTestPort port;
        port.Configure(&record);
        // Drops anything Configure raised, so the list below holds the texts of Validate alone.
        errors.clear();
        port.Validate();
        std::vector<std::string> texts;
        for (const auto& e : errors) {
            texts.push_back(e.text);
            EXPECT_EQ(e.code, -504) << c.name;
            EXPECT_EQ(e.severity, 1) << c.name;
        }
        // Whole lists are compared: a missing, extra or reordered text fails the case.
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

TEST_F(AtmPortTest, OnlyTheAtmCardsAreSupported) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // Overwritten after Configure, which has set the type to 60 from the emulated card.
    port.mCardType = 49;
    port.mCardModelName = "Delta-500";
    errors.clear();
    port.Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Card model Delta-500 is not currently supported.");
    // Type 62 passes the card check and may run at either rate, so its speed text names both OC-3
    // and OC-12, where card 60 gets OC-3 alone.
    port.mCardType = 62;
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
    // The cell carries no random range, so the refusal does not depend on one being present.
    port.ValidateLoad(CustomLoadCell{-1.0, nullptr});
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text,
              "Random load can not be used with ATM port ( A1 ) \nPlease check the port setting. ");
    EXPECT_EQ(port.GetLineRate(), 155520000.0);
    // The line rate follows the current speed code on each call; it is not fixed by Configure.
    port.mSpeed = kAtmSpeedOc12;
    EXPECT_EQ(port.GetLineRate(), 622080000.0);
}

// Each request of a message code since the mark: the first two words of its body.
std::vector<std::pair<uint32_t, uint32_t>> ReadsOf(const chassis_sim::ChassisEmulator& emulator,
                                                   uint16_t code, size_t since) {
    constexpr size_t kCodeAt = 20, kBodyAt = 34;
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    const auto requests = const_cast<chassis_sim::ChassisEmulator&>(emulator).Tbx50().Requests();
    for (size_t i = since; i < requests.size(); ++i) {
        const auto& m = requests[i];
        // The length is tested first, so that the code and both body words lie inside the message;
        // shorter messages are passed over. The code is big-endian: bytes 0x07 and 0x8F make
        // 0x078F.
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

TEST_F(AtmPortTest, HistogramAndPacketRecordsAreReadInChunks) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000)});
    AtmTestPort port;
    port.Configure(&record);
    // Room for the largest case, 300 records of 100 bytes.
    std::vector<uint8_t> buffer(300 * 100);
    struct Case {
        bool packets;
        int32_t size;
        int32_t count;
        // The expected requests as pairs of first record and number of records.
        std::vector<std::pair<uint32_t, uint32_t>> reads;
        std::vector<std::string> progress;
    };
    const std::string h = " histograms have been collected from Port A1";
    const std::string k = " Packets have been collected for port: A1";
    // Fifteen records of 100 bytes take 1500 bytes and a sixteenth would pass 1536, so 100
    // histograms need six reads of 15 and one of 10. Each histogram read posts the running total.
    // Packet records go 125 to a read, and the closing read of 50 posts no status, so the progress
    // ends at 250 of 300.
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
        // Marks the end of the earlier requests, so that ReadsOf returns only those of this case.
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

} // namespace
