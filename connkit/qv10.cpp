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
    };
    return library;
}

} // namespace connkit
