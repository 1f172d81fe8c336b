// The processor LAN cards behind a TBX-50 controller: which handler each iType and HT command
// reaches, how the transmit settings gather in the processor's port record, and the PHY,
// statistics, media, 10-gigabit and module structures configured and read back from the
// emulated cards.
#include "allocation_fault.h"
#include "base/byte_order.h"
#include "cards/processor_lan/ten_gigabit_card_drivers.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qvtbx;

// Slot 2: copper (C), 3: fixed-speed (A), 4: 10-gigabit D, 6: 10-gigabit E, 7: dual media (F).
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 2 00000000 00020100 00BC614E Delta-360A
tbx50-card 3 200F 2 00000000 00000100 00BC614E Delta-400A
tbx50-card 4 2018 2 00000000 00000100 00BC614E Delta-290AS
tbx50-card 6 2022 2 00000000 00000100 00BC614E Psi-930A
tbx50-card 7 2026 2 00000000 00020100 00BC614E Delta-230A
)";

// Each test gets its own session against the emulated chassis, with the five card drivers looked
// up by slot. Tests usually drive a card, then take the messages it sent through Received or
// Codes. Both consume what they return, so a test empties the list before the step it wants to
// measure.
class ProcessorLanCardTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        // A fatal failure inside OpenSession returns from that function alone. The macro makes
        // SetUp return as well, so the card lookups below do not run on a session that failed to
        // open.
        ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis));
        // The slot numbers and driver types must agree with the tbx50-card lines of kChassis;
        // moving a card there means changing the lookup here.
        copper = CardAt<Delta170ACard>(2);
        fixed = CardAt<Delta220ACard>(3);
        ten_d = CardAt<Delta290ASCard>(4);
        ten_e = CardAt<Psi930ACard>(6);
        dual = CardAt<Delta230ACard>(7);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which is why the
        // tests use these pointers without checking them again.
        ASSERT_TRUE(copper && fixed && ten_d && ten_e && dual);
    }

    // The parts of a request that the tests compare, already taken out of its header: slot and
    // code in host order, the variant as a plain number, and the body without the header.
    struct Sent {
        uint16_t slot;
        uint16_t code;
        uint8_t variant;
        std::vector<uint8_t> body;
    };
    // The card messages received since the last call.
    std::vector<Sent> Received() {
        // Calling this takes the pending requests even when the result is thrown away, and a bare
        // call is how tests drop earlier traffic. Requests filtered out below are consumed too and
        // do not turn up in a later call.
        std::vector<Sent> sent;
        for (const auto& request : NewRequests()) {
            const uint16_t code = ReadU16BE(request.data(), 20);
            // Codes with the top bit set are left out, so the message counts in the tests cover
            // the codes from 0 to 0x7FFF.
            if (code < 0x8000) {
                // The slot sits at byte 12 and the code at byte 20, both big-endian. The variant
                // is the low half of byte 22, and the body starts at byte 34, so a request must
                // hold at least those 34 bytes.
                sent.push_back({ReadU16BE(request.data(), 12), code,
                                static_cast<uint8_t>(request[22] & 0x0F),
                                std::vector<uint8_t>(request.begin() + 34, request.end())});
            }
        }
        return sent;
    }
    // Goes through Received and therefore empties the same list: after Codes, the bodies of those
    // messages can no longer be looked at.
    std::vector<uint16_t> Codes() {
        std::vector<uint16_t> codes;
        for (const Sent& sent : Received()) {
            codes.push_back(sent.code);
        }
        return codes;
    }
    // The command gets the address of this function's own copy of the value, so anything a handler
    // writes back is lost. Tests that need the result, a second argument or a null pointer call
    // HandleHTCommand themselves.
    static int32_t Ht(CardDriver* card, int32_t code, int32_t value, int32_t port = 0) {
        return card->HandleHTCommand(port, code, &value, nullptr, nullptr);
    }

    Delta170ACard* copper = nullptr;
    Delta220ACard* fixed = nullptr;
    Delta290ASCard* ten_d = nullptr;
    Psi930ACard* ten_e = nullptr;
    Delta230ACard* dual = nullptr;
};

// --- Route tables ------------------------------------------------------------------------

TEST(ProcessorLanRoutesTest, TheFamilyTablesHoldTheirNumberOfITypes) {
    // Walks the whole 16-bit iType range and counts the entries per route, so an entry added to or
    // dropped from either family table changes a total even if kITypeRows below does not list it.
    int32_t gigabit = 0, processor = 0;
    for (int32_t iType = 0; iType <= 0xFFFF; ++iType) {
        gigabit += BaseITypeRoute(iType) == ITypeRoute::RouteGigabit ? 1 : 0;
        processor += BaseITypeRoute(iType) == ITypeRoute::RouteProcessor ? 1 : 0;
    }
    EXPECT_EQ(gigabit, 55);
    EXPECT_EQ(processor, 320 + 8); // with the 8 later iTypes the flows need
    // Values outside 16 bits must find no route. Cut down to 16 bits, -1 would become 0xFFFF and
    // 0x11500 would become 0x1500, and the lookup could then answer for a different iType.
    EXPECT_EQ(BaseITypeRoute(-1), ITypeRoute::RouteNone);
    EXPECT_EQ(BaseITypeRoute(0x1500 + 0x10000), ITypeRoute::RouteNone);
}

// One iType with the route expected from four cards: family is checked on the fixed-speed card in
// slot 3, d and e on the 10-gigabit cards in slots 4 and 6, and f on the dual-media card in slot
// 7.
struct ITypeRow {
    int32_t iType;
    ITypeRoute family, d, e, f;
};
// One-letter names keep the table below readable as columns. M, the embedded route, appears in the
// f column alone, since the dual-media card is the one here that passes work to an embedded copper
// driver.
constexpr auto N = ITypeRoute::RouteNone, G = ITypeRoute::RouteGigabit,
               P = ITypeRoute::RouteProcessor, C = ITypeRoute::RouteDirectChecked,
               D = ITypeRoute::RouteDirect, M = ITypeRoute::RouteEmbedded;
