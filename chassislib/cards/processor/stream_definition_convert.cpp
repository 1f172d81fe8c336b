// The reverse way: a definition that the card reports, back into a classic stream record.
#include "base/result_codes.h"
#include "cards/processor/stream_definition.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/stream_structs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {

using namespace stream_definition;

namespace {

// The classic record that a definition's header list converts to.
enum class StreamForm : uint8_t {
    kNone,
    kIp,
    kIpx,
    kTcp,
    kUdp,
    kIpv6,
    kTcpIpv6,
    kUdpIpv6,
    kRaw,
    kFc
};

// The headers of a reported definition that the conversion reads.
struct ParsedHeaders {
    StreamForm form = StreamForm::kNone;
    bool ethernet = false;
    bool ipv6_seen = false;
    bool fibre_channel_seen = false;
    EthernetHeader eth{};
    Ipv4Header ipv4{};
    Ipv6Header ipv6{};
    IpxHeader ipx{};
    TcpHeader tcp{};
    UdpHeader udp{};
    FibreChannelHeader fc{};
    RawDataHeader raw{};
    uint8_t label[sizeof(LabelListHeader)] = {};
    bool has_label = false;
};

// A header of the reported definition, as its wire image.
template <typename Header> void Take(const uint8_t* wire, Header& header) {
    std::memcpy(&header, wire, sizeof header);
}

void ReadHeader(uint16_t code, const uint8_t* wire, ParsedHeaders& parsed) {
    switch (code) {
    case kHeaderEthernet:
        Take(wire, parsed.eth);
        parsed.ethernet = true;
        break;
    case kHeaderLabelList:
        std::memcpy(parsed.label, wire, sizeof parsed.label);
        parsed.has_label = true;
        break;
    case kHeaderFibreChannel:
        Take(wire, parsed.fc);
        parsed.fibre_channel_seen = true;
        parsed.form = StreamForm::kFc;
        break;
    case kHeaderIpv4:
        Take(wire, parsed.ipv4);
        parsed.form = StreamForm::kIp;
        break;
    case kHeaderIpv6:
        Take(wire, parsed.ipv6);
        parsed.ipv6_seen = true;
        parsed.form = StreamForm::kIpv6;
        break;
    case kHeaderIpx:
        Take(wire, parsed.ipx);
        parsed.form = StreamForm::kIpx;
        break;
    case kHeaderUdp:
        Take(wire, parsed.udp);
        parsed.form = parsed.ipv6_seen ? StreamForm::kUdpIpv6 : StreamForm::kUdp;
        break;
    case kHeaderTcp:
        Take(wire, parsed.tcp);
        parsed.form = parsed.ipv6_seen ? StreamForm::kTcpIpv6 : StreamForm::kTcp;
        break;
    case kHeaderRawData:
        Take(wire, parsed.raw);
        parsed.form = parsed.fibre_channel_seen ? StreamForm::kFc : StreamForm::kRaw;
        break;
    default: // PPP, ATM and the headers the conversion skips
        break;
    }
}

// Reads the header list: 0, -5 for more than 32 headers, -7 for a code without a layout, -14
// for a header that ends beyond the header data.
int32_t ParseHeaders(const StreamDefinitionRecord& definition, ParsedHeaders& parsed) {
    if (definition.header_count > static_cast<uint32_t>(kMaxHeaders)) {
        return rc::kBadArgument;
    }
    const auto count = static_cast<int32_t>(definition.header_count);
    int32_t at = 2 * count;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t code = ReadU16BE(definition.headers, 2 * i);
        const int32_t size = HeaderSize(code);
        if (size == 0) {
            return rc::kBadReply;
        }
        if (at + size > kHeaderDataSize) {
            return rc::kNoMemory;
        }
        ReadHeader(code, definition.headers + at, parsed);
        at += size;
    }
    return 0;
}

uint8_t Flag(uint32_t word, uint32_t bit) { return (word & bit) != 0 ? uint8_t{1} : uint8_t{0}; }

// The stream head of every classic record, from the definition.
template <typename R>
void FillHead(const StreamDefinitionRecord& definition, uint8_t protocol_type, R& r) {
    r.ucActive = Flag(definition.head[kHeadControl], kControlActive);
    r.ucTagField = Flag(definition.head[kHeadOptions], kOptionSignature);
    r.ucRandomLength = Flag(definition.head[kHeadOptions], kOptionRandomLength);
    r.ucRandomData = Flag(definition.head[kHeadOptions], kOptionRandomData);
    r.uiFrameLength = static_cast<uint16_t>(definition.frame_length);
    r.ucProtocolType = protocol_type;
}

