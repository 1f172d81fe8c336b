// The phases of a run. FlowRunTest runs them all in one call; the stepped exports run one phase
// each. Every phase runs its body in a handler: a caught stop is reported and gives -1, as does
// any other exception; otherwise 1. A phase that needs the configuration validates it first
// when the validated flag is clear.
#pragma once

#include <cstdint>

namespace RillwayApi {

// Reads the timeout and the GPS delay settings and hands them to every chassis link; raises
// -509 "No Tarnbox connection is found" when there is no link or a stop request is pending. The
// last link stays current.
void PrepareChassisLinks();

// The pre-run validation when the validated flag is clear.
void ValidateIfNeeded();
// Every port of the set to its default mode (the special layer-3 cards into layer-3 mode), then
// to layer-3 mode.
void SetPortsToDefaultAndLayer3Mode();

int32_t RunPortPhase();
int32_t RunDhcpPhase();
int32_t RunLearningPhase();
int32_t RunFlowDefinitionPhase();
int32_t RunTestPhase();
int32_t RunDhcpReleasePhase();

} // namespace RillwayApi
