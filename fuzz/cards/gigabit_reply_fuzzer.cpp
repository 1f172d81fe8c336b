// The gigabit reply decoders over arbitrary card replies, record sizes and length arguments:
// whatever the card answers, a decoder writes only inside the caller's record (an exact heap
// block) and reads only inside the reply, and a refused reply leaves the record untouched.
//
// Input: byte 0 picks the iType, bytes 1-2 the record capacity, bytes 3-4 the length argument,
// byte 5 whether the length argument is checked, the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "cards/gigabit/gigabit_structures.h"
#include "fuzz_support.h"

namespace {

int32_t PickIType(uint8_t selector) {
    int32_t count = 0;
    const qvtbx::gig::StructureRow* rows = qvtbx::gig::StructureRows(&count);
    return rows[selector % count].iType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    const int32_t iType = PickIType(data[0]);
    const auto capacity = static_cast<int32_t>((data[1] << 8 | data[2]) % 4096);
    const auto length_argument = static_cast<int32_t>(data[3] << 8 | data[4]);
    const bool checked = (data[5] & 1) != 0;
    const std::vector<uint8_t> reply(data + 6, data + size);
    fuzz::ExactBuffer record(static_cast<std::size_t>(capacity) + 1); // never a zero-sized block

    qvtbx::gig::DecodeInput input;
    input.iType = iType;
    input.reply = reply.empty() ? nullptr : reply.data();
    input.reply_length = static_cast<int32_t>(reply.size());
    input.record = record.data();
    input.capacity = capacity;
    input.length_argument = length_argument;
    input.check = checked ? qvtbx::gig::TextCheckLength(iType) : 0;
    const int32_t result = qvtbx::gig::DecodeReply(input);
    fuzz::Check(result >= 0, "a decoder answers a length, never a failure code");
    if (result == 0) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            fuzz::Check(record.data()[i] == 0xCC, "a refused reply leaves the record untouched");
        }
    }
    fuzz::Check(record.data()[capacity] == 0xCC, "nothing is written past the caller's record");
    return 0;
}
