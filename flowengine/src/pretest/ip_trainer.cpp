#include "pretest/ip_trainer.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "flows/flow.h"
#include "model/learning_parameters.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace RillwayApi {

namespace {

constexpr size_t kIpv4AddressSize = 4;
constexpr size_t kIpv6AddressSize = 16;
constexpr size_t kMacSize = 6;
// Learning frame lengths (with the CRC) when the set-up asks for no length of its own.
constexpr uint16_t kIpv4LearningLength = 64;
constexpr uint16_t kIpv4VlanLearningLength = 68;
constexpr uint16_t kIpv6LearningLength = 86;
constexpr uint16_t kIpv6VlanLearningLength = 90;
constexpr uint8_t kIpv6NoNextHeader = 59;
constexpr uint8_t kLearningHopLimit = 255;
constexpr uint8_t kLearningTtl = 64;
constexpr uint32_t kFirstStream = 1;
constexpr uint32_t kMicrosecondsPerSecond = 1000000;
constexpr uint64_t kMillisecondsPerSecond = 1000;

const char kUnsupportedDutType[] = "DUT type is not currently supported";

int32_t Hub(const RW_CPort& port) { return static_cast<int32_t>(port.Hub()); }
int32_t Slot(const RW_CPort& port) { return static_cast<int32_t>(port.Slot()); }
int32_t Number(const RW_CPort& port) { return static_cast<int32_t>(port.Port()); }

bool IsTagged(const RxFlowRecord& record) { return IsValidVlanId(record.vlanId); }
bool IsIpv6(const RxFlowRecord& record) { return record.ownIp.size() == kIpv6AddressSize; }

uint16_t LearningLength(uint16_t ownDefault) {
    const FlowLearningParameters& learning = EngineLearningParameters();
    return learning.customFrameLength != 0 ? static_cast<uint16_t>(learning.frameLength)
                                           : ownDefault;
}

template <typename Stream> void FillMacs(Stream& stream, const RxFlowRecord& record) {
    std::memcpy(stream.SourceMAC, record.ownMac.data(), kMacSize);
    std::memcpy(stream.DestinationMAC, record.peerMac.data(), kMacSize);
}

template <typename Stream> void FillIpv4(Stream& stream, const RxFlowRecord& record) {
    stream.ucActive = 1;
    stream.TimeToLive = kLearningTtl;
    FillMacs(stream, record);
    std::memcpy(stream.SourceIP, record.ownIp.data(), kIpv4AddressSize);
    std::memcpy(stream.DestinationIP, record.peerIp.data(), kIpv4AddressSize);
    std::memcpy(stream.Gateway, record.gateway.data(), kIpv4AddressSize);
    std::memcpy(stream.Netmask, record.mask.data(), kIpv4AddressSize);
}

template <typename Stream> void FillIpv6(Stream& stream, const RxFlowRecord& record) {
    stream.ucActive = 1;
    stream.ucTagField = 1;
    stream.ucNextHeader = kIpv6NoNextHeader;
    stream.ucHopLimit = kLearningHopLimit;
    FillMacs(stream, record);
    std::memcpy(stream.SourceIP, record.ownIp.data(), kIpv6AddressSize);
    std::memcpy(stream.DestinationIP, record.peerIp.data(), kIpv6AddressSize);
    std::memcpy(stream.RouterIP, record.gateway.data(), kIpv6AddressSize);
}

// One learning stream at the index: the first defines the port's table anew, the others add to
// it.
template <typename Stream>
void SendStream(RW_CPort& port, uint32_t index, Stream& stream, int32_t defineType,
                int32_t modifyType) {
    const int32_t type = index == kFirstStream ? defineType : modifyType;
    ChassisCall("HTSetStructure(type, index, 0, 0, &stream, sizeof(stream), port.Hub(), "
                "port.Slot(), port.Port())",
                [&] {
                    return HTSetStructure(type, static_cast<int32_t>(index), 0, 0, &stream,
                                          sizeof(Stream), Hub(port), Slot(port), Number(port));
                });
}

void SendLearningStream(RW_CPort& port, uint32_t index, const RxFlowRecord& record) {
    if (IsIpv6(record) && IsTagged(record)) {
        StreamIPv6VLAN stream{};
        FillIpv6(stream, record);
        stream.ucProtocolType = STREAM_PROTOCOL_IPV6_VLAN;
        stream.uiFrameLength = LearningLength(kIpv6VlanLearningLength);
        stream.VLAN_Vid = record.vlanId;
        SendStream(port, index, stream, L3_DEFINE_IPV6_STREAM_VLAN, L3_MOD_IPV6_STREAM_VLAN);
    } else if (IsIpv6(record)) {
        StreamIPv6 stream{};
        FillIpv6(stream, record);
        stream.ucProtocolType = STREAM_PROTOCOL_IPV6;
        stream.uiFrameLength = LearningLength(kIpv6LearningLength);
        SendStream(port, index, stream, L3_DEFINE_IPV6_STREAM, L3_MOD_IPV6_STREAM);
    } else if (IsTagged(record)) {
        StreamIPVLAN stream{};
        FillIpv4(stream, record);
        stream.ucProtocolType = STREAM_PROTOCOL_IP_VLAN;
        stream.uiFrameLength = LearningLength(kIpv4VlanLearningLength);
        stream.VLAN_Vid = record.vlanId;
        SendStream(port, index, stream, L3_DEFINE_IP_STREAM_VLAN, L3_MOD_IP_STREAM_VLAN);
    } else {
        StreamIP stream{};
        FillIpv4(stream, record);
        stream.ucProtocolType = STREAM_PROTOCOL_IP;
        stream.uiFrameLength = LearningLength(kIpv4LearningLength);
        SendStream(port, index, stream, L3_DEFINE_IP_STREAM, L3_MOD_IP_STREAM);
    }
}

bool IsTrainedFlow(const CFlow& flow) {
    return flow.IsActive() && flow.CastType() != kFlowCastMulticast;
}

void RunPorts(const std::vector<RW_CPort*>& ports, int32_t command, const char* text) {
    for (RW_CPort* port : ports) {
        ChassisCall(text, [&] { return HTRun(command, Hub(*port), Slot(*port), Number(*port)); });
    }
}

// The stop of the sending ports once the run is being stopped: made even though a stop is
// pending, failures reported without throw.
void StopPortsToEnd(const std::vector<RW_CPort*>& ports) {
    for (RW_CPort* port : ports) {
        ChassisCallToEnd("HTRun(HTSTOP, port.Hub(), port.Slot(), port.Port())",
                         [&] { return HTRun(HTSTOP, Hub(*port), Slot(*port), Number(*port)); });
    }
}

} // namespace