// Rows whose columns differ show where a card overrides its family. BK_PORT_TRANSMIT_INFO, for
// example, goes to the processor on the fixed-speed and dual-media cards, straight to the card on
// D, and through the checked direct route on E.
constexpr ITypeRow kITypeRows[] = {
    {ETH_LINK_INIT, G, G, G, M},
    {ETH_LINK_VERIFY, G, G, G, M},
    {GIG_STRUC_CAP_INFO, G, N, N, G},
    {GIG_STRUC_TX, G, G, G, G},
    {GIG_STRUC_ALT_TX, G, N, G, G},
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE, G, G, N, G},
    {GIG_STRUC_BG1, G, G, G, G},
    {GIG_STRUC_BG2, N, N, N, M},
    {GIG_STRUC_SS1, G, N, N, G},
    {GIG_STRUC_IMAGE_VERSIONS, G, G, G, G},
    {0x9015, N, N, N, M},
    {0x9016, G, G, G, G},
    {0x9017, N, N, N, M},
    {0x9035, G, G, G, G},
    {GIG_STRUC_MAC_CONFIG, G, G, G, G},
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO, G, G, G, G},
    {BK_TRIGGER_CONFIG, G, G, G, G},
    {BK_STREAM_COUNT_INFO, P, P, P, P},
    {BK_PORT_TRANSMIT, P, P, P, P},
    {BK_PORT_TRANSMIT_INFO, P, D, C, P},
    {BK_HW_CONFIG, P, P, P, P},
    {BK_IGMP_JOIN_VLAN, P, P, P, P},
    {L3_HIST_LATENCY_PRECISION, P, N, N, P},
    {BK_HIST_SEQUENCE_INFO, P, N, P, P},
    {L3_CAPTURE_PACKET_DATA_INFO, P, D, P, P},
    {0x980B, N, N, N, M},
    {0x9818, N, N, N, M},
    {BK_DOWNLOAD_FILE, C, C, C, C},
    {BK_UPLOAD_FILE, C, C, C, C},
    {BK_DIFF_SERV, D, D, D, D},
    {BK_DIFF_SERV_RATE_INFO, D, D, D, D},
    {BK_STREAM_SCHEDULE, N, D, N, M},
    {BK_OAM_CONFIG, N, D, N, M},
    {ETH_WRITE_MII, N, N, G, M},
    {BK_READ_MDIO_INFO, N, N, G, M},
    {ETH_FIND_MII_ADDR_INFO, N, N, N, M},
    {XENPAK_NVR_CONFIG, N, N, D, M},
    {XAUI_PRBS_STATUS_INFO, N, N, D, M},
    {BK_PHY_CONFIG, N, N, N, D},
    {BK_HALF_DUPLEX_COUNTER_INFO, N, N, N, M},
};

// The lookup is made with zero for the three iType arguments, so the table fixes the routes for
// that case. The copper card has no column and gets its own checks after the loop.
TEST_F(ProcessorLanCardTest, EachITypeTakesItsCardsRoute) {
    for (const ITypeRow& row : kITypeRows) {
        SCOPED_TRACE(row.iType);
        EXPECT_EQ(fixed->GetITypeRoute(row.iType, 0, 0, 0), row.family);
        EXPECT_EQ(ten_d->GetITypeRoute(row.iType, 0, 0, 0), row.d);
        EXPECT_EQ(ten_e->GetITypeRoute(row.iType, 0, 0, 0), row.e);
        EXPECT_EQ(dual->GetITypeRoute(row.iType, 0, 0, 0), row.f);
    }
    // The copper card reaches its PHY the gigabit way.
    EXPECT_EQ(copper->GetITypeRoute(ETH_READ_MII_INFO, 0, 0, 0), G);
    // Register access on the copper card stays with the MII iTypes: the MDIO read that the
    // 10-gigabit E card and the dual-media card accept has no route here.
    EXPECT_EQ(copper->GetITypeRoute(BK_READ_MDIO_INFO, 0, 0, 0), N);
}

// The HT counterpart of ITypeRow. It has no column for the dual-media card, so these rows say
// nothing about that card's HT routes.
struct HtRow {
    int32_t code;
    HTCommandRoute family, d, e;
};
constexpr auto HN = HTCommandRoute::HTRouteNone, HG = HTCommandRoute::HTRouteGigabit,
               HP = HTCommandRoute::HTRouteProcessor, HT = HTCommandRoute::HTRouteTransmitRecord,
               HR = HTCommandRoute::HTRouteReset;
// The gap, burst, transmit mode, schedule mode and counter commands share the transmit record
// route on the three cards. What differs is mostly the copper-side work, such as duplex, speed and
// collisions, which the 10-gigabit cards drop; E still keeps the MII commands that D lacks.
constexpr HtRow kHtRows[] = {
    {kHtAlign, HG, HG, HN},
    {kHtBurstCount, HT, HT, HT},
    {kHtBurstGap, HT, HT, HT},
    {kHtBurstGapAndScale, HT, HT, HT},
    {kHtClearPort, HG, HG, HG},
    {kHtCollision, HG, HN, HN},
    {kHtCollisionBackoffAggressiveness, HG, HN, HN},
    {kHtCrc, HG, HG, HG},
    {kHtDribble, HG, HG, HN},
    {kHtDuplexMode, HG, HN, HN},
    {kHtSetSpeed, HG, HN, HN},
    {kHtFindMiiAddress, HG, HN, HG},
    {kHtGap, HT, HT, HT},
    {kHtGapAndScale, HT, HT, HT},
    {kHtGetCounters, HT, HT, HT},
    {kHtGetEnhancedCounters, HP, HP, HP},
    {110, HG, HN, HN},
    {111, HG, HN, HN},
    {kHtMultiBurstCount, HT, HT, HT},
    {kHtReadMii, HG, HN, HG},
    {127, HG, HN, HN},
    {128, HG, HN, HN},
    {kHtLayer3SetAddress, HP, HP, HP},
    {kHtLayer3GetAddress, HP, HP, HP},
    {kHtSetTokenRingProperty, HG, HN, HN},
    {kHtSetVgProperty, HG, HN, HN},
    {kHtSymbol, HG, HN, HN},
    {kHtTransmitMode, HT, HT, HT},
    {kHtWriteMii, HG, HN, HG},
    {kHtResetPort, HR, HR, HR},
    {kHtScheduleMode, HT, HT, HT},
};

TEST_F(ProcessorLanCardTest, EachHtCommandTakesItsCardsRoute) {
    for (const HtRow& row : kHtRows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(fixed->GetHTCommandRoute(row.code), row.family);
        EXPECT_EQ(ten_d->GetHTCommandRoute(row.code), row.d);
        EXPECT_EQ(ten_e->GetHTCommandRoute(row.code), row.e);
    }
    // An HT command without a route comes back as -1001 when it is run, the same result an
    // unrouted iType gives in the structure calls.
    EXPECT_EQ(Ht(ten_e, kHtAlign, 0), -1001);
    EXPECT_EQ(Ht(ten_d, kHtDuplexMode, 0), -1001);
}

// --- Transmit settings in the processor's port record -----------------------------------

