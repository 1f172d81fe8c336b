// The Network Wizard filling one port of a 32-port networks grid up to its 8000 networks,
// against filling a plain grid with as many rows and cells at once; the counter is the ratio.
#include "core/host_program.h"
#include "networks/network_grid.h"
#include "networks/network_wizard.h"
#include "object/wickmere_in.h"
#include "ui/core/dialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using wickmere::CNetworkGrid;

constexpr int32_t kPorts = 32;
// The header's 8000 networks less the one already there leaves 7999 for the wizard to add.
constexpr int32_t kAdded = CNetworkGrid::kMaxNetworks - 1; // the port's first network stays
constexpr int32_t kEthernetCard = 23;

// The steady clock never goes backwards, so a change of the system time during a run cannot spoil
// the figure.
double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A snap-in object with 32 active Ethernet ports of one network each.
struct Setup {
    Setup()
        : dir(fs::temp_directory_path() / ("wickmere-bench-networks-" + std::to_string(getpid()))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int32_t p = 0; p < kPorts; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            auto port = std::make_unique<wickmere::CPortData>(kEthernetCard);
            // This is a copy of the port's default network, so fields not set below keep their
            // default values. The edited copy then replaces the original through Erase and Append,
            // which leaves the list at one entry.
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t network[4] = {10, 1, uint8_t(p), 0};
            const uint8_t mask[4] = {255, 255, 255, 0};
            std::memcpy(entry.network, network, 4);
            std::memcpy(entry.mask, mask, 4);
            std::memcpy(entry.gateway, network, 4);
            entry.gateway[3] = 1;
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry);
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(port));
            object->GetSetup().Ports().active.push_back(1);
            vantas.push_back(std::move(vanta));
        }
    }
    ~Setup() {
        // Releasing the object before the members are destroyed keeps its bare record pointers
        // from outliving vantas.
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Back to one network a port.
    void Reset() {
        // Erasing from the end keeps the first network, the one made in the constructor. The flags
        // are cut to one as well, so that they match the list in length.
        for (const auto& port : object->GetSetup().Ports().entries) {
            while (port->ipv4Networks.size() > 1) {
                port->ipv4Networks.Erase(port->ipv4Networks.size() - 1);
            }
            port->networkFlags.resize(1);
        }
    }

    fs::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas;
};

// Every cell gets the same text of full address length, so the cost is that of storing cells and
// not of making strings.
void fillPlainGrid(int32_t rows) {
    tbxui::GridModel grid;
    grid.setColCount(CNetworkGrid::kColumnCount);
    grid.setRowCount(rows);
    for (int32_t r = 1; r <= rows; ++r) {
        for (int32_t c = 1; c <= CNetworkGrid::kColumnCount; ++c) {
            grid.setValue(r, c, "010.001.001.000");
        }
    }
    benchmark::DoNotOptimize(grid.value(rows, 1));
}

void networkWizardOn8000Networks(benchmark::State& state) {
    Setup setup;
    double wizard = 0;
    double plain = 0;
    for (auto _ : state) {
        // This must come before the grid loads, or the first port would still hold the 8000
        // networks of the previous iteration.
        setup.Reset();
        wickmere::NetworkPageFlags flags;
        CNetworkGrid grid(setup.object->Context(), flags);
        tbxui::MemoryDialogRunner runner;
        runner.then([](tbxui::Dialog& d) {
            d.controls().userType(wickmere::CNetworkWizard::IDC_NETWORK_COUNT,
                                  std::to_string(kAdded));
            d.pressOk();
        });
        grid.SetDialogRunner(&runner);
        grid.LoadPortInfo();
        // Rows exist only after LoadPortInfo, so the selection follows it. Row 1 is the first
        // port's only network, and that port is the one checked below.
        grid.selectRows(1, 1);
        wizard += secondsOf([&] { grid.NetworkWizardCommand(); });
        // The plain grid fills the whole final size, 32 + 7999 = 8031 rows, although the wizard
        // adds only 7999 of them.
        plain += secondsOf([] { fillPlainGrid(kPorts + kAdded); });
        // Without this check a wizard that refused or cut the count would give a flattering ratio.
        if (setup.object->GetSetup().Ports().entries[0]->ipv4Networks.size() !=
            size_t(CNetworkGrid::kMaxNetworks)) {
            state.SkipWithError("the wizard did not fill the port");
            return;
        }
    }
    // Both times are sums over the iterations, so a slow iteration weighs by its length.
    state.counters["wizard_over_fill"] = wizard / plain;
}
BENCHMARK(networkWizardOn8000Networks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
