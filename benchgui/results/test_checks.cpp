#include "benchgui/results/test_checks.h"

#include <array>
#include <string_view>

namespace benchgui {

namespace {

constexpr std::array<std::string_view, 8> kFlowControlModels = {
    "Eta-650",   "Eta-670",   "Delta-100", "Delta-110",
    "Delta-130", "Delta-120", "Delta-190", "Kappa-430"};

// A refusal: one message and false.
int16_t refuse(const MessagePrompt& prompt, const char* text, uint32_t icon) {
    prompt.message(text, kMbOk | icon);
    return kFalse;
}

// The port list's entry of a 1-based port index; nullptr when the list holds none.
const PortInfo* listedPort(const PortInfoList& ports, int16_t portIndex) {
    if (portIndex < 1 || size_t(portIndex) > ports.size()) {
        return nullptr;
    }
    return &ports[size_t(portIndex - 1)];
}

bool flowControlOn(const PortStructure& port, const PortInfoList& ports) {
    const PortInfo* listed = listedPort(ports, port.iPortIndex);
    return listed != nullptr && IsFlowControlCapable(*listed) && port.cObeyPauseControl != 0;
}

// Two ports of a group differ in protocol: any layer-3 protocol must match exactly, while fill
// patterns never differ from each other.
bool protocolsDiffer(int16_t first, int16_t other) {
    if (first >= kProtocolIp) {
        return other != first;
    }
    return other >= kProtocolIp;
}

// The rules of the latency test towards an ATM signalling receiver: per connection and
// encapsulation type, the lowest transmitting protocol refused and the message; each rule visits
// every pair before the next rule is examined.
struct AtmLatencyRule {
    uint8_t connection;
    uint8_t encapsulation;
    int16_t lowestRefused;
    const char* message;
};
constexpr std::array<AtmLatencyRule, 3> kAtmLatencyRules = {{
    {1, 0, kProtocolIp, kFillPatternToCs},
    {1, 1, kProtocolUdp, kFillPatternToIp},
    {0, 0, kProtocolIp, kFillPatternToCs},
}};

bool breaksRule(const PortPairStruct& pair, const AtmLatencyRule& rule) {
    const PortStructure& rx = pair.RxPort;
    return rx.iType == kCardAtmSignaling &&
           rx.AS.ConfigureDUT.ucConnectionType == rule.connection &&
           rx.AS.ConfigureDUT.ucEncaptionType == rule.encapsulation &&
           pair.TxPort.iProtocol >= rule.lowestRefused;
}

template <typename Rule> bool anyPair(const PortSetup& portSetup, Rule rule) {
    PortPairStruct pair{};
    for (int32_t i = 0; i < portSetup.PairCount; ++i) {
        if (GetPortPair(portSetup, i, pair) && rule(pair)) {
            return true;
        }
    }
    return false;
}

// Whether the ports of a group (receivers or transmitters) differ in protocol from pair 0's.
bool groupMismatch(const PortSetup& portSetup, bool receivers) {
    PortPairStruct first{};
    if (portSetup.PairCount <= 1 || !GetPortPair(portSetup, 0, first)) {
        return false;
    }
    const int16_t protocol = receivers ? first.RxPort.iProtocol : first.TxPort.iProtocol;
    PortPairStruct pair{};
    for (int32_t i = 1; i < portSetup.PairCount; ++i) {
        if (GetPortPair(portSetup, i, pair) &&
            protocolsDiffer(protocol, receivers ? pair.RxPort.iProtocol : pair.TxPort.iProtocol)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsFlowControlCapable(const PortInfo& port) {
    if (port.cardType == kCardGigabit) {
        return true;
    }
    for (const std::string_view model : kFlowControlModels) {
        if (port.cardModel.find(model) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int16_t CheckTestAllowed(const TestSetup& setup, const PortSetup& portSetup, RunState& run,
                         const MessagePrompt& prompt, const PortInfoList& ports) {
    run.BidirectionalRun = kFalse;
    if (setup.TestType == kThroughput && setup.TestParams.Bidirection != 0) {
        run.BidirectionalRun = kTrue;
        if (anyPair(portSetup, [&](const PortPairStruct& p) {
                return flowControlOn(p.TxPort, ports) || flowControlOn(p.RxPort, ports);
            })) {
            return refuse(prompt, kFlowControlBidirectional, kMbInformation);
        }
    }
    if (portSetup.Topology != kFalse && setup.TestType == kLatency) {
        return refuse(prompt, kNoOneToManyLatency, kMbCritical);
    }
    if (setup.TestType == kBack2Back && anyPair(portSetup, [](const PortPairStruct& p) {
            return p.TxPort.iType == kCardAtmSignaling;
        })) {
        return refuse(prompt, kTestNotAvailable, kMbInformation);
    }
    if ((setup.TestParams.RouterTest != 0 || setup.TestParams.NextHopTest != 0) &&
        anyPair(portSetup, [](const PortPairStruct& p) {
            return p.TxPort.iProtocol < kProtocolIp || p.RxPort.iProtocol < kProtocolIp;
        })) {
        return refuse(prompt, kWrongRouterProtocol, kMbCritical);
    }
    for (const AtmLatencyRule& rule : kAtmLatencyRules) {
        if (setup.TestType == kLatency &&
            anyPair(portSetup, [&](const PortPairStruct& p) { return breaksRule(p, rule); })) {
            return refuse(prompt, rule.message, kMbCritical);
        }
    }
    if (portSetup.Topology != kFalse && groupMismatch(portSetup, true)) {
        return refuse(prompt, kReceiversSameProtocol, kMbCritical);
    }
    if (portSetup.ManyToOne != kFalse && groupMismatch(portSetup, false)) {
        return refuse(prompt, kTransmittersSameProtocol, kMbCritical);
    }
    const int32_t t = setup.TestType;
    const bool knownType = t >= kThroughput && t <= kBack2Back;
    if (portSetup.PairCount > kLibraryMaxPairs ||
        (knownType && setup.TestNoOfTrials.at(size_t(t)) > kLibraryMaxTrials)) {
        return refuse(prompt, kLibraryLimits, kMbCritical);
    }
    return kTrue;
}

} // namespace benchgui
