// A label stack extension on a processor card names the streams it relabels, so that the stream
// table reads their labels back; other extensions name none.
#include "cards/processor/processor_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using chassis_sim::ProcessorStreams;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kExtension = 0x1026;

// The extension's head: first and last stream (big-endian), the record code at 10.
Bytes ExtensionHead(uint32_t first, uint32_t last, uint8_t code) {
    Bytes body(20);
    for (int i = 0; i < 4; ++i) {
        body[static_cast<size_t>(i)] = static_cast<uint8_t>(first >> (24 - 8 * i));
        body[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(last >> (24 - 8 * i));
    }
    body[10] = code;
    return body;
}

TEST(ProcessorLabelStackTest, ALabelStackNamesTheStreamsItLabels) {
    EXPECT_EQ(ProcessorStreams::NamedStreams(kExtension, ExtensionHead(2, 4, 39)),
              (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_TRUE(ProcessorStreams::NamedStreams(kExtension, ExtensionHead(2, 4, 42)).empty())
        << "an ATM binding names none";
    EXPECT_TRUE(ProcessorStreams::NamedStreams(kExtension, Bytes(12)).empty()) << "too short";
    // The last stream is held to the largest table.
    EXPECT_EQ(ProcessorStreams::NamedStreams(kExtension, ExtensionHead(8190, 0xFFFFFFFF, 39)),
              (std::vector<uint32_t>{8190, 8191}));
}

} // namespace