TEST_F(ProcessorLanCardTest, HtTransmitSettingsGoOutAsOnePortTransmitAtTheCommit) {
    // This first commit sends whatever opening the session left pending, and the Received call
    // after it drops those messages. Without the two, the single message expected further down
    // could be mixed with older settings.
    ASSERT_EQ(copper->CommitPortSettings(0), 0);
    Received();
    ASSERT_EQ(Ht(copper, kHtGap, 200), 0);
    // Setting the gap changes the port record alone; nothing reaches the card until
    // CommitPortSettings.
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(copper->CommitPortSettings(0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0250);
    ASSERT_EQ(sent[0].body.size(), 60u);
    // The gap travels as a big-endian 32-bit word at byte 4 of the 60-byte body.
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 200u);
    // The commit before this one cleared the pending state, so committing again with no change in
    // between sends nothing.
    ASSERT_EQ(copper->CommitPortSettings(0), 0);
    EXPECT_TRUE(Received().empty());
}

TEST_F(ProcessorLanCardTest, TheRecordFollowsTheGigabitShadow) {
    PortTransmitRecord* record = copper->Processor()->TransmitRecord(0);
    ASSERT_NE(record, nullptr);
    // A burst count of 0 is raised to 1, and both the gigabit shadow and the processor's record
    // must hold the raised value. The record is also marked pending, ready for the next commit.
    ASSERT_EQ(Ht(copper, kHtBurstCount, 0), 0);
    EXPECT_EQ(copper->Shadow(0)->transmit.ulBurstCount, 1u);
    EXPECT_EQ(record->image.ulBurstCount, 1u);
    EXPECT_EQ(record->pending, 1);

    struct ModeCase {
        uint8_t gigabit;
        uint8_t echo;
        uint8_t expected;
    };
    // The echo flag outranks the transmit mode: the same GIG_MULTIBURST_MODE gives
    // MULTI_BURST_MODE with echo 0 and ECHO_MODE with echo 1.
    for (const ModeCase c : {ModeCase{GIG_MULTIBURST_MODE, 0, MULTI_BURST_MODE},
                             ModeCase{GIG_CONTINUOUS_MULTIBURST_MODE, 0, CONTINUOUS_BURST_MODE},
                             ModeCase{GIG_SINGLE_BURST_MODE, 0, SINGLE_BURST_MODE},
                             ModeCase{GIG_MULTIBURST_MODE, 1, ECHO_MODE}}) {
        // Writing to the shadow directly does not touch the port record. The burst count command
        // that follows is what carries the mode over, and its value of 5 plays no part in the
        // check.
        copper->Shadow(0)->transmit.ucTransmitMode = c.gigabit;
        copper->Shadow(0)->transmit.ucEchoMode = c.echo;
        ASSERT_EQ(Ht(copper, kHtBurstCount, 5), 0);
        EXPECT_EQ(record->image.ucTransmitMode, c.expected);
    }
    // The schedule mode is kept in one byte, so 300 is accepted and stored as 300 - 256 = 44.
    ASSERT_EQ(Ht(copper, kHtScheduleMode, 300), 0);
    EXPECT_EQ(record->image.ucScheduleMode, 44);
    EXPECT_EQ(copper->HandleHTCommand(0, kHtScheduleMode, nullptr, nullptr, nullptr), -5);
}

// The port record's random-gap flag follows HTGap alone: the scaled gaps neither set it (a
// scaled gap of 0 is refused) nor clear it.
TEST_F(ProcessorLanCardTest, TheRandomGapFlagFollowsHtGapAlone) {
    const PortTransmitRecord* record = copper->Processor()->TransmitRecord(0);
    ASSERT_NE(record, nullptr);
    // The scaled commands take a second pointer for the unit, which Ht cannot pass. Gap and unit
    // are locals here, so a value written back by the handler stays inside the lambda.
    const auto scaled = [&](int32_t code, int32_t gap) {
        int32_t unit = NANO_SCALE;
        return copper->HandleHTCommand(0, code, &gap, &unit, nullptr);
    };
    // Puts the flag at a known 0, so that the refused scaled gaps below can be seen to leave it
    // unchanged.
    ASSERT_EQ(Ht(copper, kHtGap, 200), 0);
    EXPECT_EQ(record->image.ucRandomGapEnable, 0);
    EXPECT_EQ(scaled(kHtGapAndScale, 0), -5);
    EXPECT_EQ(scaled(kHtBurstGapAndScale, 0), -5);
    EXPECT_EQ(record->image.ucRandomGapEnable, 0);
    // A gap of 0 turns the flag on. The two accepted scaled gaps of 500 that follow must leave it
    // on, although an HTGap of 500 turns it off at the end of the test.
    ASSERT_EQ(Ht(copper, kHtGap, 0), 0);
    EXPECT_EQ(record->image.ucRandomGapEnable, 1);
    ASSERT_EQ(scaled(kHtGapAndScale, 500), 0);
    ASSERT_EQ(scaled(kHtBurstGapAndScale, 500), 0);
    EXPECT_EQ(record->image.ucRandomGapEnable, 1);
    // A negative gap is accepted and the flag stays at 1, so just the positive gaps used here, 200
    // and 500, bring it to 0.
    ASSERT_EQ(Ht(copper, kHtGap, -20), 0);
    EXPECT_EQ(record->image.ucRandomGapEnable, 1);
    ASSERT_EQ(Ht(copper, kHtGap, 500), 0);
    EXPECT_EQ(record->image.ucRandomGapEnable, 0);
}

TEST_F(ProcessorLanCardTest, IgmpVlanMessagesTakeTheCardsCodesWithVariantOne) {
    struct Case {
        uint16_t in, out;
        uint8_t variant;
    };
    // The three VLAN codes each move down by 0x28, as in 0x073F to 0x0717, and take variant 1. A
    // code that is already 0x0717 passes through with variant 0, so the variant is what tells the
    // two uses apart once they share a code.
    for (const Case c : {Case{0x073F, 0x0717, 1}, Case{0x0740, 0x0718, 1}, Case{0x0741, 0x0719, 1},
                         Case{0x0717, 0x0717, 0}}) {
        uint16_t code = c.in;
        uint8_t variant = 0;
        EXPECT_EQ(ten_e->RemapMessage(&code, &variant), 0);
        EXPECT_EQ(code, c.out);
        EXPECT_EQ(variant, c.variant);
    }
    EXPECT_EQ(copper->GetIgmpTableSize(), 20000);
}

// --- PHY registers, speed and statistics --------------------------------------------------

