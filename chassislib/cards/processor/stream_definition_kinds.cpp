#include "cards/processor/stream_definition_kinds.h"

#include "cards/card_driver.h"
#include "cards/processor/stream_definition_wire.h"
#include "catalogue/structs/stream_structs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qvtbx::stream_definition {
namespace {

template <typename Header> void Store(const Header& header, uint8_t* destination) {
    std::memcpy(destination, &header, sizeof header);
}

template <typename R> void FillEthernet(const R& r, uint8_t* destination) {
    EthernetHeader header{};
    std::memcpy(header.source_mac, r.SourceMAC, sizeof header.source_mac);
    std::memcpy(header.destination_mac, r.DestinationMAC, sizeof header.destination_mac);
    if constexpr (requires { r.VLAN_Pri; }) {
        Put(header.vlan_tag, PackVlanTag(r.VLAN_Pri, r.VLAN_Cfi, r.VLAN_Vid));
        header.vlan_flag = 1;
    }
    Store(header, destination);
}

template <typename R> void FillIpv4(const R& r, uint8_t* destination) {
    Ipv4Header header{};
    header.type_of_service = r.TypeOfService;
    header.time_to_live = r.TimeToLive;
    Put(header.initial_sequence_number, r.InitialSequenceNumber);
    std::memcpy(header.destination_ip, r.DestinationIP, 4);
    std::memcpy(header.source_ip, r.SourceIP, 4);
    std::memcpy(header.netmask, r.Netmask, 4);
    std::memcpy(header.gateway, r.Gateway, 4);
    if constexpr (requires { r.Protocol; }) {
        header.protocol = r.Protocol;
    }
    Store(header, destination);
}

template <typename R> void FillIpv6(const R& r, uint8_t* destination) {
    Ipv6Header header{};
    header.traffic_class = r.ucTrafficClass;
    header.next_header = r.ucNextHeader;
    header.hop_limit = r.ucHopLimit;
    Put(header.flow_label, r.ulFlowLabel);
    std::memcpy(header.source_ip, r.SourceIP, 16);
    std::memcpy(header.destination_ip, r.DestinationIP, 16);
    std::memcpy(header.router_ip, r.RouterIP, 16);
    header.payload_length_error = r.ucPayloadLengthError;
    Store(header, destination);
}

template <typename R> void FillIpx(const R& r, uint8_t* destination) {
    IpxHeader header{};
    Put(header.length, r.IPXlen);
    header.hop = r.IPXhop;
    header.type = r.IPXtype;
    std::memcpy(header.destination, r.IPXdst, 4);
    std::memcpy(header.destination_host, r.IPXdstHost, 6);
    Put(header.destination_socket, r.IPXdstSocket);
    std::memcpy(header.source, r.IPXsrc, 4);
    std::memcpy(header.source_host, r.IPXsrcHost, 6);
    Put(header.source_socket, r.IPXsrcSocket);
    Store(header, destination);
}

template <typename R> void FillTcp(const R& r, uint8_t* destination) {
    TcpHeader header{};
    Put(header.source_port, r.SourcePort);
    Put(header.destination_port, r.DestPort);
    Put(header.sequence, r.TCPSequence);
    if constexpr (requires { r.TCPAck; }) {
        Put(header.acknowledgement, r.TCPAck); // the Sockwell records have none: 0
    }
    header.flags = r.Flags;
    Put(header.window, r.Window);
    Store(header, destination);
}

template <typename R> void FillUdp(const R& r, uint8_t* destination) {
    UdpHeader header{};
    Put(header.source, r.UDPSrc);
    Put(header.destination, r.UDPDest);
    Put(header.length, r.UDPLen);
    Store(header, destination);
}

template <typename R> void FillIcmp(const R& r, uint8_t* destination) {
    IcmpHeader header{};
    header.type = r.ucType;
    header.code = r.ucCode;
    Put(header.identifier, r.uiIdentifier);
    Store(header, destination);
}

template <typename R> void FillFibreChannel(const R& r, uint8_t* destination) {
    FibreChannelHeader header{};
    header.enable_seq_cnt = r.ucEnableSeqCnt;
    header.cos = r.ucCOS;
    header.duplex_mode = r.ucDuplexMode;
    header.verify_al_pd = r.ucVerifyAL_PD;
    header.verify_al_ps = r.ucVerifyAL_PS;
    header.r_ctl = r.ucR_CTL;
    header.seq_id = r.ucSeqID;
    header.fc_type = r.ucFCType;
    Put(header.sof, r.ulSOF);
    Put(header.source_wwn[0], r.u64SourceWWN.high);
    Put(header.source_wwn[1], r.u64SourceWWN.low);
    Put(header.dest_wwn[0], r.u64DestWWN.high);
    Put(header.dest_wwn[1], r.u64DestWWN.low);
    Put(header.f_ctl, r.ulF_CTL);
    Put(header.cs_ctl, r.uiCS_CTL);
    Put(header.seq_cnt, r.uiSeqCnt);
    Put(header.ox_id, r.uiOX_ID);
    Put(header.rx_id, r.uiRX_ID);
    Put(header.parameter, r.ulParameter);
    Put(header.eof, r.ulEOF);
    header.df_ctl = r.ucDF_CTL;
    Put(header.payload_length, r.uiPayLoadLength);
    Store(header, destination);
}

// The raw frame data: from ProtocolHeader, as many bytes as the record's count says but no more
// than the header holds or the record has from ProtocolHeader to its end.
template <typename R> void FillRawData(const R& r, uint8_t* destination) {
    RawDataHeader header{};
    size_t count = 0;
    if constexpr (requires { r.uiPayLoadLength; }) {
        count = std::min<size_t>(
            {r.uiPayLoadLength, sizeof header.data, sizeof(R) - offsetof(R, ProtocolHeader)});
    } else {
        count = std::min<size_t>(r.uiVFD3Range, sizeof r.ProtocolHeader);
    }
    Put(header.count, static_cast<uint16_t>(count));
    std::memcpy(header.data, reinterpret_cast<const uint8_t*>(&r) + offsetof(R, ProtocolHeader),
                count);
    Store(header, destination);
}

template <typename R> bool FillHeader(uint16_t code, const uint8_t* record, uint8_t* header) {
    R r;
    std::memcpy(&r, record, sizeof r);
    if constexpr (requires { r.SourceMAC; }) {
        if (code == kHeaderEthernet) {
            FillEthernet(r, header);
            return true;
        }
    }
    if constexpr (requires { r.TypeOfService; }) {
        if (code == kHeaderIpv4) {
            FillIpv4(r, header);
            return true;
        }
    }
    if constexpr (requires { r.ucTrafficClass; }) {
        if (code == kHeaderIpv6) {
            FillIpv6(r, header);
            return true;
        }
    }
    if constexpr (requires { r.IPXlen; }) {
        if (code == kHeaderIpx) {
            FillIpx(r, header);
            return true;
        }
    }
    if constexpr (requires { r.SourcePort; }) {
        if (code == kHeaderTcp) {
            FillTcp(r, header);
            return true;
        }
    }
    if constexpr (requires { r.UDPSrc; }) {
        if (code == kHeaderUdp) {
            FillUdp(r, header);
            return true;
        }
    }
    if constexpr (requires { r.uiIdentifier; }) {
        if (code == kHeaderIcmp) {
            FillIcmp(r, header);
            return true;
        }
    }
    if constexpr (requires { r.ucR_CTL; }) {
        if (code == kHeaderFibreChannel) {
            FillFibreChannel(r, header);
            return true;
        }
    }
    if constexpr (requires { r.ProtocolHeader; }) {
        if (code == kHeaderRawData) {
            FillRawData(r, header);
            return true;
        }
    }
    return false;
}

template <typename R> StreamHeadValues ReadHead(const uint8_t* record) {
    R r;
    std::memcpy(&r, record, sizeof r);
    return {r.ucActive != 0,     r.ucTagField != 0, r.ucRandomLength != 0,
            r.ucRandomData != 0, r.ucProtocolType,  r.uiFrameLength};
}

template <typename R>
constexpr KindLayout Kind(int32_t kind, uint16_t first, uint16_t second, uint16_t third,
                          bool ppp_on_pos) {
    const int32_t count = second == 0 ? 1 : third == 0 ? 2 : 3;
    return {kind,           sizeof(R),   {first, second, third}, count, ppp_on_pos,
            &FillHeader<R>, &ReadHead<R>};
}

constexpr uint16_t kEth = kHeaderEthernet, kIp4 = kHeaderIpv4, kIp6 = kHeaderIpv6;

constexpr KindLayout kKindLayouts[] = {
    Kind<StreamIP>(kKindIp, kEth, kIp4, 0, true),
    Kind<StreamIPX>(kKindIpx, kEth, kHeaderIpx, 0, true),
    Kind<StreamTCP>(kKindTcp, kEth, kIp4, kHeaderTcp, true),
    Kind<StreamUDP>(kKindUdp, kEth, kIp4, kHeaderUdp, true),
    Kind<StreamTarnbox>(kKindRaw, kHeaderRawData, 0, 0, false),
    Kind<StreamIPVLAN>(kKindIpVlan, kEth, kIp4, 0, false),
    Kind<StreamTCPVLAN>(kKindTcpVlan, kEth, kIp4, kHeaderTcp, false),
    Kind<StreamSockwell>(kKindSockwell, kEth, kIp4, kHeaderTcp, false),
    Kind<StreamSockwellVLAN>(kKindSockwellVlan, kEth, kIp4, kHeaderTcp, false),
    Kind<StreamUDPVLAN>(kKindUdpVlan, kEth, kIp4, kHeaderUdp, true),
    Kind<StreamTarnbox128>(kKindRaw128, kHeaderRawData, 0, 0, false),
    Kind<StreamFC>(kKindFibreChannel, kHeaderFibreChannel, kHeaderRawData, 0, false),
    Kind<StreamFC128>(kKindFibreChannel128, kHeaderFibreChannel, kHeaderRawData, 0, false),
    Kind<StreamIPv6>(kKindIpv6, kEth, kIp6, 0, true),
    Kind<StreamTCPIPv6>(kKindTcpIpv6, kEth, kIp6, kHeaderTcp, true),
    Kind<StreamUDPIPv6>(kKindUdpIpv6, kEth, kIp6, kHeaderUdp, true),
    Kind<StreamIPv6VLAN>(kKindIpv6Vlan, kEth, kIp6, 0, false),
    Kind<StreamTCPIPv6VLAN>(kKindTcpIpv6Vlan, kEth, kIp6, kHeaderTcp, false),
    Kind<StreamUDPIPv6VLAN>(kKindUdpIpv6Vlan, kEth, kIp6, kHeaderUdp, false),
    Kind<StreamICMP>(kKindIcmp, kEth, kIp4, kHeaderIcmp, true),
    Kind<StreamICMPVLAN>(kKindIcmpVlan, kEth, kIp4, kHeaderIcmp, true),
    Kind<StreamICMPIPv6>(kKindIcmpIpv6, kEth, kIp6, kHeaderIcmp, true),
    Kind<StreamICMPIPv6VLAN>(kKindIcmpIpv6Vlan, kEth, kIp6, kHeaderIcmp, true),
};

} // namespace

const KindLayout* FindKindLayout(int32_t kind) {
    for (const KindLayout& layout : kKindLayouts) {
        if (layout.kind == kind) {
            return &layout;
        }
    }
    return nullptr;
}

} // namespace qvtbx::stream_definition
