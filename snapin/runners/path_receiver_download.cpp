// What a load hands the flow engine beside the ports, flows and groups: the label-switched paths
// an MPLS flow's label stack names, and the table of the multicast groups' receiving ports.
#include "core/lsp_store.h"
#include "core/message_box.h"
#include "core/multicast_group.h"
#include "object/wickmere_in.h"

#include "flowengine/flow_exports.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace wickmere {

namespace {

constexpr uint16_t kUntaggedReceiver = 4096;
constexpr size_t kOctets = 4;

// Four octets from dotted text, each part as atoi reads it; missing parts stay 0.
void DottedOctets(const std::string& text, uint8_t (&out)[kOctets]) {
    std::memset(out, 0, kOctets);
    size_t at = 0;
    for (size_t i = 0; i < kOctets && at <= text.size(); ++i) {
        out[i] = uint8_t(std::atoi(text.c_str() + at));
        const size_t dot = text.find('.', at);
        if (dot == std::string::npos) {
            break;
        }
        at = dot + 1;
    }
}

// Copies text into a fixed field, cut to leave room for the terminator.
template <size_t N> void CopyCut(char (&field)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A path's label value: the path index n is kept as -n-1.
constexpr size_t PathIndex(int32_t value) { return size_t(~value); }

constexpr const char* kRefusedPath =
    "The label-switched path \"%s\" of flow \"%s\" could not be set up (%d).\nThe test was not "
    "started.";
constexpr size_t kRefusedPathTextSize = 512;

} // namespace

bool CWickmereIn::IsMulticastReceiver(int32_t portIndex) const {
    return std::any_of(setup_.MulticastGroups().begin(), setup_.MulticastGroups().end(),
                       [portIndex](const auto& group) { return group->HasPort(portIndex); });
}

void CWickmereIn::FillLspRecord(const CLSPStore& path, const CFlowData& flow,
                                FlowLspRecord& record) {
    record = FlowLspRecord{};
    if (path.IsDefault()) {
        // The flow's own path: from its transmit port to its receiving port's address.
        CopyCut(record.ingressName, setup_.AliasedPortName(size_t(std::max(flow.txPort, 0))));
        if (const CPortData* rx = setup_.GetPort(flow.rxPort);
            rx != nullptr && !flow.IsMulticast()) {
            std::memcpy(record.destination, rx->engine.ipAddress, kOctets);
        }
    } else {
        CopyCut(record.ingressName, path.ingressPort);
        std::copy(path.egressIp.begin(), path.egressIp.end(), record.destination);
    }
    record.optionFlag = path.tspecEnabled == 1 ? 1 : 0;
    record.tokenBucketRate = path.tokenBucketRate;
    record.tokenBucketSize = path.tokenBucketSize;
    record.peakRate = path.peakDataRate;
    record.trafficSpec = path.minPolicedUnit;
    record.maxPacketSize = uint16_t(path.maxPacketSize);
    record.secondOptionFlag = path.sessionAttributeEnabled == 1 ? 1 : 0;
    record.setupPriority = uint8_t(path.setupPriority);
    record.holdPriority = uint8_t(path.holdingPriority);
    record.sessionFlag = path.sessionFlags;
    CopyCut(record.pathName, path.labelName);
    int32_t written = 0;
    for (const auto& hop : path.hops) {
        if (size_t(written) == kLspMaxHops) {
            break;
        }
        FlowLspHop& h = record.hops[written++];
        DottedOctets(hop->hopIp, h.address);
        h.prefixLength = hop->networkPrefix;
        h.kind = hop->strict;
        h.flag = hop->reserved;
    }
    record.hopCount = path.explicitRouteEnabled == 1 ? written : 0;
}

void CWickmereIn::ReportRefusedPath(const CLSPStore& path, const CFlowData& flow,
                                    int32_t code) const {
    if (m_pLoomhall == nullptr) {
        return;
    }
    char text[kRefusedPathTextSize];
    std::snprintf(text, sizeof text, kRefusedPath, path.labelName.c_str(), flow.name.c_str(),
                  int(code));
    int32_t answer = 0;
    m_pLoomhall->ShowMessageBox(text, &answer, kBoxError);
}

bool CWickmereIn::AddMplsLsps(const CFlowData& flow) {
    if (!flow.IsMplsFlow() || flow.GetMplsRecord() == nullptr) {
        return true;
    }
    const size_t count = std::min<size_t>(flow.labelCount, flow.labels.size());
    // The paths in the order of the engine's stack, the flow's last label first.
    for (size_t i = 0; i < count; ++i) {
        const MplsLabelEntry& label = flow.labels[count - 1 - i];
        if (label.label >= 0 || PathIndex(label.label) >= setup_.Paths().size()) {
            continue;
        }
        CLSPStore& path = *setup_.Paths()[PathIndex(label.label)];
        const bool own = path.IsDefault();
        if (!own && path.addedToEngine != 0 && path.engineLspReference < 0) {
            // Failed before in this load: not offered again, and no flow sends its code.
            ReportRefusedPath(path, flow, path.engineLspReference);
            return false;
        }
        FlowLspRecord record;
        FillLspRecord(path, flow, record);
        const int32_t answer = FlowAddMplsLsp(&record);
        if (answer >= 0) {
            continue;
        }
        if (!own) {
            path.addedToEngine = 1;
            path.engineLspReference = answer;
        }
        ReportRefusedPath(path, flow, answer);
        return false;
    }
    return true;
}

void CWickmereIn::AddMulticastRxInfo() {
    std::vector<std::string> names(setup_.Ports().records.size());
    for (size_t i = 0; i < names.size(); ++i) {
        names[i] = setup_.AliasedPortName(i);
    }
    std::vector<tagMulticastRxInfo> table;
    for (const auto& group : setup_.MulticastGroups()) {
        uint8_t address[kOctets];
        DottedOctets(group->GetAddress(), address);
        for (const int32_t port : group->GetPortList()) {
            if (port < 0 || size_t(port) >= names.size() ||
                size_t(port) >= setup_.Ports().state.size() ||
                setup_.Ports().state[size_t(port)] == 0) {
                continue;
            }
            tagMulticastRxInfo entry{};
            std::memcpy(entry.groupAddress, address, kOctets);
            CopyCut(entry.portName, names[size_t(port)]);
            const std::vector<int32_t>* vlans = group->FindPortVlans(port);
            if (vlans == nullptr || vlans->size() <= 1) {
                entry.vlanId = kUntaggedReceiver;
                table.push_back(entry);
                continue;
            }
            for (auto vlan = vlans->begin() + 1; vlan != vlans->end(); ++vlan) {
                entry.vlanId = uint16_t(*vlan);
                table.push_back(entry);
            }
        }
    }
    FlowAddMulticastRxInfo(table.empty() ? nullptr : table.data(), uint32_t(table.size()));
}

} // namespace wickmere
