// Message card bodies against the emulator's TBX-50 message cards, end to end: a card driver in
// miniature maps, encodes and decodes with the message card's tables and codec and sends through
// the binary-message path of the driver base over a real message link. Records set come back
// under their read codes; a run's counters and tracking rates follow the emulator's traffic.
#include "base/byte_order.h"
#include "cards/card_driver.h"
#include "cards/message/message_codec.h"
#include "cards/message/message_map.h"
#include "cards/message/port_commands.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "msglink/message_link_port.h"
#include "msglink_test_support.h"
#include "session/link_table.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;

using tbx50_test::kSecond;
constexpr const char* kChassis = tbx50_test::kWiredChassis;

// The message card's tables and codec on the driver base, without the multi-layer family: of
// what the codec leaves to that family, requests go without a body and replies are refused.
class CodecCard final : public CardDriver, public MessageCodecHost, public MessageCardPort {
public:
    CodecCard(int32_t slot, MessageLinkPort* link)
        : CardDriver(0, slot, link, 1), link_(link), codec_(*this) {}

    // --- Slots of the binary-message path ----------------------------------------------------
    int32_t MapITypeToMessage(int32_t iType, int32_t, int32_t, int32_t, uint16_t* code) override {
        *code = MessageCardMessageCode(iType);
        return 1;
    }
    int32_t EncodeStructure(int32_t* length, uint8_t* body, const void* data, int32_t size,
                            int32_t iType, int32_t iType2, int32_t iType3,
                            int32_t iType4) override {
        return codec_.Encode(length, body, capacity_, data, size, iType, iType2, iType3, iType4);
    }
    int32_t DecodeStructure(int32_t length, void* record, const uint8_t* reply, int32_t size,
                            int32_t iType, int32_t iType2, int32_t iType3,
                            int32_t iType4) override {
        return codec_.Decode(length, record, reply, size, iType, iType2, iType3, iType4);
    }

    // --- The structure calls as the message card makes them ----------------------------------
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override {
        port_ = port;
        capacity_ = LinkPort::GetWorkBufferSize(size);
        return SendStructureMessage(iType, iType2, iType3, iType4, data, size, nullptr, 0, port);
    }
    int32_t GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override {
        port_ = port;
        requested_ = size;
        const int32_t length = MessageCardReplyLength(size, RecordSize(iType, 0, 0, 0), 0);
        capacity_ = LinkPort::GetWorkBufferSize(std::max(size, length));
        return SendStructureMessage(iType, iType2, iType3, iType4, record, size, record, length,
                                    port);
    }
    int32_t Run(int32_t mode, int32_t port) override {
        const auto code = MessageCardRunMessage(mode);
        return code ? link_->SendCardData(*code, nullptr, 0, 0, 0, 0, GetSlot(), port) : -5;
    }

    // --- MessageCodecHost ---------------------------------------------------------------------
    int32_t CurrentPort() const override { return port_; }
    int32_t ModelCode() const override { return GetModelCode(); }
    int32_t JumboFrames() const override { return 0; }
    uint16_t IgmpTableSize() override { return 256; }
    int32_t TimestampScale() override { return GetTimestampScale(); }
    int32_t RequestedReplySize() const override { return requested_; }
    int32_t RecordSize(int32_t iType, int32_t, int32_t, int32_t) override {
        return MessageCardRecordSize(iType);
    }
    int32_t ReadStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                          void* record, int32_t size, int32_t port) override {
        return GetStructure(iType, iType2, iType3, iType4, record, size, port);
    }
    // In place of the multi-layer family: the reads it leaves to it go without a body.
    int32_t EncodeOther(int32_t* length, uint8_t*, const void*, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {
        *length = 0;
        return 0;
    }
    int32_t DecodeOther(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {
        return -1001;
    }

    // --- MessageCardPort ----------------------------------------------------------------------
    bool DiscoveryFinished() override { return true; }
    int32_t ClearCounters(int32_t port) override { return SendEmptyMessage(0x0210, port); }
    int32_t SendEmptyMessage(uint16_t code, int32_t port) override {
        return link_->SendCardData(code, nullptr, 0, 0, 0, 0, GetSlot(), port);
    }
    int32_t CheckTriggerOffset(uint32_t offset) override { return CheckIndexLimit(offset); }
    uint32_t TriggerState(int32_t port) override {
        return static_cast<uint32_t>(GetTriggerState(port));
    }
    void MarkTriggerState(int32_t, int32_t, int32_t) override {}
    TriggerRecord* PortTrigger(int32_t port) override {
        return port >= 0 && port < 2 ? &triggers_[static_cast<size_t>(port)] : nullptr;
    }
    using CardDriver::GetVersionInfo;
    using CardDriver::GetVersionRecord;
    int32_t GetVersionInfo(int32_t* record) override { return CardDriver::GetVersionInfo(record); }
    int32_t GetVersionRecord(uint8_t* record) override {
        return CardDriver::GetVersionRecord(record);
    }

private:
    MessageLinkPort* link_;
    MessageCardCodec codec_;
    int32_t port_ = 0;
    int32_t requested_ = 0;
    int32_t capacity_ = 0;
    std::array<TriggerRecord, 2> triggers_{};
};

class MessageCardEmulatorTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(kChassis, tbx50_test::TrafficClock::kManual));
        for (int32_t slot : {2, 5}) {
            ASSERT_EQ(link->Cards().RemoveCard(0, slot), 1);
            ASSERT_EQ(link->Cards().AddDriver(std::make_unique<CodecCard>(slot, link.get())), 1);
        }
        sender = static_cast<CodecCard*>(link->Cards().FindCard(0, 2));
        receiver = static_cast<CodecCard*>(link->Cards().FindCard(0, 5));
    }

    CodecCard* sender = nullptr;
    CodecCard* receiver = nullptr;
};