RxFlowRecord SizedRxFlowRecord(CFlow& flow) {
    const size_t address = FlowUsesIPv6(&flow) ? kIpv6AddressSize : kIpv4AddressSize;
    RxFlowRecord record;
    record.gateway.assign(address, 0);
    record.mask.assign(address, 0);
    record.peerIp.assign(address, 0);
    record.ownIp.assign(address, 0);
    record.ownMac.assign(kMacSize, 0);
    record.peerMac.assign(kMacSize, 0);
    record.vlanId = kFlowNoVlanId;
    return record;
}

CL2SwitchTrainer::CL2SwitchTrainer() : CIPTrainer(kFlowDutLayer2Switch) {}

uint32_t CL2SwitchTrainer::ExtraWaitMs() const {
    return FlowOptions().L2TrainingTxDurationElongation;
}

CL3SwitchTrainer::CL3SwitchTrainer() : CIPTrainer(kFlowDutLayer3Device) {}

uint32_t CL3SwitchTrainer::ExtraWaitMs() const {
    return static_cast<uint32_t>(std::max(FlowOptions().ArpExtraWaitTime, 0));
}

bool CIPTrainer::TakesPart(RW_CPort& port) const {
    return port.IsEthernetPort() && (port.DutType() == mDutType || port.Learning());
}

std::vector<RxFlowRecord> CIPTrainer::CollectRecords(RW_CPort& port) const {
    std::vector<RxFlowRecord> records;
    for (const auto& owned : FlowList::Instance()) {
        CFlow& flow = *owned;
        if (!IsTrainedFlow(flow)) {
            continue;
        }
        if (!flow.RxPorts().empty() && flow.RxPorts().front() == &port) {
            records.push_back(SizedRxFlowRecord(flow));
            flow.FormRxFlow(records.back(), mDutType);
        }
        if (flow.TxPort() == &port) {
            records.push_back(SizedRxFlowRecord(flow));
            flow.FormReverseRxFlow(records.back(), mDutType);
        }
    }
    return records;
}

