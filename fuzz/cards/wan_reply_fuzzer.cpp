// The frame-relay WAN reply decoders over arbitrary replies, iType arguments and record sizes:
// none reads past the reply or writes past the caller's record, and a refused reply leaves the
// record as it was.
//
// Input: byte 0 picks the iType row (and the iType inside a run), byte 1 the second iType word,
// bytes 2 and 3 the caller's record size (big-endian), then the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/wan/fr_codec.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

namespace {

// Second iType words that name something to the decoders: status kinds and aggregate kinds.
constexpr int32_t kSecondWords[] = {0,
                                    1,
                                    2,
                                    3,
                                    4,
                                    FR_AGGR_SEQUENCE_INFO,
                                    FR_AGGR_LATENCY_PER_STREAM_INFO,
                                    FR_AGGR_V2_LATENCY_PER_STREAM_INFO};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const auto table = qvtbx::FrITypeTable();
    const qvtbx::FrITypeRow& row = table[data[0] % table.size()];
    if (row.reply == qvtbx::FrReply::kNone || row.reply == qvtbx::FrReply::kPpp) {
        return 0;
    }
    const int32_t iType = row.first + (data[0] / table.size()) % (row.last - row.first + 1);
    const int32_t iType2 = kSecondWords[data[1] % std::size(kSecondWords)];
    const std::size_t record_size = ((std::size_t{data[2]} << 8) | data[3]) % 2048;
    fuzz::ExactBuffer record(record_size, 0xA5);
    fuzz::ExactBuffer reply(size - 4);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + 4, reply.size());
    }
    const int32_t result =
        qvtbx::DecodeFrReply(row, record.data(), static_cast<int32_t>(record_size), reply.data(),
                             static_cast<int32_t>(reply.size()), iType, iType2);
    if (result < 0) {
        bool untouched = true;
        for (std::size_t i = 0; i < record_size; ++i) {
            untouched = untouched && record.data()[i] == 0xA5;
        }
        fuzz::Check(untouched, "a refused reply leaves the record as it was");
    }
    return 0;
}