// At most `cap` data bytes of the raw header into the record from ProtocolHeader on.
template <typename R> void FillData(const ParsedHeaders& parsed, size_t cap, R& r) {
    const size_t count = std::min<size_t>({Get(parsed.raw.count), cap, sizeof parsed.raw.data,
                                           sizeof(R) - offsetof(R, ProtocolHeader)});
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + offsetof(R, ProtocolHeader), parsed.raw.data,
                count);
}

template <typename R> void FillFields(const ParsedHeaders& parsed, size_t data_cap, R& r) {
    if constexpr (requires { r.SourceMAC; }) {
        if (parsed.ethernet) {
            std::memcpy(r.SourceMAC, parsed.eth.source_mac, 6);
            std::memcpy(r.DestinationMAC, parsed.eth.destination_mac, 6);
        }
    }
    if constexpr (requires { r.VLAN_Pri; }) {
        const uint16_t tag = Get(parsed.eth.vlan_tag);
        r.VLAN_Pri = static_cast<uint16_t>((tag >> 13) & 7);
        r.VLAN_Cfi = static_cast<uint16_t>((tag >> 12) & 1);
        r.VLAN_Vid = static_cast<uint16_t>(tag & 0xFFF);
    }
    if constexpr (requires { r.TypeOfService; }) {
        r.TypeOfService = parsed.ipv4.type_of_service;
        r.TimeToLive = parsed.ipv4.time_to_live;
        r.InitialSequenceNumber = Get(parsed.ipv4.initial_sequence_number);
        std::memcpy(r.DestinationIP, parsed.ipv4.destination_ip, 4);
        std::memcpy(r.SourceIP, parsed.ipv4.source_ip, 4);
        std::memcpy(r.Netmask, parsed.ipv4.netmask, 4);
        std::memcpy(r.Gateway, parsed.ipv4.gateway, 4);
    }
    if constexpr (requires { r.Protocol; }) {
        r.Protocol = parsed.ipv4.protocol;
    }
    if constexpr (requires { r.ucTrafficClass; }) {
        r.ucTrafficClass = parsed.ipv6.traffic_class;
        r.ucNextHeader = parsed.ipv6.next_header;
        r.ucHopLimit = parsed.ipv6.hop_limit;
        r.ulFlowLabel = Get(parsed.ipv6.flow_label);
        std::memcpy(r.SourceIP, parsed.ipv6.source_ip, 16);
        std::memcpy(r.DestinationIP, parsed.ipv6.destination_ip, 16);
        std::memcpy(r.RouterIP, parsed.ipv6.router_ip, 16);
        r.ucPayloadLengthError = parsed.ipv6.payload_length_error;
    }
    if constexpr (requires { r.IPXlen; }) {
        r.IPXlen = Get(parsed.ipx.length);
        r.IPXhop = parsed.ipx.hop;
        r.IPXtype = parsed.ipx.type;
        std::memcpy(r.IPXdst, parsed.ipx.destination, 4);
        std::memcpy(r.IPXdstHost, parsed.ipx.destination_host, 6);
        r.IPXdstSocket = Get(parsed.ipx.destination_socket);
        std::memcpy(r.IPXsrc, parsed.ipx.source, 4);
        std::memcpy(r.IPXsrcHost, parsed.ipx.source_host, 6);
        r.IPXsrcSocket = Get(parsed.ipx.source_socket);
    }
    if constexpr (requires { r.TCPAck; }) {
        r.SourcePort = Get(parsed.tcp.source_port);
        r.DestPort = Get(parsed.tcp.destination_port);
        r.TCPSequence = Get(parsed.tcp.sequence);
        r.TCPAck = Get(parsed.tcp.acknowledgement);
        r.Flags = parsed.tcp.flags;
        r.Window = Get(parsed.tcp.window);
    }
    if constexpr (requires { r.UDPSrc; }) {
        r.UDPSrc = Get(parsed.udp.source);
        r.UDPDest = Get(parsed.udp.destination);
        r.UDPLen = Get(parsed.udp.length);
    }
    if constexpr (requires { r.ucR_CTL; }) {
        const FibreChannelHeader& fc = parsed.fc;
        r.ucEnableSeqCnt = fc.enable_seq_cnt;
        r.ucCOS = fc.cos;
        r.ucDuplexMode = fc.duplex_mode;
        r.ucVerifyAL_PD = fc.verify_al_pd;
        r.ucVerifyAL_PS = fc.verify_al_ps;
        r.ucR_CTL = fc.r_ctl;
        r.ucSeqID = fc.seq_id;
        r.ucFCType = fc.fc_type;
        r.ulSOF = Get(fc.sof);
        r.u64SourceWWN = {Get(fc.source_wwn[0]), Get(fc.source_wwn[1])};
        r.u64DestWWN = {Get(fc.dest_wwn[0]), Get(fc.dest_wwn[1])};
        r.ulF_CTL = Get(fc.f_ctl);
        r.uiCS_CTL = Get(fc.cs_ctl);
        r.uiSeqCnt = Get(fc.seq_cnt);
        r.uiOX_ID = Get(fc.ox_id);
        r.uiRX_ID = Get(fc.rx_id);
        r.ulParameter = Get(fc.parameter);
        r.ulEOF = Get(fc.eof);
        r.ucDF_CTL = fc.df_ctl;
        r.uiPayLoadLength = Get(fc.payload_length);
        FillData(parsed, data_cap, r);
    } else if constexpr (requires { r.ProtocolHeader; }) {
        r.uiVFD3Range = Get(parsed.raw.count);
        FillData(parsed, data_cap, r);
    }
}