TEST_F(ProcessorLanCardTest, ASpeedIsSetThroughThePhyControlRegister) {
    // Gives the control register a known starting value and, with the Received call, removes that
    // write from the messages under test.
    ASSERT_EQ(copper->WriteMii(0, 0, 0x1140, 0), 0);
    Received();
    ASSERT_EQ(copper->SetSpeed(0, kSpeed100Mhz), 0);
    // One speed change takes two messages, 0x06A1 and then 0x02A1. From the starting value 0x1140
    // the register ends at 0x2100: bits 0x1000 and 0x0040 are gone, 0x2000 is set and 0x0100 is
    // still there.
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x06A1, 0x02A1}));
    // Looks at the emulator's own register first, so the later ReadMii checks the read path
    // against a value already known to have arrived.
    EXPECT_EQ(emulator->Tbx50().ProcessorLanCards().PhyRegister({0, 2, 0}, 0, 0), 0x2100);
    uint16_t value = 0;
    ASSERT_GE(copper->ReadMii(0, 0, &value, 0), 0);
    EXPECT_EQ(value, 0x2100);

    int32_t speed = 5;
    EXPECT_EQ(copper->SetStructure(ETH_SET_SPEED, 0, 0, 0, &speed, 4, 0), -5);
    EXPECT_EQ(copper->SetStructure(ETH_SET_SPEED, 0, 0, 0, &speed, 2, 0), -5);
    // The fixed-speed card has no PHY register path.
    Received();
    // The fixed-speed card reports success for a speed change without sending anything, so a
    // caller cannot tell from the result that no register was written. A direct register write is
    // refused with -1001 instead.
    EXPECT_EQ(fixed->SetSpeed(0, kSpeed100Mhz), 0);
    EXPECT_TRUE(Received().empty());
    ETHMII mii{};
    EXPECT_EQ(fixed->SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, 6, 0), -1001);
}

TEST_F(ProcessorLanCardTest, AReadTakesAddressAndRegisterFromTheITypeArguments) {
    ASSERT_EQ(copper->WriteMii(1, 0, 0x0123, 0), 0);
    // The address and register start at 7 to show that a read ignores what the caller left in the
    // record. The iType arguments 1 and 0 choose the register, and the address written back is 1.
    ETHMII mii{7, 7, 0};
    ASSERT_EQ(copper->GetStructure(ETH_READ_MII_INFO, 1, 0, 0, &mii, 6, 0), 6);
    EXPECT_EQ(mii.uiAddress, 1);
    EXPECT_EQ(mii.uiValue, 0x0123);
}

TEST_F(ProcessorLanCardTest, StatisticsAreReadBySelector) {
    // Half-duplex words that count up show where each lands.
    chassis_sim::ProcessorLanCardSim::HalfDuplexStatistics shared;
    // Each word gets a different value, counts from 0x100 and rates from 0x200, so a shifted word
    // or a count taken for a rate shows up in the comparisons.
    for (uint32_t i = 0; i < shared.counts.size(); ++i) {
        shared.counts[i] = 0x100 + i;
        shared.rates[i] = 0x200 + i;
    }
    for (const int32_t slot : {2, 7}) {
        emulator->Tbx50().ProcessorLanCards().SetHalfDuplexStatistics({0, slot, 0}, shared);
    }
    Received();
    std::array<uint32_t, 16> half{};
    ASSERT_EQ(copper->GetStructure(BK_HALF_DUPLEX_COUNTER_INFO, 0, 0, 0, half.data(), 64, 0), 64);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0609);
    // The request body is a big-endian 32-bit selector. Here 1 asks for the half-duplex counts,
    // and the 64 bytes that come back are sixteen 32-bit words.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0, 0, 0, 1}));
    EXPECT_EQ(half[0], 0x100u);
    EXPECT_EQ(half[15], 0x10Fu);
    std::array<uint32_t, 24> l3{};
    ASSERT_EQ(copper->GetStructure(BK_M_GET_L3_STAT_INFO, 0, 0, 0, l3.data(), 96, 0), 96);
    EXPECT_EQ(l3[23], 0x061300u + 23);
    // A wrong record length and a short reply are refused.
    EXPECT_EQ(copper->GetStructure(BK_L2_STAT_RATE_INFO, 0, 0, 0, l3.data(), 40, 0), -38);
    const std::vector<uint8_t> short_reply(20, 0);
    EXPECT_EQ(copper->DecodeStructure(20, half.data(), short_reply.data(), 64,
                                      BK_HALF_DUPLEX_COUNTER_INFO, 0, 0, 0),
              -5);
    // The dual-media card hands them to its embedded copper driver.
    ASSERT_EQ(dual->GetStructure(BK_HALF_DUPLEX_RATE_INFO, 0, 0, 0, half.data(), 64, 0), 64);
    EXPECT_EQ(half[0], 0x200u);
    EXPECT_EQ(half[15], 0x20Fu);
}

// --- Dual-media cards -----------------------------------------------------------------------

TEST_F(ProcessorLanCardTest, MediaSettingsAreSentAndReadBack) {
    BKPhyConfig config{};
    config.ulMediaMode = 2;
    config.ucActiveMedia = 1;
    config.ucReserved[10] = 0x5A;
    ASSERT_EQ(dual->SetStructure(BK_PHY_CONFIG, 0, 0, 0, &config, sizeof config, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0254);
    ASSERT_EQ(sent[0].body.size(), 64u);
    // The message does not follow the layout of the record: the one-byte active media is widened
    // to a 32-bit word at the front, and the media mode comes after it at byte 4.
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 0), 1u);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 2u);
    BKPhyConfig back{};
    ASSERT_EQ(dual->GetStructure(BK_PHY_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 64);
    EXPECT_EQ(back.ulMediaMode, 2u);
    EXPECT_EQ(back.ucActiveMedia, 1);
    // Reserved bytes are carried both ways as well, so a caller's setting there survives the trip
    // to the card and back.
    EXPECT_EQ(back.ucReserved[10], 0x5A);
    // Without data, or with a record of another size, nothing goes out.
    EXPECT_EQ(dual->SetStructure(BK_PHY_CONFIG, 0, 0, 0, nullptr, 64, 0), -5);
    // A wrong size gives -38 when setting and -5 when reading, so callers must not expect one code
    // for both directions.
    EXPECT_EQ(dual->SetStructure(BK_PHY_CONFIG, 0, 0, 0, &config, 60, 0), -38);
    EXPECT_EQ(dual->GetStructure(BK_PHY_CONFIG_INFO, 0, 0, 0, &back, 60, 0), -5);
    Received();
    // A speed reaches the embedded copper driver and its PHY messages.
    int32_t speed = SPEED_1GHZ;
    ASSERT_EQ(dual->SetStructure(ETH_SET_SPEED, 0, 0, 0, &speed, 4, 0), 0);
    // The same two messages as for a speed set on the plain copper card.
    EXPECT_EQ(Codes(), (std::vector<uint16_t>{0x06A1, 0x02A1}));
}

