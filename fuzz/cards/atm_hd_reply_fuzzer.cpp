// The high-density ATM card's answers decoded into callers' records of any size, and its bodies
// encoded from callers' records: no decoder reads past the reply or writes past the record, a
// refused answer leaves the record as it was, and no body grows past the room it was lent.
//
// Input: byte 0 picks the iType (its top bit: encode instead of decode), bytes 1 and 2 the
// caller's record size (big-endian, scaled to the largest record), bytes 3 and 4 the VC index,
// then the reply (or the record's bytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/atm_hd/atm_hd_codec.h"
#include "cards/atm_hd/atm_hd_tables.h"
#include "fuzz_support.h"
#include "link/link_port.h"

namespace {

constexpr std::size_t kLargestRecord = 32804;

void Decode(int32_t iType, std::size_t record_size, const uint8_t* data, std::size_t size) {
    fuzz::ExactBuffer record(record_size, 0xA5);
    fuzz::ExactBuffer reply(size);
    if (size > 0) {
        std::memcpy(reply.data(), data, size);
    }
    const int32_t result =
        qvtbx::DecodeAtmHdStructure(static_cast<int32_t>(size), record.data(), reply.data(),
                                    static_cast<int32_t>(record_size), iType);
    fuzz::Check(result <= static_cast<int32_t>(std::max(record_size, size)),
                "a decoder uses no more than it was given");
    if (result < 0) {
        bool untouched = true;
        for (std::size_t i = 0; i < record_size; ++i) {
            untouched = untouched && record.data()[i] == 0xA5;
        }
        fuzz::Check(untouched, "a refused answer leaves the record as it was");
    }
}

void Encode(int32_t iType, std::size_t record_size, int32_t index, const uint8_t* data,
            std::size_t size) {
    fuzz::ExactBuffer record(record_size, 0);
    if (record_size > 0 && size > 0) {
        std::memcpy(record.data(), data, std::min(size, record_size));
    }
    // The room the message path lends for a request of that size.
    const int32_t room = qvtbx::LinkPort::GetWorkBufferSize(static_cast<int32_t>(record_size));
    fuzz::ExactBuffer body(static_cast<std::size_t>(room));
    int32_t length = -1;
    const int32_t result =
        qvtbx::EncodeAtmHdStructure(&length, body.data(), room, record.data(),
                                    static_cast<int32_t>(record_size), iType, index, index);
    fuzz::Check(length >= 0 && length <= room, "a body stays within its room");
    fuzz::Check(result == 0 || length == 0, "a refused body is empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    const auto iTypes = qvtbx::AtmHdOwnITypes();
    const int32_t iType = iTypes[(data[0] & 0x7F) % iTypes.size()];
    const std::size_t record_size =
        (((std::size_t{data[1]} << 8) | data[2]) * (kLargestRecord + 1)) >> 16;
    const int32_t index = (data[3] << 8) | data[4];
    if ((data[0] & 0x80) != 0) {
        Encode(iType, record_size, index, data + 5, size - 5);
    } else {
        Decode(iType, record_size, data + 5, size - 5);
    }
    return 0;
}