// Builds the classic record R and writes it into the destination: as it stands, or (packed) its
// head as it stands and its other fields without gaps, big-endian, into ProtocolHeader of a
// 128-byte raw record. The bytes written, or a negative code.
template <typename R>
int32_t WriteForm(const StreamDefinitionRecord& definition, const ParsedHeaders& parsed,
                  uint8_t protocol_type, size_t data_cap, bool packed, const char* name,
                  uint8_t* destination, int32_t size) {
    R r{};
    FillHead(definition, protocol_type, r);
    FillFields(parsed, data_cap, r);
    if (!packed) {
        std::memcpy(destination, &r, std::min<size_t>(sizeof r, static_cast<size_t>(size)));
        return 0;
    }
    const RecordLayout* layout = LayoutOf(name);
    if (layout == nullptr) {
        return rc::kUnsupported;
    }
    constexpr auto kHead = static_cast<int32_t>(offsetof(StreamTarnbox128, ProtocolHeader));
    std::memcpy(destination, &r, kHead);
    const int32_t written =
        PackedFieldsToWire(*layout, reinterpret_cast<const uint8_t*>(&r), kHead,
                           destination + kHead, sizeof(StreamTarnbox128::ProtocolHeader));
    return written < 0 ? written : 0;
}

using FormWriter = int32_t (*)(const StreamDefinitionRecord&, const ParsedHeaders&, uint8_t, size_t,
                               bool, const char*, uint8_t*, int32_t);

// One classic record: its protocol type and result, for either result iType.
struct FormRow {
    StreamForm form;
    bool vlan;
    bool wide; // for L3_STREAM_128_INFO
    uint8_t protocol_type;
    int32_t result;
    int32_t size;     // bytes cleared and written
    bool packed;      // fields into ProtocolHeader of a 128-byte raw record
    size_t data_cap;  // raw data bytes at most
    const char* name; // the classic record (its catalogue layout)
    FormWriter write;
};

template <typename R>
constexpr FormRow Row(StreamForm form, bool vlan, bool wide, uint8_t protocol_type, int32_t result,
                      int32_t size, bool packed, const char* name, size_t data_cap = 0) {
    return {form, vlan, wide, protocol_type, result, size, packed, data_cap, name, &WriteForm<R>};
}

constexpr int32_t kNarrow = sizeof(StreamTarnbox), kWide = sizeof(StreamTarnbox128);

