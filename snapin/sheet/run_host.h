// What a run outside a test asks of the snap-in object (the General options page's stepwise
// runs): the check of the set-up that reserves the run's slots and their release, a load of the
// set-up into the flow engine and the tables it leaves, the run's flags, and the lease expiry the
// last DHCP request reported (the DHCP page shows it). The object implements it
// (object/run_host.cpp); a page that runs is handed it by the code that makes the page.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

struct FlowSetupRecord;

namespace wickmere {

class RunLoad;

class RunHost {
public:
    RunHost() = default;
    RunHost(const RunHost&) = delete;
    RunHost& operator=(const RunHost&) = delete;

    // The set-up checked for `test`, the run's slots reserved; false (the user told) when it may
    // not run.
    virtual bool ReserveForRun(int16_t test) = 0;
    virtual void ReleaseRunSlots() = 0;
    // A run's load, the set-up loaded into it and the engine cleared first (false, the user
    // told, when it cannot be); the tables the record points to once the engine has copied them,
    // and the load's group block.
    virtual std::shared_ptr<RunLoad> MakeRunLoad() = 0;
    virtual bool LoadIntoEngine(FlowSetupRecord& record, RunLoad& load) = 0;
    virtual void FreeLoadTables(RunLoad& load, FlowSetupRecord& record) = 0;
    virtual void FreeLoadGroups(RunLoad& load) = 0;
    // The run's flags: the user's stop, and an error of the run (set by the run, or by a stop
    // for a lost link).
    virtual bool StopRequested() const = 0;
    virtual bool RunFailed() const = 0;
    virtual void SetRunFailed(bool failed) = 0;
    virtual std::time_t DhcpLeaseExpiry() const = 0;

protected:
    ~RunHost() = default;
};

} // namespace wickmere
