// The WAN line card reply decoders over arbitrary replies and record sizes: none reads past the
// reply or writes past the caller's record, and a refused reply leaves the record as it was.
//
// Input: byte 0 picks the iType row, bytes 1 and 2 the caller's record size (big-endian), byte 3
// the first record byte (the PVC status kind), then the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/wan/wn_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const auto table = qvtbx::WnITypeTable();
    const qvtbx::WnITypeRow& row = table[data[0] % table.size()];
    const std::size_t record_size = ((std::size_t{data[1]} << 8) | data[2]) % 4200;
    fuzz::ExactBuffer record(record_size, 0xA5);
    if (record_size > 0) {
        record.data()[0] = data[3];
    }
    fuzz::ExactBuffer reply(size - 4);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + 4, reply.size());
    }
    const int32_t result =
        qvtbx::DecodeWnReply(row, record.data(), static_cast<int32_t>(record_size), reply.data(),
                             static_cast<int32_t>(reply.size()));
    if (result < 0) {
        bool untouched = true;
        for (std::size_t i = 1; i < record_size; ++i) {
            untouched = untouched && record.data()[i] == 0xA5;
        }
        fuzz::Check(untouched, "a refused reply leaves the record as it was");
    }
    return 0;
}