bool CIPTrainer::DefineLearningStreams(RW_CPort& port,
                                       const std::vector<RxFlowRecord>& records) const {
    if (records.empty()) {
        return false;
    }
    uint32_t index = kFirstStream;
    for (const RxFlowRecord& record : records) {
        ThrowIfStopRequested();
        SendLearningStream(port, index++, record);
    }
    return true;
}

void CIPTrainer::SetupTransmit(RW_CPort& port, uint32_t streams) const {
    const FlowLearningParameters& learning = EngineLearningParameters();
    const auto frames = static_cast<int32_t>(
        std::min<uint64_t>(uint64_t{learning.TrainingCount} * streams, INT32_MAX));
    const auto gap = static_cast<int32_t>(kMicrosecondsPerSecond / learning.TrainingRate);
    ChassisCall("HTTransmitMode(SINGLE_BURST_MODE, port.Hub(), port.Slot(), port.Port())", [&] {
        return HTTransmitMode(SINGLE_BURST_MODE, Hub(port), Slot(port), Number(port));
    });
    ChassisCall("HTBurstCount(frames, port.Hub(), port.Slot(), port.Port())",
                [&] { return HTBurstCount(frames, Hub(port), Slot(port), Number(port)); });
    ChassisCall("HTGapAndScale(gap, MICRO_SCALE, port.Hub(), port.Slot(), port.Port())", [&] {
        return HTGapAndScale(gap, MICRO_SCALE, Hub(port), Slot(port), Number(port));
    });
}

void CIPTrainer::Run() {
    mNeighborDiscoveryNeeded = false;
    if (mDutType != kFlowDutLayer2Switch && mDutType != kFlowDutLayer3Device) {
        RaiseFlowError(kUnsupportedDutType, kSeverityError, kErrorUnknownType, true);
        return;
    }
    const FlowLearningParameters& learning = EngineLearningParameters();
    if (!IsUsableTrainingRate(learning.TrainingRate) || learning.TrainingCount == 0) {
        return; // nothing to send (such a rate was refused when the block was taken)
    }
    std::vector<RW_CPort*> sending;
    uint32_t longest = 0;
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort& port = *owned;
        if (!TakesPart(port)) {
            continue;
        }
        const std::vector<RxFlowRecord> records = CollectRecords(port);
        if (!DefineLearningStreams(port, records)) {
            continue;
        }
        if (port.DutType() == kFlowDutLayer3Device &&
            std::any_of(records.begin(), records.end(), IsIpv6)) {
            mNeighborDiscoveryNeeded = true;
        }
        SetupTransmit(port, static_cast<uint32_t>(records.size()));
        sending.push_back(&port);
        longest = std::max(longest, static_cast<uint32_t>(records.size()));
    }
    if (sending.empty()) {
        return;
    }
    const uint64_t sendingMs =
        uint64_t{learning.TrainingCount} * longest * kMillisecondsPerSecond / learning.TrainingRate;
    try {
        RunPorts(sending, HTRUN, "HTRun(HTRUN, port.Hub(), port.Slot(), port.Port())");
        WaitWithProgress(
            static_cast<uint32_t>(std::min<uint64_t>(sendingMs + ExtraWaitMs(), UINT32_MAX)));
    } catch (const CStop&) {
        // A stop (or an abort) during the wait leaves no port sending its learning frames.
        StopPortsToEnd(sending);
        throw;
    }
    RunPorts(sending, HTSTOP, "HTRun(HTSTOP, port.Hub(), port.Slot(), port.Port())");
}

CIPTrainer* CreateTrainerByDutType(int32_t dutType) {
    static std::unique_ptr<CL2SwitchTrainer> layer2;
    static std::unique_ptr<CL3SwitchTrainer> layer3;
    if (dutType == kFlowDutLayer2Switch) {
        if (!layer2) {
            layer2 = std::make_unique<CL2SwitchTrainer>();
        }
        return layer2.get();
    }
    if (dutType == kFlowDutLayer3Device) {
        if (!layer3) {
            layer3 = std::make_unique<CL3SwitchTrainer>();
        }
        return layer3.get();
    }
    RaiseFlowError("DUT type: " + std::to_string(dutType) + " is not currently supported",
                   kSeverityError, kErrorConfiguration, true);
    return nullptr;
}

} // namespace RillwayApi
