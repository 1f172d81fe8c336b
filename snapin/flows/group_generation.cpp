#include "flows/group_generation.h"

#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/frame_length.h"
#include "core/group_data.h"
#include "core/imix.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/rand15.h"
#include "core/setup.h"
#include "core/subnet_address.h"
#include "core/wan_port.h"
#include "flow_editor/varying_bytes_panel.h"
#include "flows/groups_page.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/subnet_data.h"
#include "sheet/page_host.h"
#include "wizards/group_wizard.h"

#include "flows/flows_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

namespace wickmere {
namespace {

using cards::In;

constexpr int32_t kProtocolIcmp = 1;
constexpr int32_t kProtocolIpInIp = 4;
constexpr int32_t kProtocolTcp = 6;
constexpr int32_t kProtocolUdp = 17;
constexpr int32_t kHubsPerGroup = 4;
constexpr int32_t kSlotsPerHub = 20;
constexpr int32_t kWideSlotsPerHub = 32;
constexpr int32_t kChassisPrefixFrom = 2; // controller values that name the chassis link
constexpr int32_t kRandomPortBound = 2000;
constexpr int32_t kRtpPortLeast = 1024;
constexpr int32_t kRtpPortBound = 65534;
constexpr uint8_t kTrafficClassMask = 0xE0; // the low five bits of the TOS byte cleared
constexpr int32_t kSourceAddressStep = 1;
constexpr int32_t kDestinationAddressStep = 0;
constexpr int32_t kMulticastAddressStep = 4;
constexpr int32_t kPlainStepWords = 4;
constexpr size_t kNewFlowsReserve = 2048;
constexpr int32_t kCrc16Code = 2;
constexpr int32_t kCrc16Bytes = 2;

// Cards with VLAN stacking, IMIX rates and class-of-service rates.
constexpr std::array<int32_t, 15> kExtFeatureModels = {42, 47, 49, 50, 63, 66, 67, 69,
                                                       70, 71, 72, 73, 74, 75, 76};
constexpr std::array<int32_t, 6> kPosIpv6Models = {41, 48, 56, 57, 58, 65};
constexpr std::array<int32_t, 3> kLongPosHeaderModels = {30, 35, 36};
constexpr std::array<int32_t, 3> kJumboEthernetModels = {32, 38, 9876};
constexpr std::array<int32_t, 4> kFastJumboModels = {40, 68, 120, 130};

constexpr int32_t kJumboMaximum = 65536;
constexpr int32_t kFastJumboMaximum = 16004;
constexpr int32_t kExtFeatureMaximum = 16388;
constexpr int32_t kEthernetMaximum = 1604;
constexpr int32_t kWanMaximum = 8192;
constexpr int32_t kAtmMaximum = 32767;
constexpr int32_t kPosMaximum = 65536;
constexpr int32_t kOtherMaximum = 16388;
constexpr int32_t kEthernetFloor = 52;

struct MinimumRow {
    int32_t type;
    int32_t minimum;
};
constexpr std::array<MinimumRow, 15> kMinimums = {{{kFlowIp, 52},
                                                   {kFlowUdp, 60},
                                                   {kFlowIcmp, 60},
                                                   {kFlowIPv6, 60},
                                                   {kFlowTcp, 72},
                                                   {kFlowVlanIp, 56},
                                                   {kFlowMplsIp, 56},
                                                   {kFlowVlanUdp, 64},
                                                   {kFlowMplsUdp, 64},
                                                   {kFlowVlanTcp, 76},
                                                   {kFlowPosIp, 42},
                                                   {kFlowPosMplsIp, 46},
                                                   {kFlowPosMplsUdp, 46},
                                                   {kFlowPosIcmp, 50},
                                                   {kFlowPosIPv6, 62}}};
constexpr int32_t kRtpMinimum = 74;
constexpr int32_t kRtpCodecMinimum = 214;
constexpr int32_t kVlanRtpMinimum = 78;
constexpr int32_t kVlanRtpCodecMinimum = 218;
constexpr int32_t kPosUdpMinimum = 50;
constexpr int32_t kPosUdpLongMinimum = 54;
constexpr int32_t kPosTcpMinimum = 62;
constexpr int32_t kPosTcpLongMinimum = 66;
constexpr int32_t kPosIpv6SecondMinimum = 82;
constexpr int32_t kPosIpv6ThirdMinimum = 70;
constexpr int32_t kWanMinimum = 48;
constexpr int32_t kWanUdpPvcMinimum = 48;
constexpr int32_t kWanUdpMinimum = 64;
constexpr int32_t kOtherMinimum = 58;

bool IsExtFeatureModel(int32_t model) { return In(kExtFeatureModels, model); }

bool NetworkTagged(const CPortData& port, const CSubnetData& end) {
    if (end.networkIndex < 0) {
        return false;
    }
    const auto n = size_t(end.networkIndex);
    if (end.kind == kSubnetIPv6) {
        return n < port.ipv6Networks.size() && port.ipv6Networks[n].vlanListPresent != 0;
    }
    return end.kind == kSubnetIPv4 && n < port.ipv4Networks.size() &&
           port.ipv4Networks[n].vlanListPresent != 0;
}

// The warnings of one call, each shown once at its end.
struct Warnings {
    bool namesCut = false;
    bool ipv4Instead = false;
    bool nonCyclic = false;
    bool noCustomFrames = false;
};

std::string ShortPortText(const VANTAPORT& place, int32_t portIndex, int32_t controllerValue) {
    const int32_t hub = place.nHub % kHubsPerGroup;
    std::string text;
    switch (place.nController) {
    case 1:
    case 3:
    case 5:
        text = std::to_string(place.nSlot + hub * kSlotsPerHub + 1);
        break;
    case 4:
    case 7:
        text = std::to_string(hub * kWideSlotsPerHub + place.nSlot / 2 + 1) +
               (place.nSlot % 2 == 0 ? "A" : "B") + std::to_string(place.nPort + 1);
        break;
    case 6:
    case 9:
        text = std::to_string(hub * kWideSlotsPerHub + place.nSlot + 1) + "-" +
               std::to_string(place.nPort + 1);
        break;
    default:
        return std::to_string(portIndex + 1);
    }
    return controllerValue >= kChassisPrefixFrom ? std::to_string(place.nLinkIndex + 1) + ":" + text
                                                 : text;
}

// The text of one side of a flow name.
class SideNamer {
public:
    SideNamer(Setup& setup, bool longNames, int32_t controllerValue)
        : setup_(setup), longNames_(longNames), controller_(controllerValue) {}

