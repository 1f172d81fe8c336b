// Processor card replies that clear part of the caller's record or hold it to an exact length.
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "processor_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qvtbx;
using processor_test::OfflineProcessor;

constexpr uint8_t kGuard = 0xAA;

// The SONET counters fill the record up to byte 34 and clear bytes 35 to 98; byte 99 stays.
TEST(ProcessorReplyRecordsTest, SonetCountersClearTheRestOfTheRecord) {
    OfflineProcessor driver;
    std::vector<uint8_t> reply(36, 0);
    WriteU16BE(reply.data(), 0, 0x0102);
    reply[34] = 0x77;
    std::vector<uint8_t> record(100, kGuard);
    ASSERT_EQ(driver.DecodeStructure(static_cast<int32_t>(reply.size()), record.data(),
                                     reply.data(), 100, BK_SONET_COUNTER_INFO, 0, 0, 0),
              100);
    EXPECT_EQ(record[0], 0x02); // host order
    EXPECT_EQ(record[34], 0x77);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 35, record.begin() + 99),
              std::vector<uint8_t>(64, 0));
    EXPECT_EQ(record[99], kGuard);
}

// The schedule count takes a record of exactly one 32-bit word.
TEST(ProcessorReplyRecordsTest, ScheduleCountWantsARecordOfExactlyFourBytes) {
    OfflineProcessor driver;
    std::vector<uint8_t> reply(4, 0);
    WriteU32BE(reply.data(), 0, 12);
    const struct {
        int32_t size;
        int32_t result;
    } cases[] = {{4, 4}, {8, -5}, {2, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> record(8, kGuard);
        EXPECT_EQ(driver.DecodeStructure(4, record.data(), reply.data(), c.size,
                                         BK_STREAM_SCHEDULE_COUNT_INFO, 0, 0, 0),
                  c.result);
        EXPECT_EQ(record[0] == 12, c.result == 4); // the count in host order, or untouched
    }
}

} // namespace
