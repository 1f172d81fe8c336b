// The IPv6 stream reads: a reported definition's frame headers turned into the caller's IPv6,
// UDP or TCP IPv6 stream record, with or without a VLAN tag. The settings reads: the stream
// type, a variable field, the binding and the stream extension of a reported definition.
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/processor/card_processor_driver.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

// Where a reported definition keeps what the stream records take.
constexpr int32_t kControlWord = 4;
constexpr int32_t kOptionWord = 8;
constexpr int32_t kFrameLength = 36;
constexpr int32_t kHeaderCount = 132;
constexpr int32_t kHeaders = 136;
constexpr int32_t kHeaderBytes = 512;
constexpr int32_t kMaxHeaders = 32;

enum HeaderCode : uint16_t { kEthernet = 32, kIpv6 = 49, kUdp = 64, kTcp = 65 };

// The stream record of each IPv6 read: its protocol type and whether it carries a VLAN tag.
struct Ipv6Read {
    int32_t iType;
    uint8_t protocol;
    bool vlan;
    uint16_t transport; // the UDP or TCP header the record takes, 0 for none
};
constexpr Ipv6Read kIpv6Reads[] = {
    {BK_IPV6_STREAM_INFO, 16, false, 0},        {BK_IPV6_STREAM_VLAN_INFO, 19, true, 0},
    {BK_UDP_IPV6_STREAM_INFO, 17, false, kUdp}, {BK_UDP_IPV6_STREAM_VLAN_INFO, 20, true, kUdp},
    {BK_TCP_IPV6_STREAM_INFO, 18, false, kTcp}, {BK_TCP_IPV6_STREAM_VLAN_INFO, 21, true, kTcp},
};

// Every IPv6 record shares the head and the IPv6 run of StreamIPv6.
using Head = StreamIPv6;
static_assert(offsetof(StreamTCPIPv6VLAN, ucPayloadLengthError) ==
              offsetof(Head, ucPayloadLengthError));

void FillEthernet(uint8_t* record, const uint8_t* header, int32_t iType, bool vlan) {
    CopyBytes(record, offsetof(Head, SourceMAC), header, 0, 6);
    CopyBytes(record, offsetof(Head, DestinationMAC), header, 6, 6);
    if (!vlan) {
        return;
    }
    const uint16_t tag = ReadU16BE(header, 12);
    const int32_t at = iType == BK_IPV6_STREAM_VLAN_INFO ? offsetof(StreamIPv6VLAN, VLAN_Pri)
                       : iType == BK_UDP_IPV6_STREAM_VLAN_INFO
                           ? offsetof(StreamUDPIPv6VLAN, VLAN_Pri)
                           : offsetof(StreamTCPIPv6VLAN, VLAN_Pri);
    WriteHostU16(record, at, static_cast<uint16_t>(tag >> 13 & 7));
    WriteHostU16(record, at + 2, static_cast<uint16_t>(tag >> 12 & 1));
    WriteHostU16(record, at + 4, static_cast<uint16_t>(tag & 0x0FFF));
}

void FillIpv6(uint8_t* record, const uint8_t* header) {
    record[offsetof(Head, ucTrafficClass)] = header[0];
    record[offsetof(Head, ucNextHeader)] = header[1];
    record[offsetof(Head, ucHopLimit)] = header[2];
    WriteHostU32(record, offsetof(Head, ulFlowLabel), ReadU32BE(header, 4));
    CopyBytes(record, offsetof(Head, SourceIP), header, 8, 16);
    CopyBytes(record, offsetof(Head, DestinationIP), header, 24, 16);
    CopyBytes(record, offsetof(Head, RouterIP), header, 40, 16);
    record[offsetof(Head, ucPayloadLengthError)] = header[56];
}

void FillUdp(uint8_t* record, const uint8_t* header) {
    WriteHostU16(record, offsetof(StreamUDPIPv6, UDPSrc), ReadU16BE(header, 0));
    WriteHostU16(record, offsetof(StreamUDPIPv6, UDPDest), ReadU16BE(header, 2));
    WriteHostU16(record, offsetof(StreamUDPIPv6, UDPLen), ReadU16BE(header, 4));
}

void FillTcp(uint8_t* record, const uint8_t* header) {
    WriteHostU16(record, offsetof(StreamTCPIPv6, SourcePort), ReadU16BE(header, 0));
    WriteHostU16(record, offsetof(StreamTCPIPv6, DestPort), ReadU16BE(header, 2));
    WriteHostU32(record, offsetof(StreamTCPIPv6, TCPSequence), ReadU32BE(header, 4));
    WriteHostU32(record, offsetof(StreamTCPIPv6, TCPAck), ReadU32BE(header, 8));
    record[offsetof(StreamTCPIPv6, Flags)] = header[13];
    WriteHostU16(record, offsetof(StreamTCPIPv6, Window), ReadU16BE(header, 14));
}

} // namespace

