// The second LAN card driver against the emulator: routing by iType class (to the LAN path, the
// embedded message and processor drivers, or its own messages), the structures it sends itself,
// the firmware remaps, its resets, and the waits and time-outs it changes.
#include "allocation_fault.h"
#include "base/byte_order.h"
#include "cards/lan/lan_card_driver_b.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "lan_card_test_support.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "session/call_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <poll.h>

namespace {

using namespace qvtbx;
using lan_test::LanCardTest;

constexpr int32_t kSlot = 6, kNewFirmware = 7, kOldFirmware = 8;

// A link clock whose waits move it on by their whole length at once.
class SteppingClock final : public LinkClock {
public:
    int64_t NowMs() override { return now_.load(); }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        return ::poll(&entry, 1, milliseconds) > 0;
    }
    void WaitCondition(std::condition_variable&, std::unique_lock<std::mutex>&,
                       int32_t milliseconds) override {
        now_ += milliseconds;
    }

private:
    std::atomic<int64_t> now_{0};
};

std::atomic<int32_t> g_pumps{0};
void CountPump() { ++g_pumps; }

std::vector<uint16_t> WithoutPhyReads(std::vector<uint16_t> codes) {
    std::erase_if(codes, [](uint16_t c) { return c == 0x06A1 || c == 0x0620; });
    return codes;
}

TEST_F(LanCardTest, SecondFamilyRoutesByITypeClass) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(CardAt<Delta110BCard>(kNewFirmware), nullptr);
    EXPECT_EQ(card->RouteIType(ETH_TRANSMIT, 0, 0, 0), LanCardDriverB::kLan);
    EXPECT_EQ(card->RouteIType(L3_CAPTURE_SETUP, 0, 0, 0), LanCardDriverB::kMessage);
    EXPECT_EQ(card->RouteIType(0x99F0, 0, 0, 0), LanCardDriverB::kProcessor);
    EXPECT_EQ(card->RouteIType(BK_COUNTER_INFO, 0, 0, 0), LanCardDriverB::kOwn);
    EXPECT_EQ(card->GetIgmpTableSize(), 1002);

    uint8_t any[2188] = {};
    for (int32_t iType : {ETH_COLLISION, ETH_RSMII, FST_PROTOCOL_PARAMETERS}) {
        EXPECT_EQ(card->SetStructure(iType, 0, 0, 0, any, 52, 0), -1001) << iType;
    }
    EXPECT_EQ(card->GetStructureSize(0x10A0, 0, 0, 0), 0);
    EXPECT_EQ(card->GetStructureSize(L3_STREAM_TRANSMIT_MODE, 0, 0, 0), 16);

    ETHTransmit transmit{};
    transmit.uiDataLength = 60;
    transmit.ucSpeed = SPEED_100MHZ;
    transmit.ulInterFrameGap = 960;
    transmit.uiInterFrameGapScale = NANO_SCALE;
    transmit.ucJumboFrameEnable = 1;
    ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &transmit, sizeof transmit, 0), 0);
    EXPECT_EQ(Kept(kSlot, 0, 0x0250)[30], 1);
}

TEST_F(LanCardTest, SecondFamilyRefusesCollisionSettingsAtOnce) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    HTCollisionArgs collision{1, 2, 3, 1};
    EXPECT_EQ(card->HandleHTCommand(0, kHtCollision, &collision, nullptr, nullptr), -1001);
    EXPECT_EQ(card->PortRecord(0)->collisionChanged, 0u);
    EXPECT_EQ(card->PortRecord(0)->IsDirty(), 0);
}

TEST_F(LanCardTest, SecondFamilyResetLeavesCollisionAndProtocolOut) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    Received(kSlot, 0);
    int32_t full = RESET_FULL;
    ASSERT_EQ(card->HandleHTCommand(0, kHtResetPort, &full, nullptr, nullptr), 0);
    const auto reset = Received(kSlot, 0);
    EXPECT_EQ(reset.back(), 0x101F);
    EXPECT_EQ(std::count(reset.begin(), reset.end(), 0x0783), 1);
    EXPECT_EQ(std::count(reset.begin(), reset.end(), 0x0255), 0);
    LanPortRecord& record = *card->PortRecord(0);
    EXPECT_EQ(record.collisionChanged, 0u);
    EXPECT_EQ(record.protocolChanged, 0u);

    ASSERT_EQ(card->CommitPortSettings(0), 0);
    // Transmit, fill, latency, trigger, alternate and its data, control, VLAN (same enable).
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)),
              (std::vector<uint16_t>{0x0250, 0x0251, 0x0261, 0x0262, 0x0263, 0x0280, 0x0261, 0x0262,
                                     0x0263, 0x0260, 0x0210, 0x0260, 0x0264, 0x0281, 0x0251}));

    // The typed reset ends with the VLAN setting and leaves collisions alone.
    ASSERT_GE(card->SetCommand(ETH_RESET_PORT, RESET_FULL, 0, 0, nullptr, 0), 0);
    const auto typed = WithoutPhyReads(Received(kSlot, 0));
    EXPECT_EQ(typed.front(), 0x0783);
    EXPECT_NE(std::find(typed.begin(), typed.end(), 0x0724), typed.end());
    EXPECT_NE(std::find(typed.begin(), typed.end(), 0x02A1), typed.end());
    EXPECT_EQ(card->SetCommand(ETH_RESET_PORT, 5, 0, 0, nullptr, 0), -5);
}

