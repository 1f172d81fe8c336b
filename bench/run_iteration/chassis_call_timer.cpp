// The chassis library's exported functions that the flow engine imports (the undefined symbols of
// its shared library), each defined here with the library's own declaration so that the engine's
// calls pass through the call timer on their way to the library.
#include "chassis_call_timer.h"

#include "api/error_exports.h"
#include "api/group_command_exports.h"
#include "api/info_exports.h"
#include "api/legacy_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tbx_bench {

thread_local int ChassisCallTimer::depth_ = 0;

ChassisCallTimer& ChassisCallTimer::Instance() {
    static ChassisCallTimer timer;
    return timer;
}

void ChassisCallTimer::Start() {
    inside_ = std::chrono::nanoseconds{0};
    calls_ = 0;
    thread_ = std::this_thread::get_id();
    measuring_ = true;
}

void ChassisCallTimer::Stop() { measuring_ = false; }

namespace {

// The library's own definition of `name`, the next one after this program's.
template <typename Function> Function LibraryFunction(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "the chassis library has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

} // namespace

} // namespace tbx_bench

#define TBX_TIMED_CHASSIS_CALL(name, parameters, arguments)                                        \
    extern "C" int32_t name parameters {                                                           \
        static const auto library = tbx_bench::LibraryFunction<decltype(&(name))>(#name);          \
        return tbx_bench::ChassisCallTimer::Instance().Time([&] { return library arguments; });    \
    }

TBX_TIMED_CHASSIS_CALL(BKCommitStreamConfigObject, (BKStreamConfigCommit * commit), (commit))
TBX_TIMED_CHASSIS_CALL(BKCopyProtocolHeader, (BKProtocolHeaderCopy * request, void* step),
                       (request, step))
TBX_TIMED_CHASSIS_CALL(BKCopyStream, (BKStreamRequest * request), (request))
TBX_TIMED_CHASSIS_CALL(BKCopyTxConfig, (BKTxConfigRequest * request, BKTxConfig* step),
                       (request, step))
TBX_TIMED_CHASSIS_CALL(BKCreateProtocolHeader,
                       (BKProtocolHeaderRequest * request, void* headers, int32_t length),
                       (request, headers, length))
TBX_TIMED_CHASSIS_CALL(BKCreateStream, (BKStreamRequest * request), (request))
TBX_TIMED_CHASSIS_CALL(BKCreateStreamConfigObject, (void), ())
TBX_TIMED_CHASSIS_CALL(BKDestroyStreamConfigObject, (uint32_t handle), (handle))
TBX_TIMED_CHASSIS_CALL(BKGetDetailedLibVersion, (BKLibVersionRecord * record), (record))
TBX_TIMED_CHASSIS_CALL(BKGetLastError, (void* entry), (entry))
TBX_TIMED_CHASSIS_CALL(BKGetNumPorts, (int32_t hub, int32_t slot), (hub, slot))
TBX_TIMED_CHASSIS_CALL(BKGetSyncMode, (void), ())
TBX_TIMED_CHASSIS_CALL(BKReportError, (BKErrorReport * report), (report))
TBX_TIMED_CHASSIS_CALL(BKSetNonBlockingMode, (int32_t on), (on))
TBX_TIMED_CHASSIS_CALL(BKUpdateTxConfig,
                       (BKTxConfigRequest * request, BKTxConfig* config, int32_t length),
                       (request, config, length))
TBX_TIMED_CHASSIS_CALL(BKUpdateVFD, (BKVFDUpdate * request, BKVFDConfig* config, int32_t length),
                       (request, config, length))
TBX_TIMED_CHASSIS_CALL(BKWaitForResponse, (void), ())
TBX_TIMED_CHASSIS_CALL(HGAddtoGroup, (int32_t hub, int32_t slot, int32_t port), (hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HGRunFixedTime, (uint32_t seconds), (seconds))
TBX_TIMED_CHASSIS_CALL(HGSetCommand,
                       (int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data),
                       (iType1, iType2, iType3, iType4, data))
TBX_TIMED_CHASSIS_CALL(HGSetGroup, (const char* port_list), (port_list))
TBX_TIMED_CHASSIS_CALL(HGSetGroupBehavior, (int32_t behavior), (behavior))
TBX_TIMED_CHASSIS_CALL(HGSetStructure,
                       (int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                        int32_t size),
                       (iType1, iType2, iType3, iType4, data, size))
TBX_TIMED_CHASSIS_CALL(HGStart, (void), ())
TBX_TIMED_CHASSIS_CALL(HGStop, (void), ())
TBX_TIMED_CHASSIS_CALL(HGTransmitMode, (int32_t mode), (mode))
TBX_TIMED_CHASSIS_CALL(HTBurstCount, (int32_t count, int32_t hub, int32_t slot, int32_t port),
                       (count, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTBurstGapAndScale,
                       (int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port),
                       (gap, unit, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTClearPort, (int32_t hub, int32_t slot, int32_t port), (hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTFindMIIAddress,
                       (int32_t * address, uint16_t* control, int32_t hub, int32_t slot,
                        int32_t port),
                       (address, control, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGapAndScale,
                       (int32_t gap, int32_t unit, int32_t hub, int32_t slot, int32_t port),
                       (gap, unit, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetCardFWVersion, (void* record, int32_t hub, int32_t slot, int32_t port),
                       (record, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetCardModel, (char* name, int32_t hub, int32_t slot, int32_t port),
                       (name, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetCounters,
                       (HTCountStructure * record, int32_t hub, int32_t slot, int32_t port),
                       (record, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetEnhancedCounters,
                       (HTEnhancedCountStructure * record, int32_t hub, int32_t slot, int32_t port),
                       (record, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetEnhancedStatus,
                       (uint32_t * word, int32_t hub, int32_t slot, int32_t port),
                       (word, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetLEDs, (int32_t hub, int32_t slot, int32_t port), (hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTGetStructure,
                       (int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                        int32_t size, int32_t hub, int32_t slot, int32_t port),
                       (iType1, iType2, iType3, iType4, data, size, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTLayer3SetAddress, (void* record, int32_t hub, int32_t slot, int32_t port),
                       (record, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTMultiBurstCount, (int32_t count, int32_t hub, int32_t slot, int32_t port),
                       (count, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTPortProperty, (uint32_t * word, int32_t hub, int32_t slot, int32_t port),
                       (word, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTReadMII,
                       (int32_t address, int32_t reg, uint16_t* value, int32_t hub, int32_t slot,
                        int32_t port),
                       (address, reg, value, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTResetPort, (int32_t kind, int32_t hub, int32_t slot, int32_t port),
                       (kind, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTRun, (int32_t action, int32_t hub, int32_t slot, int32_t port),
                       (action, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTSeparateHubCommands, (int32_t mode), (mode))
TBX_TIMED_CHASSIS_CALL(HTSetCommand,
                       (int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                        int32_t hub, int32_t slot, int32_t port),
                       (iType1, iType2, iType3, iType4, data, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTSetStructure,
                       (int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                        int32_t size, int32_t hub, int32_t slot, int32_t port),
                       (iType1, iType2, iType3, iType4, data, size, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTTransmitMode, (int32_t mode, int32_t hub, int32_t slot, int32_t port),
                       (mode, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(HTWriteMII,
                       (int32_t address, int32_t reg, int32_t value, int32_t hub, int32_t slot,
                        int32_t port),
                       (address, reg, value, hub, slot, port))
TBX_TIMED_CHASSIS_CALL(QVGetController, (void), ())
TBX_TIMED_CHASSIS_CALL(QVGetLinkStatus, (void), ())
TBX_TIMED_CHASSIS_CALL(QVGetTotalLinks, (void), ())
TBX_TIMED_CHASSIS_CALL(QVSetCurrentLinkByIndex, (int32_t index), (index))
TBX_TIMED_CHASSIS_CALL(QVSetGPSDelay, (int32_t seconds), (seconds))
TBX_TIMED_CHASSIS_CALL(QVSetTimeout, (int32_t milliseconds), (milliseconds))