bool CardProcessorDriver::IsIpv6StreamRead(int32_t iType) {
    return std::any_of(std::begin(kIpv6Reads), std::end(kIpv6Reads),
                       [iType](const Ipv6Read& read) { return read.iType == iType; });
}

int32_t CardProcessorDriver::FillIpv6StreamRecord(int32_t iType1, uint8_t* record,
                                                  int32_t record_size, const uint8_t* definition) {
    const Ipv6Read* read =
        std::find_if(std::begin(kIpv6Reads), std::end(kIpv6Reads),
                     [iType1](const Ipv6Read& row) { return row.iType == iType1; });
    const int32_t size = GetStructureSize(iType1, 0, 0, 0);
    if (read == std::end(kIpv6Reads) || size <= 0 || record_size < size) {
        return rc::kNoMemory;
    }
    const uint32_t count = ReadHostU32(definition, kHeaderCount);
    if (count > static_cast<uint32_t>(kMaxHeaders)) {
        return rc::kBadArgument;
    }
    std::memset(record, 0, static_cast<size_t>(size));
    const uint32_t control = ReadHostU32(definition, kControlWord);
    const uint32_t options = ReadHostU32(definition, kOptionWord);
    record[offsetof(Head, ucActive)] = static_cast<uint8_t>((control & 0x80000000u) != 0);
    record[offsetof(Head, ucProtocolType)] = read->protocol;
    record[offsetof(Head, ucTagField)] = static_cast<uint8_t>((options & 0x01) != 0);
    record[offsetof(Head, ucRandomLength)] = static_cast<uint8_t>((options & 0x04) != 0);
    record[offsetof(Head, ucRandomData)] = static_cast<uint8_t>((options & 0x08) != 0);
    WriteHostU16(record, offsetof(Head, uiFrameLength),
                 static_cast<uint16_t>(ReadHostU32(definition, kFrameLength)));
    const uint8_t* headers = definition + kHeaders;
    int32_t at = 2 * static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = ReadU16BE(headers, static_cast<int32_t>(2 * i));
        const int32_t header_size = stream_definition::HeaderSize(code);
        if (header_size == 0) {
            return rc::kUnsupported;
        }
        if (at + header_size > kHeaderBytes) {
            return rc::kNoMemory;
        }
        const uint8_t* header = headers + at;
        if (code == kEthernet && OwningCard().GetCardType() != CT_POS) {
            FillEthernet(record, header, iType1, read->vlan);
        } else if (code == kIpv6) {
            FillIpv6(record, header);
        } else if (code == read->transport) {
            code == kUdp ? FillUdp(record, header) : FillTcp(record, header);
        }
        at += header_size;
    }
    return size;
}

namespace {

using stream_definition::StreamDefinitionRecord;
using stream_definition::VariableFieldBlock;

struct SettingsRead {
    int32_t iType;
    int32_t size;
};
constexpr SettingsRead kSettingsReads[] = {
    {BK_STREAM_TYPE_INFO, 4},
    {L3_VFD_INFO, sizeof(BKVFD)},
    {L3_STREAM_BINDING_INFO, sizeof(L3StreamBinding)},
    {BK_STREAM_EXTENSION_INFO, sizeof(L3StreamExtension)},
    {BK_PROTOCOL_HEADER_INFO, sizeof(BKProtocolHeaderInfo)},
    {BK_IPV4_PROTOCOL_HEADER_INFO, sizeof(BKIPv4Header)},
    {BK_IPV6_PROTOCOL_HEADER_INFO, sizeof(BKIPv6Header)},
};

constexpr uint8_t kBoundMode = 1;
// A variable field other than the first or the second.
constexpr int32_t kNoSuchVariableField = -4;

// The first header of the code in a reported definition's header list, or null.
const uint8_t* FindFrameHeader(const StreamDefinitionRecord& definition, uint16_t code) {
    const uint32_t count = definition.header_count;
    if (count > static_cast<uint32_t>(kMaxHeaders)) {
        return nullptr;
    }
    int32_t at = 2 * static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t listed = ReadU16BE(definition.headers, static_cast<int32_t>(2 * i));
        const int32_t size = stream_definition::HeaderSize(listed);
        if (size == 0 || at + size > kHeaderBytes) {
            return nullptr;
        }
        if (listed == code) {
            return definition.headers + at;
        }
        at += size;
    }
    return nullptr;
}