TEST_F(LanCardTest, FirmwareDecidesTheCounterFormats) {
    struct Case {
        int32_t slot;
        bool long_counters;
        int32_t new_messages;
    };
    for (const Case& c : {Case{kOldFirmware, false, -1002}, Case{kSlot, true, -1002},
                          Case{kNewFirmware, true, 0}}) {
        auto* card = CardAt<LanCardDriverB>(c.slot);
        uint16_t code = 0x0614;
        uint8_t sub = 0;
        ASSERT_EQ(card->RemapMessage(&code, &sub), 0);
        EXPECT_EQ(code, 0x0610);
        EXPECT_EQ(sub, c.long_counters ? 1 : 0) << c.slot;
        code = 0x073F;
        sub = 0;
        EXPECT_EQ(card->RemapMessage(&code, &sub), c.new_messages) << c.slot;
        if (c.new_messages == 0) {
            EXPECT_EQ(code, 0x0717);
            EXPECT_EQ(sub, 1);
        }
        code = 0x9000;
        sub = 0;
        ASSERT_EQ(card->RemapMessage(&code, &sub), 0);
        EXPECT_EQ(sub, c.new_messages == 0 ? 1 : 0);

        // Transmitted bytes are in the long counter format only.
        ETHTransmit transmit{};
        transmit.uiDataLength = 60;
        transmit.ucSpeed = SPEED_100MHZ;
        transmit.ulInterFrameGap = 960;
        transmit.uiInterFrameGapScale = NANO_SCALE;
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &transmit, sizeof transmit, 0), 0);
        ASSERT_GE(card->Run(HTRUN, 0), 0);
        traffic_clock.Advance(672000);
        ASSERT_GE(card->Run(HTSTOP, 0), 0);
        uint32_t record[68] = {};
        record[2] = TBX_STD_TXFRAMES | TBX_STD_TXBYTES;
        ASSERT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 272, 0), 0);
        EXPECT_GT(record[4], 0u) << c.slot;
        EXPECT_EQ(record[5] != 0, c.long_counters) << c.slot;

        uint8_t counters[404] = {};
        ASSERT_EQ(card->GetStructure(BK_COUNTER_INFO, 0, 0, 0, counters, sizeof counters, 0), 404);
    }
}

TEST_F(LanCardTest, StreamRecordDecidesWhereAStreamIsRead) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    Sim().SetProcessorStream({0, kSlot, 0}, 5);
    EXPECT_EQ(card->IsStreamOnProcessor(5, 0), 1);
    EXPECT_EQ(card->IsStreamOnProcessor(4, 0), 0);
    uint8_t record[172] = {};
    // A stream the processor sends is read back through the processor (its stream read-back
    // message), another one through the message driver.
    Received(kSlot, 0);
    card->GetStructure(L3_STREAM_128_INFO, 5, 0, 0, record, sizeof record, 0);
    EXPECT_EQ(Received(kSlot, 0), (std::vector<uint16_t>{0x0748, 0x1020}));
    card->GetStructure(L3_STREAM_128_INFO, 4, 0, 0, record, sizeof record, 0);
    const auto other = Received(kSlot, 0);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[1], 0x1020);
    // A stream record the card refuses gives its error, not a guess.
    emulator->Tbx50().SetErrorReply(0x0748, {0x0010});
    EXPECT_LT(card->IsStreamOnProcessor(5, 0), 0);
    EXPECT_LT(card->GetStructure(L3_STREAM_128_INFO, 5, 0, 0, record, sizeof record, 0), 0);
}

TEST_F(LanCardTest, CaptureCountWaitsOnTheLinkClockWithoutPumpingInsideACall) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    SteppingClock stepping;
    SetLinkClock(&stepping);
    SetMessagePumpHook(CountPump);
    uint8_t count[20] = {};
    g_pumps = 0;
    EXPECT_GE(card->GetStructure(BK_CAPTURE_COUNT_INFO, 0, 0, 0, count, sizeof count, 0), 0);
    EXPECT_GE(stepping.NowMs(), 800);
    EXPECT_EQ(g_pumps.load(), 16);

    State().busy = 1;
    g_pumps = 0;
    card->WaitPumping(800);
    EXPECT_EQ(g_pumps.load(), 0);
    State().busy = 0;
    SetMessagePumpHook(nullptr);
    SetLinkClock(nullptr);
}

