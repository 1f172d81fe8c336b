// The IPv4 Networks page behind the real host: after a connect to the emulated flow-test
// chassis the grid lists the scanned Ethernet and POS ports, and the Network Wizard gives two
// of them two networks each, the second port the networks after the first's.
#include "core/address_text.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
#include "wickmere_host_fixture.h"

#include <array>

namespace wickmere_test {
namespace {

using NetworksBehindTheHost = WickmereBehindTheHost;

TEST_F(NetworksBehindTheHost, TheWizardGivesTwoScannedPortsTwoNetworksEach) {
    StartEmulator(FileText(FLOWTEST_CHASSIS));
    Connect();
    wickmere::CWickmereIn& object = Profile();
    object.GetSetup().Ports().active.assign(object.GetSetup().Ports().entries.size(), 1);
    auto* page =
        dynamic_cast<wickmere::CNetworkSetup*>(object.Sheet().GetPage(wickmere::kIpv4Page));
    ASSERT_NE(page, nullptr);
    wickmere::CNetworkGrid& grid = page->Grid();
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().userType(wickmere::CNetworkWizard::IDC_NETWORK_COUNT, "2");
        d.pressOk();
    });
    grid.SetDialogRunner(&runner);
    grid.LoadPortInfo();
    ASSERT_GE(grid.DataRows(), 2);
    for (int32_t r = 1; r <= grid.DataRows(); ++r) {
        const auto cls =
            object.GetSetup().Ports().entries[size_t(grid.GetRowData(r)->port)]->GetPortClass();
        EXPECT_TRUE(cls != kFlowPortWan && cls != kFlowPortAtm) << r;
    }
    grid.selectRows(1, 2);
    grid.NetworkWizardCommand();
    const wickmere::CPortData& first =
        *object.GetSetup().Ports().entries[size_t(grid.GetRowData(1)->port)];
    const wickmere::CPortData& second =
        *object.GetSetup().Ports().entries[size_t(grid.GetRowData(2)->port)];
    ASSERT_EQ(first.ipv4Networks.size(), 3u);
    ASSERT_EQ(second.ipv4Networks.size(), 3u);
    auto network = [](const wickmere::CPortData& port, size_t n) {
        const uint8_t* b = port.ipv4Networks[n].network;
        return std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]};
    };
    const std::array<uint8_t, 4> last = network(first, 2);
    const std::array<uint8_t, 4> next = network(second, 1);
    EXPECT_GT(next, last); // the second port's networks follow the first's
    grid.Expand(1);
    EXPECT_EQ(grid.value(3, wickmere::CNetworkGrid::kColNetwork), wickmere::ipv4Text(last, true));
}

} // namespace
} // namespace wickmere_test