template <typename Record> Record Load(const uint8_t* bytes) {
    Record record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

template <typename Record> int32_t Store(uint8_t* bytes, const Record& record) {
    std::memcpy(bytes, &record, sizeof record);
    return static_cast<int32_t>(sizeof record);
}

// The header kinds of a stream configuration object that the card's header codes stand for.
struct KindOfCode {
    uint16_t code;
    uint16_t kind;
};
constexpr KindOfCode kKindsOfCodes[] = {
    {stream_definition::kHeaderEthernet, 1}, {stream_definition::kHeaderIpv4, 3},
    {stream_definition::kHeaderIpv6, 5},     {stream_definition::kHeaderTcp, 6},
    {stream_definition::kHeaderUdp, 7},      {stream_definition::kHeaderRawData, 8},
    {stream_definition::kHeaderIcmp, 9},     {stream_definition::kHeaderLabelList, 10},
    {stream_definition::kHeaderPpp, 19},
};
constexpr uint16_t kVlanListKind = 2;

// BK_PROTOCOL_HEADER_INFO: the kinds of the stream's headers, outermost first; a tagged Ethernet
// header is followed by a VLAN list, which holds the stacked tags of the raw data header behind
// it too. Codes without a kind are left out.
int32_t FillProtocolHeaderInfo(uint8_t* record, const StreamDefinitionRecord& definition) {
    if (definition.header_count > static_cast<uint32_t>(kMaxHeaders)) {
        return rc::kBadArgument;
    }
    BKProtocolHeaderInfo info{};
    const auto add = [&info](uint16_t kind) {
        if (info.uiNumHeaders < std::size(info.uiHeaderKinds)) {
            info.uiHeaderKinds[info.uiNumHeaders++] = kind;
        }
    };
    uint16_t previous = 0;
    for (uint32_t i = 0; i < definition.header_count; ++i) {
        const uint16_t code = ReadU16BE(definition.headers, static_cast<int32_t>(2 * i));
        const bool stackedTags = code == stream_definition::kHeaderRawData &&
                                 previous == stream_definition::kHeaderEthernet;
        previous = code;
        const auto* row = std::find_if(std::begin(kKindsOfCodes), std::end(kKindsOfCodes),
                                       [code](const KindOfCode& r) { return r.code == code; });
        if (row == std::end(kKindsOfCodes) || stackedTags) {
            continue;
        }
        add(row->kind);
        const uint8_t* ethernet = code == stream_definition::kHeaderEthernet
                                      ? FindFrameHeader(definition, code)
                                      : nullptr;
        if (ethernet != nullptr &&
            ethernet[offsetof(stream_definition::EthernetHeader, vlan_flag)] != 0) {
            add(kVlanListKind);
        }
    }
    return Store(record, info);
}

// BK_IPV4_PROTOCOL_HEADER_INFO: the stream's IPv4 header; -5 without one.
int32_t FillIpv4Header(uint8_t* record, const StreamDefinitionRecord& definition) {
    const uint8_t* found = FindFrameHeader(definition, stream_definition::kHeaderIpv4);
    if (found == nullptr) {
        return rc::kBadArgument;
    }
    const auto wire = Load<stream_definition::Ipv4Header>(found);
    BKIPv4Header header{};
    header.ucTypeOfService = wire.type_of_service;
    header.ucTimeToLive = wire.time_to_live;
    header.uiInitialSequenceNumber = stream_definition::Get(wire.initial_sequence_number);
    std::memcpy(header.ucDestinationIP, wire.destination_ip, 4);
    std::memcpy(header.ucSourceIP, wire.source_ip, 4);
    std::memcpy(header.ucNetmask, wire.netmask, 4);
    std::memcpy(header.ucGateway, wire.gateway, 4);
    header.ucProtocol = wire.protocol;
    return Store(record, header);
}

// BK_IPV6_PROTOCOL_HEADER_INFO: the stream's IPv6 header; -5 without one.
int32_t FillIpv6Header(uint8_t* record, const StreamDefinitionRecord& definition) {
    const uint8_t* found = FindFrameHeader(definition, stream_definition::kHeaderIpv6);
    if (found == nullptr) {
        return rc::kBadArgument;
    }
    const auto wire = Load<stream_definition::Ipv6Header>(found);
    BKIPv6Header header{};
    header.ucTrafficClass = wire.traffic_class;
    header.ucNextHeader = wire.next_header;
    header.ucHopLimit = wire.hop_limit;
    header.ulFlowLabel = stream_definition::Get(wire.flow_label);
    std::memcpy(header.ucSourceIP, wire.source_ip, 16);
    std::memcpy(header.ucDestinationIP, wire.destination_ip, 16);
    std::memcpy(header.ucRouterIP, wire.router_ip, 16);
    header.ucPayloadLengthError = wire.payload_length_error;
    return Store(record, header);
}

// The first or second variable field; the pattern goes back from its right-aligned place to the
// front of the record's pattern.
int32_t FillVariableField(uint8_t* record, const StreamDefinitionRecord& definition) {
    using namespace stream_definition;
    const uint8_t type = record[offsetof(BKVFD, ucType)];
    if (type != 1 && type != 2) {
        return kNoSuchVariableField;
    }
    const VariableFieldBlock& field = definition.variable_fields[type - 1];
    const uint32_t options = definition.head[kHeadOptions];
    const uint32_t subnet_bit = type == 1 ? kOptionSubnetAware1 : kOptionSubnetAware2;
    BKVFD vfd{};
    vfd.ucType = type;
    vfd.ucMode = field.mode;
    vfd.uiOffset = static_cast<uint16_t>(field.offset * 8);
    vfd.uiRange = std::min<uint16_t>(field.range, sizeof field.pattern);
    vfd.ulCycleCount = field.cycle_count;
    vfd.uiBlockCount = field.block_count;
    vfd.ucStepValue = field.step_value;
    vfd.ucStepShift = field.step_shift;
    vfd.ucSubnetAware = static_cast<uint8_t>((options & subnet_bit) != 0);
    vfd.ucSubnetMaskLength = field.subnet_mask_length;
    vfd.ucEnableCarryChaining = static_cast<uint8_t>((options & kOptionCarryChaining) != 0);
    std::memcpy(vfd.ucPattern, field.pattern + sizeof field.pattern - vfd.uiRange, vfd.uiRange);
    return Store(record, vfd);
}

// The binding a card keeps in the stream's ATM header: the bind index and the ATM flags.
int32_t FillBinding(uint8_t* record, const StreamDefinitionRecord& definition) {
    if (record[offsetof(L3StreamBinding, ucBindMode)] != kBoundMode) {
        return rc::kBadArgument;
    }
    auto binding = Load<L3StreamBinding>(record);
    binding.uiBindIndex = 0;
    binding.uiATMFlags = 0;
    const uint8_t* atm = FindFrameHeader(definition, stream_definition::kHeaderAtm);
    if (atm != nullptr) {
        binding.uiBindIndex = ReadU16BE(atm, 0);
        binding.uiATMFlags = ReadU16BE(atm, 2);
    }
    return Store(record, binding);
}

int32_t FillExtension(uint8_t* record, const StreamDefinitionRecord& definition) {
    using namespace stream_definition;
    const uint32_t control = definition.head[kHeadControl];
    const uint32_t options = definition.head[kHeadOptions];
    const auto flag = [](uint32_t word, uint32_t bit) {
        return static_cast<uint8_t>((word & bit) != 0);
    };
    L3StreamExtension extension{};
    extension.ulFrameRate = definition.block_value;
    extension.uiInitialSeqNumber = definition.block_halves[1];
    extension.ulBGPatternIndex = definition.block_byte;
    extension.ulCustomStreamID = definition.block_word;
    extension.ucEnableCustomStreamID =
        static_cast<uint8_t>(flag(control, kControlNoCustomStreamId) == 0);
    extension.ucIPHeaderChecksumError = flag(control, kControlIpChecksumError);
    extension.ucDataIntegrityErrorEnable = flag(control, kControlDataIntegrityError);
    extension.ucIPTotalLengthError = flag(options, kOptionIpTotalLengthError);
    extension.ucDataCheckEnable = flag(options, kOptionDataCheck);
    extension.ucCRCErrorEnable = flag(options, kOptionCrcError);
    extension.ucRandomBGEnable = flag(options, kOptionRandomBackground);
    return Store(record, extension);
}

} // namespace

