// The custom-frame flow's one stream on its Tx card: a raw-header stream record with the header
// range, or on the cards that build their streams as objects a stream with the custom header.
#include "flows/custom_flow.h"

#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/custom_flow_texts.h"
#include "flows/ethernet_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace RillwayApi {

namespace {

// The card's own use of the header range.
constexpr uint8_t kHeaderRangeEnable = 4;
// On these Ethernet cards a stream with a 64-byte header is defined active.
constexpr int32_t kActiveShortHeaderCards[] = {23, 24};
constexpr uint16_t kOneStream = 1;

template <typename Record>
void FillRecord(Record& sr, const std::vector<uint8_t>& header, uint8_t active) {
    sr.ucActive = active;
    sr.ucProtocolType = STREAM_PROTOCOL_TARNBOX;
    std::copy_n(header.begin(), std::min(header.size(), sizeof sr.ProtocolHeader),
                sr.ProtocolHeader);
}

bool UsesCustomStreamIds() {
    CTestCore* test = CurrentTest();
    return test != nullptr && test->UsesCustomStreamIds();
}

} // namespace

void CCustomFlow::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    std::vector<uint8_t> header = HeaderBytes();
    ApplyStartValues(header);
    const bool ethernet = mTxPort->IsEthernetPort();
    const bool longHeader = mHeaderLength == kLongHeader;
    const bool activeCard =
        !longHeader && std::ranges::find(kActiveShortHeaderCards, mTxPort->CardType()) !=
                           std::end(kActiveShortHeaderCards);
    const uint8_t active = !ethernet || activeCard ? 1 : 0;

    const auto fillHead = [&](auto& sr) {
        FillRecord(sr, header, active);
        sr.ucRandomLength = mRandomLengthFlag;
        sr.ucRandomData = mTxPort->RandomData() ? 1 : 0;
        sr.uiFrameLength = static_cast<uint16_t>(mFrameLength);
        sr.uiVFD3Offset = mHeaderRangeOffset;
        sr.uiVFD3Range = mHeaderRange;
        sr.ucVFD3Enable = kHeaderRangeEnable;
        sr.ucTagField = mSignature;
    };
    if (longHeader) {
        StreamTarnbox128 sr{};
        fillHead(sr);
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_TARNBOX_128_STREAM : L3_MOD_TARNBOX_128_STREAM;
        ChassisCall(customtext::kCallLongStream.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &sr, sizeof(StreamTarnbox128), hub, slot,
                                  port);
        });
    } else {
        StreamTarnbox sr{};
        fillHead(sr);
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_TARNBOX_STREAM : L3_MOD_TARNBOX_STREAM;
        ChassisCall(customtext::kCallShortStream.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &sr, sizeof(StreamTarnbox), hub, slot, port);
        });
    }

    if (UsesCustomStreamIds() && (mTxPort->IsGigaloftCard() || mTxPort->IsDelta110FamilyCard())) {
        L3StreamExtension se{};
        se.ulCustomStreamID = CurrentTest()->StreamIdCounter(); // the id AssignStreamId gives
        se.ucEnableCustomStreamID = 1;
        const int32_t type =
            firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
        ChassisCall(flowtext::kCallIpExtension.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &se, sizeof(L3StreamExtension), hub, slot,
                                  port);
        });
    }
    AssignStreamId(firstStreamIndex);
    if (GetVariableCount() != 0) {
        Raise(std::string(customtext::kCustomStream) + mName +
                  std::string(customtext::kNoVariedFields) + mTxPort->Name() + "\n",
              kSeverityError, kErrorConfiguration);
    }
}

void CCustomFlow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = mTxPort->StreamObjectHandle();
    BKStreamRequest pStream{};
    pStream.ulHandle = handle;
    pStream.uiCount = kOneStream;
    ChassisCall(flowtext::kCallCreateStream.data(), [&] { return BKCreateStream(&pStream); });

    std::vector<uint8_t> header = HeaderBytes();
    ApplyStartValues(header);
    BKCustomHeader customHeader{};
    customHeader.uiRange = mHeaderRange;
    std::copy_n(header.begin(), std::min(header.size(), sizeof customHeader.ucData),
                customHeader.ucData);
    BKProtocolHeaderRequest pHeaderInfo{};
    pHeaderInfo.ulHandle = handle;
    pHeaderInfo.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pHeaderInfo.uiCount = kOneStream;
    pHeaderInfo.uiHeaderKind = BK_HEADER_CUSTOM;
    ChassisCall(customtext::kCallCustomHeader.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &customHeader, sizeof(BKCustomHeader));
    });

    L3StreamExtension checks{};
    FillExtensionChecks(&checks);
    BKTxConfig pTxConfigData{};
    pTxConfigData.ucMode = mTxPort->IsEthernetPort() ? 0 : 1;
    pTxConfigData.ulFrameLength = mFrameLength;
    pTxConfigData.ucSignature = mSignature;
    pTxConfigData.ucRandomLength = mRandomLengthFlag;
    pTxConfigData.ucRandomBackground = checks.ucRandomBGEnable;
    pTxConfigData.ucDataCheck = checks.ucDataCheckEnable;
    pTxConfigData.ucDataIntegrityError = checks.ucDataIntegrityErrorEnable;
    if (mTxPort->IsGigaloftCard() && UsesCustomStreamIds()) {
        pTxConfigData.ucEnableCustomStreamID = 1;
        pTxConfigData.ulCustomStreamID = CurrentTest()->StreamIdCounter();
    }
    BKTxConfigRequest pUpdate{};
    pUpdate.ulHandle = handle;
    pUpdate.uiStreamIndex = static_cast<uint16_t>(firstStreamIndex);
    pUpdate.uiCount = kOneStream;
    ChassisCall(flowtext::kCallTxConfig.data(),
                [&] { return BKUpdateTxConfig(&pUpdate, &pTxConfigData, sizeof(BKTxConfig)); });

    AssignStreamId(firstStreamIndex);
    if (GetVariableCount() != 0) {
        Raise(std::string(customtext::kCustomStream) + mName +
                  std::string(customtext::kNoVariedFields) + mTxPort->Name() + "\n",
              kSeverityError, kErrorConfiguration);
    }
}

} // namespace RillwayApi