    std::string Text(const CSubnetData& end, bool custom) const {
        VANTAPORT* place = nullptr;
        CPortData* port = setup_.GetPort(end.portIndex, &place);
        if (port == nullptr) {
            return std::to_string(end.portIndex + 1);
        }
        const int32_t portClass = port->GetPortClass();
        if (portClass == kFlowPortAtm || portClass == kFlowPortWan) {
            std::string text;
            if (longNames_) {
                end.GetDisplayName(text);
                setup_.ApplyPortAlias(text);
            } else {
                end.GetShortDisplayName(text, controller_);
            }
            return text;
        }
        std::string portText = longNames_ ? setup_.AliasedPortName(size_t(end.portIndex))
                                          : ShortPortText(place != nullptr ? *place : VANTAPORT{},
                                                          end.portIndex, controller_);
        if (!NeedsNetworkSuffix(*port, end)) {
            return portText;
        }
        std::string text = portText + "-" + std::to_string(end.networkIndex);
        if (end.vlanId != kNoVlanTag && !custom) {
            text += "-v" + std::to_string(end.vlanId);
        }
        return text;
    }

private:
    static bool NeedsNetworkSuffix(const CPortData& port, const CSubnetData& end) {
        size_t networks = 0;
        if (end.kind == kSubnetIPv4) {
            networks = port.ipv4Networks.size();
        } else if (end.kind == kSubnetIPv6) {
            networks = port.ipv6Networks.size();
        } else {
            return false;
        }
        return networks > 1 || (networks == 1 && NetworkTagged(port, end));
    }

