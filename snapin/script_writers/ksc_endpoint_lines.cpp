// The "resolve_endpoints" section: a source and a destination line per flow.
#include "core/atm_port.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_flow_fields.h"

#include <algorithm>
#include <cstdio>

namespace wickmere::ksc {

namespace {

constexpr const char* kEndpointsTitle = "resolve_endpoints";
constexpr const char* kGap = "   ";
constexpr const char* kPosSourceMac = "0.0.1.0.0.1";
constexpr const char* kPosDestinationMac = "0.0.2.0.0.2";
constexpr const char* kNoTransport = "3";
constexpr std::uint32_t kMacCountSpan = 1u << 24;
constexpr std::uint32_t kMacCountScale = 8;
constexpr std::size_t kCustomSourceAt = 24;
constexpr std::size_t kCustomDestinationAt = 28;
constexpr int kBridgedEncapsulation = 9;
constexpr int kByteBits = 8;
constexpr unsigned kFullByte = 0xFF;
constexpr std::uint8_t kNoMac[6] = {};

std::string Ids(int first, int count) {
    std::string text = std::to_string(first);
    if (count > 0)
        text += ":" + std::to_string(first + count - 1);
    return text;
}

std::string EndpointsHeader() {
    return "#" + CKSCExport::Spaces(7) + "ID" + CKSCExport::Spaces(14) + "port" +
           CKSCExport::Spaces(4) + "MACAddr" + CKSCExport::Spaces(13) + "IPAddr" +
           CKSCExport::Spaces(8) + "Gateway" + CKSCExport::Spaces(3) + "port(UDP/TCP)" +
           CKSCExport::Spaces(3) + "VLANid\n";
}

} // namespace

std::string CKSCExport::FormatMac(const std::uint8_t* mac, std::uint32_t count) {
    std::string text;
    for (int k = 0; k < 6; ++k) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%x", mac[k]);
        text += (k > 0 ? "." : "") + std::string(hex);
    }
    if (count != 0) {
        text += "+" + std::to_string(count % kMacCountSpan);
        if (count >= kMacCountSpan)
            text += "|" + std::to_string(count / kMacCountSpan * kMacCountScale);
    }
    return text;
}

