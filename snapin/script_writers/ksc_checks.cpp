// The checks that refuse a set-up the script cannot carry, and the facts of the flows and ports
// they leave for the section writers.
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"
#include "script_writers/ksc_messages.h"

namespace wickmere::ksc {

namespace {

constexpr int32_t kRsvpTeOn = 1;
constexpr uint8_t kPauseAdvertisements[] = {5, 6};

bool IsMplsEnabled(const CFlowData& flow) { return flow.IsMplsFlow() || flow.mplsFlag != 0; }

int32_t EndpointIndexOnTx(const CFlowData& flow) {
    if (const Ipv6View ipv6 = flow.GetIPv6Header(); ipv6)
        return *ipv6.txIndex;
    return flow.txAddressIndex;
}

} // namespace

int CKSCExport::Validate() {
    const int flows = CheckFlows();
    if (flows < 0)
        return flows;
    const int ports = CheckPorts();
    return ports < 0 ? ports : 0;
}

int CKSCExport::CheckFlows() {
    const bool pathfinch = TestChosen("PATHFINCH");
    bool anyActive = false;
    for (int i = 0; i < FlowCount(); ++i) {
        const CFlowData& flow = *setup_->Flows().flows[static_cast<std::size_t>(i)];
        const FlowFlowRecord* record = flow.GetFlowRecord();
        if (record != nullptr) {
            if (record->tagField == 0)
                unsignedFlows.push_back(i);
            if (record->sourceByDhcp != 0 || record->destinationByDhcp != 0)
                ++dhcpFlowCount;
        }
        multicastFlows = multicastFlows || flow.IsMulticast();
        anyActive = anyActive || flow.active != 0;
        if (flow.IsAtmFlow() && pathfinch && setup_->IsFlowInActiveGroup(i)) {
            ShowWithPath(kAtmPathfinch);
            return -1;
        }
        if (flow.txPort < 0 ||
            (!flow.IsCustomFrame() && !flow.IsAtmFlow() && EndpointIndexOnTx(flow) < 0)) {
            ShowCorruptSetup();
            return -1;
        }
        if (record != nullptr && record->highDensity != 0) {
            cyclicFlows = true;
            cyclicSkipAddr = cyclicSkipAddr || record->skipSpecialAddress != 0;
        }
        if (IsMplsEnabled(flow)) {
            mplsFlows = true;
            const CPortData* tx = flow.GetTxPort();
            if (tx == nullptr || tx->engine.rsvpTeEnable != kRsvpTeOn) {
                ShowWithPath(kMplsWithoutRsvpTe);
                return -1;
            }
            if (flow.IsMulticast()) {
                ShowWithPath(kMplsMulticast);
                return -1;
            }
        }
        if (flow.IsIPv6())
            ipv6Flows.push_back(i);
    }
    if (!anyActive) {
        ShowWithPath(kNoActiveFlows);
        return -1;
    }
    return 0;
}

int CKSCExport::CheckPorts() {
    int active = 0;
    bool asymmetricPause = false;
    bool tenGig = false;
    for (int p = 0; p < PortCount(); ++p) {
        if (!PortActive(p))
            continue;
        ++active;
        const CPortData& port = *setup_->Ports().entries[static_cast<std::size_t>(p)];
        const FlowPortRecord& record = port.engine;
        const int portClass = port.GetPortClass();
        if (portClass == kFlowPortWan) {
            ShowWithPath(kWanPorts);
            return -1;
        }
        if (record.recordFlag != 0) {
            ShowWithPath(kBgpTest);
            return -1;
        }
        if (portClass == kFlowPortEthernet) {
            const uint8_t pause = record.medium.ethernet.autoNegotiation;
            asymmetricPause = asymmetricPause || pause == kPauseAdvertisements[0] ||
                              pause == kPauseAdvertisements[1];
            tenGig = tenGig || port.Is10GigCard();
            sonetPorts = sonetPorts || record.medium.ethernet.wanPhyInterface == 1;
        } else if (portClass == kFlowPortAtm) {
            atmPorts = true;
        } else if (portClass == kFlowPortEthernetWanPhy) {
            sonetPorts = true;
        }
        if (record.rsvpTeEnable == kRsvpTeOn) {
            rsvpMode = true;
            rsvpPorts = true;
        }
    }
    if (active == 0) {
        ShowWithPath(kNoActivePorts);
        return -1;
    }
    if (atmPorts && rsvpMode) {
        ShowWithPath(kAtmWithMpls);
        return -1;
    }
    if (rsvpMode) {
        if (tenGig) {
            if (!multicastFlows)
                Show(kDicWarning, kWarningBox);
            return 0;
        }
        if (asymmetricPause) {
            ShowWithPath(kAsymmetricPause);
            return -1;
        }
    }
    return 0;
}

} // namespace wickmere::ksc
