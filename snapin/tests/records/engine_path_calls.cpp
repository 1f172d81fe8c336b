#include "engine_path_calls.h"

#include "core/api_flag.h"
#include "flowengine/flow_exports.h"

extern "C" int32_t __real_FlowAddMplsLsp(FlowLspRecord* record);

namespace wickmere_test {

EnginePathCalls& EnginePathCalls::Instance() {
    static EnginePathCalls calls;
    return calls;
}

} // namespace wickmere_test

// As another call into the engine at the same moment would, a busy path finds the engine's call
// guard taken.
extern "C" int32_t __wrap_FlowAddMplsLsp(FlowLspRecord* record) {
    auto& calls = wickmere_test::EnginePathCalls::Instance();
    const bool busy = record != nullptr && calls.offeredBusy.count(record->pathName) != 0;
    const uint8_t ready = busy ? RillwayApi::ApiReadyFlag().exchange(RillwayApi::kApiBusy) : 0;
    const int32_t answer = __real_FlowAddMplsLsp(record);
    if (busy) {
        RillwayApi::ApiReadyFlag().store(ready);
    }
    if (record != nullptr) {
        calls.records.push_back(*record);
        calls.answers.push_back(answer);
    }
    return answer;
}
