// The capture reply decoders of the 10/100 stream cards over arbitrary replies, caller records
// and asked ranges: none reads past the reply or writes past the caller's record.
//
// Input: byte 0 picks the iType, bytes 1 and 2 the caller's record size (big-endian, up to
// 4200), bytes 3 to 10 the start and length a data record asks for, then the reply.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/ethernet/capture_codec.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kHeader = 11, kLargest = 4200;
    if (size < kHeader) {
        return 0;
    }
    constexpr std::array<int32_t, 5> kITypes = {FST_CAPTURE_INFO, FST_CAPTURE_DATA_INFO,
                                                BK_CAPTURE_STATS_INFO, BK_CAPTURE_DATA_INFO,
                                                FST_CAPTURE_COUNT_INFO};
    const int32_t iType = kITypes[data[0] % kITypes.size()];
    const std::size_t capacity = ((std::size_t{data[1]} << 8) | data[2]) % (kLargest + 1);
    fuzz::ExactBuffer record(capacity);
    if (capacity >= 12) {
        // The start and length that a BKCaptureDataInfo record asks for.
        std::memcpy(record.data() + 4, data + 3, 8);
    }
    fuzz::ExactBuffer reply(size - kHeader);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        reply.data()[i] = data[kHeader + i];
    }
    const auto body = static_cast<int32_t>(reply.size());
    const int32_t result = qvtbx::DecodeCaptureReply(iType, reply.data(), body, body, record.data(),
                                                     static_cast<int32_t>(capacity), 100);
    fuzz::Check(result >= 0 && result <= 4 + 2048 + body, "a decoder answers what it filled");
    return 0;
}