// The classic records of each form, for the 108-byte and the 128-byte results; a form without a
// VLAN record stands for both, and the IPv6 forms have only 128-byte records.
constexpr FormRow kFormRows[] = {
    Row<StreamIP>(StreamForm::kIp, false, false, STREAM_PROTOCOL_IP, 112, kNarrow, false, ""),
    Row<StreamIPVLAN>(StreamForm::kIp, true, false, STREAM_PROTOCOL_IP_VLAN, 112, kNarrow, false,
                      ""),
    Row<StreamIP>(StreamForm::kIp, false, true, STREAM_PROTOCOL_IP, 112, kWide, false, ""),
    Row<StreamIPVLAN>(StreamForm::kIp, true, true, STREAM_PROTOCOL_IP_VLAN, 112, kWide, false, ""),
    Row<StreamIPX>(StreamForm::kIpx, false, false, STREAM_PROTOCOL_IPX, 108, kNarrow, false, ""),
    Row<StreamIPX>(StreamForm::kIpx, false, true, STREAM_PROTOCOL_IPX, 108, kWide, false, ""),
    Row<StreamTCP>(StreamForm::kTcp, false, false, STREAM_PROTOCOL_TCP, 108, kNarrow, false, ""),
    Row<StreamTCPVLAN>(StreamForm::kTcp, true, false, STREAM_PROTOCOL_TCP_VLAN, 108, kNarrow, false,
                       ""),
    Row<StreamTCP>(StreamForm::kTcp, false, true, STREAM_PROTOCOL_TCP, 108, kWide, true,
                   "StreamTCP"),
    Row<StreamTCPVLAN>(StreamForm::kTcp, true, true, STREAM_PROTOCOL_TCP_VLAN, 108, kWide, true,
                       "StreamTCPVLAN"),
    Row<StreamUDP>(StreamForm::kUdp, false, false, STREAM_PROTOCOL_UDP, 108, kNarrow, false, ""),
    Row<StreamUDPVLAN>(StreamForm::kUdp, true, false, STREAM_PROTOCOL_UDP_VLAN, 108, kNarrow, false,
                       ""),
    Row<StreamUDP>(StreamForm::kUdp, false, true, STREAM_PROTOCOL_UDP, 108, kWide, true,
                   "StreamUDP"),
    Row<StreamUDPVLAN>(StreamForm::kUdp, true, true, STREAM_PROTOCOL_UDP_VLAN, 108, kWide, true,
                       "StreamUDPVLAN"),
    Row<StreamIPv6>(StreamForm::kIpv6, false, true, STREAM_PROTOCOL_IPV6, 120, kWide, true,
                    "StreamIPv6"),
    Row<StreamIPv6VLAN>(StreamForm::kIpv6, true, true, STREAM_PROTOCOL_IPV6_VLAN, 120, kWide, true,
                        "StreamIPv6VLAN"),
    Row<StreamTCPIPv6>(StreamForm::kTcpIpv6, false, true, STREAM_PROTOCOL_TCP_IPV6, 140, kWide,
                       true, "StreamTCPIPv6"),
    Row<StreamTCPIPv6VLAN>(StreamForm::kTcpIpv6, true, true, STREAM_PROTOCOL_TCP_IPV6_VLAN, 140,
                           kWide, true, "StreamTCPIPv6VLAN"),
    Row<StreamUDPIPv6>(StreamForm::kUdpIpv6, false, true, STREAM_PROTOCOL_UDP_IPV6, 128, kWide,
                       true, "StreamUDPIPv6"),
    Row<StreamUDPIPv6VLAN>(StreamForm::kUdpIpv6, true, true, STREAM_PROTOCOL_UDP_IPV6_VLAN, 128,
                           kWide, true, "StreamUDPIPv6VLAN"),
    Row<StreamTarnbox>(StreamForm::kRaw, false, false, STREAM_PROTOCOL_TARNBOX, 108, kNarrow, false,
                       "", 64),
    Row<StreamTarnbox128>(StreamForm::kRaw, false, true, STREAM_PROTOCOL_TARNBOX, 172, kWide, false,
                          "", 128),
    Row<StreamFC>(StreamForm::kFc, false, false, STREAM_PROTOCOL_FC, 164, sizeof(StreamFC), false,
                  "", 64),
    Row<StreamFC128>(StreamForm::kFc, false, true, STREAM_PROTOCOL_FC, 228, sizeof(StreamFC128),
                     false, "", 128),
};

const FormRow* FindRow(StreamForm form, bool vlan, bool wide) {
    for (const FormRow& row : kFormRows) {
        if (row.form == form && row.vlan == vlan && row.wide == wide) {
            return &row;
        }
    }
    return nullptr;
}

const FormRow* FindForm(StreamForm form, bool vlan, bool wide) {
    const FormRow* row = FindRow(form, vlan, wide);
    return row != nullptr || !vlan ? row : FindRow(form, false, wide);
}

// Header lists and the kind and protocol type they stand for; 0 stands for any first code.
struct HeaderListKind {
    uint16_t codes[3];
    int32_t count;
    int32_t kind, vlan_kind;
    uint8_t type, vlan_type;
};

