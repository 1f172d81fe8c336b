// The structure record of a text upload ("EUL" reply) over arbitrary text: the record is
// decoded into destinations of many capacities, with and without an expected length. What
// decodes must fit, match the expected length and, written out again as a record, decode to
// the same bytes.
//
// Input: the destination capacity (bytes 0-1, big-endian), the expected length (bytes 2-3),
// then the record text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "link/link_port.h"
#include "link/structure_transfer.h"

namespace {

constexpr std::size_t kHeader = 4;

void CheckRoundTrip(const uint8_t* bytes, int32_t count) {
    const std::string record = qvtbx::BuildStructureRecord(0x5A, bytes, count);
    fuzz::ExactBuffer again(static_cast<std::size_t>(count) + 1);
    const int32_t decoded =
        qvtbx::LinkPort::DecodeHexRecord(record.c_str(), again.data(), count + 1, count);
    fuzz::Check(decoded == count, "a record written out again decodes whole");
    fuzz::Check(std::memcmp(again.data(), bytes, static_cast<std::size_t>(count)) == 0,
                "a record written out again gives the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeader) {
        return 0;
    }
    const int32_t capacity = (data[0] << 8) | data[1];
    const int32_t expected = (data[2] << 8) | data[3];
    const std::string text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    for (const int32_t wanted : {0, expected}) {
        fuzz::ExactBuffer destination(static_cast<std::size_t>(capacity) + 1);
        const int32_t decoded =
            qvtbx::LinkPort::DecodeHexRecord(text.c_str(), destination.data(), capacity, wanted);
        fuzz::Check(decoded >= 0 && decoded <= capacity, "a decoded record fits its destination");
        fuzz::Check(wanted == 0 || decoded == 0 || decoded == wanted,
                    "a decoded record has the expected length");
        fuzz::Check(destination.data()[capacity] == 0xCC, "nothing is written past the capacity");
        if (decoded > 0) {
            CheckRoundTrip(destination.data(), decoded);
        }
    }
    return 0;
}
