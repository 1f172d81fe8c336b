// What the engine's test core asks of the WAN ports and flows, answered for the other ports and
// flows too.
#include "lines/wan_flow.h"
#include "lines/wan_port.h"
#include "model/pos_wan.h"

namespace RillwayApi {

bool WanChannelsShareCrcSize(RW_CPort& port) {
    const auto* wan = dynamic_cast<const CWanPort*>(&port);
    return wan == nullptr || wan->ChannelsShareCrcSize();
}

bool WanHasLineSetUp(RW_CPort& port) {
    const auto* wan = dynamic_cast<const CWanPort*>(&port);
    return wan != nullptr && wan->HasLineSetUp();
}

std::map<uint32_t, uint64_t> WanTransmitCounts(RW_CPort& port) {
    auto* wan = dynamic_cast<CWanPort*>(&port);
    return wan != nullptr ? wan->TransmitCounts() : std::map<uint32_t, uint64_t>{};
}

void ReleaseWanTransmitCounts(RW_CPort& port) {
    if (auto* wan = dynamic_cast<CWanPort*>(&port)) {
        wan->ReleaseTransmitCounts();
    }
}

uint32_t WanFlowCrcSize(CFlow& flow) {
    const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
    const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
    return port != nullptr ? port->ChannelCrcSize(wanFlow->TxLine(), wanFlow->TxChannel()) : 0;
}

double WanFlowLineRate(CFlow& flow) {
    const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
    const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
    // A flow's load refers to its whole line, whichever of the line's channels it uses.
    return port != nullptr ? static_cast<double>(port->GetLineRate(wanFlow->TxLine())) : 0.0;
}

bool WanFlowChannel(CFlow& flow, double& rate, uint32_t& place) {
    const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
    const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
    if (port == nullptr) {
        return false;
    }
    rate = static_cast<double>(port->GetChannelRate(wanFlow->TxLine(), wanFlow->TxChannel()));
    place = (uint32_t{wanFlow->TxLine()} << 16) | wanFlow->TxChannel();
    return true;
}

} // namespace RillwayApi