    Setup& setup_;
    bool longNames_;
    int32_t controller_;
};

int32_t RandomPort(bool rtp) {
    if (!rtp) {
        return rand() % kRandomPortBound;
    }
    int32_t port = std::max(rand() % kRtpPortBound, kRtpPortLeast);
    return port % 2 != 0 ? port + 1 : port;
}

int32_t PortOf(int32_t choice, int32_t number, bool rtp) {
    return choice == kPortSpecific ? number : RandomPort(rtp);
}

// The protocol whose ATM overhead bounds a flow of that ATM type.
int32_t AtmProtocol(int32_t type) {
    switch (type) {
    case kFlowAtmUdp:
        return kProtocolUdp;
    case kFlowAtmTcp:
        return kProtocolTcp;
    case kFlowAtmIcmp:
        return kProtocolIcmp;
    default:
        return kProtocolIpInIp;
    }
}

int32_t CustomFrameLength(const Setup& setup, int32_t index) {
    return index >= 0 && size_t(index) < setup.Tables().customFrames.size()
               ? int32_t(setup.Tables().customFrames[size_t(index)]->length)
               : 0;
}

} // namespace

std::string GeneratedFlowName(std::string& prefix, const std::string& tx, const std::string& rx,
                              bool& cut) {
    const std::string sides = " " + tx + "->" + rx;
    cut = false;
    if (prefix.size() + sides.size() <= size_t(kGeneratedNameLimit)) {
        return prefix + sides;
    }
    cut = true;
    const auto room = int32_t(kGeneratedNameLimit) - int32_t(sides.size());
    prefix.resize(size_t(std::max(room, 0)));
    return (prefix + sides).substr(0, size_t(kGeneratedNameLimit));
}

void MapFlowTypeToMedium(int32_t& type, int32_t& protocol, int32_t portClass, int32_t txModel,
                         bool txNetworkTagged) {
    const bool icmpAsIp = cards::IsIcmpAsIpCard(txModel);
    if (type == kFlowCustomFrame) {
        if (portClass == kFlowPortWan) {
            type = kFlowWanIp;
            protocol = kProtocolIpInIp;
        }
        return;
    }
    switch (portClass) {
    case kFlowPortPos:
        switch (type) {
        case kFlowIp:
            type = kFlowPosIp;
            break;
        case kFlowUdp:
        case kFlowRtp:
            type = kFlowPosUdp;
            protocol = kProtocolUdp;
            break;
        case kFlowTcp:
            type = kFlowPosTcp;
            break;
        case kFlowIcmp:
            type = icmpAsIp ? kFlowPosIp : kFlowPosIcmp;
            protocol = icmpAsIp ? kProtocolIpInIp : kProtocolIcmp;
            break;
        default:
            break;
        }
        return;
    case kFlowPortWan:
        if (type == kFlowIp || type == kFlowTcp || type == kFlowIcmp) {
            type = kFlowWanIp;
            protocol = kProtocolIpInIp;
        } else if (type == kFlowUdp || type == kFlowRtp) {
            type = kFlowWanUdp;
            protocol = kProtocolUdp;
        }
        return;
    case kFlowPortAtm:
        if (type == kFlowIcmp) {
            if (icmpAsIp) {
                type = kFlowAtmIp;
                protocol = protocol != 0 ? kProtocolIpInIp : protocol;
            } else {
                type = kFlowAtmIcmp;
                protocol = kProtocolIcmp;
            }
        }
        if (type == kFlowIp) {
            type = kFlowAtmIp;
            protocol = protocol != 0 ? kProtocolIpInIp : protocol;
        } else if (type == kFlowUdp || type == kFlowRtp) {
            type = kFlowAtmUdp;
            protocol = kProtocolUdp;
        } else if (type == kFlowTcp) {
            type = kFlowAtmTcp;
        }
        return;
    default:
        break;
    }
    if (type == kFlowIcmp && icmpAsIp) {
        type = kFlowIp;
        protocol = kProtocolIpInIp;
    }
    if (type == kFlowRtp && !In(cards::kVoiceModels, txModel)) {
        type = kFlowUdp;
        protocol = kProtocolUdp;
    }
    if (!txNetworkTagged) {
        return;
    }
    switch (type) {
    case kFlowIp:
    case kFlowIcmp:
        type = kFlowVlanIp;
        break;
    case kFlowUdp:
        type = kFlowVlanUdp;
        break;
    case kFlowTcp:
        type = kFlowVlanTcp;
        break;
    case kFlowRtp:
        type = kFlowVlanRtp;
        break;
    default:
        break;
    }
}

FrameBounds TxFrameBounds(const CPortData& tx, const CSubnetData& txEnd) {
    const int32_t model = tx.CardModel();
    switch (tx.GetPortClass()) {
    case kFlowPortEthernet:
    case kFlowPortEthernetWanPhy:
        if (In(kJumboEthernetModels, model)) {
            return {kJumboMaximum, int32_t(kFlowLinkCrcSize), false};
        }
        if (In(kFastJumboModels, model)) {
            return {kFastJumboMaximum, int32_t(kFlowLinkCrcSize), true};
        }
        if (IsExtFeatureModel(model)) {
            return {kExtFeatureMaximum, int32_t(kFlowLinkCrcSize), true};
        }
        return {kEthernetMaximum, int32_t(kFlowLinkCrcSize), false};
    case kFlowPortWan:
        return {kWanMaximum, txEnd.channel != nullptr ? txEnd.channel->crc : 0, false};
    case kFlowPortAtm:
        return {kAtmMaximum, 0, false};
    case kFlowPortPos:
        return {kPosMaximum,
                int32_t(tx.engine.medium.pos.crcSize) == kCrc16Code ? kCrc16Bytes
                                                                    : int32_t(kFlowLinkCrcSize),
                false};
    default:
        return {kOtherMaximum, 0, false};
    }
}

int32_t MinimumFrameLength(int32_t type, int32_t txModel, int32_t rxModel, int32_t codecType,
                           bool frameRelayEnd) {
    const bool longPos = In(kLongPosHeaderModels, txModel) || In(kLongPosHeaderModels, rxModel);
    const bool codec = codecType == 1 || codecType == 2;
    for (const MinimumRow& row : kMinimums) {
        if (row.type == type) {
            return row.minimum;
        }
    }
    switch (type) {
    case kFlowRtp:
        return codec ? kRtpCodecMinimum : kRtpMinimum;
    case kFlowVlanRtp:
        return codec ? kVlanRtpCodecMinimum : kVlanRtpMinimum;
    case kFlowPosUdp:
        return longPos ? kPosUdpLongMinimum : kPosUdpMinimum;
    case kFlowPosTcp:
        return longPos ? kPosTcpLongMinimum : kPosTcpMinimum;
    case kFlowPosIPv6Second:
        return kPosIpv6SecondMinimum;
    case kFlowPosIPv6Third:
        return kPosIpv6ThirdMinimum;
    case kFlowWanIp:
        return kWanMinimum;
    case kFlowWanUdp:
        return frameRelayEnd ? kWanUdpPvcMinimum : kWanUdpMinimum;
    default:
        return kOtherMinimum;
    }
}

bool FitFrameLength(CFlowData& flow, int32_t wanted, int32_t minimum, const FrameBounds& bounds) {
    FlowFlowRecord* record = flow.GetFlowRecord();
    if (record == nullptr) {
        return false;
    }
    const int32_t payload = LengthWithoutCrc(wanted, bounds.crc);
    const int32_t largest = LengthWithoutCrc(bounds.maximum, bounds.crc);
    const int32_t length = std::clamp(payload, minimum, std::max(minimum, largest));
    record->frameLength = int16_t(length);
    flow.crcLength = bounds.crc;
    return length != payload;
}

namespace {

// What the whole call shares: the wizard's answers read once, the namer and the warnings.
class GroupGenerator {
public:
    GroupGenerator(PageContext context, CGroup& page, CFlowWizard& wizard, CGroupData& group,
                   std::string& prefix, uint8_t tosByte, uint8_t vlanPriority, int32_t codecType,
                   int32_t controllerValue)
        : context_(context), setup_(context.setup), page_(page), option_(wizard.Option()),
          traffic_(wizard.Traffic()), multiple_(wizard.MultipleFlows()), group_(group),
          prefix_(prefix), tosByte_(tosByte), vlanPriority_(vlanPriority), codecType_(codecType),
          namer_(setup_, multiple_.nameStyle == kLongFlowNames, controllerValue) {}

