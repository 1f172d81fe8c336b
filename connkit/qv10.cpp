#include "connkit/qv10.h"

#include "api/info_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "api/structure_exports.h"

namespace connkit {

ChassisLibrary& qv() {
    static ChassisLibrary library{
        ::QVLink,
        ::BKSocketLink,
        ::QVEnableBackgroundProcessing,
        ::QVUnLink,
        ::BKUnLink,
        ::QVGetTotalLinks,
        ::QVSetCurrentLink,
        ::QVSetCurrentSockLink,
        ::QVSetCurrentLinkByIndex,
        ::QVGetController,
        ::QVGetFirmwareVersion,
        ::QVGetSerialNumber,
        ::BKSetControllerID,
        ::QVGetLinkStatus,
        ::BKGetNumSlots,
        ::BKGetNumPorts,
        ::HTSlotOwnership,
        ::HTPortType,
        ::HTPortProperty,
        ::HTPortAttribute,
        ::HTGetCardModel,
        ::HTGetCardFWVersion,
        ::HTGetStructure,
        ::HTSlotReserve,
        ::HTSlotRelease,
        [](int32_t* versions, int32_t hub, int32_t slot, int32_t port) {
            return ::HTGetHWVersion(versions, hub, slot, port);
        },
    };
    return library;
}

} // namespace connkit
