// The decoders of layer-3 upload records over arbitrary card bytes, for every routed iType and
// host lengths around the record sizes: they never read or write outside either buffer (the
// sanitizers watch the exact-size buffers).
//
// Input: byte 0 picks the iType row, byte 1 the host length step, byte 2 the card letter and
// firmware, bytes 3 and 4 iType2 and iType3, then the card bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cards/layer3/layer3_records.h"
#include "cards/layer3/layer3_routes.h"
#include "fuzz_support.h"

namespace {
uint32_t NoStatus(uint8_t status) { return status; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) {
        return 0;
    }
    int32_t count = 0;
    const qvtbx::Layer3Route* routes = qvtbx::Layer3Routes(&count);
    const qvtbx::Layer3Route& route = routes[data[0] % count];
    qvtbx::Layer3CodecFacts facts;
    facts.card.letter = (data[2] & 1) != 0 ? 'F' : 'A';
    facts.card.firmware = 110u + (data[2] >> 4);
    facts.card.model = (data[2] & 2) != 0 ? 23 : 10;
    facts.map_capture_status = NoStatus;
    const int32_t host_size = qvtbx::Layer3HostSize(route.iType, data[3], data[4], 0) > 0
                                  ? qvtbx::Layer3HostSize(route.iType, data[3], data[4], 0)
                                  : 64;
    const int32_t length = host_size * (data[1] % 4) + (data[1] >> 6) - 1;
    if (length <= 0) {
        return 0;
    }
    std::vector<uint8_t> host(static_cast<size_t>(length), 0);
    std::vector<uint8_t> card(data + 5, data + size);
    if (card.empty()) {
        return 0;
    }
    const int32_t decoded = qvtbx::DecodeLayer3Structure(
        host.data(), length, card.data(), static_cast<int32_t>(card.size()), route.iType, data[3],
        data[4], data[4] & 1, facts);
    fuzz::Check(decoded <= length || decoded <= static_cast<int32_t>(card.size()) + 2,
                "a decoder reports no more than the buffers hold");
    // The encoders take the same bytes as a host record.
    std::vector<uint8_t> body(static_cast<size_t>(length) * 2 + 64, 0);
    qvtbx::EncodeLayer3Structure(body.data(), static_cast<int32_t>(body.size()), host.data(),
                                 length, route.iType, data[3], data[4], 0, facts);
    return 0;
}
