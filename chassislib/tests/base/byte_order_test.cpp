/*
 * Checks the big-endian reads and writes at a byte offset, the byte swaps and sums, and the null
 * test for pointers. Expected bytes are written out literally, so the results do not depend on the
 * host's byte order.
 */
#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace qvtbx;

TEST(ByteOrder, WritesTouchOnlyTheirBytes) {
    std::array<uint8_t, 8> b{};
    // The 0xAA filling makes a write outside its two or four bytes visible.
    b.fill(0xAA);
    WriteU16BE(b.data(), 0, 0x1234);
    EXPECT_EQ(b, (std::array<uint8_t, 8>{0x12, 0x34, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    WriteU32BE(b.data(), 4, 0x01020304u);
    EXPECT_EQ(b, (std::array<uint8_t, 8>{0x12, 0x34, 0xAA, 0xAA, 1, 2, 3, 4}));
    WriteU32BE(b.data(), 2, static_cast<uint32_t>(-1));
    EXPECT_EQ(b, (std::array<uint8_t, 8>{0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFF, 3, 4}));
    PutByte(b.data(), 7, 0x80);
    EXPECT_EQ(GetByte(b.data(), 7), 0x80);
}

TEST(ByteOrder, ReadsNeverSignExtend) {
    const uint8_t u16[] = {0xFF, 0xFE};
    EXPECT_EQ(ReadU16BE(u16, 0), 65534);
    // Read at offset 1, the value is 0x80000000, which would turn negative through a signed type.
    const uint8_t u32[] = {0x00, 0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(ReadU32BE(u32, 1), 2147483649u);
}

TEST(ByteOrder, FloatBitPattern) {
    std::array<uint8_t, 4> b{};
    WriteF32BE(b.data(), 0, 1.0f);
    EXPECT_EQ(b, (std::array<uint8_t, 4>{0x3F, 0x80, 0x00, 0x00}));
    WriteF32BE(b.data(), 0, -2.5f);
    EXPECT_EQ(b, (std::array<uint8_t, 4>{0xC0, 0x20, 0x00, 0x00}));
}

TEST(ByteOrder, SwapsAndSums) {
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(SwapBytes16(0x00FF), 0xFF00);
    EXPECT_EQ(SumBytes32(0x01020304u), 10);
    // 4 * 255 = 1020, so the sum must be wider than a byte.
    EXPECT_EQ(SumBytes32(0xFFFFFFFFu), 1020);
    EXPECT_EQ(SumBytes16(0xFFFF), 510);
}

TEST(ByteOrder, PointerGuardTestsOnlyForNull) {
    EXPECT_EQ(IsValidPointer(nullptr, 1, 1), 0);
    EXPECT_EQ(IsValidPointer(nullptr, 2, 1), 0);
    // The address is tested and never read through.
    EXPECT_EQ(IsValidPointer(reinterpret_cast<const void*>(0x10), 2, 1), 1);
}

} // namespace
