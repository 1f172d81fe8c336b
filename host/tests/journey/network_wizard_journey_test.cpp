// The network wizards of the IPv4 Networks and IPv6 pages in the real program: on the first day
// the user right-clicks the first port's row, asks the wizard for two networks and clicks OK; the
// port's row, expanded, holds its two new networks, and the profile is saved. On the next day the
// profile, opened again, holds them.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_steps.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::Place;

const Place kPageGrid{{}, QStringLiteral("ctl201")};
constexpr int kFirstPortRow = 1;
constexpr int kPortColumn = 1;
constexpr int kAddressColumn = 3; // the IPv4 page's Network, the IPv6 page's Interface IP
constexpr int kNetworksAdded = 2;

// A page's wizard: where it is, its title and its "Number of networks to add per port" edit.
struct NetworkWizard {
    QString page;
    QString title;
    QString count;
};

const NetworkWizard kWizards[] = {
    {QStringLiteral("IPv4 Networks"), QStringLiteral("Network Wizard"), QStringLiteral("ctl451")},
    {QStringLiteral("IPv6"), QStringLiteral("IPv6 Network Wizard"), QStringLiteral("ctl1241")},
};

// The first port's networks as its expanded row shows them: the port's own and those below it.
QStringList FirstPortNetworks(Driver& user, const NetworkWizard& wizard) {
    user.tabTo(wizard.page);
    user.rightClickCell(kPageGrid, kFirstPortRow, kPortColumn);
    user.choosePopupEntry(QStringLiteral("Expand"));
    QStringList networks;
    for (int row = kFirstPortRow; row <= kFirstPortRow + kNetworksAdded; ++row) {
        networks << user.cellText(kPageGrid, row, kAddressColumn);
    }
    return networks;
}

void AddNetworks(Driver& user, const NetworkWizard& wizard) {
    user.tabTo(wizard.page);
    user.rightClickCell(kPageGrid, kFirstPortRow, kPortColumn);
    user.choosePopupEntry(QStringLiteral("Network Wizard ..."));
    user.typeInto({wizard.title, wizard.count}, QString::number(kNetworksAdded));
    user.click({wizard.title, QStringLiteral("OK")});
    user.waitWindowGone(wizard.title);
}

TEST(NetworkWizardJourney, OkAddsTheNetworksAndTheSavedProfileHoldsThemTheNextDay) {
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    const fs::path profile = installation.FilesDir() / "networks.flo";
    journey::Journey journey(installation);
    std::vector<QStringList> added;
    const int firstDay = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        for (const NetworkWizard& wizard : kWizards) {
            AddNetworks(user, wizard);
            added.push_back(FirstPortNetworks(user, wizard));
        }
        journey::SaveProfileAs(user, profile);
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(firstDay, 0);
    // The port's own network, then the wizard's two in the next free networks of 10.0.0.0 (IPv4)
    // and of the wizard's IPv6 prefix, the interface at host 2.
    const std::vector<QStringList> expected{
        {"192.085.001.000", "010.000.001.000", "010.000.002.000"},
        {"0:0:0:0:0:0:C055:102", "A00:0:0:1:0:0:0:2", "A00:0:0:2:0:0:0:2"},
    };
    EXPECT_EQ(added, expected);

    std::vector<QStringList> reopened;
    const int nextDay = journey.Run([&](Driver& user) {
        journey::Connect(user);
        journey::OpenProfile(user, profile);
        for (const NetworkWizard& wizard : kWizards) {
            reopened.push_back(FirstPortNetworks(user, wizard));
        }
        // Expanding a port's row changes the profile: it is left as it was saved.
        user.chooseMenuEntry({"File", "Exit"});
        user.answerMessageBox(QStringLiteral("No"));
    });
    EXPECT_EQ(nextDay, 0);
    EXPECT_EQ(reopened, expected);
}

} // namespace
