// The limits of the processor card's bodies and replies at their boundaries: the PPP modification
// data by card model, the stream schedule a reply may announce, the extended-payload byte of the
// port transmit record by card model, and the top bits of a histogram entry's first word.
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "processor_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace qvtbx;
using processor_test::OfflineProcessor;
using Bytes = std::vector<uint8_t>;

int32_t Encode(OfflineProcessor& driver, int32_t iType, const void* data, int32_t size,
               Bytes& body) {
    body.assign(8192, 0);
    int32_t length = -1;
    const int32_t result = driver.EncodeStructure(&length, body.data(), data, size, iType, 0, 0, 0);
    body.resize(result == 0 ? static_cast<size_t>(length) : 0);
    return result;
}

// Two-byte items: 1870 data bytes at most, 2048 on the Delta-110 and Delta-110B.
TEST(ProcessorCodecLimitsTest, PppModificationDataIsHeldToTheCardsLimit) {
    const struct {
        int32_t model;
        uint16_t count;
        int32_t result;
    } cases[] = {{49, 935, 0},
                 {49, 936, -5},
                 {CM_Delta_110, 1024, 0},
                 {CM_Delta_110, 1025, -5},
                 {CM_Delta_110B, 1024, 0},
                 {CM_Delta_110B, 1025, -5}};
    auto modify = std::make_unique<PPPParamsModify>();
    *modify = PPPParamsModify{};
    modify->uipppParamItemID = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.count);
        OfflineProcessor driver(c.model);
        driver.SetPppEnabled(1);
        modify->uipppParamCount = c.count;
        Bytes body;
        ASSERT_EQ(Encode(driver, PPP_PARAMS_MODIFY, modify.get(), sizeof *modify, body), c.result);
        if (c.result == 0) {
            EXPECT_EQ(body.size(), 12u + 2u * c.count);
        }
    }
}

// On the Xi-970A and Xi-980A byte 21 is the card-wide 128-stream flag (clear here), elsewhere the
// record's extended-payload switch.
TEST(ProcessorCodecLimitsTest, PortTransmitByte21FollowsTheCardModel) {
    BKPortTransmit transmit{};
    transmit.ucEnableExtendedPayload = 1;
    const struct {
        int32_t model;
        uint8_t byte21;
    } cases[] = {{49, 1}, {CM_Xi_970A, 0}, {CM_Xi_980A, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        OfflineProcessor driver(c.model);
        Bytes body;
        ASSERT_EQ(Encode(driver, BK_PORT_TRANSMIT, &transmit, sizeof transmit, body), 0);
        ASSERT_EQ(body.size(), 60u);
        EXPECT_EQ(body[21], c.byte21);
    }
}

// A reply may announce up to 2048 schedule entries.
TEST(ProcessorCodecLimitsTest, ScheduleRepliesAnnounceAtMost2048Entries) {
    OfflineProcessor driver;
    for (const uint32_t count : {2048u, 2049u}) {
        SCOPED_TRACE(count);
        Bytes reply(4 + 4 * count, 0);
        WriteU32BE(reply.data(), 0, count);
        WriteU16BE(reply.data(), static_cast<int32_t>(4 * count), 7); // the last entry's index
        Bytes record(4 * count, 0xAA);
        const int32_t result = driver.DecodeStructure(
            static_cast<int32_t>(reply.size()), record.data(), reply.data(),
            static_cast<int32_t>(record.size()), BK_STREAM_SCHEDULE_INFO, 0, 0, 0);
        if (count == 2048) {
            EXPECT_EQ(result, 8192);
            EXPECT_EQ(record[4 * count - 4], 7);
        } else {
            EXPECT_EQ(result, -5);
        }
    }
}

// Every per-stream histogram entry but the latency-over-time one clears the top four bits of its
// first word.
TEST(ProcessorCodecLimitsTest, HistogramEntriesClearTheTopBitsOfTheirFirstWord) {
    OfflineProcessor driver;
    driver.SetInventoryWord(10700001);
    const struct {
        int32_t iType;
        int32_t entry;
        uint32_t first;
    } cases[] = {{BK_HIST_RAW_SIGNATURE_INFO, 144, 0x01234567},
                 {BK_HIST_COMBO_PER_STREAM_INFO, 308, 0x01234567},
                 {BK_HIST_LATENCY_OVER_TIME_INFO, 152, 0xF1234567},
                 {BK_HIST_SEQUENCE_PER_STREAM_INFO, 160, 0x01234567},
                 {BK_HIST_LATENCY_DIST_PER_STREAM_INFO, 260, 0x01234567}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iType);
        Bytes reply(static_cast<size_t>(c.entry), 0);
        WriteU32BE(reply.data(), 0, 0xF1234567);
        Bytes record(static_cast<size_t>(c.entry), 0);
        ASSERT_EQ(
            driver.DecodeStructure(c.entry, record.data(), reply.data(), c.entry, c.iType, 0, 0, 0),
            c.entry);
        uint32_t first = 0;
        std::memcpy(&first, record.data(), sizeof first);
        EXPECT_EQ(first, c.first);
    }
}

// The combined per-stream histogram entry: words 0 to 8 and 11 to 44 from the same places of
// the reply, in host order, and words 9 and 10 zero.
TEST(ProcessorCodecLimitsTest, ComboHistogramEntryKeepsItsWordsInPlaceAndTwoZero) {
    OfflineProcessor driver;
    driver.SetInventoryWord(10700001);
    constexpr int32_t kEntry = 308, kWords = 45;
    Bytes reply(kEntry, 0);
    for (int32_t word = 0; word < kEntry / 4; ++word) {
        WriteU32BE(reply.data(), 4 * word, 0x100u + static_cast<uint32_t>(word));
    }
    Bytes record(kEntry, 0xEE);
    ASSERT_EQ(driver.DecodeStructure(kEntry, record.data(), reply.data(), kEntry,
                                     BK_HIST_COMBO_PER_STREAM_INFO, 0, 0, 0),
              kEntry);
    for (int32_t word = 0; word < kWords; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, record.data() + 4 * word, sizeof value);
        const uint32_t expected =
            word == 9 || word == 10 ? 0u : 0x100u + static_cast<uint32_t>(word);
        EXPECT_EQ(value, expected) << "word " << word;
    }
}

} // namespace
