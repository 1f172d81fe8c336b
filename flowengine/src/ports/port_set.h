// All ports of the current test, in the order FlowAddPort created them. The set owns them and
// drives the phases every port goes through together: clearing, layer-3 mode, the set-up rounds,
// load and counter resets, and the wait until ports fall quiet before their counters are read.
#pragma once

#include <cstdint>
#include <memory>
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

    std::vector<std::unique_ptr<RW_CPort>> ports_;
    uint32_t drainBudgetMs_ = 0;
};

} // namespace RillwayApi