TEST_F(LanCardTest, RaisedReplyTimeOutsAreRestoredWhateverTheResult) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    const int32_t before = link->GetReceiveTimeout();
    ASSERT_LT(before, 60000);
    // The card refuses both: the time-outs come back on the failing way out too.
    emulator->Tbx50().SetErrorReply(0x0745, {0x0010});
    emulator->Tbx50().SetErrorReply(0x0736, {0x0010});
    std::vector<uint8_t> record(4292, 0);
    EXPECT_LT(card->SetStructure(BK_IGMPV3_GROUP_CONFIG, 0, 0, 0, record.data(), 4292, 0), 0);
    EXPECT_EQ(link->GetReceiveTimeout(), before);
    EXPECT_LT(card->SetCommand(L3_DHCP_GET_ADDRESS_ALL, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(link->GetReceiveTimeout(), before);
    EXPECT_EQ(link->MessageController()->OutstandingTimeout(), before / 1000);
}

TEST_F(LanCardTest, SecondFamilyCaptureIndexUsesItsOwnStatusBits) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    Sim().AddCapturedFrame({0, kSlot, 0}, {std::vector<uint8_t>(64), 0x8 | 0x100, 3});
    uint8_t entries[24];
    std::memset(entries, 0xEE, sizeof entries);
    ASSERT_GE(card->GetStructure(FST_CAPTURE_INFO, 0, 2, 0, entries, sizeof entries, 0), 0);
    EXPECT_EQ(Received(kSlot, 0).back(), 0x1054);
    EXPECT_EQ(entries[4], FST_CAPTURE_STATUS_CRC | FST_CAPTURE_STATUS_ALIGNMENT);
    uint32_t time = 0;
    std::memcpy(&time, entries + 8, 4);
    EXPECT_EQ(time, 3u);
    EXPECT_EQ(entries[12], 0xEE); // one frame captured: the second entry stays
    EXPECT_EQ(card->GetStructure(FST_CAPTURE_INFO, 0, 0, 0, entries, sizeof entries, 0), -5);
}

TEST_F(LanCardTest, OwnRepliesAreBoundedByTheReplyAndTheRecord) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    // Two session records in the reply, room for one in the caller's record.
    std::vector<uint8_t> reply(504, 0);
    WriteU32BE(reply.data(), 0, 7);
    WriteU32BE(reply.data(), 4, 2);
    std::vector<uint8_t> record(252 + 8, 0xEE);
    EXPECT_EQ(
        card->DecodeStructure(504, record.data(), reply.data(), 252, PPP_CONFIG_INFO, 0, 0, 0),
        252);
    EXPECT_EQ(record[252], 0xEE);
    uint32_t instance = 0;
    std::memcpy(&instance, record.data() + 12, 4);
    EXPECT_EQ(instance, 7u);
    EXPECT_EQ(
        card->DecodeStructure(500, record.data(), reply.data(), 252, PPP_CONFIG_INFO, 0, 0, 0), -5);

    // Captured packet data: the count the reply states, cut to what it and the record hold.
    std::vector<uint8_t> packet(60, 0x5A);
    WriteU16BE(packet.data(), 6, 2000);
    std::vector<uint8_t> data(34, 0xEE);
    EXPECT_EQ(card->DecodeStructure(60, data.data(), packet.data(), 32, L3_CAPTURE_PACKET_DATA_INFO,
                                    0, 0, 0),
              32);
    EXPECT_EQ(data[32], 0xEE);
}

TEST_F(LanCardTest, SecondFamilyExtendedCountersComeFromItsOwnMessages) {
    auto* card = CardAt<LanCardDriverB>(kNewFirmware);
    std::vector<uint32_t> words(24);
    for (uint32_t i = 0; i < words.size(); ++i) {
        words[i] = 100 + i;
    }
    Sim().SetExtendedCounters({0, kNewFirmware, 0}, words);
    uint32_t record[32];
    std::memset(record, 0xEE, sizeof record);
    Received(kNewFirmware, 0);
    ASSERT_EQ(card->GetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, record, 128, 0), 128);
    // The extended counters, then the long counter and rate replies for the added words.
    EXPECT_EQ(Received(kNewFirmware, 0), (std::vector<uint16_t>{0x0613, 0x0610, 0x0611}));
    EXPECT_EQ(record[6], 107u);
    EXPECT_EQ(record[7], 106u);
    EXPECT_EQ(record[10], 111u);
    EXPECT_EQ(record[14], 116u);
    EXPECT_EQ(record[16], 120u);
    EXPECT_EQ(record[18], 118u);
    EXPECT_EQ(record[24], 0u); // beyond the reply: left as zero
}

