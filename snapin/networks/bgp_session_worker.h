// The BGP page's workers: a minimal set-up loaded into the flow engine with the BGP ports, then
// the session advertised or closed through the engine's route proxy, and the slots the worker
// reserved for it released again.
#pragma once

#include "flowengine/flow_status_records.h"
#include "sheet/page_context.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

struct FlowSetupRecord;

namespace wickmere {

class BgpSessionHost;
class Setup;

inline constexpr const char* kAdvertiseDone = "BGP Session Advertise Completed Successfully.";
inline constexpr const char* kAdvertiseFailed = "BGP Session Advertise Aborted due to Error!";
inline constexpr const char* kCloseDone = "BGP Session Closing Completed Successfully.";
inline constexpr const char* kCloseFailed = "BGP Session Closing Aborted due to Error!";

// The chassis slots (hub, slot) the worker reserved itself, to be released at its end.
using TakenSlots = std::set<std::pair<int32_t, int32_t>>;

// The set-up sheet disabled, the callbacks set, the engine cleared and given the set-up record
// (in `storage`) and every BGP port whose slot could be had.
void BuildBgpEngineSetup(PageContext context, BgpSessionHost& session,
                         std::vector<uint8_t>& storage, TakenSlots& taken);
// The set-up record of both workers, in `storage`: a run's record of test type 5 with the BGP
// block advertising without flapping.
FlowSetupRecord& FillBgpSetupRecord(const Setup& setup, const BgpSessionHost& session,
                                    std::vector<uint8_t>& storage);
void ReleaseTakenSlots(const TakenSlots& taken);

int32_t OnBgpEngineError(FlowErrorRecord* error);
int32_t OnBgpEngineStatus(FlowStatusRecord* status, void* attachment);

} // namespace wickmere