TEST_F(MessageCardEmulatorTest, AddressesSetComeBackFromTheirReadCodes) {
    Layer3Address address{};
    std::memcpy(address.szMACAddress, "\x00\x10\x20\x30\x40\x50", 6);
    std::memcpy(address.IP, "\x0A\x00\x00\x01", 4);
    std::memcpy(address.Netmask, "\xFF\xFF\xFF\x00", 4);
    address.iControl = 0x31;
    address.iPingTime = 5;
    ASSERT_GE(
        HandleMessageCardHTCommand(*sender, 1, kHtLayer3SetAddress, &address, nullptr, nullptr), 0);
    Layer3Address back{};
    back.iGeneralIPResponse = 9;
    ASSERT_EQ(HandleMessageCardHTCommand(*sender, 1, kHtLayer3GetAddress, &back, nullptr, nullptr),
              44);
    EXPECT_EQ(std::memcmp(back.szMACAddress, address.szMACAddress, 6), 0);
    EXPECT_EQ(std::memcmp(back.Netmask, address.Netmask, 4), 0);
    EXPECT_EQ(back.iControl, 0x31);
    EXPECT_EQ(back.iPingTime, 5);
    EXPECT_EQ(back.iGeneralIPResponse, 0);
    // The request went out as message 0x0702 with the card's 36-byte body.
    bool found = false;
    for (const auto& request : emulator->Tbx50().Requests()) {
        if (ReadU16BE(request.data(), 20) == 0x0702) {
            found = true;
            EXPECT_EQ(request.size(), 34u + 36u);
        }
    }
    EXPECT_TRUE(found);

    BKARPConfig arp{};
    arp.ucARPMode = 2;
    arp.ucGratuitousARPEnable = 1;
    ASSERT_GE(sender->SetStructure(BK_ARP_CONFIG, 0, 0, 0, &arp, 21, 0), 0);
    BKARPConfig arp_back{};
    ASSERT_EQ(sender->GetStructure(BK_ARP_CONFIG_INFO, 0, 0, 0, &arp_back, 21, 0), 20);
    EXPECT_EQ(arp_back.ucARPMode, 2);
    EXPECT_EQ(arp_back.ucGratuitousARPEnable, 1);
}

TEST_F(MessageCardEmulatorTest, RunCountersAndRatesFollowTheTraffic) {
    ASSERT_GE(sender->Run(2, 0), 0);
    traffic_clock.Advance(kSecond);
    std::array<uint32_t, 18> sent{}, got{};
    ASSERT_GE(HandleMessageCardHTCommand(*sender, 0, kHtGetCounters, sent.data(), nullptr, nullptr),
              0);
    ASSERT_GE(
        HandleMessageCardHTCommand(*receiver, 0, kHtGetCounters, got.data(), nullptr, nullptr), 0);
    const chassis_sim::PortAddress from{0, 2, 0}, to{0, 5, 0};
    EXPECT_GT(sent[1], 1000u);
    EXPECT_EQ(sent[1], emulator->Traffic().Counters(from)[chassis_sim::kTx]);
    EXPECT_EQ(got[0], emulator->Traffic().Counters(to)[chassis_sim::kRx]);
    EXPECT_GT(got[0], 0u);
    EXPECT_EQ(sent[9], emulator->Traffic().Rates(from)[chassis_sim::kTx]);

    ASSERT_GE(sender->Run(0, 0), 0);
    EXPECT_FALSE(emulator->Traffic().IsRunning(from));
    ASSERT_GE(HandleMessageCardHTCommand(*sender, 0, kHtClearPort, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(HandleMessageCardHTCommand(*sender, 0, kHtGetCounters, sent.data(), nullptr, nullptr),
              0);
    EXPECT_EQ(sent[1], 0u);
    EXPECT_EQ(sender->Run(3, 0), -5);
}

TEST_F(MessageCardEmulatorTest, TrackingRatesBetweenTwoReads) {
    BKRealTimeTrackingConfig config{};
    config.ulNumStreams = 2;
    config.ulStreamIndex[0] = 4;
    config.ulStreamIndex[1] = 6;
    ASSERT_GE(
        sender->SetStructure(BK_REAL_TIME_TRACKING_TX_CONFIG, 0, 0, 0, &config, sizeof config, 0),
        0);
    ASSERT_GE(sender->Run(2, 0), 0);
    traffic_clock.Advance(10 * kSecond);
    std::vector<uint32_t> record(kTrackingCountersSize / 4);
    ASSERT_EQ(sender->GetStructure(BK_REAL_TIME_TRACKING_TX_COUNTERS, 0, 0, 0, record.data(),
                                   kTrackingCountersSize, 0),
              28 * 3);
    EXPECT_EQ(record[0], 2u);
    EXPECT_EQ(record[4], 10u); // seconds since the configuration's time base of 0
    traffic_clock.Advance(2 * kSecond);
    ASSERT_GE(sender->GetStructure(BK_REAL_TIME_TRACKING_TX_COUNTERS, 0, 0, 0, record.data(),
                                   kTrackingCountersSize, 0),
              0);
    EXPECT_EQ(record[4], 2u);
    const double frames_a_second = static_cast<double>(
        emulator->Traffic().Rates(chassis_sim::PortAddress{0, 2, 0})[chassis_sim::kTx]);
    // Each of the two streams carries half the port's frames.
    EXPECT_NEAR(record[5 + 7], frames_a_second / 2.0, 2.0);
    EXPECT_EQ(record[5 + 21], 6u);
    EXPECT_NEAR(record[5 + 21 + 7], frames_a_second / 2.0, 2.0);
}

} // namespace
