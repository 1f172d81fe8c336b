// The pre-run validation: binds the flows, ports, groups, label-switched paths and multicast
// receivers to each other, checks the whole configuration and sends the ports' layer-2
// transmit settings. It runs once per configuration; validating again (after a FlowAdd* call)
// first undoes the bindings of the earlier validation.
#pragma once

namespace RillwayApi {

void BuildTrackingSystem();

// FlowClear: forgets the kept receiver table and the generated groups' count.
void ForgetTrackingSystem();

} // namespace RillwayApi