// --- 10-gigabit cards -------------------------------------------------------------------------

TEST_F(ProcessorLanCardTest, TenGigabitDGapsTravelInUnitsOfEight) {
    EXPECT_EQ(ten_d->GetPortSpeed(0), 256);
    EXPECT_EQ(ten_e->GetPortSpeed(0), 256);
    // Sends the settings left pending by opening the session, so the message counted below holds
    // the new gap.
    ASSERT_EQ(ten_d->CommitPortSettings(0), 0);
    Received();
    ASSERT_EQ(Ht(ten_d, kHtGap, 1000), 0);
    ASSERT_EQ(ten_d->CommitPortSettings(0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x1071);
    // D divides the gap by eight on the way out, 1000 / 8 = 125, and multiplies it again on
    // reading, so callers see 1000 on both sides. The port transmit message also has its own code
    // here, 0x1071 instead of the copper card's 0x0250.
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 4), 125u);
    BKPortTransmit back{};
    ASSERT_EQ(ten_d->GetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &back, 112, 0), 112);
    EXPECT_EQ(back.ulInterFrameGap, 1000u);
    EXPECT_EQ(ten_d->GetStructure(BK_PORT_TRANSMIT_INFO, 0, 0, 0, &back, 100, 0), -5);
}

TEST_F(ProcessorLanCardTest, TheStreamScheduleIsSentAndReadBack) {
    const BKStreamScheduleEntry entries[] = {{1, 5}, {2, 0}, {3, 1}};
    // SetStructure takes a pointer to non-const data, hence the cast for the constant table.
    ASSERT_EQ(ten_d->SetStructure(BK_STREAM_SCHEDULE, 0, 0, 0,
                                  const_cast<BKStreamScheduleEntry*>(entries), sizeof entries, 0),
              0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x1061);
    // The body opens with the entry count as a 32-bit word, then gives each entry its stream index
    // and its repeat count less one. A count of 5 is sent as 4 and 1 as 0; a count of 0 is also
    // sent as 0 instead of wrapping to 0xFFFF.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0, 0, 0, 3, 0, 1, 0, 4, 0, 2, 0, 0, 0, 3, 0, 0}));
    std::array<BKStreamScheduleEntry, 3> back{};
    ASSERT_EQ(ten_d->GetStructure(BK_STREAM_SCHEDULE_INFO, 0, 0, 0, back.data(), 12, 0), 12);
    EXPECT_EQ(back[0].uiRepeatCount, 5);
    // The second entry was set with a repeat count of 0. It shares its sent form with a count of
    // 1, so it reads back as 1.
    EXPECT_EQ(back[1].uiRepeatCount, 1);
    EXPECT_EQ(back[2].uiStreamIndex, 3);
    // The card holds three entries of four bytes, and a buffer of 8 bytes has room for two, so the
    // read is refused and not cut short.
    EXPECT_EQ(ten_d->GetStructure(BK_STREAM_SCHEDULE_INFO, 0, 0, 0, back.data(), 8, 0), -5);
    uint32_t count = 0;
    ASSERT_EQ(ten_d->GetStructure(BK_STREAM_SCHEDULE_COUNT_INFO, 0, 0, 0, &count, 4, 0), 4);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(ten_d->SetStructure(BK_STREAM_SCHEDULE, 0, 0, 0, nullptr, 12, 0), -5);
}

TEST_F(ProcessorLanCardTest, OamAndCaptureStructures) {
    BKOAMConfig oam{};
    oam.ulTotalPatterns = 7;
    oam.ucOAMEnable = 1;
    ASSERT_EQ(ten_d->SetStructure(BK_OAM_CONFIG, 0, 0, 0, &oam, 64, 0), 0);
    EXPECT_EQ(emulator->Tbx50().ProcessorLanCards().Received({0, 4, 0}, 0x0294).size(), 64u);
    // This structure answers a wrong size with -5, unlike the media configuration, which gives
    // -38.
    EXPECT_EQ(ten_d->SetStructure(BK_OAM_CONFIG, 0, 0, 0, &oam, 60, 0), -5);
    std::array<uint32_t, 14> counters{};
    ASSERT_EQ(ten_d->GetStructure(BK_OAM_COUNTER_INFO, 0, 0, 0, counters.data(), 56, 0), 56);
    EXPECT_EQ(counters[13], 113u);

    // A capture record is a 2-byte length in host order followed by 2048 bytes of packet data,
    // 2050 in all.
    std::vector<uint8_t> capture(2050, 0xEE);
    ASSERT_EQ(ten_d->GetStructure(L3_CAPTURE_PACKET_DATA_INFO, 9, 0, 0, capture.data(), 2050, 0),
              2050);
    uint16_t length = 0;
    std::memcpy(&length, capture.data(), 2);
    EXPECT_EQ(length, 2048);
    // The first iType argument picks what is read: the 9 passed in comes back in the first data
    // byte.
    EXPECT_EQ(capture[2], 9);
    const std::vector<uint8_t> long_reply(3000, 1);
    // A reply of 3000 bytes does not fit the record. It is cut to the room available and the
    // result is still 2050, so the buffer is not written past its end.
    EXPECT_EQ(ten_d->DecodeStructure(3000, capture.data(), long_reply.data(), 2050,
                                     L3_CAPTURE_PACKET_DATA_INFO, 0, 0, 0),
              2050);
}

TEST_F(ProcessorLanCardTest, ATenGigabitTriggerGoesInCardFormWithItsRangeAsGiven) {
    GIGTrigger trigger{};
    trigger.ucTriggerMode = 4;
    trigger.ucTrigger1Range = 3;
    trigger.uiTrigger1Offset = 80;
    std::vector<uint8_t> body(64, 0);
    int32_t length = 0;
    // Only the encoding is tested here; nothing is sent. The same body buffer is used for the
    // three calls, so a byte that must be zero has to be written as zero and not left over from
    // before.
    ASSERT_EQ(
        ten_d->EncodeStructure(&length, body.data(), &trigger, 42, GIG_STRUC_TRIGGER, 0, 0, 0), 0);
    EXPECT_EQ(length, 42);
    // In trigger mode 4 the range bytes at 1 and 21 are sent as 0 even though the record holds 3,
    // and later 9. In mode 1, checked last, the same two ranges go out unchanged.
    EXPECT_EQ(body[1], 0);
    // The offset is sent in units of eight: 80 / 8 = 10.
    EXPECT_EQ(ReadU16BE(body.data(), 2), 10);
    EXPECT_EQ(body[12], 0xFF);
    // Byte 40 follows the trigger mode in the card's own numbering: mode 4 becomes 3 here, and
    // mode 1 stays 1 at the end of the test.
    EXPECT_EQ(body[40], 3);
    trigger.ucTrigger2Range = 9;
    ASSERT_EQ(
        ten_d->EncodeStructure(&length, body.data(), &trigger, 42, GIG_STRUC_TRIGGER, 0, 0, 0), 0);
    EXPECT_EQ(body[21], 0);
    trigger.ucTriggerMode = 1;
    ASSERT_EQ(
        ten_d->EncodeStructure(&length, body.data(), &trigger, 42, GIG_STRUC_TRIGGER, 0, 0, 0), 0);
    EXPECT_EQ(length, 42);
    EXPECT_EQ(body[1], 3);
    EXPECT_EQ(body[21], 9);
    EXPECT_EQ(body[40], 1);
}

