#include "flows/atm_stream_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/atm_flow_texts.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/network_checks.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstring>
#include <vector>

namespace RillwayApi {

namespace {

// The Tx port resolved the device's MAC address.
constexpr int32_t kDutResolved = 4;
constexpr size_t kMacBytes = 6;

} // namespace

template <typename Stream>
void CAtmStreamFlow<Stream>::ConfigureIpv4Header(const FlowFlowRecord& record) {
    const FlowAtmHeader& header = record.protocol.atm.header;
    mBaseStream = Stream{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = Forms().streamProtocol;
    mBaseStream.ucRandomData = 0;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(record.frameLength);
    mBaseStream.ucTagField = record.tagField;
    std::memcpy(mBaseStream.DestinationMAC, header.destinationMac, kMacBytes);
    std::memcpy(mBaseStream.SourceMAC, header.sourceMac, kMacBytes);
    mBaseStream.TypeOfService = header.typeOfService;
    mBaseStream.TimeToLive = header.timeToLive;
    std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
    std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
}

template <typename Stream>
void CAtmStreamFlow<Stream>::FinishConfigure(FlowFlowRecord* record,
                                             const FlowAtmCircuit& circuit) {
    ConfigureCommon(record);
    SetVpiVci(&circuit);
}

template <typename Stream> void CAtmStreamFlow<Stream>::DescribeIpv4(CTextLog& log) {
    CAtmFlow::Describe(log);
    log.WriteText(flowtext::kTosLabel).WriteInt(mBaseStream.TypeOfService).WriteChar('\n');
    log.WriteText(flowtext::kTtlLabel).WriteInt(mBaseStream.TimeToLive).WriteChar('\n');
    log.WriteText(flowtext::kSourceIpLabel).WriteIPv4(mBaseStream.SourceIP).WriteChar('\n');
    log.WriteText(flowtext::kDestinationIpLabel)
        .WriteIPv4(mBaseStream.DestinationIP)
        .WriteChar('\n');
}

template <typename Stream> void CAtmStreamFlow<Stream>::ValidateIpv4Header() {
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mBaseStream.uiFrameLength);
    }
    CheckNetworks(mBaseStream);
}

template <typename Stream> StreamIP CAtmStreamFlow<Stream>::AddressSteps() const {
    StreamIP steps{};
    WriteAddressSteps(steps);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(steps.DestinationMAC, 0, sizeof steps.DestinationMAC);
    }
    return steps;
}

template <typename Stream> Stream CAtmStreamFlow<Stream>::CopyRecord() const {
    Stream steps = CopySteps();
    const uint8_t encapsulation = BoundEncapsulation();
    const bool bridged =
        encapsulation == kAtmEncapLlcBridged || encapsulation == kAtmEncapVcMuxBridged;
    steps.ucProtocolType = bridged ? kStreamProtocolBridged : Forms().streamProtocol;
    return steps;
}

template <typename Stream>
void CAtmStreamFlow<Stream>::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    static const std::vector<FlowIPv4NetworkEntry*> kNoNetworks;
    RW_CPort* rx = mRxPorts.empty() ? nullptr : mRxPorts.front();
    FillAtmRxFlow(record, mBaseStream, dutType, rx != nullptr ? rx->Networks() : kNoNetworks);
    const uint8_t* learned = rx != nullptr ? rx->GetMacAddress() : nullptr;
    if (learned == nullptr) {
        RaiseFlowError(flowtext::kObtainingLearningData, kSeverityError, kErrorInternal, true);
    }
    record.vlanId = IsValidVlanId(mVlanId) ? mVlanId : kFlowNoVlanId;
    if (learned != nullptr) {
        networkcheck::CopyOver(record.ownMac, learned, kMacBytes);
        networkcheck::CopyOver(record.peerMac, learned, kMacBytes);
    }
}

template <typename Stream> bool CAtmStreamFlow<Stream>::GetDestinationIp(uint8_t* address) {
    std::memcpy(address, mBaseStream.DestinationIP, 4);
    return true;
}

template <typename Stream>
void CAtmStreamFlow<Stream>::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
}

template <typename Stream> void CAtmStreamFlow<Stream>::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const AtmStreamForms& forms = Forms();
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;
    mBaseStream.ucTagField = mSignature;

    const uint8_t encapsulation = BoundEncapsulation();
    if (encapsulation == kAtmEncapLlcBridged) {
        mBaseStream.ucProtocolType = kStreamProtocolLlcBridged;
    } else if (encapsulation == kAtmEncapVcMuxBridged) {
        mBaseStream.ucProtocolType = kStreamProtocolBridged;
    }
    const int32_t streamType = firstStreamIndex == 1 ? forms.defineType : forms.modifyType;
    ChassisCall(flowtext::kCallAtmStream.data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                              port);
    });

    const bool customIds = CustomIdsOnCard();
    L3StreamExtension se{};
    FillExtensionChecks(&se);
    if (customIds) {
        se.ulCustomStreamID = CurrentTest()->StreamIdCounter(); // the id AssignStreamId gives
        se.ucEnableCustomStreamID = 1;
    }
    if (se.ucDataCheckEnable == 1 || se.ucDataIntegrityErrorEnable == 1 ||
        se.ucEnableCustomStreamID == 1) {
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
        ChassisCall(flowtext::kCallAtmFirstExtension.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &se, sizeof(L3StreamExtension), hub, slot,
                                  port);
        });
    }
    AssignStreamId(firstStreamIndex);

    if (mHighDensity != 0 || mVariableCount == 0) {
        return;
    }
    const auto copies = static_cast<int32_t>(GetVariableCount());
    Stream tmp = CopyRecord();
    ChassisCall(forms.multiCall.data(), [&] {
        return HTSetStructure(forms.multiType, index, copies, 0, &tmp, sizeof(Stream), hub, slot,
                              port);
    });
    if (customIds) {
        se = L3StreamExtension{};
        se.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
        se.ucEnableCustomStreamID = 1;
        ChassisCall(flowtext::kCallAtmMultiExtension.data(), [&] {
            return HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, index, copies, 0, &se,
                                  sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    ForEachStream(firstStreamIndex + 1);
}

template class CAtmStreamFlow<StreamIP>;
template class CAtmStreamFlow<StreamUDP>;
template class CAtmStreamFlow<StreamTCP>;
template class CAtmStreamFlow<StreamICMP>;

} // namespace RillwayApi
