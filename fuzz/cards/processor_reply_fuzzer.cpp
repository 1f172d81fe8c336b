// The card processor driver's reply decoders over arbitrary replies and record sizes: none reads
// past the reply or writes past the caller's record, whatever counts and lengths the reply
// announces.
//
// Input: byte 0 picks the iType, bytes 1 and 2 the caller's record size (big-endian, scaled to
// the largest record), then the reply.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The message card driver's header hides two const base operations by name, which clang warns of.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#include "cards/processor/card_processor_driver.h"
#pragma clang diagnostic pop
#include "catalogue/qvtbx_constants.h"
#include "fuzz_support.h"
#include "msglink/message_link_port.h"
#include "session/process_session.h"

namespace {

constexpr int32_t kITypes[] = {
    BK_CREATE_SUBPROCESS,
    BK_QUERY_SUBPROCESS,
    BK_READ_SUBPROCESS,
    BK_FFS_INFO,
    BK_RPM_LIST_INFO,
    BK_STREAM_SCHEDULE_INFO,
    BK_STREAM_SCHEDULE_COUNT_INFO,
    BK_PORT_TRANSMIT_INFO,
    PPP_STATS_INFO,
    PPP_STATUS_INFO,
    PPP_CONFIG_INFO,
    PPP_IPV6_CONFIG_INFO,
    PPP_IPV6_STATUS_INFO,
    PPP_ENHANCED_CONFIG_INFO,
    BK_HW_CONFIG_INFO,
    0x999F,
    BK_SONET_CONFIG_INFO,
    BK_SONET_COUNTER_INFO,
    BK_PORT_ADDRESS_INFO,
    BK_TRANSMIT_PADDING_MODE_INFO,
    BK_SIGNATURE_DETECT_MODE_INFO,
    BK_MFG_PROM_INFO,
    BK_ALTERNATE_KEY_CONFIG_INFO,
    BK_ALTERNATE_KEY_HASH_CONFIG_INFO,
    BK_GET_SUBSCRIPTION,
    BK_COUNTER_INFO,
    BK_ETH_PHY_COUNTERS,
    BK_ETH_PHY_RATES,
    BK_IPV4_COUNTERS,
    BK_IPV4_RATES,
    BK_PROT_COUNTERS,
    BK_PROT_RATES,
    BK_RATE_INFO,
    BK_PROTOCOL_COUNTER_INFO,
    BK_PROTOCOL_RATE_INFO,
    BK_PER_STREAM_COUNTER_INFO,
    BK_MLD_COUNTER_INFO,
    BK_CT_CAPTURE_FRAME_COUNT_INFO,
    BK_CT_CAPTURE_FRAME_INFO,
    BK_CT_CAPTURE_FRAME_V2_INFO,
    L3_CAPTURE_PACKET_DATA_INFO,
    BK_HIST_RAW_SIGNATURE_INFO,
    BK_HIST_COMBO_PER_STREAM_INFO,
    BK_HIST_LATENCY_OVER_TIME_INFO,
    BK_HIST_SEQUENCE_PER_STREAM_INFO,
    BK_HIST_LATENCY_DIST_PER_STREAM_INFO,
    BK_IPV6_CONFIG_INFO,
    BK_IPV6_STATUS_INFO,
    BK_IPV6_ROUTER_DISCOVERY_COUNT_INFO,
    BK_IPV6_ROUTER_DISCOVERY_INFO,
    BK_IPV6_ROUTER_PREFIX_INFO,
    BK_IPV6_STATELESS_ADDRESS_INFO,
    BK_IPV6_IPV4_ADDRESS_MAP_INFO,
    BK_IPV6_NEXT_HOP_RESULTS_INFO,
    BK_IGMPV2_INFO,
    BK_IGMPV2_ALL_INFO,
    BK_MLD_TIMESTAMP_INFO,
    BK_PMC_DEVICE_INFO,
};

// A processor card on a link that never connects, with its PPP structures on and its per-stream
// histograms its own.
struct Card {
    qvtbx::MessageLinkPort link{qvtbx::ProcessSession(), "127.0.0.1", 1, AF_INET, SOCK_STREAM, 0};
    qvtbx::CardProcessorDriver driver{0, 3, &link, 49};
    uint8_t inventory[8] = {0xFF, 0xFF, 0xFF, 0x7F};
    Card() {
        driver.SetPppEnabled(1);
        driver.SetCardContext(inventory);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Card card;
    if (size < 3) {
        return 0;
    }
    const int32_t iType = kITypes[data[0] % std::size(kITypes)];
    const std::size_t record_size = (((std::size_t{data[1]} << 8) | data[2]) * 12000) >> 16;
    fuzz::ExactBuffer record(record_size, 0xA5);
    fuzz::ExactBuffer reply(size - 3);
    if (reply.size() > 0) {
        std::memcpy(reply.data(), data + 3, reply.size());
    }
    const int32_t result =
        card.driver.DecodeStructure(static_cast<int32_t>(reply.size()), record.data(), reply.data(),
                                    static_cast<int32_t>(record_size), iType, 0, 0, 0);
    fuzz::Check(result < 0 || iType == BK_RPM_LIST_INFO || iType == BK_PER_STREAM_COUNTER_INFO ||
                    static_cast<std::size_t>(result) <= record_size,
                "no decoding answers more record bytes than the record holds");
    return 0;
}