    void Pair(const WizPair& pair) {
        if (pair.tx == nullptr || stopped_) {
            return;
        }
        const bool multicast = option_.cast == kWizMulticast;
        CSubnetData tx = *pair.tx;
        CSubnetData rx = pair.rx != nullptr ? *pair.rx : CSubnetData(-1, 0, 0, nullptr, nullptr);
        CPortData* txPort = setup_.GetPort(tx.portIndex);
        CPortData* rxPort = multicast ? nullptr : setup_.GetPort(rx.portIndex);
        if (txPort == nullptr || (!multicast && rxPort == nullptr)) {
            return;
        }
        const std::string group =
            multicast ? setup_.GetMulticastGroupAt(pair.multicastGroup).GetAddress() : "";
        int32_t type = FlowKind(*txPort);
        const bool custom = type == kFlowCustomFrame;
        bool cut = false;
        const std::string name = GeneratedFlowName(
            prefix_, namer_.Text(tx, custom), multicast ? group : namer_.Text(rx, custom), cut);
        warnings_.namesCut |= cut;
        if (tx.kind == kSubnetIPv4 && tx.vlanId != kNoVlanTag && traffic_.protocol == 1) {
            traffic_.protocol = 0; // for every later pair of the run as well
            type = FlowKind(*txPort);
        }
        int32_t protocol = traffic_.protocol;
        MapFlowTypeToMedium(type, protocol, txPort->GetPortClass(), txPort->CardModel(),
                            NetworkTagged(*txPort, tx));
        const bool imix = traffic_.imixFlow && traffic_.imixTable != nullptr &&
                          IsExtFeatureModel(txPort->CardModel());
        if (imix && !custom) {
            for (size_t k = 0; k < traffic_.imixTable->steps.size(); ++k) {
                Flows(name + "-F" + std::to_string(k + 1), type, protocol, tx, rx, group,
                      traffic_.imixTable->steps[k].get());
            }
        } else {
            Flows(name, type, protocol, tx, rx, group, nullptr);
        }
    }