TEST_F(ProcessorLanCardTest, XenpakNvrWritesStayInTheCustomerArea) {
    struct Case {
        uint16_t command, offset, length;
        int32_t result;
    };
    // The area runs from byte 119 to 166. With command 0, 150 + 17 = 167 just fits, 18 bytes would
    // pass the end, and offset 118 lies before the start. Command 1 at 119 takes 48 bytes but
    // refuses 47. Commands 2 and 0xFFFF are not held to these limits, as the 200 bytes from offset
    // 0 show.
    for (const Case c :
         {Case{1, 119, 48, 0}, Case{1, 119, 47, -5}, Case{0, 150, 17, 0}, Case{0, 150, 18, -5},
          Case{0, 118, 4, -5}, Case{2, 0, 200, 0}, Case{0xFFFF, 0, 0, 0}}) {
        // Joins command and length into one number, so a failure report names the case: 1048 and
        // 1047 are the two with command 1.
        SCOPED_TRACE(c.command * 1000 + c.length);
        XENPAKNVRConfig nvr{};
        nvr.uiCommand = c.command;
        nvr.uiNVROffset = c.offset;
        nvr.uiLength = c.length;
        nvr.ucData[0] = 0xA5;
        Received();
        EXPECT_EQ(ten_e->SetStructure(XENPAK_NVR_CONFIG, 0, 0, 0, &nvr, sizeof nvr, 0), c.result);
        // An accepted write sends exactly one message and a refused one sends none, so the limits
        // are checked before anything goes out.
        EXPECT_EQ(Received().size(), c.result == 0 ? 1u : 0u);
    }
    XENPAKNVRConfig back{};
    ASSERT_EQ(ten_e->GetStructure(XENPAK_NVR_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 588);
    EXPECT_EQ(back.uiNVROffset, 0); // the last write sent
    EXPECT_EQ(back.ucData[0], 0xA5);
    XENPAKNVRConfig nvr{};
    EXPECT_EQ(ten_e->SetStructure(XENPAK_NVR_CONFIG, 0, 0, 0, nullptr, 588, 0), -5);
    EXPECT_EQ(ten_e->SetStructure(XENPAK_NVR_CONFIG, 0, 0, 0, &nvr, 500, 0), -38);
}

TEST_F(ProcessorLanCardTest, XauiTestDurationsAreConvertedBothWays) {
    XAUIPRBSConfig prbs{};
    prbs.ucPRBSEnable = 1;
    const uint32_t duration[2] = {0, 3};
    // The 64-bit duration is filled as two 32-bit words through memcpy, with the value in the
    // second word, and is read back below in the same way.
    std::memcpy(&prbs.u64DurationCount, duration, 8);
    ASSERT_EQ(ten_e->SetStructure(XAUI_PRBS_CONFIG, 0, 0, 0, &prbs, 36, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x1210);
    EXPECT_EQ(ReadU32BE(sent[0].body.data(), 8), 100u);
    XAUIPRBSConfig back{};
    ASSERT_EQ(ten_e->GetStructure(XAUI_PRBS_CONFIG_INFO, 0, 0, 0, &back, 36, 0), 36);
    uint32_t words[2] = {};
    std::memcpy(words, &back.u64DurationCount, 8);
    EXPECT_EQ(words[1], 3u);
    std::vector<uint8_t> reply(32, 0);
    // Byte 11 is the low byte of the big-endian word at byte 8, the place where the duration was
    // sent above, so this reply carries 101.
    reply[11] = 101;
    ASSERT_EQ(ten_e->DecodeStructure(32, &back, reply.data(), 36, XAUI_PRBS_CONFIG_INFO, 0, 0, 0),
              36);
    std::memcpy(words, &back.u64DurationCount, 8);
    // A word of 100 reads back as 3, but 101 already gives 4: the conversion back rounds up and
    // does not drop the remainder.
    EXPECT_EQ(words[1], 4u);
    EXPECT_EQ(ten_e->DecodeStructure(10, &back, reply.data(), 36, XAUI_PRBS_STATUS_INFO, 0, 0, 0),
              -5);
}

TEST_F(ProcessorLanCardTest, TheTimestampFactorFollowsTheClockAndResetsWithThePort) {
    // Starts from a value other than 100, so the 100 after the port reset can only come from the
    // reset.
    ten_e->SetTimestampScale(25);
    EXPECT_EQ(ten_e->GetTimestampScale(), 25);
    int32_t mode = 1;
    ASSERT_GE(ten_e->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_EQ(ten_e->GetTimestampScale(), 100);
    // The reset takes the card's own random gap limit into the port record.
    EXPECT_EQ(ten_e->Processor()->TransmitRecord(0)->image.ulMaxRandomGap, 0x7FFFFFF8u);
}

TEST_F(ProcessorLanCardTest, CountersOfNewerCopperCardsCarryTheHalfDuplexValues) {
    // The port sits on a shared segment that counted 0x103 collisions at 0x203 a second.
    chassis_sim::ProcessorLanCardSim::HalfDuplexStatistics shared;
    shared.counts[3] = 0x103;
    shared.rates[3] = 0x203;
    emulator->Tbx50().ProcessorLanCards().SetHalfDuplexStatistics({0, 2, 0}, shared);
    std::array<uint32_t, 18> counts{};
    Received();
    // The result is kept and checked after Codes has taken the messages, so the list starts empty
    // for the fixed-speed card's turn below.
    const int32_t copper_result =
        copper->HandleHTCommand(0, kHtGetCounters, counts.data(), nullptr, nullptr);
    const auto copper_codes = Codes();
    ASSERT_GE(copper_result, 0);
    // Version 1.23 of model 49: both half-duplex records are read.
    EXPECT_EQ(std::count(copper_codes.begin(), copper_codes.end(), 0x0609), 2);
    // The card's half-duplex word 3 lands at two places in the caller's eighteen words: its count
    // in word 2 and its rate in word 14.
    EXPECT_EQ(counts[2], 0x103u);
    EXPECT_EQ(counts[9 + 5], 0x203u);
    ASSERT_GE(fixed->HandleHTCommand(0, kHtGetCounters, counts.data(), nullptr, nullptr), 0);
    const auto fixed_codes = Codes();
    // The fixed-speed card answers the same command without asking for half-duplex records at all.
    EXPECT_EQ(std::count(fixed_codes.begin(), fixed_codes.end(), 0x0609), 0);
    EXPECT_EQ(copper->HandleHTCommand(0, kHtGetCounters, nullptr, nullptr, nullptr), -5);
}

TEST(ProcessorLanVersionTest, DirectNegotiationComparesVersionsAsVersions) {
    struct Case {
        int32_t major, minor;
        bool later;
    };
    // The pairs are chosen to catch shortcuts. Read as a decimal, 1.23 would be smaller than 1.7,
    // yet it is the later version; 2.0 is later although its minor number is below 7; and 0.9 is
    // earlier although its minor number is above 7.
    constexpr Case kCases[] = {{1, 7, true}, {1, 23, true}, {2, 0, true},  {2, 3, true},
                               {2, 6, true}, {3, 0, true},  {1, 6, false}, {0, 9, false}};
    for (const Case& c : kCases) {
        EXPECT_EQ(IsVersionAtLeast1Point7(c.major, c.minor), c.later) << c.major << "." << c.minor;
    }
}

TEST_F(ProcessorLanCardTest, AutoNegotiationOfNewerCopperCardsGoesDirectly) {
    // Model 49 at version 1.23: the MAC-form message, the shadow left alone.
    ASSERT_EQ(copper->GetITypeRoute(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0),
              ITypeRoute::RouteDirectChecked);
    GIGAutoFiberNegotiate negotiate{};
    negotiate.ucMode = 2;
    negotiate.ucEnableHoldoff = 1;
    negotiate.uiLinkConfiguration = 0x1234;
    const auto before = copper->Shadow(0)->autoNegotiate;
    Received();
    ASSERT_EQ(copper->SetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, &negotiate, 14, 0), 0);
    const auto sent = Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 0x0100);
    // The 14-byte record becomes a 12-byte body. The values differ so their places can be seen:
    // hold-off 1 at byte 6, mode 2 at byte 8, and the link configuration big-endian in the last
    // two bytes.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0x12, 0x34}));
    // On the gigabit route this setting belongs with the shadow, but the direct route leaves it as
    // it was, so after such a call the shadow does not show what the card was told.
    EXPECT_EQ(copper->Shadow(0)->autoNegotiate, before);
    EXPECT_EQ(copper->SetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, &negotiate, 12, 0),
              -38);
    EXPECT_EQ(copper->SetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, nullptr, 14, 0), -5);
}