std::string CKSCExport::EndpointLine(const KscFlowEndpoint& entry, int index, bool source) const {
    const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(index)];
    const int portIndex = source ? entry.txPort : entry.rxPort;
    const CPortData* port = setup_->GetPort(portIndex);
    if (port == nullptr)
        return "";
    const bool pos = port->GetPortClass() == kFlowPortPos;
    const bool ipv6 = flow.IsIPv6();
    std::string line = std::string(kGap) + "node" + kGap;
    line += source ? Ids(entry.sourceEpid, entry.sourceCount)
                   : Ids(entry.destinationEpid, entry.destinationCount);
    line += std::string(kGap) + "Port" + std::to_string(portIndex) + kGap;

    const MacView mac = flow.GetMacHeader();
    if (pos) {
        line += std::string(source ? kPosSourceMac : kPosDestinationMac) + kGap;
    } else if (flow.IsCustomFrame() && source) {
        line += FormatMac(port->engine.medium.ethernet.macAddress);
    } else {
        const uint8_t* bytes =
            mac ? (source ? mac.source : mac.destination) : port->engine.medium.ethernet.macAddress;
        line +=
            FormatMac(bytes, static_cast<std::uint32_t>(StepCount(
                                 flow, source ? StepWord::SourceMac : StepWord::DestinationMac)));
    }

    line += kGap;
    if (flow.IsCustomFrame()) {
        Ipv4Bytes address{};
        const FlowCustomPart* custom = flow.GetCustomFrameRecord();
        const std::size_t at = source ? kCustomSourceAt : kCustomDestinationAt;
        if (custom != nullptr && custom->headerIndex < setup_->Tables().customFrames.size()) {
            const auto& bytes = setup_->Tables().customFrames[custom->headerIndex]->bytes;
            if (bytes.size() >= at + address.size())
                std::copy(bytes.begin() + static_cast<long>(at),
                          bytes.begin() + static_cast<long>(at + address.size()), address.begin());
        }
        line += AddressText(address);
    } else if (ipv6) {
        Ipv6Bytes address{};
        const uint8_t* bytes = source ? flow.IPv6Source() : flow.IPv6Destination();
        if (bytes != nullptr &&
            (source ? flow.IPv6SourceLength() : flow.IPv6DestinationLength()) == address.size())
            std::copy(bytes, bytes + address.size(), address.begin());
        line += Ipv6Text(address);
    } else if (const Ipv4View ip = flow.GetIPv4Header(); ip) {
        const uint8_t* b = source ? ip.source : ip.destination;
        line += AddressText({b[0], b[1], b[2], b[3]});
    }
    const int32_t ipCount = StepCount(flow, source ? StepWord::SourceIp : StepWord::DestinationIp);
    if ((source ? entry.sourceCount : entry.destinationCount) > 0 && ipCount > 0)
        line += "+" + std::to_string(ipCount);

    line += kGap;
    // The flow's network on the port, among the IPv6 networks for an IPv6 flow (its IPv6 words
    // are switches, not indexes).
    const int32_t networkIndex = source ? flow.txAddressIndex : flow.rxAddressIndex;
    bool vlanNetwork = false;
    if (ipv6 && networkIndex >= 0 &&
        static_cast<std::size_t>(networkIndex) < port->ipv6Networks.size()) {
        const auto n = static_cast<std::size_t>(networkIndex);
        line += Ipv6Text(port->ipv6Networks.AddressesOf(n).routerAddress);
        if (!rsvpMode)
            line += "/" + std::to_string(port->ipv6Networks[n].prefixLength);
        vlanNetwork = !rsvpMode && port->ipv6Networks[n].vlanListPresent != 0;
    } else if (!ipv6 && networkIndex >= 0 &&
               static_cast<std::size_t>(networkIndex) < port->ipv4Networks.size()) {
        const auto& network = port->ipv4Networks[static_cast<std::size_t>(networkIndex)];
        const Ipv4Bytes gateway{network.gateway[0], network.gateway[1], network.gateway[2],
                                network.gateway[3]};
        const Ipv4Bytes mask{network.mask[0], network.mask[1], network.mask[2], network.mask[3]};
        line += AddressText(gateway) + "/" + std::to_string(PrefixLength(mask));
        vlanNetwork = network.vlanListPresent != 0;
    }

    line += kGap + TransportPortText(flow, source);
    if (!pos && vlanNetwork)
        line += kGap + std::to_string(source ? flow.txVlanId : flow.rxVlanId);
    return line + "\n";
}

// The circuit's node numbers are its VPI and VCI, as the index names its VC line; its further
// cell-header values are the GFC and the PTI.
std::string CKSCExport::AtmEndpointLine(const KscFlowEndpoint& entry, int index,
                                        bool source) const {
    const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(index)];
    const int portIndex = source ? entry.txPort : entry.rxPort;
    const CPortData* port = portIndex >= 0 ? setup_->GetPort(portIndex) : nullptr;
    const CATMPort* atm = port != nullptr ? wickmere::FindAtmPort(*port) : nullptr;
    int32_t vpi = -1;
    int32_t vci = -1;
    flow.GetAtmVc(&vpi, &vci, source ? kTxSide : kRxSide);
    const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
    if (vc == nullptr)
        return "";
    const AtmVcEntry& circuit = vc->entry;
    std::string line = std::string(kGap) + "node" + kGap;
    line += source ? Ids(entry.sourceEpid, entry.sourceCount)
                   : Ids(entry.destinationEpid, entry.destinationCount);
    line += std::string(kGap) + "Port" + std::to_string(portIndex) + kGap;
    line += std::to_string(circuit.vpi) + ":" + std::to_string(circuit.vci) + ":" +
            std::to_string(circuit.gfc) + ":" + std::to_string(circuit.pti) + ":" +
            std::to_string(flow.cellLossPriority);
    if (VcEncapsulation(atm, vpi, vci) == kBridgedEncapsulation) {
        const MacView mac = flow.GetMacHeader();
        line += kGap;
        line += mac ? FormatMac(source ? mac.source : mac.destination) : FormatMac(kNoMac);
    }
    line += kGap;
    if (const Ipv4View ip = flow.GetIPv4Header(); flow.IsCustomFrame() || !ip) {
        line += AddressText(
            {circuit.address[0], circuit.address[1], circuit.address[2], circuit.address[3]});
    } else {
        const uint8_t* b = source ? ip.source : ip.destination;
        line += AddressText({b[0], b[1], b[2], b[3]});
    }
    const Ipv4Bytes network{circuit.address[0], circuit.address[1], circuit.address[2],
                            circuit.address[3]};
    line += kGap + AddressText(FirstHostAddress(network, circuit.prefixLength)) + "/" +
            std::to_string(circuit.prefixLength);
    line += kGap + TransportPortText(flow, source);
    return line + kGap + "atmNdIdx" + std::to_string(portIndex) + "_" +
           std::to_string(circuit.vpi) + "_" + std::to_string(circuit.vci) + "\n";
}