    void ShowWarnings() const {
        const std::array<std::pair<bool, const char*>, 4> texts = {
            {{warnings_.namesCut, kNamesCutWarning},
             {warnings_.ipv4Instead, kIpv4InsteadWarning},
             {warnings_.nonCyclic, kNonCyclicInsteadWarning},
             {warnings_.noCustomFrames, kNoCustomFramesWarning}}};
        for (const auto& [raised, text] : texts) {
            if (raised) {
                context_.host.Ask(text, tbxui::MB_ICONEXCLAMATION);
            }
        }
    }

private:
    int32_t FlowKind(const CPortData& txPort) {
        const int32_t kind = traffic_.GetFlowKind();
        if (!option_.customFrames) {
            return kind;
        }
        if (txPort.SupportsCustomFrames()) {
            return kFlowCustomFrame;
        }
        warnings_.noCustomFrames = true;
        return kind;
    }

    int32_t FlowCount(bool custom) const {
        if (custom) {
            const CGrpMultiFlows& panel = multiple_.VaryingBytes();
            return panel.cyclic == 0 ? int32_t(std::max<uint32_t>(panel.numberOfFlows, 1)) : 1;
        }
        return multiple_.flowCount > 1 && multiple_.cyclicChoice == kNonCyclicFlows
                   ? multiple_.flowCount
                   : 1;
    }

    void Flows(const std::string& name, int32_t type, int32_t protocol, const CSubnetData& tx,
               const CSubnetData& rx, const std::string& group, ImixStep* step) {
        const int32_t n = FlowCount(type == kFlowCustomFrame);
        for (int32_t i = 0; i < n; ++i) {
            if (setup_.Parameters().oldPlatformFlowLimit &&
                setup_.Flows().size() >= size_t(kOldPlatformFlowCount)) {
                context_.host.Ask(kFlowCountLimit, tbxui::MB_ICONEXCLAMATION);
                stopped_ = true;
                return;
            }
            MakeFlow(n > 1 ? name + "-" + std::to_string(i) : name, type, protocol, tx, rx, group,
                     step, i, n);
        }
    }

    std::unique_ptr<CFlowData> Construct(const std::string& name, int32_t type, CSubnetData& tx,
                                         CSubnetData& rx, bool& ipv6Flow) {
        ipv6Flow = false;
        const int32_t rxIndex = rx.portIndex;
        if (type == kFlowCustomFrame) {
            return std::make_unique<CFlowData>(name, type, tx.portIndex, rxIndex, 0, 0,
                                               tx.networkIndex, rx.networkIndex);
        }
        const CPortData* txPort = setup_.GetPort(tx.portIndex);
        const CPortData* rxPort = setup_.GetPort(rxIndex);
        const bool wantIpv6 = option_.ipVersion == kWizIPv6;
        if (wantIpv6 && option_.cast == kWizUnicast && txPort->engine.ipv6Enable != 0 &&
            rxPort != nullptr && cards::IsRxCapableCardType(rxPort->CardModel())) {
            ipv6Flow = true;
            const int32_t ipv6Type =
                In(kPosIpv6Models, txPort->CardModel()) ? kFlowPosIPv6 : kFlowIPv6;
            return std::make_unique<CFlowData>(name, ipv6Type, tx.portIndex, rxIndex, 1, 1,
                                               tx.networkIndex, rx.networkIndex);
        }
        if (wantIpv6) {
            type = PlainType(type);
            tx.networkIndex = 0;
            rx.networkIndex = 0;
            warnings_.ipv4Instead = true;
        }
        return std::make_unique<CFlowData>(name, type, tx.portIndex, rxIndex, 0, 0,
                                           std::max(tx.networkIndex, 0),
                                           std::max(rx.networkIndex, 0));
    }

    static int32_t PlainType(int32_t type) {
        switch (type) {
        case kFlowVlanIp:
            return kFlowIp;
        case kFlowVlanUdp:
            return kFlowUdp;
        case kFlowVlanTcp:
            return kFlowTcp;
        case kFlowVlanRtp:
            return kFlowRtp;
        default:
            return type;
        }
    }

