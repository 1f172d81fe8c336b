// The IPv4 flow's streams as stream objects: the first stream with its Ethernet and IPv4 headers
// and its transmit configuration in the Tx port's stream configuration object, then the copies
// with the per-copy steps of their headers and custom stream id. The port commits the object
// after its last flow.
#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow.h"
#include "flows/ip_flow_records.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <cstring>

namespace RillwayApi {

void CIPFlow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    AdjustHeaderForRun();

    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, index, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);

    CreateObjectIpv4Header(pHeaderInfo, Ipv4HeaderOf(mBaseStream, mBaseStream.Protocol));

    mBaseStream.ucTagField = mSignature;
    L3StreamExtension se{};
    FillExtensionChecks(&se);
    const bool customId = CustomIdsOnObjectCard();
    SendObjectTxConfig(
        handle, firstStreamIndex, se, customId,
        {mBaseStream.uiFrameLength, mBaseStream.ucTagField, mBaseStream.ucRandomLength});

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    const StreamIP tmp = CopySteps();
    const auto copyCount = static_cast<uint16_t>(copies);
    BKProtocolHeaderCopy pCopy =
        CopyObjectStream(handle, firstStreamIndex, copyCount, tmp.SourceMAC, tmp.DestinationMAC);

    CopyObjectIpv4Header(pCopy, kIpv4HeaderNumber, tmp.SourceIP, tmp.DestinationIP);

    FinishObjectCopies(handle, firstStreamIndex, copyCount, customId);
}

} // namespace RillwayApi
