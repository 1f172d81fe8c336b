// The fibre-channel reply decoders (port messages and fabric emulation) over arbitrary replies
// and record sizes: none reads past the reply or writes past the caller's record, a refused
// reply leaves the record as it was, and an answer never claims more reply bytes than came
// (the real-time statistics, which always answer their record's size, aside).
//
// Input: byte 0 picks the iType, bytes 1 and 2 the caller's record size (big-endian, scaled to
// the largest record), then the reply.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cards/fibre/fibre_channel_codec.h"
#include "cards/fibre/fibre_channel_routes.h"
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"

namespace {

struct Reader {
    int32_t iType;
    bool fabric;
};
constexpr std::array<Reader, 18> kReaders = {{
    {FC_PORT_CONFIG_INFO, false},
    {qvtbx::kFcNameBlockRequest, false},
    {FC_WWN_INFO, false},
    {FC_COUNTER_INFO, false},
    {FC_STATUS_INFO, false},
    {qvtbx::kFcCardRecord, false},
    {qvtbx::kFcCardRecordInfo, false},
    {FC_WWN_COUNT_INFO, false},
    {FC_DEFINE_HEADER_INFO, false},
    {FC_RECV_CUSTOM, false},
    {FC_GET_TX_MODE, false},
    {FC_FSPF_CONFIG_INFO, true},
    {FC_MULTI_SWITCH_CONFIG_INFO, true},
    {FC_FABRIC_LINK_CONFIG_INFO, true},
    {FC_SWITCH_MULTI_LINK_CONFIG_INFO, true},
    {FC_FSPF_STATS_CONFIG_INFO, true},
    {FC_FSPF_STATS_INFO, true},
    {FC_FSPF_REAL_TIME_STATS_INFO, true},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const Reader& reader = kReaders[data[0] % kReaders.size()];
    const std::size_t record_size = (((std::size_t{data[1]} << 8) | data[2]) * 2400) >> 16;
    fuzz::ExactBuffer record(record_size, 0xA5);
    fuzz::ExactBuffer reply(size - 3);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + 3, reply.size());
    }
    const auto reply_length = static_cast<int32_t>(reply.size());
    uint8_t* out = record.data();
    const uint8_t* in = reply.data();
    const int32_t result = reader.fabric
                               ? qvtbx::DecodeFcFabricReply(reader.iType, reply_length, in, out,
                                                            static_cast<int32_t>(record_size))
                               : qvtbx::DecodeFcPortReply(reader.iType, reply_length, in, out,
                                                          static_cast<int32_t>(record_size));
    if (result < 0) {
        for (std::size_t i = 0; i < record_size; ++i) {
            fuzz::Check(record.data()[i] == 0xA5, "a refused reply changed the record");
        }
    } else if (reader.iType != FC_FSPF_REAL_TIME_STATS_INFO) {
        fuzz::Check(result <= reply_length, "an answer beyond the reply");
    }
    return 0;
}
