// The IPv4 flow's streams as stream objects: the first stream with its Ethernet and IPv4 headers
// and its transmit configuration in the Tx port's stream configuration object, then the copies
// with the per-copy steps of their headers and custom stream id. The port commits the object
// after its last flow.
#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow.h"
#include "flows/ip_flow_records.h"
#include "model/flow_registry.h"
#include "model/test_core.h"
#include "ports/ethernet_port.h"

#include <cstring>

namespace RillwayApi {

namespace {

constexpr uint8_t kTxConfigMode = 1;
constexpr uint16_t kOneStream = 1;

uint32_t StreamObjectOf(RW_CPort* port) {
    const auto* ethernet = dynamic_cast<const CEthernetPort*>(port);
    return ethernet != nullptr ? ethernet->StreamObject() : 0;
}

BKEthernetHeader EthernetHeaderOf(const uint8_t* sourceMac, const uint8_t* destinationMac) {
    BKEthernetHeader header{};
    std::memcpy(header.ucSourceMAC, sourceMac, sizeof header.ucSourceMAC);
    std::memcpy(header.ucDestinationMAC, destinationMac, sizeof header.ucDestinationMAC);
    return header;
}

} // namespace

void CIPFlow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = StreamObjectOf(mTxPort);
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    AdjustHeaderForRun();

    BKStreamRequest pStream{};
    pStream.ulHandle = handle;
    pStream.uiCount = kOneStream;
    ChassisCall(flowtext::kCallCreateStream.data(), [&] { return BKCreateStream(&pStream); });

    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = handle;
    pHeaderInfo.uiStreamIndex = index;
    pHeaderInfo.uiCount = kOneStream;
    pHeaderInfo.uiHeaderKind = BK_HEADER_ETHERNET;
    BKEthernetHeader etherHeader =
        EthernetHeaderOf(mBaseStream.SourceMAC, mBaseStream.DestinationMAC);
    ChassisCall(flowtext::kCallEthernetHeader.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, sizeof(BKEthernetHeader));
    });

    pHeaderInfo.uiHeaderKind = BK_HEADER_IPV4;
    BKIPv4Header ipHeader{};
    ipHeader.ucTypeOfService = mBaseStream.TypeOfService;
    ipHeader.ucTimeToLive = mBaseStream.TimeToLive;
    ipHeader.uiInitialSequenceNumber = mBaseStream.InitialSequenceNumber;
    std::memcpy(ipHeader.ucDestinationIP, mBaseStream.DestinationIP, 4);
    std::memcpy(ipHeader.ucSourceIP, mBaseStream.SourceIP, 4);
    std::memcpy(ipHeader.ucNetmask, mBaseStream.Netmask, 4);
    std::memcpy(ipHeader.ucGateway, mBaseStream.Gateway, 4);
    ipHeader.ucProtocol = mBaseStream.Protocol;
    ChassisCall(flowtext::kCallIpv4Header.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv4Header));
    });

    mBaseStream.ucTagField = mSignature;
    L3StreamExtension se{};
    FillExtensionChecks(&se);
    BKTxConfig pTxConfigData{};
    const bool customId = CustomIdsOnObjectCard();
    if (customId) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = CurrentTest()->StreamIdCounter();
    }
    BKTxConfigRequest pUpdate{};
    pUpdate.ulHandle = handle;
    pUpdate.uiStreamIndex = index;
    pUpdate.uiCount = kOneStream;
    pTxConfigData.ucMode = kTxConfigMode;
    pTxConfigData.ulFrameLength = mBaseStream.uiFrameLength;
    pTxConfigData.ucSignature = mBaseStream.ucTagField;
    pTxConfigData.ucRandomBackground = se.ucRandomBGEnable;
    pTxConfigData.ucRandomLength = mBaseStream.ucRandomLength;
    pTxConfigData.ucDataCheck = se.ucDataCheckEnable;
    pTxConfigData.ucDataIntegrityError = se.ucDataIntegrityErrorEnable;
    ChassisCall(flowtext::kCallTxConfig.data(),
                [&] { return BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig)); });
    AssignStreamId(firstStreamIndex);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    const StreamIP tmp = CopySteps();
    const auto copyCount = static_cast<uint16_t>(copies);

    BKStreamRequest pCopyStream{};
    pCopyStream.ulHandle = handle;
    pCopyStream.ulStreamIndex = firstStreamIndex;
    pCopyStream.uiCount = copyCount;
    ChassisCall(flowtext::kCallCopyStream.data(), [&] { return BKCopyStream(&pCopyStream); });

    BKProtocolHeaderCopy pCopy{};
    pCopy.ulHandle = handle;
    pCopy.uiStreamIndex = index;
    pCopy.uiHeaderNumber = kEthernetHeaderNumber;
    pCopy.uiCount = copyCount;
    pCopy.uiHeaderKind = BK_HEADER_ETHERNET;
    etherHeader = EthernetHeaderOf(tmp.SourceMAC, tmp.DestinationMAC);
    ChassisCall(flowtext::kCallCopyEthernetHeader.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &etherHeader); });

    pCopy.uiHeaderNumber = kIpv4HeaderNumber;
    pCopy.uiHeaderKind = BK_HEADER_IPV4;
    ipHeader = BKIPv4Header{};
    std::memcpy(ipHeader.ucDestinationIP, tmp.DestinationIP, 4);
    std::memcpy(ipHeader.ucSourceIP, tmp.SourceIP, 4);
    ChassisCall(flowtext::kCallCopyIpv4Header.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &ipHeader); });

    BKTxConfigRequest pTxCopy{};
    pTxCopy.ulHandle = handle;
    pTxCopy.uiStreamIndex = index;
    pTxCopy.uiCount = copyCount;
    pTxConfigData = BKTxConfig{};
    if (customId) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = 1; // the step per copy
    }
    ChassisCall(flowtext::kCallCopyTxConfig.data(),
                [&] { return BKCopyTxConfig(&pTxCopy, &pTxConfigData); });
    ForEachStream(firstStreamIndex + 1);
}

} // namespace RillwayApi
