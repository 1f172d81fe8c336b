// The paths the snap-in hands the flow engine pass through here on their way to it (the test
// program links FlowAddMplsLsp wrapped): the tests read what the engine was given, and a path
// can be offered while the engine is busy, so that the engine itself refuses it.
#pragma once

#include "flowengine/flow_records.h"

#include <set>
#include <string>
#include <vector>

namespace wickmere_test {

struct EnginePathCalls {
    std::vector<FlowLspRecord> records; // every record offered, in order
    std::vector<int32_t> answers;       // the engine's answer to each
    std::set<std::string> offeredBusy;  // path names the engine takes while busy

    void Clear() {
        records.clear();
        answers.clear();
        offeredBusy.clear();
    }
    static EnginePathCalls& Instance();
};

} // namespace wickmere_test