    void MakeFlow(const std::string& name, int32_t type, int32_t protocol, CSubnetData tx,
                  CSubnetData rx, const std::string& group, ImixStep* step, int32_t i, int32_t n) {
        const bool multicast = option_.cast == kWizMulticast;
        bool ipv6Flow = false;
        std::unique_ptr<CFlowData> flow = Construct(name, type, tx, rx, ipv6Flow);
        FlowFlowRecord& r = *flow->GetFlowRecord();
        CPortData& txPort = *setup_.GetPort(tx.portIndex);
        const CPortData* rxPort = multicast ? nullptr : setup_.GetPort(rx.portIndex);
        const bool custom = flow->IsCustomFrame();
        if (step != nullptr) {
            flow->imixFlag = 1;
            flow->imixStep = step;
            ++step->useCounts[tx.portIndex];
        }
        if (txPort.GetPortClass() == kFlowPortAtm) {
            flow->SetAtmVc(tx.vpi, tx.vci, 1);
        }
        if (rxPort != nullptr && rxPort->GetPortClass() == kFlowPortAtm) {
            flow->SetAtmVc(rx.vpi, rx.vci, 0);
        }
        if (multiple_.dhcpSource) {
            flow->SetDhcpAddressing(1, true);
        }
        if (multiple_.dhcpDest) {
            flow->SetDhcpAddressing(0, true);
        }
        if (custom) {
            CopyVaryingBytes(r, i);
            if (r.highDensity != 0 && !txPort.AllowsCyclic()) {
                r.highDensity = 0;
                warnings_.nonCyclic = true;
            }
        } else {
            flow->SetMulticastGroup(group);
            MultipleFlowSteps(r, multicast);
            HeaderFields(*flow, protocol, ipv6Flow, multicast, tx, rx);
            Vlans(*flow, ipv6Flow, multicast, tx, rx);
            if (n > 1) {
                StepAddress(*flow, i);
            }
            if (traffic_.vlanStacking && !flow->IsMulticast() &&
                IsExtFeatureModel(txPort.CardModel()) && traffic_.stackedVlanCount > 0) {
                flow->SetVlanStack(traffic_.stackedVlans.data(),
                                   uint32_t(traffic_.stackedVlanCount), traffic_.stackTagType,
                                   true);
            }
            if (r.highDensity != 0 && cards::IsTenGigCardType(txPort.CardModel(), flow->IsIPv6())) {
                r.highDensity = 0;
                warnings_.nonCyclic = true;
            }
        }
        const int32_t minimum =
            custom              ? CustomFrameLength(setup_, traffic_.customFrameIndex)
            : flow->IsAtmFlow() ? flow->GetAtmOverhead(AtmProtocol(flow->GetFlowType()))
                                : MinimumFrameLength(flow->GetFlowType(), txPort.CardModel(),
                                                     rxPort != nullptr ? rxPort->CardModel() : 0,
                                                     codecType_, tx.kind == kSubnetFrameRelay);
        const FrameBounds bounds = TxFrameBounds(txPort, tx);
        const int32_t least = bounds.ethernetFloor && !custom ? kEthernetFloor : minimum;
        if (FitFrameLength(*flow, traffic_.frameLength, least, bounds)) {
            page_.frameLengthAdjusted = true;
        }
        const bool rtp = flow->IsRtpFlow();
        const int32_t index = setup_.Flows().AddFlow(std::move(flow));
        page_.newFlows.push_back(index);
        group_.AddFlow(uint32_t(index));
        if (!rtp) {
            ++group_.dataFlowCount;
            ++group_.storedDataFlowCount;
        }
    }

    void CopyVaryingBytes(FlowFlowRecord& r, int32_t i) const {
        const CGrpMultiFlows& panel = multiple_.VaryingBytes();
        FlowCustomPart& c = r.protocol.custom;
        const auto length = uint16_t(CustomFrameLength(setup_, traffic_.customFrameIndex));
        c.headerIndex = uint16_t(std::max(traffic_.customFrameIndex, 0));
        c.headerLength = length;
        c.thirdFieldRange = length;
        const VaryField& first = panel.fields[0];
        const VaryField& second = panel.fields[1];
        c.firstFieldOn = uint8_t(first.on);
        c.secondFieldOn = uint8_t(second.on);
        c.firstFieldOffset = uint16_t(first.offset);
        c.firstFieldWidth = uint16_t(first.bytesToVary);
        c.secondFieldOffset = uint16_t(second.offset);
        c.secondFieldWidth = uint16_t(second.bytesToVary);
        c.firstFieldStart = first.variableStep + uint32_t(i);
        c.secondFieldStart = second.variableStep + uint32_t(i);
        r.stutterCount = uint16_t(first.stutterCount);
        r.secondStutterCount = uint16_t(second.stutterCount);
        r.variableCount = int32_t(first.variableCount);
        r.secondVariableCount = int32_t(second.variableCount);
        r.highDensity = int32_t(panel.cyclic);
    }

