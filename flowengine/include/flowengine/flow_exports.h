// The flow engine's exported functions. One configuration and one current test per process:
// clear, add flows, ports, groups, multicast receivers and paths, add the set-up record, set the
// callbacks, run, read the results, clear again. Every export runs on the caller's thread; one
// process-wide flag serialises them (a call made while another is inside is refused with -1) and
// carries the stop request of FlowStopTest, which may come from another thread.
//
// Results: 1 success, -1 refused (busy) or failed, unless a function says otherwise.
#pragma once

#include "flowengine/flow_records.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/flow_version.h"

#include <cstdint>

extern "C" {

// ----- configuration -----
// Empties the configuration; always 1 (does nothing while another call is inside).
int32_t FlowClear(void);
int32_t FlowAddFlow(FlowFlowRecord* record);
int32_t FlowAddPort(FlowPortRecord* record);
int32_t FlowAddGroup(FlowGroupRecord* record);
// Enters count receivers in array order; a count of 0 succeeds with no effect.
int32_t FlowAddMulticastRxInfo(tagMulticastRxInfo* entries, uint32_t count);
// The path registry's result; 0 when adding failed or was stopped; -1 busy.
int32_t FlowAddMplsLsp(FlowLspRecord* record);
int32_t FlowAddSetup(FlowSetupRecord* record);
// Stores a non-null callback; null leaves the current one.
int32_t FlowSetStatusCallBack(FlowStatusCallback callback);
int32_t FlowSetErrorCallBack(FlowErrorCallback callback);
// No effect; always 1.
int32_t FlowClearMpls(void);

// ----- runs -----
int32_t FlowRunTest(void);
int32_t FlowSetupPort(void);
int32_t FlowLearnTest(void);
int32_t FlowSetupFlow(void);
int32_t FlowRerunTest(void);
int32_t FlowDhcpTest(void);
int32_t FlowDhcpRelease(void);
int32_t FlowCollectResult(void);
// Always -1, no effect.
int32_t FlowSetupTest(void);
// 1 when a call was inside (it is asked to stop); -1 when none was or a stop is already asked.
int32_t FlowStopTest(void);
// 1 when the ARP stop flag was clear (now set); -1 when it was already set.
int32_t FlowStopArpTest(void);

// ----- BGP -----
int32_t FlowAdvertiseRoute(void);
int32_t FlowRemoveRoute(void);
int32_t FlowAdvertiseAllRoute(void);
int32_t FlowRemoveAllRoute(void);
int32_t FlowOpenAllBgpSession(void);
int32_t FlowCloseAllBgpSession(void);
int32_t FlowAdvertiseSessionRoute(const char* session);
int32_t FlowRemoveSessionRoute(const char* session);
int32_t FlowOpenBgpSession(const char* session);
int32_t FlowCloseBgpSession(const char* session);
int32_t FlowGetBgpSessionStats(const char* session, void* statistics);

// ----- report access (no guard; -1 before any FlowAddSetup) -----
int32_t SetReportStepIndex(int32_t step);
int32_t GetReportStepCount(int32_t* count);
int32_t GetReportGroupCount(void);
int32_t GetReportForGroups(void* buffer, int32_t first, int32_t count);
int32_t GetReportFlowCount(int32_t* count);
int32_t GetReportForFlows(void* buffer, int32_t ignored, int32_t first, int32_t count);
int32_t GetReportStreamCount(int32_t* count);
int32_t GetReportForStreams(void* buffer, int32_t ignored, int32_t first, int32_t count);
int32_t GetReportTxPortCount(int32_t* count);
int32_t GetReportForTxPorts(void* buffer, int32_t first, int32_t count);
int32_t GetReportRxPortCount(int32_t* count);
int32_t GetReportForRxPorts(void* buffer, int32_t first, int32_t count);
int32_t GetReportForAll(void* buffer);
// Always -1, no effect.
int32_t GetReportForSetupConfig(void* argument);
int32_t GetReportRoguePortCount(void* argument);
int32_t GetReportRoguePortNames(void* argument);
int32_t GetReportStepValue(void* argument);
int32_t GetReportStreamPortCount(void* argument);
int32_t GetReportStreamPortNames(void* argument);
int32_t GetReportForFlow(void* argument, int32_t value);
int32_t GetReportForFlowConfig(void* argument, int32_t value);
int32_t GetReportForGroupConfig(void* argument, int32_t value);
int32_t GetReportForPortConfig(void* argument, int32_t value);
int32_t GetReportForRogues(void* argument, int32_t value);
int32_t GetReportForGroup(void* argument, int32_t value);
int32_t GetReportRogueCount(void* argument, int32_t value);

} // extern "C"
