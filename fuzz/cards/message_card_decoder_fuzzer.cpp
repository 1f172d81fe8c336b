// The message card's reply decoder over arbitrary reply bodies: every iType it decodes, into
// caller records of many sizes, with capture-statistics reads that continue over further
// replies. A decoder may fill less than asked, never more: the bytes before and after the
// caller's record must stay as they were, and the answer must not claim more than the record.
//
// Input: four bytes, then the reply body.
//   byte 0 the iType (an index into the decoded iTypes), byte 1 the requested size (an index
//   into the sizes below, or, above them, that many 4-byte words), byte 2 iType2, byte 3 the
//   port, and bit 7 of byte 3: the next tracking reply comes at the same time stamp.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cards/message/message_codec.h"
#include "cards/message/message_map.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

constexpr int32_t kITypes[] = {
    0x6110, 0x6111, 0x0613, 0x5019, 0x99C6, 0x99C7, 0x3210, 0x7022, 0x1500, 0x99A1, 0x99A2,
    0x06B0, 0x6103, 0x0755, 0x0720, 0x1700, 0x1704, 0x870E, 0x9A23, 0x99ED, 0x2005, 0x99CF,
    0x99D3, 0x99D0, 0x3025, 0x3026, 0x3027, 0x3028, 0x3029, 0x2004, 0x99C2, 0x99C3,
};

// The record sizes callers use for those iTypes, and a few awkward ones.
constexpr int32_t kSizes[] = {0,   4,   8,   12,  20,  21,  28,   36,   44,   60,  64,
                              68,  80,  96,  120, 124, 128, 132,  144,  152,  160, 176,
                              256, 260, 300, 308, 432, 600, 2080, 5448, 6000, 1000};

struct Host final : qvtbx::MessageCodecHost {
    qvtbx::MessageCardCodec* codec = nullptr;
    const uint8_t* reply = nullptr;
    int32_t reply_length = 0;
    int32_t port = 0;
    int32_t reads = 0;

    int32_t CurrentPort() const override { return port; }
    int32_t ModelCode() const override { return 12; }
    int32_t JumboFrames() const override { return 0; }
    uint16_t IgmpTableSize() override { return 256; }
    int32_t TimestampScale() override { return 0x7FFFFFFF; }
    int32_t RequestedReplySize() const override { return 0; }
    int32_t RecordSize(int32_t iType, int32_t, int32_t, int32_t) override {
        switch (iType) {
        case 0x3025:
            return 144;
        case 0x3026:
            return 308;
        case 0x3027:
            return 152;
        case 0x3028:
            return 160;
        case 0x3029:
            return 260;
        case 0x2005:
            return 2080;
        default:
            return qvtbx::MessageCardRecordSize(iType);
        }
    }
    // A continued capture-statistics read gets the same reply again.
    int32_t ReadStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                          void* record, int32_t size, int32_t) override {
        ++reads;
        fuzz::Check(reads < 100000, "a capture-statistics read never ends");
        return codec->Decode(reply_length, record, reply, size, iType, iType2, iType3, iType4);
    }
    int32_t EncodeOther(int32_t*, uint8_t*, const void*, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {
        return -1001;
    }
    int32_t DecodeOther(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {
        fuzz::Check(false, "a decoded iType went to the multi-layer decoder");
        return -1001;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeader) {
        return 0;
    }
    const int32_t iType = kITypes[data[0] % std::size(kITypes)];
    const std::size_t size_index = data[1];
    const int32_t requested = size_index < std::size(kSizes)
                                  ? kSizes[size_index]
                                  : static_cast<int32_t>(4 * (size_index - std::size(kSizes)));
    Host host;
    qvtbx::MessageCardCodec codec(host);
    host.codec = &codec;
    host.port = data[3] & 0x0F;
    // The reply in a block of its own size, so that a read past it is a finding.
    fuzz::ExactBuffer reply(size - kHeader);
    std::memcpy(reply.data(), data + kHeader, size - kHeader);
    host.reply = reply.data();
    host.reply_length = static_cast<int32_t>(reply.size());

    std::vector<uint8_t> area(kGuard + static_cast<std::size_t>(requested) + kGuard, kGuardByte);
    uint8_t* record = area.data() + kGuard;
    // Tracking replies twice, so the second measures its rates from the first.
    const int rounds = iType == 0x99C2 || iType == 0x99C3 ? 2 : 1;
    for (int round = 0; round < rounds; ++round) {
        const int32_t result =
            codec.Decode(host.reply_length, record, reply.data(), requested, iType, data[2], 0, 0);
        fuzz::Check(result <= std::max(requested, 28 * 65), "the decoder claims too much");
        for (std::size_t i = 0; i < kGuard; ++i) {
            fuzz::Check(area[i] == kGuardByte, "the decoder wrote before the record");
            fuzz::Check(area[area.size() - 1 - i] == kGuardByte,
                        "the decoder wrote after the record");
        }
        if ((data[3] & 0x80) == 0) {
            host.port = (host.port + 1) & 0x0F;
        }
    }
    return 0;
}
