// The frame fields of an emulated stream that its traffic does not need but a test reads back:
// the MAC addresses, the transport ports, the VLAN tag and the label stack, taken from the typed
// stream records and from the processor cards' stored definitions.
#pragma once

#include "cyclic_fields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chassis_sim {

// The IPv6 header of a stream as its definition carries it (addresses in network order).
struct StreamIpv6Fields {
    uint8_t traffic_class = 0;
    uint8_t next_header = 0;
    uint8_t hop_limit = 0;
    std::array<uint8_t, 16> source{};
    std::array<uint8_t, 16> destination{};
    std::array<uint8_t, 16> router{};
};

struct StreamFrameFields {
    uint64_t destination_mac = 0; // 48 bits, the first byte in the high bits
    uint64_t source_mac = 0;
    uint16_t source_port = 0; // UDP or TCP
    uint16_t destination_port = 0;
    bool vlan_tagged = false;
    uint16_t vlan_tag = 0; // priority bits 15 to 13, CFI bit 12, VLAN id bits 11 to 0
    // The tags stacked outside the own tag, outermost first: TPID << 16 | tag control word.
    std::vector<uint32_t> stacked_tags;
    std::vector<uint32_t> labels; // label << 12 | EXP << 9 | bottom-of-stack << 8 | TTL
    uint8_t type_of_service = 0;  // the IPv4 header's
    bool icmp = false;            // an ICMP stream, whose copies step its type and code
    uint8_t icmp_type = 0;
    uint8_t icmp_code = 0;
    StreamIpv6Fields ipv6;
};

// The burst layout and checks of a stream's extension.
struct StreamExtensionFields {
    uint32_t burst_count = 0;
    uint32_t multi_burst_count = 0;
    uint32_t burst_gap = 0;
    uint32_t start_offset = 0;
    bool data_check = false;
    bool random_background = false;
    bool data_integrity_error = false;
    AddressManipulation manipulation; // the addresses the card steps from frame to frame
};

// The extension's fields from its message form (60 bytes from `at`).
void ReadExtensionFields(StreamExtensionFields& fields, const std::vector<uint8_t>& body,
                         size_t at);

// The same fields into an extension's message form (60 bytes from `at`).
void WriteExtensionFields(const StreamExtensionFields& fields, std::vector<uint8_t>& body,
                          size_t at);

// Copy k of a stream: k times the MAC and port steps added, each within its width.
void StepFrameFields(StreamFrameFields& fields, const StreamFrameFields& steps, uint32_t k);

// The fields of a typed stream record in its message form (104 bytes from `at`): the MACs, the
// ports of a UDP, TCP or RTP record and the tag of a VLAN record.
void ReadRecordFrameFields(StreamFrameFields& fields, const std::vector<uint8_t>& body, size_t at);

// The steps a copy record (message form) gives every field, whatever its protocol selector.
void ReadRecordStepFields(StreamFrameFields& steps, const std::vector<uint8_t>& body, size_t at);

// The fields one frame header of a processor's stored definition carries (by its header code):
// the Ethernet header's MACs and tag, the label list, the UDP and TCP ports.
void ReadDefinitionHeaderFields(StreamFrameFields& fields, uint16_t code, const uint8_t* header,
                                size_t size);

// The stacked tags of a processor's stored definition: the raw data header (136 bytes) right
// behind its Ethernet header holds them, four bytes a tag (TPID, tag control word), outermost
// first; the card sends them between the source address and its own tag.
void ReadDefinitionStackedTags(StreamFrameFields& fields, const uint8_t* raw, size_t size);

} // namespace chassis_sim