// A 10-gigabit port's MAC configuration carries the record's byte 12, the port's deficit idle
// count, behind the twelve bytes every card takes, and the emulated port runs with what it was
// told; a port reset turns it on. A gigabit port's message stays twelve bytes long.
TEST_F(ProcessorLanCardTest, ATenGigabitPortTakesItsDeficitIdleCountWithItsMacConfiguration) {
    // The record's reserved bytes begin at byte 10, so byte 12 of the record is ucReserved[2].
    constexpr size_t kDeficitIdleCountAt = 12, kReservedAt = 10;
    const chassis_sim::PortAddress port{0, 4, 0};
    // Sending both 0 and 1 shows that the emulated port follows the byte and does not simply keep
    // a default.
    for (const uint8_t on : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(on));
        GIGMacConfig mac{};
        mac.ucPreambleLen = 1;
        mac.ucReserved[kDeficitIdleCountAt - kReservedAt] = on;
        Received();
        ASSERT_EQ(ten_d->SetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &mac, sizeof mac, 0), 0);
        const auto sent = Received();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, 0x0100);
        ASSERT_EQ(sent[0].body.size(), kDeficitIdleCountAt + 1);
        EXPECT_EQ(sent[0].body[kDeficitIdleCountAt], on);
        EXPECT_EQ(emulator->Traffic().Settings(port)->deficit_idle_count, on != 0);
    }
    int32_t mode = 1;
    ASSERT_GE(ten_d->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_TRUE(emulator->Traffic().Settings(port)->deficit_idle_count);

    GIGMacConfig mac{};
    mac.ucReserved[kDeficitIdleCountAt - kReservedAt] = 1;
    Received();
    ASSERT_EQ(copper->SetStructure(GIG_STRUC_MAC_CONFIG, 0, 0, 0, &mac, sizeof mac, 0), 0);
    const auto sent = Received();
    // The message is searched for by code, so the check does not depend on the copper card sending
    // nothing else. The result must be compared with end before it is used.
    const auto message =
        std::find_if(sent.begin(), sent.end(), [](const Sent& s) { return s.code == 0x0100; });
    ASSERT_NE(message, sent.end());
    EXPECT_EQ(message->body.size(), kDeficitIdleCountAt);
}

TEST_F(ProcessorLanCardTest, RefusalsBeforeAnyMessage) {
    Received();
    uint8_t file[512] = {};
    EXPECT_EQ(copper->SetStructure(BK_DOWNLOAD_FILE, 0, 0, 0, file, 0, 0), -5);
    EXPECT_EQ(copper->SetStructure(BK_DOWNLOAD_FILE, 0, 0, 0, nullptr, 512, 0), -5);
    // The upload iType does have a route on this card, as the table above shows, but it is not
    // served as a structure read, so the answer is still -1001.
    EXPECT_EQ(ten_d->GetStructure(BK_UPLOAD_FILE, 0, 0, 0, file, 512, 0), -1001);
    EXPECT_EQ(copper->SetStructure(0x7FFF, 0, 0, 0, file, 4, 0), -1001);
    // An iType that carries a structure cannot be issued as a plain command, even though
    // SetStructure knows it.
    EXPECT_EQ(copper->SetCommand(BK_DIFF_SERV, 0, 0, 0, nullptr, 0), -1001);
    BKDiffServ diff{};
    EXPECT_EQ(copper->SetStructure(BK_DIFF_SERV, 0, 0, 0, nullptr, 28, 0), -5);
    EXPECT_EQ(copper->SetStructure(BK_DIFF_SERV, 0, 0, 0, &diff, 20, 0), -38);
    // One check covers the calls above: each was refused before a message was built and sent.
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(copper->GetStructureSize(BK_PORT_TRANSMIT, 0, 0, 0), 0);
    EXPECT_EQ(copper->GetStructureSize(BK_DIFF_SERV_RATE_INFO, 0, 0, 0), 1124);
    // A PHY register reply into a record of another size fills nothing.
    const uint8_t reply[6] = {0, 1, 0, 2, 0, 3};
    ETHMII mii{};
    // A register reply is three big-endian 16-bit words with the value last, so these six bytes
    // give a value of 3.
    EXPECT_EQ(ten_e->DecodeStructure(6, &mii, reply, 6, BK_READ_MDIO_INFO, 0, 0, 0), 6);
    EXPECT_EQ(mii.uiValue, 3);
    EXPECT_EQ(copper->DecodeStructure(4, &mii, reply, 6, ETH_READ_MII_INFO, 0, 0, 0), -5);
}

