// The report pass of an iteration: one result record per group, per flow and destination, per
// stream, per port and per multicast group, written through the test's result object; the
// description of a stray stream; and the offered rates the asymmetric test asks for.
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace RillwayApi {

namespace {

constexpr int32_t kKindFlow = 1;
constexpr int32_t kKindGroup = 2;
constexpr int32_t kKindPort = 3;
constexpr int32_t kKindStream = 4;
constexpr int32_t kKindMulticastGroup = 5;
constexpr int32_t kKindMulticastTx = 6;
constexpr int32_t kKindMulticastRx = 7;
constexpr int32_t kReportGroups = 0x1;
constexpr int32_t kReportFlows = 0x2;
constexpr int32_t kReportStreams = 0x4;
constexpr int32_t kReportPorts = 0x8;
constexpr int32_t kLatencySnapshotTest = 6;
constexpr int32_t kLatencyOverTimeTest = 11;
constexpr uint64_t kCountSentinel = std::numeric_limits<uint64_t>::max();
constexpr char kLargestCount[] = "18446744073709551614";
constexpr uint32_t kStreamIdMask = 0x0FFFFFFFu;
constexpr uint16_t kIpv4AddressLength = 4;
constexpr uint16_t kIpv6AddressLength = 16;
constexpr double kPercent = 100.0;

bool OnVirtualChannel(const CFlow& flow) {
    return flow.TxPort() != nullptr && flow.TxPort()->IsAtmPort();
}

// The frame length of a fixed-length flow less its length adjustment, and that less its extra
// header (flows on a virtual channel keep it); -1 both for a flow without a fixed length.
std::pair<int32_t, int32_t> FlowFrameLengths(CFlow& flow) {
    if (!flow.HasFixedFrameLength()) {
        return {kResultNa, kResultNa};
    }
    const auto length = static_cast<int32_t>(flow.FrameLength()) - flow.CrcAdjustment();
    return {length, OnVirtualChannel(flow) ? length : length - flow.HeaderOverhead()};
}

int32_t CrcLengthOf(CFlow& flow) {
    return flow.TxPort() != nullptr ? static_cast<int32_t>(flow.GetCrcSize()) : kResultNa;
}

void RaiseOverflow(const char* what, const std::string& name) {
    RaiseFlowError(std::string(what) + name + " is more than maximum allowed count: " +
                       kLargestCount + "\n" + " Please reduce the testing duration or load",
                   kSeverityError, kErrorConfiguration, true);
}

// " (d: "tx" --> "rx")" of a one-to-many flow's destination d.
std::string DestinationSuffix(CFlow& flow, uint32_t destination) {
    const std::string rx =
        destination < flow.RxPorts().size()
            ? flow.RxPorts()[destination]->Name()
            : (destination < flow.RxPortNames().size() ? flow.RxPortNames()[destination]
                                                       : std::string());
    return " (" + std::to_string(destination + 1) + ": \"" + flow.TxPortName() + "\" --> \"" + rx +
           "\")";
}

uint32_t DestinationCount(const CFlow& flow) {
    return static_cast<uint32_t>(std::max(flow.RxPorts().size(), flow.RxPortNames().size()));
}

double FlowLineRate(CFlow& flow) { return flow.TxPort() != nullptr ? flow.TxLineRate() : 0.0; }

} // namespace

uint64_t CTestCore::FlowTxSum(CFlow* flow) {
    uint64_t sum = 0;
    for (const uint32_t id : flow->StreamIds()) {
        const auto found = mTxCountMap.find(id);
        if (found == mTxCountMap.end()) {
            RaiseFlowError("Unknown Stream ID " + std::to_string(id), kSeverityError,
                           kErrorResultCollection, true);
            continue;
        }
        sum += found->second;
    }
    return sum;
}

uint64_t CTestCore::ExpectedReceive(CFlow* flow, uint64_t sent) {
    if (flow->CastType() != kFlowCastMulticast) {
        return sent;
    }
    uint64_t expected = 0;
    for (uint32_t d = 0; d < DestinationCount(*flow); ++d) {
        expected += sent * flow->RxStreamCount(d);
    }
    return expected;
}

void CTestCore::FormatReport() {
    MessageLog().WriteText("\nFormatting report...\n\n");
    PostStatusMessage(kStatusText, "Formatting report...");
    WriteReportHeader();
    CollectResults();
    WriteResultRecords();
}

void CTestCore::WriteResultRecords() {
    ThrowIfStopRequested();
    if (mTestType != kLatencySnapshotTest && mTestType != kLatencyOverTimeTest) {
        AssignTxCounts();
        ThrowIfStopRequested();
    }
    if ((mReportFlags & kReportGroups) != 0) {
        WriteGroupRecords();
        ThrowIfStopRequested();
    }
    if ((mReportFlags & kReportFlows) != 0) {
        WriteFlowRecords();
        ThrowIfStopRequested();
    }
    if ((mReportFlags & kReportStreams) != 0) {
        WriteStreamRecords();
        ThrowIfStopRequested();
    }
    if ((mReportFlags & kReportPorts) != 0) {
        WritePortRecords();
    }
    if ((mReportFlags & (kReportGroups | kReportFlows)) != 0) {
        WriteMulticastGroupRecords();
    }
}

void CTestCore::WriteGroupRecords() {
    CResult* record = mResult.get();
    if (record == nullptr) {
        return;
    }
    for (const auto& group : GroupList::Instance()) {
        record->Init();
        record->mRxFrameRate = 0.0;
        record->mRxBitRate = 0.0;
        record->mName = group->Name();
        record->mKind = kKindGroup;
        record->mOwner = group.get();
        uint64_t sent = 0;
        uint64_t expected = 0;
        uint32_t streams = 0;
        uint32_t objects = 0;
        bool mixed = false;
        double txRate = 0.0;
        double txBitRate = 0.0;
        for (CFlow* flow : group->Flows()) {
            if (!flow->IsActive()) {
                continue;
            }
            const uint64_t f = FlowTxSum(flow);
            sent += f;
            expected += ExpectedReceive(flow, f);
            streams += flow->StreamCount();
            objects += static_cast<uint32_t>(flow->Results().size());
            mixed = mixed || !flow->HasFixedFrameLength();
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr) {
                    record->Accumulate(*stream.result);
                    record->AccumulateRates(*stream.result);
                }
            }
            const double time =
                flow->TxPort() != nullptr ? FlowResultValue(flow, flow->TxPort()) : 0.0;
            // Each flow's rate on its own: a rate the record cannot compute adds nothing.
            record->mTxFrameRate = 0.0;
            if (!mixed) {
                txBitRate +=
                    record->ComputeRate(static_cast<int32_t>(flow->FrameLength()), f, time);
            } else {
                record->SetRate(f, time);
            }
            txRate += std::max(record->mTxFrameRate, 0.0);
        }
        record->mTxBitRate = txBitRate;
        if (mixed) {
            record->mRxBitRate = kResultRateNa;
            record->mTxBitRate = kResultRateNa;
        }
        if (sent == kCountSentinel) {
            RaiseOverflow("Packet count for group: ", group->Name());
        }
        const double bitRate = record->mTxBitRate;
        record->mTxStreamCount = streams;
        record->SetRate(sent, 0.0);
        record->mTxFrameRate = txRate;
        record->mTxBitRate = bitRate;
        record->SetExpected(expected);
        record->mOfferedLoad = kResultRateNa;
        if (!mAutomationValues.empty()) {
            record->mFrameLength = static_cast<int32_t>(mAutomationValues[std::min<size_t>(
                mAutomationIndex, mAutomationValues.size() - 1)]);
            record->mCrcSize = 0;
        } else {
            record->mFrameLength = kResultNa;
            record->mCrcSize = kResultNa;
        }
        record->mAdjustedLength = kResultNa;
        record->mAuxCount1 = objects;
        record->mAuxCount2 = streams;
        record->WriteRow(mResultReportFile, "");
        ThrowIfStopRequested();
    }
}

