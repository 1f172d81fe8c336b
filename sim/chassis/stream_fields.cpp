#include "stream_fields.h"

#include <algorithm>
#include <iterator>

namespace chassis_sim {
namespace {

constexpr uint64_t kMacMask = 0xFFFFFFFFFFFFull;

uint64_t ReadBig(const uint8_t* bytes, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The typed record's message form: MACs at 40 and 46, the protocol selector at 1, the ports of
// the UDP, TCP and RTP records at 72 and 74.
constexpr size_t kRecordSize = 104;
constexpr size_t kRecordProtocol = 1, kRecordDestinationMac = 40, kRecordSourceMac = 46;
constexpr size_t kRecordUdpSource = 72, kRecordUdpDestination = 74;
constexpr uint8_t kPortSelectors[] = {4, 11, 13, 7, 10, 14}; // UDP, TCP, RTP and their VLAN forms
// The VLAN forms of IPv4, UDP, TCP and RTP carry their tag control word at 78.
constexpr uint8_t kTagSelectors[] = {6, 7, 10, 14};
constexpr size_t kRecordTag = 78;
// The ICMP records, untagged and tagged, keep the type and the code at 72 and 73.
constexpr uint8_t kIcmpSelector = 9;
constexpr size_t kRecordIcmpType = 72, kRecordIcmpCode = 73;
// The IPv4 records (IPv4, UDP, TCP, RTP, their VLAN forms and ICMP) keep the IPv4 header's type
// of service at 52, behind the MACs.
constexpr uint8_t kIpv4Selectors[] = {2, 4, 6, 7, 9, 10, 11, 13, 14};
constexpr size_t kRecordTypeOfService = 52;

// The processor's header codes and where they keep the fields.
enum : uint16_t {
    kEthernetCode = 32,
    kLabelListCode = 39,
    kIpv4Code = 48,
    kIpv6Code = 49,
    kUdpCode = 64,
    kTcpCode = 65,
    kIcmpCode = 66,
};
constexpr size_t kEthernetSize = 16, kEthernetSourceMac = 0, kEthernetDestinationMac = 6,
                 kEthernetTag = 12, kEthernetTagFlag = 14;
constexpr size_t kLabelListSize = 136, kLabelCount = 6, kLabels = 8, kMostLabels = 32;
constexpr size_t kPortsSize = 4;
constexpr size_t kRawDataSize = 136, kRawCount = 0, kRawData = 8, kStackedTagBytes = 4;
constexpr size_t kIcmpSize = 12, kIcmpType = 0, kIcmpCodeByte = 1;
constexpr size_t kIpv4TypeOfService = 0;
constexpr size_t kIpv6Size = 68, kIpv6TrafficClass = 0, kIpv6NextHeader = 1, kIpv6HopLimit = 2,
                 kIpv6Source = 8, kIpv6Destination = 24, kIpv6Router = 40;

// The extension's message form: burst count, multi-burst count, gap and start offset as
// big-endian words, the check flags as bytes.
constexpr size_t kExtensionSize = 60;
constexpr size_t kExtensionBurstCount = 8, kExtensionMultiBurstCount = 12, kExtensionBurstGap = 16,
                 kExtensionStartOffset = 28, kExtensionDataCheck = 36,
                 kExtensionRandomBackground = 38, kExtensionDataIntegrityError = 39;

} // namespace

void ReadExtensionFields(StreamExtensionFields& fields, const std::vector<uint8_t>& body,
                         size_t at) {
    if (at + kExtensionSize > body.size()) {
        return;
    }
    const uint8_t* extension = body.data() + at;
    fields.burst_count = static_cast<uint32_t>(ReadBig(extension + kExtensionBurstCount, 4));
    fields.multi_burst_count =
        static_cast<uint32_t>(ReadBig(extension + kExtensionMultiBurstCount, 4));
    fields.burst_gap = static_cast<uint32_t>(ReadBig(extension + kExtensionBurstGap, 4));
    fields.start_offset = static_cast<uint32_t>(ReadBig(extension + kExtensionStartOffset, 4));
    fields.data_check = extension[kExtensionDataCheck] != 0;
    fields.random_background = extension[kExtensionRandomBackground] != 0;
    fields.data_integrity_error = extension[kExtensionDataIntegrityError] != 0;
    fields.manipulation = ReadManipulation(body, at);
}

void WriteExtensionFields(const StreamExtensionFields& fields, std::vector<uint8_t>& body,
                          size_t at) {
    if (at + kExtensionSize > body.size()) {
        return;
    }
    uint8_t* extension = body.data() + at;
    const auto put32 = [](uint8_t* to, uint32_t value) {
        for (int i = 3; i >= 0; --i, value >>= 8) {
            to[i] = static_cast<uint8_t>(value);
        }
    };
    put32(extension + kExtensionBurstCount, fields.burst_count);
    put32(extension + kExtensionMultiBurstCount, fields.multi_burst_count);
    put32(extension + kExtensionBurstGap, fields.burst_gap);
    put32(extension + kExtensionStartOffset, fields.start_offset);
    extension[kExtensionDataCheck] = fields.data_check ? 1 : 0;
    extension[kExtensionRandomBackground] = fields.random_background ? 1 : 0;
    extension[kExtensionDataIntegrityError] = fields.data_integrity_error ? 1 : 0;
    WriteManipulation(fields.manipulation, body, at);
}

void StepFrameFields(StreamFrameFields& fields, const StreamFrameFields& steps, uint32_t k) {
    fields.destination_mac = (fields.destination_mac + k * steps.destination_mac) & kMacMask;
    fields.source_mac = (fields.source_mac + k * steps.source_mac) & kMacMask;
    fields.source_port = static_cast<uint16_t>(fields.source_port + k * steps.source_port);
    fields.destination_port =
        static_cast<uint16_t>(fields.destination_port + k * steps.destination_port);
    if (fields.icmp) {
        fields.icmp_type = static_cast<uint8_t>(fields.icmp_type + k * steps.icmp_type);
        fields.icmp_code = static_cast<uint8_t>(fields.icmp_code + k * steps.icmp_code);
    }
}

void ReadRecordFrameFields(StreamFrameFields& fields, const std::vector<uint8_t>& body, size_t at) {
    if (at + kRecordSize > body.size()) {
        return;
    }
    const uint8_t* record = body.data() + at;
    fields.destination_mac = ReadBig(record + kRecordDestinationMac, 6);
    fields.source_mac = ReadBig(record + kRecordSourceMac, 6);
    if (std::ranges::find(kPortSelectors, record[kRecordProtocol]) != std::end(kPortSelectors)) {
        fields.source_port = static_cast<uint16_t>(ReadBig(record + kRecordUdpSource, 2));
        fields.destination_port = static_cast<uint16_t>(ReadBig(record + kRecordUdpDestination, 2));
    }
    if (std::ranges::find(kTagSelectors, record[kRecordProtocol]) != std::end(kTagSelectors)) {
        fields.vlan_tagged = true;
        fields.vlan_tag = static_cast<uint16_t>(ReadBig(record + kRecordTag, 2));
    }
    if (std::ranges::find(kIpv4Selectors, record[kRecordProtocol]) != std::end(kIpv4Selectors)) {
        fields.type_of_service = record[kRecordTypeOfService];
    }
    fields.icmp = record[kRecordProtocol] == kIcmpSelector;
    if (fields.icmp) {
        fields.icmp_type = record[kRecordIcmpType];
        fields.icmp_code = record[kRecordIcmpCode];
    }
}

void ReadRecordStepFields(StreamFrameFields& steps, const std::vector<uint8_t>& body, size_t at) {
    if (at + kRecordSize > body.size()) {
        return;
    }
    const uint8_t* record = body.data() + at;
    steps.destination_mac = ReadBig(record + kRecordDestinationMac, 6);
    steps.source_mac = ReadBig(record + kRecordSourceMac, 6);
    steps.source_port = static_cast<uint16_t>(ReadBig(record + kRecordUdpSource, 2));
    steps.destination_port = static_cast<uint16_t>(ReadBig(record + kRecordUdpDestination, 2));
    steps.icmp_type = record[kRecordIcmpType];
    steps.icmp_code = record[kRecordIcmpCode];
}

void ReadDefinitionHeaderFields(StreamFrameFields& fields, uint16_t code, const uint8_t* header,
                                size_t size) {
    switch (code) {
    case kEthernetCode:
        if (size >= kEthernetSize) {
            fields.source_mac = ReadBig(header + kEthernetSourceMac, 6);
            fields.destination_mac = ReadBig(header + kEthernetDestinationMac, 6);
            fields.vlan_tagged = header[kEthernetTagFlag] != 0;
            fields.vlan_tag = static_cast<uint16_t>(ReadBig(header + kEthernetTag, 2));
        }
        break;
    case kLabelListCode:
        if (size >= kLabelListSize) {
            const size_t count = std::min<size_t>(ReadBig(header + kLabelCount, 2), kMostLabels);
            fields.labels.clear();
            for (size_t i = 0; i < count; ++i) {
                fields.labels.push_back(
                    static_cast<uint32_t>(ReadBig(header + kLabels + 4 * i, 4)));
            }
        }
        break;
    case kIpv4Code:
        if (size > kIpv4TypeOfService) {
            fields.type_of_service = header[kIpv4TypeOfService];
        }
        break;
    case kIpv6Code:
        if (size >= kIpv6Size) {
            fields.ipv6.traffic_class = header[kIpv6TrafficClass];
            fields.ipv6.next_header = header[kIpv6NextHeader];
            fields.ipv6.hop_limit = header[kIpv6HopLimit];
            std::copy_n(header + kIpv6Source, 16, fields.ipv6.source.begin());
            std::copy_n(header + kIpv6Destination, 16, fields.ipv6.destination.begin());
            std::copy_n(header + kIpv6Router, 16, fields.ipv6.router.begin());
        }
        break;
    case kIcmpCode:
        if (size >= kIcmpSize) {
            fields.icmp = true;
            fields.icmp_type = header[kIcmpType];
            fields.icmp_code = header[kIcmpCodeByte];
        }
        break;
    case kUdpCode:
    case kTcpCode:
        if (size >= kPortsSize) {
            fields.source_port = static_cast<uint16_t>(ReadBig(header, 2));
            fields.destination_port = static_cast<uint16_t>(ReadBig(header + 2, 2));
        }
        break;
    default:
        break;
    }
}

void ReadDefinitionStackedTags(StreamFrameFields& fields, const uint8_t* raw, size_t size) {
    fields.stacked_tags.clear();
    if (size < kRawDataSize) {
        return;
    }
    const size_t bytes = std::min<size_t>(ReadBig(raw + kRawCount, 2), kRawDataSize - kRawData);
    for (size_t at = kRawData; at + kStackedTagBytes <= kRawData + bytes; at += kStackedTagBytes) {
        fields.stacked_tags.push_back(static_cast<uint32_t>(ReadBig(raw + at, kStackedTagBytes)));
    }
}

} // namespace chassis_sim