TEST_F(ProcessorLanCardTest, AFailedProcessorResetLeavesTheGigabitShadowAlone) {
    // A marker value that shows whether the shadow was reset, since a successful reset replaces
    // it.
    copper->Shadow(0)->transmit.ulGap = 5000;
    // The emulator answers code 0x0100 with an error until an empty list is set again further
    // down. The reset must therefore have the processor's part succeed before it touches the
    // shadow; the other order would lose the 5000 here.
    emulator->Tbx50().SetErrorReply(0x0100, {1});
    int32_t mode = 1;
    EXPECT_LT(copper->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_EQ(copper->Shadow(0)->transmit.ulGap, 5000u);
    emulator->Tbx50().SetErrorReply(0x0100, {});
    ASSERT_GE(copper->HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), 0);
    EXPECT_NE(copper->Shadow(0)->transmit.ulGap, 5000u);
    // After the successful reset the port record is back to its defaults as well, with a burst
    // count of 100.
    EXPECT_EQ(copper->Processor()->TransmitRecord(0)->image.ulBurstCount, 100u);
}

// A card whose processor driver could not be made is unusable: the processor's routes answer -25
// and send nothing; the gigabit routes still reach the card.
TEST_F(ProcessorLanCardTest, ACardWithoutItsProcessorAnswersUnusable) {
    // The refusal is matched by size and applies to the next nothrow allocation, so it has to be
    // set directly before the card is built.
    allocation_fault::RefuseNextNothrowAllocation(sizeof(CardProcessorDriver));
    Delta170ACard card(0, 2, link.get(), CM_Delta_170A);
    // No refusal left waiting proves that the constructor really asked for the processor driver
    // and was turned down; otherwise the -25 results below would say nothing about this case.
    ASSERT_FALSE(allocation_fault::RefusalPending());
    EXPECT_EQ(card.GetStatus(), -25);
    uint8_t record[512] = {};
    int32_t mode = 1;
    Received();
    EXPECT_EQ(card.SetStructure(BK_HW_CONFIG, 0, 0, 0, record, 64, 0), -25);
    EXPECT_EQ(card.GetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, record, sizeof record, 0), -25);
    EXPECT_EQ(card.SetCommand(BK_HIST_START, 0, 0, 0, nullptr, 0), -25);
    EXPECT_EQ(card.HandleHTCommand(0, kHtResetPort, &mode, nullptr, nullptr), -25);
    EXPECT_TRUE(Received().empty());
    // The transmit record belongs to the processor driver, so the commands that fill it are
    // unusable as well, even though they send nothing by themselves.
    EXPECT_EQ(Ht(&card, kHtBurstCount, 5), -25);
    // The gigabit road still reaches the card.
    card.SetStructure(GIG_STRUC_TX, 0, 0, 0, record, sizeof(GIGTransmit), 0);
    // The result of the gigabit call is not looked at; the one message that goes out is the proof
    // that this route does not need the processor driver.
    EXPECT_EQ(Codes().size(), 1u);
}

// The module profile of the ten-gigabit E card: 89 body bytes into the 188-byte record, place
// by place; the bytes no field fills stay as they were, the tail is zero.
TEST_F(ProcessorLanCardTest, ModuleProfileBytesLandInTheirPlaces) {
    std::array<uint8_t, 89> body{};
    for (size_t i = 0; i < body.size(); ++i) {
        // The bytes run from 1 to 89, all different and none of them 0 or 0xEE, so a misplaced
        // byte cannot be taken for the zero tail or for an untouched one.
        body[i] = static_cast<uint8_t>(i + 1);
    }
    std::array<uint8_t, 188> record{};
    record.fill(0xEE);
    ASSERT_EQ(ten_e->DecodeStructure(static_cast<int32_t>(body.size()), record.data(), body.data(),
                                     static_cast<int32_t>(record.size()), XENPAK_PROFILE_INFO, 0, 0,
                                     0),
              188);
    std::array<uint8_t, 188> expected{};
    expected.fill(0xEE);
    // Builds the expected record by hand, step by step. The steps leave bytes 17, 22 and 23 at
    // 0xEE, the gaps that decoding must not write to.
    const auto copy = [&](size_t to, size_t from, size_t count) {
        std::memcpy(expected.data() + to, body.data() + from, count);
    };
    copy(0, 0, 2);
    const uint16_t half = ReadU16BE(body.data(), 2);
    std::memcpy(expected.data() + 2, &half, 2);
    copy(4, 4, 13);
    // This field is stored as ten times the value sent. With these bytes it is 0x1213 = 4627,
    // giving 46270, which still fits 16 bits.
    const auto tenfold = static_cast<uint16_t>(ReadU16BE(body.data(), 17) * 10);
    std::memcpy(expected.data() + 18, &tenfold, 2);
    copy(20, 19, 2);
    const uint32_t first = ReadU32BE(body.data(), 21), second = ReadU32BE(body.data(), 25);
    std::memcpy(expected.data() + 24, &first, 4);
    std::memcpy(expected.data() + 28, &second, 4);
    // The last 60 body bytes, 29 to 88, fill record bytes 32 to 91. That uses up the body, and the
    // zero tail starts at byte 92.
    copy(32, 29, 60);
    std::fill(expected.begin() + 92, expected.end(), uint8_t{0});
    for (size_t i = 0; i < record.size(); ++i) {
        EXPECT_EQ(record[i], expected[i]) << "record byte " << i;
    }
    // One byte short of the 89 the profile needs, the reply is refused.
    EXPECT_LT(ten_e->DecodeStructure(88, record.data(), body.data(),
                                     static_cast<int32_t>(record.size()), XENPAK_PROFILE_INFO, 0, 0,
                                     0),
              0);
}

} // namespace