int32_t CardProcessorDriver::StreamSettingsRecordSize(int32_t iType) {
    const auto* read =
        std::find_if(std::begin(kSettingsReads), std::end(kSettingsReads),
                     [iType](const SettingsRead& row) { return row.iType == iType; });
    return read != std::end(kSettingsReads) ? read->size : 0;
}

int32_t CardProcessorDriver::FillStreamSettings(int32_t iType1, uint8_t* record,
                                                const StreamDefinitionRecord& definition) {
    switch (iType1) {
    case L3_VFD_INFO:
        return FillVariableField(record, definition);
    case L3_STREAM_BINDING_INFO:
        return FillBinding(record, definition);
    case BK_STREAM_EXTENSION_INFO:
        return FillExtension(record, definition);
    case BK_PROTOCOL_HEADER_INFO:
        return FillProtocolHeaderInfo(record, definition);
    case BK_IPV4_PROTOCOL_HEADER_INFO:
        return FillIpv4Header(record, definition);
    case BK_IPV6_PROTOCOL_HEADER_INFO:
        return FillIpv6Header(record, definition);
    default: {
        int32_t kind = 0;
        const int32_t type = streams_.GetStreamKindOfHeaders(definition, &kind);
        WriteHostU32(record, 0, static_cast<uint32_t>(type));
        return 4;
    }
    }
}

} // namespace qvtbx