int CKSCExport::VcEncapsulation(const CATMPort* atm, int32_t vpi, int32_t vci) {
    const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
    return vc != nullptr ? vc->entry.encapsulation : 0;
}

Ipv4Bytes CKSCExport::FirstHostAddress(const Ipv4Bytes& address, int prefixLength) {
    Ipv4Bytes host{};
    for (std::size_t k = 0; k < host.size(); ++k) {
        const int bits = std::clamp(prefixLength - static_cast<int>(k) * kByteBits, 0, kByteBits);
        const auto mask = static_cast<uint8_t>(kFullByte << (kByteBits - bits));
        host[k] = static_cast<uint8_t>(address[k] & (bits == 0 ? 0 : mask));
    }
    host.back() = static_cast<uint8_t>(host.back() + 1);
    return host;
}

std::string CKSCExport::TransportPortText(const CFlowData& flow, bool source) {
    const PortsView tcp = flow.GetTcpHeader();
    const PortsView udp = flow.GetUdpHeader();
    const PortsView ports = tcp ? tcp : udp;
    std::string text =
        ports ? std::to_string(source ? *ports.source : *ports.destination) : kNoTransport;
    if (const int32_t count =
            StepCount(flow, source ? StepWord::SourcePort : StepWord::DestinationPort);
        count != 0)
        text += "+" + std::to_string(count);
    return text;
}

std::string CKSCExport::FlowEndpointLines(const KscEndpointTables& tables, int index) const {
    const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(index)];
    const KscFlowEndpoint& entry = tables.flows[static_cast<std::size_t>(index)];
    const auto isAtm = [this](int port) {
        const CPortData* data = setup_->GetPort(port);
        return data != nullptr && data->GetPortClass() == kFlowPortAtm;
    };
    std::string text = isAtm(entry.txPort) ? AtmEndpointLine(entry, index, true)
                                           : EndpointLine(entry, index, true);
    if (isAtm(entry.rxPort) && !flow.IsMulticast())
        text += AtmEndpointLine(entry, index, false);
    else if (!flow.IsMulticast())
        text += EndpointLine(entry, index, false);
    return text;
}

void CKSCExport::WriteEndpoints(const KscEndpointTables& tables) {
    std::string lines;
    for (int i = 0; i < FlowCount(); ++i)
        lines += FlowEndpointLines(tables, i);
    m_sink.Write("\n\n" + Banner(kEndpointsTitle) + "\n\n" + kEndpointsTitle + "\n");
    m_sink.Write(EndpointsHeader());
    m_sink.Write(lines);
    if (multicastFlows) {
        for (int p = 0; p < PortCount(); ++p) {
            if (static_cast<std::size_t>(p) < tables.ports.size() &&
                tables.ports[static_cast<std::size_t>(p)].hostCount > 0)
                WriteVlanHosts(tables, p);
        }
        m_sink.Write(multicastHostText);
        WriteMulticastGroups(tables);
    }
}

} // namespace wickmere::ksc