constexpr HeaderListKind kHeaderListKinds[] = {
    {{kHeaderRawData}, 1, kKindRaw, kKindRaw, STREAM_PROTOCOL_TARNBOX, STREAM_PROTOCOL_TARNBOX},
    {{0, kHeaderIpv4}, 2, kKindIp, kKindIpVlan, STREAM_PROTOCOL_IP, STREAM_PROTOCOL_IP_VLAN},
    {{0, kHeaderIpv6},
     2,
     kKindIpv6,
     kKindIpv6Vlan,
     STREAM_PROTOCOL_IPV6,
     STREAM_PROTOCOL_IPV6_VLAN},
    {{0, kHeaderIpx}, 2, kKindIpx, kKindIpx, STREAM_PROTOCOL_IPX, STREAM_PROTOCOL_IPX},
    {{kHeaderFibreChannel, kHeaderRawData},
     2,
     kKindFibreChannel,
     kKindFibreChannel,
     STREAM_PROTOCOL_FC,
     STREAM_PROTOCOL_FC},
    {{0, kHeaderIpv4, kHeaderTcp},
     3,
     kKindTcp,
     kKindTcpVlan,
     STREAM_PROTOCOL_TCP,
     STREAM_PROTOCOL_TCP_VLAN},
    {{0, kHeaderIpv4, kHeaderUdp},
     3,
     kKindUdp,
     kKindUdpVlan,
     STREAM_PROTOCOL_UDP,
     STREAM_PROTOCOL_UDP_VLAN},
    {{0, kHeaderIpv6, kHeaderTcp},
     3,
     kKindTcpIpv6,
     kKindTcpIpv6Vlan,
     STREAM_PROTOCOL_TCP_IPV6,
     STREAM_PROTOCOL_TCP_IPV6_VLAN},
    {{0, kHeaderIpv6, kHeaderUdp},
     3,
     kKindUdpIpv6,
     kKindUdpIpv6Vlan,
     STREAM_PROTOCOL_UDP_IPV6,
     STREAM_PROTOCOL_UDP_IPV6_VLAN},
};

bool Matches(const HeaderListKind& entry, const uint16_t* codes, int32_t count) {
    if (entry.count != count) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (entry.codes[i] != codes[i] && !(i == 0 && entry.codes[0] == 0 && count > 1)) {
            return false;
        }
    }
    return true;
}

} // namespace

int32_t StreamDefinitions::GetStreamKindOfHeaders(const StreamDefinitionRecord& definition,
                                                  int32_t* kind) {
    *kind = kKindNone;
    if (definition.header_count > static_cast<uint32_t>(kMaxHeaders)) {
        return STREAM_PROTOCOL_TARNBOX;
    }
    const auto total = static_cast<int32_t>(definition.header_count);
    uint16_t codes[kMaxHeaders] = {};
    int32_t count = 0;
    for (int32_t i = 0; i < total; ++i) {
        const uint16_t code = ReadU16BE(definition.headers, 2 * i);
        if (code != kHeaderLabelList) {
            codes[count++] = code;
        }
    }
    // The Ethernet header, when it leads the list, is the first header after the codes.
    bool vlan = false;
    const int32_t ethernet = 2 * total;
    if (host_.CardType() != CT_POS && total > 0 &&
        ReadU16BE(definition.headers, 0) == kHeaderEthernet &&
        ethernet + static_cast<int32_t>(sizeof(EthernetHeader)) <= kHeaderDataSize) {
        vlan = definition.headers[ethernet + offsetof(EthernetHeader, vlan_flag)] != 0;
    }
    for (const HeaderListKind& entry : kHeaderListKinds) {
        if (Matches(entry, codes, count)) {
            *kind = vlan ? entry.vlan_kind : entry.kind;
            return vlan ? entry.vlan_type : entry.type;
        }
    }
    return STREAM_PROTOCOL_TARNBOX;
}

int32_t StreamDefinitions::ConvertDefinitionToStream(int32_t result_iType, void* destination,
                                                     int32_t room,
                                                     const StreamDefinitionRecord& definition) {
    ParsedHeaders parsed;
    const int32_t read = ParseHeaders(definition, parsed);
    if (read < 0) {
        return read;
    }
    if (parsed.has_label) {
        std::memcpy(scratch_label_, parsed.label, sizeof scratch_label_);
    }
    if (host_.CardType() == CT_POS) {
        parsed.ethernet = false; // the Ethernet part of the record stays empty
    }
    const bool vlan = parsed.ethernet && parsed.eth.vlan_flag != 0;
    const FormRow* row = FindForm(parsed.form, vlan, result_iType == kStream128InfoIType);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    if (destination == nullptr || room < row->size) {
        return rc::kNoMemory;
    }
    auto* record = static_cast<uint8_t*>(destination);
    std::memset(record, 0, static_cast<size_t>(row->size));
    const int32_t written = row->write(definition, parsed, row->protocol_type, row->data_cap,
                                       row->packed, row->name, record, row->size);
    return written < 0 ? written : row->result;
}

} // namespace qvtbx