void CTestCore::WriteFlowRecords() {
    CResult* record = mResult.get();
    if (record == nullptr) {
        return;
    }
    const bool noBitRate = mTestType == kLatencySnapshotTest || mTestType == kLatencyOverTimeTest;
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if (!flow->IsActive()) {
            continue;
        }
        const uint64_t f = FlowTxSum(flow);
        if (f == kCountSentinel) {
            RaiseOverflow("Packet count for flow: ", flow->Name());
        }
        const bool oneToMany = flow->CastType() == kFlowCastMulticast;
        const auto [length, lengthLessHeader] = FlowFrameLengths(*flow);
        for (uint32_t d = 0; d < DestinationCount(*flow); ++d) {
            record->Init();
            record->mOwnerId = flow->FlowId();
            if (record->mNoRxRecords != 0) {
                record->mRxFrameRate = 0.0;
                record->mRxBitRate = 0.0;
            }
            record->mName = flow->Name() + (oneToMany ? DestinationSuffix(*flow, d) : "");
            record->mKind = kKindFlow;
            record->mOwner = flow;
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr &&
                    stream.destinationIndex == static_cast<int32_t>(d)) {
                    record->Accumulate(*stream.result);
                }
            }
            record->mTxStreamCount = flow->StreamCount();
            const double time =
                flow->TxPort() != nullptr ? FlowResultValue(flow, flow->TxPort()) : 0.0;
            if (!noBitRate && flow->HasFixedFrameLength()) {
                record->ComputeRate(static_cast<int32_t>(flow->FrameLength()), f, time);
            } else {
                record->SetRate(f, time);
            }
            record->SetExpected(oneToMany ? f * flow->RxStreamCount(d) : f);
            record->mOfferedLoad = flow->LoadShare();
            record->mFrameLength = length;
            record->mAdjustedLength = lengthLessHeader;
            record->mCrcSize = CrcLengthOf(*flow);
            record->mAuxCount1 = static_cast<uint32_t>(flow->Results().size());
            record->mAuxCount2 = flow->StreamCount();
            if (!flow->HasFixedFrameLength()) {
                record->mRxBitRate = kResultRateNa;
                record->mTxBitRate = kResultRateNa;
            }
            record->WriteRow(mResultReportFile, "");
            ThrowIfStopRequested();
        }
    }
}

