// The ATM reply decoders over arbitrary replies and record sizes: none reads past the reply or
// writes past the caller's record, and a refused reply leaves the record as it was (the stream
// search may keep the header values it read).
//
// Input: byte 0 picks the iType, bytes 1 and 2 the caller's record size (big-endian, scaled to
// the largest record), then the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cards/atm/atm_codec.h"
#include "cards/atm/atm_tables.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    std::vector<int32_t> iTypes{ATM_STREAM_SEARCH_INFO};
    for (const auto& row : qvtbx::AtmReplyTable()) {
        iTypes.push_back(row.iType);
    }
    for (const auto& row : qvtbx::AtmEntryTable()) {
        iTypes.push_back(row.iType);
    }
    const int32_t iType = iTypes[data[0] % iTypes.size()];
    const std::size_t record_size = (((std::size_t{data[1]} << 8) | data[2]) * 80000) >> 16;
    fuzz::ExactBuffer record(record_size, 0xA5);
    fuzz::ExactBuffer reply(size - 3);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + 3, reply.size());
    }
    const int32_t result =
        qvtbx::DecodeAtmReply(iType, record.data(), static_cast<int32_t>(record_size), reply.data(),
                              static_cast<int32_t>(reply.size()));
    if (result < 0 && iType != ATM_STREAM_SEARCH_INFO) {
        bool untouched = true;
        for (std::size_t i = 0; i < record_size; ++i) {
            untouched = untouched && record.data()[i] == 0xA5;
        }
        fuzz::Check(untouched, "a refused reply leaves the record as it was");
    }
    return 0;
}
