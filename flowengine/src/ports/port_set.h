// All ports of the current test, in the order FlowAddPort created them. The set owns them and
// drives the phases every port goes through together: clearing, layer-3 mode, the set-up rounds,
// load and counter resets, and the wait until ports fall quiet before their counters are read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

class RW_CPort;

class PortSet {
public:
    static PortSet& Instance();

    PortSet(const PortSet&) = delete;
    PortSet& operator=(const PortSet&) = delete;

    // ----- membership -----
    // A new port of the port type (null for a type without a class); a count other than 1 raises
    // -505 and the port is created all the same.
    RW_CPort* CreatePort(int32_t portType, int32_t count);
    void Add(RW_CPort* port);
    void DeleteAll();
    const std::vector<std::unique_ptr<RW_CPort>>& Ports() const { return ports_; }
    size_t Count() const { return ports_.size(); }

    // ----- loops over every port (the stop-aware ones throw CStopByUser before a port) -----
    void ResetLoads();
    void SetLoadModes(bool keep);
    double FirstPortRate() const;
    void ForEachUntilStop();  // clears every port
    void ForEachUntilStop2(); // unbinds every port from its load subject
    void ResetStreamCounters();
    void TearDownMpls();
    void WriteStatistics(std::FILE* report);
    void RefreshFlows();
    // The voice stream limits and loads of every port on a voice-capable card.
    void CheckVoiceLoads();
    void ConfigureIgmpAll();
    void DisableArpConfig();
    // The ports' ARP stop (while the ARP stop request is set); then the request is cleared.
    void StopPendingArps();
    // Signature detection off on the ports that have it; padding off on the high-speed ports
    // that sent short frames.
    void RestoreSignatureAndPadding();
    // The IGMP join phase before a test's traffic (a stop request ends it) and the leave phase
    // after it (runs to its end), both paced by the IGMP pacing interval.
    void SendIgmpJoins();
    void SendIgmpLeaves();
    void SetIgmpTiming(uint32_t joinDelayMs, uint32_t pacingMs) {
        igmpJoinDelayMs_ = joinDelayMs;
        igmpPacingMs_ = pacingMs;
    }
    // The address-resolution pass over all ports: the learning phase's (repeat false) or the
    // one before an iteration (repeat true).
    void ResolveAddresses(bool repeat);
    // Training found a port that needs IPv6 neighbour discovery before the next resolution.
    bool NeighborDiscoveryPending() const { return neighborDiscoveryPending_; }
    void SetNeighborDiscoveryPending(bool pending) { neighborDiscoveryPending_ = pending; }

    // ----- group operations and the set-up rounds -----
    void ClearPorts();
    void SetL3Mode();
    void SetDefaultMode(int32_t flag);
    void SetL3ModeForFlows();
    void SetupPorts();
    void ResetQosTrackerTriggers();
    bool PerPortL3Mode() const { return perPortL3Mode_; }

    // ----- the shared time budget of one wait for quiet ports -----
    // Every port waits for its end of transmission; all share the current test's stop waiting
    // time.
    void WaitForQuietPorts();
    bool IsDrainBudgetSpent() const { return drainBudgetMs_ == 0; }
    void ConsumeDrainBudget(uint32_t milliseconds);
    void SetDrainBudget(uint32_t milliseconds) { drainBudgetMs_ = milliseconds; }
    uint32_t DrainBudget() const { return drainBudgetMs_; }

private:
    PortSet() = default;
    ~PortSet();

    // One set-up round: the operation on every port, progress after every 20 ports with the
    // in-loop text and at the end with the final text.
    template <typename Operation>
    void RunRound(Operation&& operation, const char* loopText, const char* finalText);
    // HGSetGroup(NULL), then the ports the predicate picks into the group (stop-aware); the
    // others get `other`. Answers how many were added.
    template <typename Pick, typename Other> size_t BuildGroup(Pick&& pick, Other&& other);
    void SendQosTrackerResets(bool throwOnAbort);
    // The paced form of both IGMP phases: the i-th membership of every port in round i, the
    // requests of one port at least the pacing interval apart. False when no port has one.
    template <typename Send> bool SendPaced(const char* text, bool stopAware, Send&& send);

    std::vector<std::unique_ptr<RW_CPort>> ports_;
    uint32_t drainBudgetMs_ = 0;
    bool perPortL3Mode_ = false;
    bool neighborDiscoveryPending_ = false;
    uint32_t igmpJoinDelayMs_ = 0;
    uint32_t igmpPacingMs_ = 0;
};

} // namespace RillwayApi
