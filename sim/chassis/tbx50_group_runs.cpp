#include "tbx50_group_runs.h"

namespace chassis_sim {
namespace {

constexpr int32_t kSlotsPerHub = 32;
constexpr int32_t kPortsPerMask = 16;

void RunPort(const PortAddress& port, const Tbx50GroupRun& run, TrafficSim& traffic,
             StreamTrafficSim& streams) {
    if (run.action == Tbx50GroupAction::kStop) {
        run.at ? traffic.StopAt(port, *run.at) : traffic.Stop(port);
        return;
    }
    if (run.reset_latency) {
        streams.ResetLatencyCounters(port);
    }
    if (run.action == Tbx50GroupAction::kStep) {
        run.at ? traffic.StepAt(port, *run.at) : traffic.Step(port);
    } else {
        run.at ? traffic.StartAt(port, *run.at) : traffic.Start(port);
    }
    if (run.end) {
        traffic.EndRunAt(port, *run.end);
    }
}

} // namespace

void ForEachGroupPort(const std::vector<Tbx50GroupMember>& members,
                      const std::function<void(const PortAddress&)>& visit) {
    for (const auto& [slot, mask] : members) {
        for (int32_t number = 0; number < kPortsPerMask; ++number) {
            if ((mask >> number & 1U) != 0) {
                visit(PortAddress{slot / kSlotsPerHub, slot % kSlotsPerHub, number});
            }
        }
    }
}

void RunTbx50Group(const std::vector<Tbx50GroupMember>& members, const Tbx50GroupRun& run,
                   TrafficSim& traffic, StreamTrafficSim& streams) {
    ForEachGroupPort(members, [&](const PortAddress& port) {
        if (traffic.HasPort(port)) {
            RunPort(port, run, traffic, streams);
        }
    });
}

} // namespace chassis_sim
