// What the engine's test core asks of the WAN ports and flows, answered for the other ports and
// flows too, and handed down to the ports' floor when the library loads.
#include "lines/wan_flow.h"
#include "lines/wan_port.h"
#include "ports/pos_wan.h"

namespace RillwayApi {

namespace {

class WanLineAnswers final : public WanLineQueries {
public:
    bool ChannelsShareCrcSize(RW_CPort& port) const override {
        const auto* wan = dynamic_cast<const CWanPort*>(&port);
        return wan == nullptr || wan->ChannelsShareCrcSize();
    }

    bool HasLineSetUp(RW_CPort& port) const override {
        const auto* wan = dynamic_cast<const CWanPort*>(&port);
        return wan != nullptr && wan->HasLineSetUp();
    }

    std::map<uint32_t, uint64_t> TransmitCounts(RW_CPort& port) const override {
        auto* wan = dynamic_cast<CWanPort*>(&port);
        return wan != nullptr ? wan->TransmitCounts() : std::map<uint32_t, uint64_t>{};
    }

    void ReleaseTransmitCounts(RW_CPort& port) const override {
        if (auto* wan = dynamic_cast<CWanPort*>(&port)) {
            wan->ReleaseTransmitCounts();
        }
    }

    uint32_t FlowCrcSize(CFlow& flow) const override {
        const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
        const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
        return port != nullptr ? port->ChannelCrcSize(wanFlow->TxLine(), wanFlow->TxChannel()) : 0;
    }

    double FlowLineRate(CFlow& flow) const override {
        const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
        const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
        // A flow's load refers to its whole line, whichever of the line's channels it uses.
        return port != nullptr ? static_cast<double>(port->GetLineRate(wanFlow->TxLine())) : 0.0;
    }

    bool FlowChannel(CFlow& flow, double& rate, uint32_t& place) const override {
        const auto* wanFlow = dynamic_cast<const CWanFlow*>(&flow);
        const CWanPort* port = wanFlow != nullptr ? wanFlow->TxWanPort() : nullptr;
        if (port == nullptr) {
            return false;
        }
        rate = static_cast<double>(port->GetChannelRate(wanFlow->TxLine(), wanFlow->TxChannel()));
        place = (uint32_t{wanFlow->TxLine()} << 16) | wanFlow->TxChannel();
        return true;
    }
};

const WanLineAnswers kWanLineAnswers;

const bool kWanLineAnswersInstalled = [] {
    InstallWanLineQueries(kWanLineAnswers);
    return true;
}();

} // namespace

} // namespace RillwayApi