// The processor's structures go to the embedded card processor driver and are read back from
// the card's processor; the processor's PPP modifications take this card's size limit.
TEST_F(LanCardTest, SecondFamilyProcessorStructuresReachTheProcessor) {
    auto* card = CardAt<LanCardDriverB>(kSlot);
    Received(kSlot, 0);
    BKIPv6Config config{};
    config.uiRouterSolicitationInterval = 4000;
    config.ucMaxRouterSolicitations = 3;
    config.ulRetransmissionTime = 1000;
    ASSERT_GE(card->SetStructure(BK_IPV6_CONFIG, 0, 0, 0, &config, sizeof config, 0), 0);
    BKIPv6Config back{};
    ASSERT_EQ(card->GetStructure(BK_IPV6_CONFIG_INFO, 0, 0, 0, &back, sizeof back, 0), 92);
    EXPECT_EQ(Received(kSlot, 0), (std::vector<uint16_t>{0x1092, 0x1093}));
    EXPECT_EQ(back.uiRouterSolicitationInterval, 4000);
    EXPECT_EQ(back.ucMaxRouterSolicitations, 3);
    EXPECT_EQ(back.ulRetransmissionTime, 1000u);

    // 59 values of 32 bytes fit this card's 2048 bytes; 65 do not.
    PPPParamsModify modify{};
    modify.uipppParamItemID = 6;
    modify.uipppParamCount = 59;
    ASSERT_GE(card->SetStructure(PPP_PARAMS_MODIFY, 0, 0, 0, &modify, sizeof modify, 0), 0);
    EXPECT_EQ(Received(kSlot, 0), std::vector<uint16_t>{0x7008});
    modify.uipppParamCount = 65;
    EXPECT_EQ(card->SetStructure(PPP_PARAMS_MODIFY, 0, 0, 0, &modify, sizeof modify, 0), -5);
    EXPECT_TRUE(Received(kSlot, 0).empty());
}

// A card whose embedded processor or message driver could not be made is unusable: the routes
// that need it answer -25 and send nothing, the others go on.
TEST_F(LanCardTest, SecondFamilyWithoutAnEmbeddedDriverAnswersUnusable) {
    uint8_t record[172] = {};
    Sim().SetProcessorStream({0, kSlot, 0}, 5);
    {
        allocation_fault::RefuseNextNothrowAllocation(sizeof(CardProcessorDriver));
        LanCardDriverB card(0, kSlot, link.get(), CM_Delta_110);
        ASSERT_FALSE(allocation_fault::RefusalPending());
        EXPECT_EQ(card.GetStatus(), -25);
        Received(kSlot, 0);
        EXPECT_EQ(card.SetStructure(BK_IPV6_CONFIG, 0, 0, 0, record, 92, 0), -25);
        EXPECT_EQ(card.GetStructure(BK_IPV6_CONFIG_INFO, 0, 0, 0, record, 92, 0), -25);
        EXPECT_TRUE(Received(kSlot, 0).empty());
        EXPECT_EQ(card.GetStructure(L3_STREAM_128_INFO, 5, 0, 0, record, sizeof record, 0), -25);
        EXPECT_EQ(Received(kSlot, 0), std::vector<uint16_t>{0x0748});
        EXPECT_GE(card.SetCommand(BK_HIST_START, 0, 0, 0, nullptr, 0), 0);
    }
    {
        allocation_fault::RefuseNextNothrowAllocation(sizeof(MessageCardDriver));
        LanCardDriverB card(0, kSlot, link.get(), CM_Delta_110);
        ASSERT_FALSE(allocation_fault::RefusalPending());
        EXPECT_EQ(card.GetStatus(), -25);
        int32_t full = RESET_FULL;
        Received(kSlot, 0);
        EXPECT_EQ(card.SetStructure(L3_CAPTURE_SETUP, 0, 0, 0, record, 24, 0), -25);
        EXPECT_EQ(card.SetCommand(L3_CAPTURE_OFF_TYPE, 0, 0, 0, nullptr, 0), -25);
        EXPECT_EQ(card.SetCommand(ETH_RESET_PORT, RESET_FULL, 0, 0, nullptr, 0), -25);
        EXPECT_EQ(card.HandleHTCommand(0, kHtResetPort, &full, nullptr, nullptr), -25);
        EXPECT_TRUE(Received(kSlot, 0).empty());
        EXPECT_GE(card.SetStructure(BK_IPV6_CONFIG, 0, 0, 0, record, 92, 0), 0);
    }
}

} // namespace