void CTestCore::WriteStreamRecords() {
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if (!flow->IsActive()) {
            continue;
        }
        const double load = flow->LoadShare() / flow->StreamCount();
        const bool oneToMany = flow->CastType() == kFlowCastMulticast;
        const int32_t card = flow->TxPort() != nullptr ? flow->TxPort()->CardType() : 0;
        const auto [length, lengthLessHeader] = FlowFrameLengths(*flow);
        for (uint32_t d = 0; d < DestinationCount(*flow); ++d) {
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result == nullptr ||
                    stream.destinationIndex != static_cast<int32_t>(d)) {
                    continue;
                }
                CResult& object = *stream.result;
                object.mName = flow->Name() + " [" +
                               std::to_string(SplitStreamId(stream.streamId, card).streamIndex) +
                               "]" + (oneToMany ? DestinationSuffix(*flow, d) : "");
                object.mKind = kKindStream;
                object.mOwner = flow;
                object.mOfferedLoad = load;
                object.mFrameLength = length;
                object.mAdjustedLength = lengthLessHeader;
                object.mCrcSize = CrcLengthOf(*flow);
                object.WriteRow(mResultReportFile, "");
            }
            ThrowIfStopRequested();
        }
    }
}

void CTestCore::WritePortRecords() {
    if (mResult) {
        mResult->mKind = kKindPort;
    }
    for (const auto& port : PortSet::Instance().Ports()) {
        if (CResult* object = port->ResultObject()) {
            object->WriteRow(mResultReportFile, "");
        }
    }
}

void CTestCore::WriteMulticastGroupRecords() {
    CResult* record = mResult.get();
    if (record == nullptr) {
        return;
    }
    for (const auto& [address, entry] : MulticastGroupRegistry::Instance().Entries()) {
        record->Init();
        const std::string name = "Multicast Group " + std::to_string((address >> 24) & 0xFF) + "." +
                                 std::to_string((address >> 16) & 0xFF) + "." +
                                 std::to_string((address >> 8) & 0xFF) + "." +
                                 std::to_string(address & 0xFF);
        record->mName = name;
        record->mKind = kKindMulticastGroup;
        record->mOwner = entry.get();
        uint64_t sent = 0;
        uint64_t expected = 0;
        uint32_t streams = 0;
        for (CFlow* flow : entry->Flows()) {
            if (!flow->IsActive()) {
                continue;
            }
            const uint64_t f = FlowTxSum(flow);
            sent += f;
            expected += ExpectedReceive(flow, f);
            streams += flow->StreamCount();
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr) {
                    record->Accumulate(*stream.result);
                }
            }
        }
        if (sent == kCountSentinel) {
            RaiseOverflow("Packet count for group: ", name);
        }
        record->mTxStreamCount = streams;
        record->SetRate(sent, 0.0);
        record->SetExpected(expected);
        record->mOfferedLoad = kResultRateNa;
        record->mFrameLength = kResultNa;
        record->mAdjustedLength = kResultNa;
        record->mCrcSize = kResultNa;
        record->WriteRow(mResultReportFile, "");
        ThrowIfStopRequested();

        for (RW_CPort* port : entry->TxPorts()) {
            for (CFlow* flow : port->FindTxMulticastFlows(address)) {
                if (!flow->IsActive()) {
                    continue;
                }
                record->Init();
                record->mName = port->Name() + " (Tx): " + flow->Name();
                record->mKind = kKindMulticastTx;
                record->mOwner = flow;
                const int32_t length = flow->HasFixedFrameLength()
                                           ? static_cast<int32_t>(flow->FrameLength())
                                           : kResultNa;
                record->mFrameLength = length;
                record->mAdjustedLength = length == kResultNa || OnVirtualChannel(*flow)
                                              ? length
                                              : length - flow->HeaderOverhead();
                record->mCrcSize = CrcLengthOf(*flow);
                record->mOfferedLoad = flow->LoadShare();
                record->mTxStreamCount = flow->StreamCount();
                record->SetRate(FlowPacketCount(flow), 0.0);
                record->MarkRxInvalid();
                record->WriteRow(mResultReportFile, "");
                ThrowIfStopRequested();
            }
        }
        for (RW_CPort* port : entry->RxPorts()) {
            for (CFlow* flow : port->FindRxMulticastFlows(address)) {
                if (!flow->IsActive()) {
                    continue;
                }
                record->Init();
                record->mName = port->Name() + " (Rx): " + flow->Name();
                record->mKind = kKindMulticastRx;
                record->mOwner = flow;
                const int32_t d = flow->DestinationIndexOf(port);
                for (const FlowStreamResult& stream : flow->Results()) {
                    if (d >= 0 && stream.result != nullptr && stream.destinationIndex == d) {
                        record->Accumulate(*stream.result);
                    }
                }
                record->SetExpected(d < 0 ? 0
                                          : FlowPacketCount(flow) *
                                                flow->RxStreamCount(static_cast<uint32_t>(d)));
                record->MarkInvalid();
                record->WriteRow(mResultReportFile, "");
                ThrowIfStopRequested();
            }
        }
    }
}

