// The steps every flow takes on a Tx port that builds stream objects: the stream and its
// Ethernet header, the Tx configuration, the copies and their Tx configuration.
#include "flows/ethernet_flow.h"

#include "core/flow_errors.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstring>

namespace RillwayApi {

namespace {

constexpr uint8_t kTxConfigMode = 1;
constexpr uint16_t kOneStream = 1;
// The custom id of each copy is the previous one's + 1.
constexpr uint32_t kCustomIdStepPerCopy = 1;

} // namespace

BKEthernetHeader EthernetHeaderOf(const uint8_t* sourceMac, const uint8_t* destinationMac) {
    BKEthernetHeader header{};
    std::memcpy(header.ucSourceMAC, sourceMac, sizeof header.ucSourceMAC);
    std::memcpy(header.ucDestinationMAC, destinationMac, sizeof header.ucDestinationMAC);
    return header;
}

uint32_t CEthernetFlow::TxStreamObject() const {
    const auto* ethernet = dynamic_cast<const CEthernetPort*>(mTxPort);
    return ethernet != nullptr ? ethernet->StreamObject() : 0;
}

BKProtocolHeaderRequest CEthernetFlow::CreateObjectStream(uint32_t handle, uint16_t index,
                                                          const uint8_t* sourceMac,
                                                          const uint8_t* destinationMac) const {
    BKStreamRequest pStream{};
    pStream.ulHandle = handle;
    pStream.uiCount = kOneStream;
    ChassisCall(flowtext::kCallCreateStream.data(), [&] { return BKCreateStream(&pStream); });

    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = handle;
    pHeaderInfo.uiStreamIndex = index;
    pHeaderInfo.uiCount = kOneStream;
    pHeaderInfo.uiHeaderKind = BK_HEADER_ETHERNET;
    BKEthernetHeader etherHeader = EthernetHeaderOf(sourceMac, destinationMac);
    ChassisCall(flowtext::kCallEthernetHeader.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &etherHeader, sizeof(BKEthernetHeader));
    });
    return pHeaderInfo;
}

void CEthernetFlow::CreateObjectIpv4Header(BKProtocolHeaderRequest& request,
                                           BKIPv4Header header) const {
    request.uiHeaderKind = BK_HEADER_IPV4;
    ChassisCall(flowtext::kCallIpv4Header.data(),
                [&] { return BKCreateProtocolHeader(&request, &header, sizeof(BKIPv4Header)); });
}

void CEthernetFlow::CopyObjectIpv4Header(BKProtocolHeaderCopy& copy, uint16_t headerNumber,
                                         const uint8_t* sourceIpStep,
                                         const uint8_t* destinationIpStep) const {
    copy.uiHeaderNumber = headerNumber;
    copy.uiHeaderKind = BK_HEADER_IPV4;
    BKIPv4Header steps{};
    std::memcpy(steps.ucDestinationIP, destinationIpStep, sizeof steps.ucDestinationIP);
    std::memcpy(steps.ucSourceIP, sourceIpStep, sizeof steps.ucSourceIP);
    ChassisCall(flowtext::kCallCopyIpv4Header.data(),
                [&] { return BKCopyProtocolHeader(&copy, &steps); });
}

void CEthernetFlow::SendObjectTxConfig(uint32_t handle, uint32_t firstStreamIndex,
                                       const L3StreamExtension& checks, bool customId,
                                       const ObjectTxSettings& settings) {
    BKTxConfig pTxConfigData{};
    if (customId) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = CurrentTest()->StreamIdCounter();
    }
    BKTxConfigRequest pUpdate{};
    pUpdate.ulHandle = handle;
    pUpdate.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pUpdate.uiCount = kOneStream;
    pTxConfigData.ucMode = kTxConfigMode;
    pTxConfigData.ulFrameLength = settings.frameLength;
    pTxConfigData.ucSignature = settings.signature;
    pTxConfigData.ucRandomBackground = checks.ucRandomBGEnable;
    pTxConfigData.ucRandomLength = settings.randomLength;
    pTxConfigData.ucDataCheck = checks.ucDataCheckEnable;
    pTxConfigData.ucDataIntegrityError = checks.ucDataIntegrityErrorEnable;
    ChassisCall(flowtext::kCallTxConfig.data(),
                [&] { return BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig)); });
    AssignStreamId(firstStreamIndex);
}

BKProtocolHeaderCopy CopyStreamObject(uint32_t handle, uint32_t firstStreamIndex,
                                      uint16_t copyCount, uint16_t headerNumber,
                                      uint16_t headerKind) {
    BKStreamRequest pCopyStream{};
    pCopyStream.ulHandle = handle;
    pCopyStream.ulStreamIndex = firstStreamIndex;
    pCopyStream.uiCount = copyCount;
    ChassisCall(flowtext::kCallCopyStream.data(), [&] { return BKCopyStream(&pCopyStream); });

    BKProtocolHeaderCopy pCopy{};
    pCopy.ulHandle = handle;
    pCopy.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pCopy.uiHeaderNumber = headerNumber;
    pCopy.uiCount = copyCount;
    pCopy.uiHeaderKind = headerKind;
    return pCopy;
}

BKProtocolHeaderCopy CEthernetFlow::CopyObjectStream(uint32_t handle, uint32_t firstStreamIndex,
                                                     uint16_t copyCount,
                                                     const uint8_t* sourceMacStep,
                                                     const uint8_t* destinationMacStep) const {
    BKProtocolHeaderCopy pCopy = CopyStreamObject(handle, firstStreamIndex, copyCount,
                                                  kEthernetHeaderNumber, BK_HEADER_ETHERNET);
    BKEthernetHeader etherHeader = EthernetHeaderOf(sourceMacStep, destinationMacStep);
    ChassisCall(flowtext::kCallCopyEthernetHeader.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &etherHeader); });
    return pCopy;
}

void CEthernetFlow::FinishObjectCopies(uint32_t handle, uint32_t firstStreamIndex,
                                       uint16_t copyCount, bool customId) {
    BKTxConfigRequest pTxCopy{};
    pTxCopy.ulHandle = handle;
    pTxCopy.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pTxCopy.uiCount = copyCount;
    BKTxConfig pTxConfigData{};
    if (customId) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = kCustomIdStepPerCopy;
    }
    ChassisCall(flowtext::kCallCopyTxConfig.data(),
                [&] { return BKCopyTxConfig(&pTxCopy, &pTxConfigData); });
    ForEachStream(firstStreamIndex + 1);
}

} // namespace RillwayApi