    void MultipleFlowSteps(FlowFlowRecord& r, bool multicast) {
        const int32_t count = multiple_.flowCount;
        if (count <= 1) {
            return;
        }
        if (multiple_.cyclicChoice == kNonCyclicFlows) {
            r.variableCount = 0;
            r.secondVariableCount = 0;
            return;
        }
        r.highDensity = 1;
        setup_.Parameters().learning.cyclicArp = 1;
        std::fill_n(r.variableSteps, kPlainStepWords, 0);
        if (multiple_.variableField == kVarySourceIp) {
            r.variableSteps[kSourceAddressStep] = 1;
            r.variableCount = count;
            r.secondVariableCount = 0;
        } else {
            r.variableSteps[kDestinationAddressStep] = 1;
            r.variableCount = 0;
            r.secondVariableCount = count;
            if (multicast) {
                r.variableSteps[kMulticastAddressStep] = 1;
            }
        }
    }

    // A WAN end point names its own channel and PVC: the flow takes that PVC's (or the PPP
    // link's) address and DLCI, and that channel in its WAN half, where the ports' load took the
    // port's first channel and PVC.
    void WanEnd(CFlowData& flow, const CSubnetData& end, int32_t side, uint8_t* address) const {
        const CPortData* port = setup_.GetPort(end.portIndex);
        if (port == nullptr || port->GetPortClass() != kFlowPortWan || end.channel == nullptr) {
            return;
        }
        int32_t dlci = 0;
        if (end.pvc != nullptr) {
            std::memcpy(address, end.pvc->address.data(), end.pvc->address.size());
            dlci = end.pvc->dlci;
        } else {
            end.channel->GetPvcIpAddress(0, address);
            dlci = end.channel->dataLink == kDataLinkFrameRelay ? end.channel->GetPvcDlci(0) : 0;
        }
        end.channel->FillFlowWanHeader(flow.GetWanHeader(), side, dlci);
    }

    void HeaderFields(CFlowData& flow, int32_t protocol, bool ipv6Flow, bool multicast,
                      const CSubnetData& tx, const CSubnetData& rx) const {
        if (ipv6Flow) {
            flow.SetIPv6UpperProtocol(protocol);
            flow.SetIPv6TrafficClass(uint8_t(tosByte_ & kTrafficClassMask));
        } else if (Ipv4View ip = flow.GetIPv4Header()) {
            *ip.typeOfService = tosByte_;
            *ip.protocol = uint8_t(protocol);
            const int32_t rxNetwork = multicast ? 0 : std::max(rx.networkIndex, 0);
            flow.LoadMacsFromPorts(std::max(tx.networkIndex, 0), rxNetwork);
            flow.LoadIPv4FromPorts(std::max(tx.networkIndex, 0), rxNetwork);
            WanEnd(flow, tx, 1, ip.source);
            if (!multicast) {
                WanEnd(flow, rx, 0, ip.destination);
            }
        }
        // The ports of the protocol choice, whatever type the medium made of it.
        const int32_t kind = traffic_.GetFlowKind();
        if (kind == kFlowUdp || kind == kFlowTcp || kind == kFlowRtp) {
            const bool rtp = kind == kFlowRtp;
            const auto source =
                uint16_t(PortOf(traffic_.sourcePortChoice, traffic_.sourcePort, rtp));
            const auto destination =
                uint16_t(PortOf(traffic_.destPortChoice, traffic_.destPort, rtp));
            for (PortsView ports : {flow.GetUdpHeader(), flow.GetTcpHeader()}) {
                if (ports) {
                    *ports.source = source;
                    *ports.destination = destination;
                }
            }
        }
        if (flow.IsRtpFlow()) {
            flow.extraValue1 = 1;
        }
        if (IcmpView icmp = flow.GetIcmpHeader()) {
            *icmp.type = uint8_t(traffic_.icmpType);
            *icmp.code = uint8_t(traffic_.icmpCode);
        }
        flow.tosStyle = traffic_.priorityKind == kPriorityDiffserv ? 1 : 0;
    }

