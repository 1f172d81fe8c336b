// The IPv6 stream reads: a reported definition's frame headers turned into the caller's IPv6,
// UDP or TCP IPv6 stream record, with or without a VLAN tag.
#include "api/record_bytes.h"
#include "api/result_codes.h"
#include "cards/processor/card_processor_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/byte_order.h"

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

struct HeaderSize {
    uint16_t code;
    int32_t size;
};
constexpr HeaderSize kHeaderSizes[] = {{32, 16}, {33, 4},  {39, 136}, {40, 68},  {42, 16},
                                       {48, 32}, {49, 68}, {50, 36},  {53, 48},  {64, 16},
                                       {65, 32}, {66, 12}, {67, 18},  {241, 136}};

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
        const auto* known =
            std::find_if(std::begin(kHeaderSizes), std::end(kHeaderSizes),
                         [code](const HeaderSize& row) { return row.code == code; });
        if (known == std::end(kHeaderSizes)) {
            return rc::kUnsupported;
        }
        if (at + known->size > kHeaderBytes) {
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
        at += known->size;
    }
    return size;
}

} // namespace qvtbx
