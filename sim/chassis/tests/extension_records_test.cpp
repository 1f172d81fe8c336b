// The IPv6 extension records of a processor card read back into the flow's record layouts: the
// fields each kind keeps in its record, and records the card could not have written.
#include "custom_header_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace chassis_sim {
namespace {

using Bytes = std::vector<uint8_t>;

// A card record: protocol, the ESP next-header place, the length, the wire header.
Bytes Record(uint8_t protocol, uint8_t esp_place, const Bytes& wire) {
    Bytes record(kExtensionRecordSize);
    record[0] = protocol;
    record[1] = esp_place;
    record[3] = static_cast<uint8_t>(wire.size());
    std::copy(wire.begin(), wire.end(), record.begin() + 4);
    return record;
}

template <typename T> T HostAt(const Bytes& bytes, size_t at) {
    T value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

Bytes Slice(const Bytes& bytes, size_t at, size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + count)};
}

StreamExtensionHeader Read(const Bytes& record) {
    StreamExtensionHeader header;
    EXPECT_TRUE(ReadExtensionRecord(header, record.data(), record.size()));
    return header;
}

TEST(ExtensionRecords, OptionHeadersKeepTheirLengthAndOptionBytes) {
    for (auto [protocol, kind] : {std::pair{0, kExtensionHopByHop}, {60, kExtensionDestination}}) {
        SCOPED_TRACE(protocol);
        const auto header =
            Read(Record(static_cast<uint8_t>(protocol), 0, {17, 0, 1, 4, 0, 0, 0, 0}));
        EXPECT_EQ(header.kind, kind);
        ASSERT_EQ(header.bytes.size(), 274U);
        EXPECT_EQ(Slice(header.bytes, 0, 9), (Bytes{17, 1, 6, 1, 4, 0, 0, 0, 0}));
    }
}

TEST(ExtensionRecords, RoutingFragmentAndAuthenticationFields) {
    Bytes routing_wire = {59, 4, 0, 3, 0, 0, 0, 0};
    for (uint8_t address = 1; address <= 2; ++address) {
        Bytes one(16);
        one[0] = 0x20;
        one[15] = address;
        routing_wire.insert(routing_wire.end(), one.begin(), one.end());
    }
    const auto routing = Read(Record(43, 0, routing_wire));
    EXPECT_EQ(routing.kind, kExtensionRouting);
    ASSERT_EQ(routing.bytes.size(), 340U);
    EXPECT_EQ(Slice(routing.bytes, 0, 4), (Bytes{59, 5, 3, 2}));
    EXPECT_EQ(routing.bytes[4], 0x20);
    EXPECT_EQ(routing.bytes[19], 1);
    EXPECT_EQ(routing.bytes[35], 2);

    // Offset 100 with the more-fragments flag: 03 21 on the wire.
    const auto fragment = Read(Record(44, 0, {6, 0, 0x03, 0x21, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(fragment.kind, kExtensionFragment);
    ASSERT_EQ(fragment.bytes.size(), 28U);
    EXPECT_EQ(fragment.bytes[0], 6);
    EXPECT_EQ(HostAt<uint16_t>(fragment.bytes, 2), 100);
    EXPECT_EQ(fragment.bytes[4], 1);
    EXPECT_EQ(HostAt<uint32_t>(fragment.bytes, 8), 0x12345678U);

    const auto authentication =
        Read(Record(51, 0, {17,   4,    0,    0,    0, 0, 1, 0, 0, 0, 0, 7,
                            0xAB, 0xCD, 0xEF, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(authentication.kind, kExtensionAuthentication);
    ASSERT_EQ(authentication.bytes.size(), 284U);
    EXPECT_EQ(authentication.bytes[1], 6); // (12 + 12) / 4; the wire counts 2 less
    EXPECT_EQ(HostAt<uint32_t>(authentication.bytes, 4), 256U);
    EXPECT_EQ(HostAt<uint32_t>(authentication.bytes, 8), 7U);
    EXPECT_EQ(authentication.bytes[12], 12);
    EXPECT_EQ(Slice(authentication.bytes, 13, 4), (Bytes{0xAB, 0xCD, 0xEF, 0x01}));
}

TEST(ExtensionRecords, EspSplitsPayloadPaddingAndAuthenticationAtTheNextHeaderByte) {
    // SPI 5, sequence 6, payload 3 bytes, padding 3 bytes, its length, next header 59.
    const Bytes wire = {0, 0, 0, 5, 0, 0, 0, 6, 0xA1, 0xA2, 0xA3, 1, 2, 3, 3, 59};
    const auto esp = Read(Record(50, 15, wire));
    EXPECT_EQ(esp.kind, kExtensionEsp);
    ASSERT_EQ(esp.bytes.size(), 796U);
    EXPECT_EQ(esp.bytes[0], 59);
    EXPECT_EQ(HostAt<uint32_t>(esp.bytes, 4), 5U);
    EXPECT_EQ(HostAt<uint32_t>(esp.bytes, 8), 6U);
    EXPECT_EQ(Slice(esp.bytes, 12, 4), (Bytes{3, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(Slice(esp.bytes, 268, 4), (Bytes{3, 1, 2, 3}));
    EXPECT_EQ(esp.bytes[524], 0);
}

TEST(ExtensionRecords, RecordsTheCardCannotHaveWrittenAreRefused) {
    const Bytes options = {17, 0, 1, 4, 0, 0, 0, 0};
    Bytes too_long = Record(0, 0, options);
    too_long[3] = 93; // beyond the record
    Bytes unknown = Record(7, 0, options);
    // The next-header place points behind the header's end.
    Bytes esp = Record(50, 20, {0, 0, 0, 5, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 59});
    // A padding count larger than the bytes in front of it.
    Bytes padding = Record(50, 15, {0, 0, 0, 5, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 9, 59});
    for (const Bytes& record : {too_long, unknown, esp, padding}) {
        StreamExtensionHeader header;
        EXPECT_FALSE(ReadExtensionRecord(header, record.data(), record.size()));
        EXPECT_EQ(header.kind, 0);
    }
    StreamExtensionHeader header;
    EXPECT_FALSE(ReadExtensionRecord(header, options.data(), options.size())) << "short record";
}

} // namespace
} // namespace chassis_sim