CFlow* CTestCore::DescribeStrayStream(StrayStreamEntry* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    const uint32_t id = entry->streamId & kStreamIdMask;
    CFlow* flow = FlowList::Instance().FindById(id);
    if (flow == nullptr) {
        return nullptr;
    }
    std::snprintf(entry->flowName, sizeof entry->flowName, "%s", flow->Name().c_str());
    std::snprintf(entry->txPortName, sizeof entry->txPortName, "%s", flow->TxPortName().c_str());
    const int32_t card = flow->TxPort() != nullptr ? flow->TxPort()->CardType() : 0;
    const StreamIdParts parts = SplitStreamId(id, card);
    entry->hub = static_cast<int16_t>(parts.hub);
    entry->slot = static_cast<int16_t>(parts.slot);
    entry->port = static_cast<int16_t>(parts.port);
    entry->frameLength = static_cast<int32_t>(flow->FrameLength());
    entry->crcLength = CrcLengthOf(*flow);
    // Custom frames carry no addresses of their own.
    if (flow->IsCustomFrame() == 0) {
        entry->ipAddressLength = flow->IsIPv6Flow() ? kIpv6AddressLength : kIpv4AddressLength;
        FlowEndpointAddresses source{};
        FlowEndpointAddresses destination{};
        flow->EndpointAddresses(&source, false);
        flow->EndpointAddresses(&destination, true);
        std::memcpy(entry->sourceAddress, source.ip, sizeof source.ip);
        std::memcpy(entry->destinationAddress, destination.ip, sizeof destination.ip);
    }
    return flow;
}

int32_t CTestCore::FlowOfferedRate(CFlow* flow, double& capacity, double& offered) {
    if (flow == nullptr) {
        return -1;
    }
    capacity = 0.0;
    offered = 0.0;
    RW_CPort* port = flow->TxPort();
    if (port == nullptr || port->IdleInStep()) {
        return 0;
    }
    capacity = FlowLineRate(*flow);
    offered = capacity * std::max(flow->LoadShare(), 0.0) / kPercent;
    if (port->IsAtmPort()) {
        capacity = port->GetLineRate();
    }
    return 0;
}

int32_t CTestCore::GroupOfferedRate(CGroup* group, double& capacity, double& offered) {
    if (group == nullptr) {
        return -1;
    }
    capacity = 0.0;
    offered = 0.0;
    std::set<std::pair<const RW_CPort*, double>> lines;
    for (CFlow* flow : group->Flows()) {
        RW_CPort* port = flow->TxPort();
        if (port == nullptr || port->IdleInStep()) {
            continue;
        }
        const double lineRate = FlowLineRate(*flow);
        // WAN lines count once per channel, any other port once.
        const double key = port->IsWanPort() ? lineRate : 0.0;
        if (lines.insert({port, key}).second) {
            capacity += port->IsWanPort() ? lineRate : port->GetLineRate();
        }
        offered += lineRate * std::max(flow->LoadShare(), 0.0) / kPercent;
    }
    return 0;
}

} // namespace RillwayApi
