// Runs the host program's application object (in-memory user interface) with the flow-test
// snap-in installed against an emulator of the flow-test chassis, opens a new profile, and on
// the snap-in's "IPv4 Networks" page runs the Network Wizard with two networks on the first two
// ports; prints the grid's rows of those two ports afterwards. Then the "IPv6" page's IPv6 Network
// Wizard does the same with its defaults, and the IPv6 rows print in the compact format.
//   snapin-networks WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE
#include "support/snapin_host.h"

#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_setup_page.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
#include "object/wickmere_in.h"
#include "ui/core/dialog.h"
#include "ui/core/dispatch.h"

#include <cstdio>
#include <string>

namespace {

using wickmere::CNetworkGrid;

constexpr const char* kProgram = "snapin-networks";
constexpr int32_t kNetworksPerPort = 2;

void PrintPortRows(CNetworkGrid& grid, int32_t portRow) {
    grid.Expand(portRow);
    const int32_t port = grid.GetRowData(portRow)->port;
    for (int32_t r = portRow; r <= grid.DataRows() && grid.GetRowData(r)->port == port; ++r) {
        std::printf("%-10s %s %s %s %s\n", grid.value(portRow, CNetworkGrid::kColPort).c_str(),
                    grid.value(r, CNetworkGrid::kColNetwork).c_str(),
                    grid.value(r, CNetworkGrid::kColGateway).c_str(),
                    grid.value(r, CNetworkGrid::kColMask).c_str(),
                    grid.value(r, CNetworkGrid::kColWizardIp).c_str());
    }
}

int RunWizard(wickmere::CWickmereIn& object) {
    auto* page =
        dynamic_cast<wickmere::CNetworkSetup*>(object.Sheet().GetPage(wickmere::kIpv4Page));
    if (page == nullptr) {
        return 1;
    }
    object.GetSetup().Ports().active.assign(object.GetSetup().Ports().entries.size(), 1);
    CNetworkGrid& grid = page->Grid();
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().userType(wickmere::CNetworkWizard::IDC_NETWORK_COUNT,
                              std::to_string(kNetworksPerPort));
        d.pressOk();
    });
    grid.SetDialogRunner(&runner);
    grid.LoadPortInfo();
    if (grid.DataRows() < 2) {
        return 1;
    }
    const int32_t first = grid.GetRowData(1)->port;
    const int32_t second = grid.GetRowData(2)->port;
    grid.selectRows(1, 2);
    grid.NetworkWizardCommand();
    PrintPortRows(grid, grid.PortRow(first));
    PrintPortRows(grid, grid.PortRow(second));
    const size_t networks = size_t(kNetworksPerPort) + 1;
    return object.GetSetup().Ports().entries[size_t(first)]->ipv4Networks.size() == networks &&
                   object.GetSetup().Ports().entries[size_t(second)]->ipv4Networks.size() ==
                       networks
               ? 0
               : 1;
}

void PrintIpv6PortRows(wickmere::IPv6Grid& grid, int32_t portRow) {
    using wickmere::IPv6Grid;
    grid.ExpandPort(portRow);
    for (int32_t r = portRow;
         r <= grid.DataRows() && (r == portRow || grid.value(r, IPv6Grid::kColPort).empty()); ++r) {
        std::printf("%-10s %s/%s %s %s\n", grid.value(portRow, IPv6Grid::kColPort).c_str(),
                    grid.value(r, IPv6Grid::kColInterface).c_str(),
                    grid.value(r, IPv6Grid::kColPrefix).c_str(),
                    grid.value(r, IPv6Grid::kColWizard).c_str(),
                    grid.value(r, IPv6Grid::kColRouter).c_str());
    }
}

// The IPv6 Network Wizard with its defaults and two networks a port on the first two port rows.
int RunIpv6Wizard(wickmere::CWickmereIn& object) {
    using wickmere::IPv6Grid;
    auto* page = dynamic_cast<wickmere::Ipv6Setup*>(object.Sheet().GetPage(wickmere::kIpv6Page));
    if (page == nullptr) {
        return 1;
    }
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::CIPv6NetworkWiz::IDC_NETWORK_COUNT,
                             std::to_string(kNetworksPerPort));
        d.pressOk();
    });
    page->onCreate();
    page->controls().setRadioIndex(wickmere::Ipv6Setup::IDC_FULL_HEX,
                                   int32_t(wickmere::IPv6DisplayFormat::Compact));
    page->OnAddressFormat();
    IPv6Grid& grid = page->Grid();
    grid.SetDialogRunner(&runner);
    if (grid.DataRows() < 2) {
        return 1;
    }
    int32_t first = 0;
    int32_t second = 0;
    int32_t network = 0;
    grid.GetRowNetwork(1, first, network);
    grid.GetRowNetwork(2, second, network);
    grid.select({1, IPv6Grid::kColPort, 2, IPv6Grid::kColPort});
    grid.RunCommand(IPv6Grid::kCmdNetworkWizard);
    PrintIpv6PortRows(grid, 1);
    PrintIpv6PortRows(grid, 2 + kNetworksPerPort);
    const size_t networks = size_t(kNetworksPerPort) + 1;
    return object.GetSetup().Ports().entries[size_t(first)]->ipv6Networks.size() == networks &&
                   object.GetSetup().Ports().entries[size_t(second)]->ipv6Networks.size() ==
                       networks
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WICKMERE-MODULE RESULT-TEMPLATE CHASSIS-FILE\n", kProgram);
        return 2;
    }
    auto emulator = tbx_examples::StartEmulator(kProgram, argv[3], tbx_examples::FileText(argv[3]));
    if (!emulator) {
        return 1;
    }
    const tbx_examples::DemoInstallation installation(kProgram, tbx_examples::kSnapInModule);
    tbx_examples::InstallSnapIn(installation, argv[1], argv[2]);
    tbx_examples::QuietFrame frame;
    return tbx_examples::RunOnHost(installation, frame, emulator->Port(), true,
                                   [](tbx_examples::HostSession& host) {
                                       if (!host.app.Connected()) {
                                           return 1;
                                       }
                                       const int status = RunWizard(host.object);
                                       return status == 0 ? RunIpv6Wizard(host.object) : status;
                                   });
}
