// The IP Multicast Wizard making 5,000 groups on 4 ports, each port with 3 VLANs and untagged,
// against filling a plain grid with the same rows and cells at once; the counter is the ratio.
#include "core/host_program.h"
#include "networks/multicast_dialogs.h"
#include "networks/multicast_grid.h"
#include "networks/multicast_setup_page.h"
#include "object/wickmere_in.h"
#include "ui/core/dialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using wickmere::CMulticastGrid;
using wickmere::CMulticastWizardDlg;

// The ports are counted from 0 in the set-up and in the wizard's list, while the plain grid gives
// them columns 1 to 4 and keeps column 0 for the group address.
constexpr int32_t kPorts = 4;
constexpr int32_t kGroups = wickmere::kMaxWizardGroups;
constexpr int32_t kVlans = 3;
// With 4 ports and 3 VLANs this is 1 + 4 * (3 + 1) = 17 rows, so 5,000 groups make 85,000 rows.
// The plain grid is sized by this figure and the wizard's result is checked against it.
constexpr int32_t kRowsPerGroup = 1 + kPorts * (kVlans + 1); // the group, each port's VLANs
constexpr int32_t kEthernetCard = 23;

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A snap-in object with four IGMP-enabled Ethernet ports.
struct Setup {
    // The process id in the folder name keeps two runs at the same time from sharing, and
    // removing, one folder.
    Setup()
        : dir(fs::temp_directory_path() /
              ("wickmere-bench-multicast-" + std::to_string(getpid()))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        // The four lists are parallel: index p must mean the same port in each, so every pass adds
        // one element to all of them.
        for (int32_t p = 0; p < kPorts; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(
                std::make_unique<wickmere::CPortData>(kEthernetCard));
            object->GetSetup().Ports().active.push_back(1);
            object->GetSetup().Ports().igmpIds.push_back(p);
            vantas.push_back(std::move(vanta));
        }
    }
    // The object is let go first, while the port records it points to still exist. Left to member
    // order, vantas would be destroyed before it.
    ~Setup() {
        object = {};
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, which a destructor must not
        // do.
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
    // Owns the records that the object's list holds as bare pointers. Moving a unique_ptr in here
    // leaves the record at its address, so those pointers stay valid.
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas;
};

// The same rows as the wizard makes, filled at once.
void fillPlainGrid() {
    tbxui::GridModel grid;
    grid.setColCount(kPorts);
    grid.setRowCount(kGroups * kRowsPerGroup);
    int32_t r = 1;
    for (int32_t g = 0; g < kGroups; ++g) {
        grid.setValue(r, 0, "225.0.0.1");
        for (int32_t c = 1; c <= kPorts; ++c) {
            grid.setValue(r, c, "1");
        }
        ++r;
        for (int32_t c = 1; c <= kPorts; ++c) {
            // Every VLAN takes a row of its own with only its port's cell filled. In the first
            // group, port 1 fills rows 2 to 5 and port 4 ends at row 17.
            grid.setValue(r++, c, std::string(wickmere::kUntaggedText));
            for (int32_t v = 0; v < kVlans; ++v) {
                grid.setValue(r++, c, std::to_string(100 + v));
            }
        }
    }
    benchmark::DoNotOptimize(grid.value(r - 1, kPorts));
}

void multicastWizardOn5000Groups(benchmark::State& state) {
    Setup setup;
    double wizard = 0;
    double plain = 0;
    for (auto _ : state) {
        // The object is shared by all iterations, so the groups of the last run must go before the
        // wizard starts again.
        setup.object->GetSetup().MulticastGroups().clear();
        setup.object->m_changes.igmpPortListRebuilt = 1;
        wickmere::CTabSetupMultiCast page(setup.object->Context());
        page.LoadPortInfo();
        tbxui::MemoryDialogRunner runner;
        // The answers are queued before the command runs, since the wizard's dialog is opened and
        // closed inside the timed call.
        runner.then([](tbxui::Dialog& d) {
            tbxui::ControlSet& c = d.controls();
            for (int32_t item = 0; item < kPorts; ++item) {
                c.userCheckItem(CMulticastWizardDlg::IDC_PORTS, item, 1);
            }
            c.userType(CMulticastWizardDlg::IDC_GROUP_COUNT, std::to_string(kGroups));
            c.userClick(CMulticastWizardDlg::IDC_VLANS_PER_PORT);
            c.userType(CMulticastWizardDlg::IDC_VLAN_COUNT, std::to_string(kVlans));
            d.pressOk();
        });
        page.GridDialogs().SetDialogRunner(&runner);
        wizard += secondsOf([&] { page.Grid().RunCommand(CMulticastGrid::kCmdWizard); });
        plain += secondsOf(fillPlainGrid);
        // A wizard that stopped early would otherwise count as a fast one.
        if (page.Grid().rowCount() != kGroups * kRowsPerGroup) {
            state.SkipWithError("the wizard did not make every group");
            return;
        }
    }
    // This is the ratio of the summed times, not the mean of each iteration's ratio: 0.9 s over
    // 0.3 s gives 3.
    state.counters["wizard_over_fill"] = wizard / plain;
}
BENCHMARK(multicastWizardOn5000Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
