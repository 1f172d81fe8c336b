// The PPP reply decoders over arbitrary replies and record sizes: none reads past the reply or
// writes past the caller's record, whatever lengths and counts the reply claims.
//
// Input: byte 0 picks the iType row, bytes 1 and 2 the caller's record size (big-endian, up to
// the row's record size times three), then the reply.
#include <cstddef>
#include <cstdint>

#include "cards/ppp/ppp_structures.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const auto table = qvtbx::PppITypeTable();
    const qvtbx::PppITypeRow& row = table[data[0] % table.size()];
    if (row.decode == nullptr) {
        return 0;
    }
    const std::size_t largest = static_cast<std::size_t>(row.record_size) * 3;
    const std::size_t record_size = ((std::size_t{data[1]} << 8) | data[2]) % (largest + 1);
    fuzz::ExactBuffer record(record_size);
    fuzz::ExactBuffer reply(size - 3);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        reply.data()[i] = data[3 + i];
    }
    const int32_t result = row.decode(record.data(), static_cast<int32_t>(record_size),
                                      reply.data(), static_cast<int32_t>(reply.size()));
    fuzz::Check(result >= -38, "a decoder answers a count or one of its codes");
    return 0;
}
