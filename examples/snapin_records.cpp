// Builds a set-up of the flow-test snap-in's own records on the flow-test chassis (IP, UDP and
// VLAN flows between the Delta-110's ports 2 and 3, a UDP flow over a VC of the Iota-550A, all
// in one group), stores it and loads it again, runs one frame-loss iteration at 10 % through the
// flow engine in virtual time and prints per flow what was sent and received.
//   snapin-records CHASSIS-FILE
#include "support/snapin_records_run.h"

#include "tbx/com/unknown.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    int status = 0;
    auto config = tbx_examples::ChassisArgument("snapin-records", argc, argv, status);
    if (!config) {
        return status;
    }
    // Settings and keys of the example's own, so no user's are touched.
    const auto dir =
        std::filesystem::temp_directory_path() / ("snapin-records-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    int result = 1;
    {
        auto object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn());
        tbx_examples::RecordsSetup setup(*object);
        setup.Build();
        setup.RoundTrip(dir / "setup.arc");
        tbx_examples::FrameLossRows rows;
        std::string error;
        if (setup.Run(*config, rows, error)) {
            result = 0;
            for (const auto& flow : object->GetSetup().Flows().flows) {
                const auto& row = rows[flow->name];
                std::printf("%s %d %s->%s sent %llu received %llu\n", flow->name.c_str(),
                            flow->GetFlowType(), flow->GetFlowRecord()->txPortName,
                            flow->receiverNameBuffer,
                            static_cast<unsigned long long>(row.head.txFrames),
                            static_cast<unsigned long long>(row.rxFrames));
                result = row.head.txFrames > 0 && row.lostFrames == 0 ? result : 1;
            }
            for (const auto& group : object->GetSetup().Groups()) {
                std::printf("Group %s: %zu flows\n", group->name.c_str(),
                            group->flowIndexes.size());
            }
        } else {
            std::fprintf(stderr, "snapin-records: %s\n", error.c_str());
        }
        object->GetSetup().Flows().flows.clear();
    }
    std::filesystem::remove_all(dir);
    return result;
}