    void Vlans(CFlowData& flow, bool ipv6Flow, bool multicast, const CSubnetData& tx,
               const CSubnetData& rx) const {
        if (tx.vlanId != kNoVlanTag) {
            if (VlanView vlan = flow.GetVlanRecord()) {
                *vlan.priority = vlanPriority_;
            } else if (flow.GetFlowType() == kFlowIPv6) {
                flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority = vlanPriority_;
            }
        }
        const bool versionMatches = ipv6Flow == (option_.ipVersion == kWizIPv6);
        if (versionMatches) {
            flow.txVlanId = tx.vlanId;
            flow.rxVlanId = multicast ? kNoVlanTag : rx.vlanId;
        }
    }

    void StepAddress(CFlowData& flow, int32_t i) const {
        const bool source = multiple_.variableField == kVarySourceIp;
        flow.addressOffset = i;
        flow.offsetSource = source ? 1 : 0;
        flow.offsetDestination = source ? 0 : 1;
        Ipv4View ip = flow.GetIPv4Header();
        if (flow.IsIPv6() || !ip) {
            const uint8_t* bytes = source ? flow.IPv6Source() : flow.IPv6Destination();
            const uint8_t length = source ? flow.IPv6SourceLength() : flow.IPv6DestinationLength();
            if (bytes == nullptr || length == 0) {
                return;
            }
            std::vector<uint8_t> stepped(bytes, bytes + length);
            AddToBigEndian(uint64_t(i), stepped.data(), stepped.size());
            flow.SetIPv6Address(source ? 1 : 0, stepped.data(), length);
            return;
        }
        uint8_t* address = source ? ip.source : ip.destination;
        const CPortData* port = source ? flow.GetTxPortData() : flow.GetRxPortData();
        if (port == nullptr) {
            return;
        }
        if (port->GetPortClass() == kFlowPortAtm) {
            const CATMPort* atm = FindAtmPort(*port);
            int32_t vpi = -1;
            int32_t vci = -1;
            flow.GetAtmVc(&vpi, &vci, source ? 1 : 0);
            const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
            if (vc != nullptr) {
                AddToIpHost(uint64_t(i), address, vc->entry.prefixLength);
            }
            return;
        }
        if (!port->ipv4Networks.empty()) {
            NextSubnetAddress(i, address, port->ipv4Networks[0].mask);
        }
    }

    PageContext context_;
    Setup& setup_;
    CGroup& page_;
    CGroupWizOption& option_;
    CWizTraffic& traffic_;
    CMultipleFlows& multiple_;
    CGroupData& group_;
    std::string& prefix_;
    uint8_t tosByte_;
    uint8_t vlanPriority_;
    int32_t codecType_;
    SideNamer namer_;
    Warnings warnings_;
    bool stopped_ = false;
};

} // namespace

void CGroup::GenerateGroup(const std::string& groupName, std::string& flowPrefix, uint8_t tosByte,
                           uint8_t vlanPriority, int32_t rtpCodecType, CFlowWizard& wizard) {
    newFlows.clear();
    newFlows.reserve(kNewFlowsReserve);
    setup_.Groups().push_back(std::make_unique<CGroupData>(groupName));
    CGroupData& group = *setup_.Groups().back();
    tbxui::ControlSet& c = controls();
    const int32_t item = c.addItem(IDC_GROUP_LIST, groupName, uint32_t(setup_.Groups().size() - 1));
    c.setItemCheck(IDC_GROUP_LIST, item, 1);
    int32_t controllerValue = 0;
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->GetControllerID(&controllerValue);
    }
    GroupGenerator generator(context_, *this, wizard, group, flowPrefix, tosByte, vlanPriority,
                             rtpCodecType, controllerValue);
    const WizPairList& pairs =
        wizard.Option().pattern == kPatternWaterfall ? waterfallPairs : wizard.Pattern().Pairs();
    for (const WizPair& pair : pairs) {
        generator.Pair(pair);
    }
    AddFlowRows(-1);
    if (auto* flows = dynamic_cast<CFlow*>(context_.host.Sheet().GetPage(kFlowsPage));
        flows != nullptr && flows->realised()) {
        flows->AddFlowItems(newFlows);
    }
    newFlows.clear();
    if (context_.host.VoiceEdition()) {
        c.setItemImage(IDC_GROUP_LIST, item,
                       group.dataFlowCount <= 0 ? kVoiceOnlyImage : kDataFlowImage);
    }
    generator.ShowWarnings();
}

} // namespace wickmere
