// The flows page and the flow sheet's pages as a user reads and types them: the Rillways list
// shows each flow's active check and kind icon, from the opened profile and for a flow just
// added; a MAC address typed as the Ethernet II page shows it, dashes and all, is the address
// the page keeps; and a flow added after a UDP flow shows its own UDP ports, not the other
// flow's, and keeps the ports a change to UDP gives it.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QIcon>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

// One row of the flows list as it shows: its text, its check and whether an icon stands before
// it.
struct ListRow {
    friend bool operator==(const ListRow&, const ListRow&) = default;
    friend void PrintTo(const ListRow& row, std::ostream* out) {
        *out << row.text << (row.checked ? " [x]" : " [ ]") << (row.icon ? " icon" : " no icon");
    }
    std::string text;
    bool checked = false;
    bool icon = false;
};

std::vector<ListRow> ShownListRows(Driver& user) {
    std::vector<ListRow> rows;
    user.waitUntil(QStringLiteral("the flows list"), [&rows] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* list = qobject_cast<QAbstractItemView*>(widget);
            if (list == nullptr || !list->isVisible() ||
                widget->objectName() != journey::kFlowList.control) {
                continue;
            }
            rows.clear();
            for (int r = 0; r < list->model()->rowCount(); ++r) {
                const QModelIndex at = list->model()->index(r, 0);
                const QVariant icon = at.data(Qt::DecorationRole);
                rows.push_back({at.data().toString().toStdString(),
                                at.data(Qt::CheckStateRole).toInt() == Qt::Checked,
                                icon.isValid() && !icon.value<QIcon>().isNull()});
            }
            return true;
        }
        return false;
    });
    return rows;
}

// The flows list of each edition: the demo profile's two flows in the flow edition (the voice
// edition opens no flow-edition profile), and a flow added in the windows.
struct ListCase {
    const char* name;
    journey::Edition edition;
    std::vector<ListRow> opened; // the profile's flows, none without a profile
    std::vector<ListRow> added;  // after Add
    friend void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }
};

const ListCase kListCases[] = {
    {"Flow",
     journey::Edition::Flow,
     {{"F1", true, true}, {"F2", true, true}},
     {{"F1", true, true}, {"F2", true, true}, {"Flow 3", true, true}}},
    {"Voice", journey::Edition::Voice, {}, {{"Flow 1", true, true}}},
};

class FlowListJourney : public testing::TestWithParam<ListCase> {};

TEST_P(FlowListJourney, ShowsEachFlowsActiveCheckAndKindIcon) {
    const ListCase& c = GetParam();
    const journey::Installation installation(c.edition);
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const fs::path demo = installation.FilesDir() / "demo.flo";
    const bool profile = !c.opened.empty();
    ASSERT_TRUE(!profile || journey::WriteDemoProfile(demo));
    journey::Journey journey(installation);
    std::vector<ListRow> opened;
    std::vector<ListRow> added;
    const int status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        if (profile) {
            journey::OpenProfile(user, demo);
            user.tabTo(QStringLiteral("Rillways"));
            opened = ShownListRows(user);
        }
        if (c.edition == journey::Edition::Voice) {
            const journey::WiredPorts ports = journey::WiredPortsShown(user);
            journey::AddVoiceFlow(user, ports.port2, ports.port3);
            user.tabTo(QStringLiteral("Rillways"));
        } else {
            journey::AddFlow(user);
        }
        added = ShownListRows(user);
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(added, c.added);
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, FlowListJourney, testing::ValuesIn(kListCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- A MAC address typed on the Ethernet II page

const QString kShownMac = QStringLiteral("00-11-22-33-44-55");

// What the user types: the address as the page shows it, or its digits alone.
struct MacTyping {
    const char* name;
    QString typed;
    friend void PrintTo(const MacTyping& typing, std::ostream* out) { *out << typing.name; }
};

class MacJourney : public testing::TestWithParam<MacTyping> {};

TEST_P(MacJourney, TheTypedAddressIsTheOneThePageShowsAndKeeps) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    QString typed;
    QString kept;
    const int status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        journey::AddFlow(user);
        user.tabTo(QStringLiteral("Ethernet II"));
        user.typeInto(journey::kSourceMac, GetParam().typed);
        typed = user.text(journey::kSourceMac);
        // Another flow made and the first chosen again: its page shows what the flow kept.
        journey::AddFlow(user);
        user.clickCell(journey::kFlowList, 0, 0);
        user.tabTo(QStringLiteral("Ethernet II"));
        kept = user.text(journey::kSourceMac);
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(typed.toStdString(), kShownMac.toStdString());
    EXPECT_EQ(kept.toStdString(), kShownMac.toStdString());
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Typings, MacJourney,
                         testing::Values(MacTyping{"AsShown", kShownMac},
                                         MacTyping{"DigitsOnly", QStringLiteral("001122334455")}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace

namespace {

// ---- The UDP page of a flow added after a UDP flow

// The UDP ports the UDP page shows.
std::pair<std::string, std::string> ShownUdpPorts(Driver& user) {
    user.tabTo(QStringLiteral("UDP"));
    return {user.text(journey::kSourceUdp).toStdString(),
            user.text(journey::kDestinationUdp).toStdString()};
}

void ChooseFlow(Driver& user, int row) {
    user.tabTo(QStringLiteral("Rillways"));
    user.clickCell(journey::kFlowList, row, 0);
}

TEST(UdpPortsJourney, AFlowAddedAfterAUdpFlowShowsAndKeepsPortsOfItsOwn) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    using Ports = std::pair<std::string, std::string>;
    Ports added;
    Ports madeUdp;
    Ports keptSecond;
    Ports keptFirst;
    const int status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ports.port2, ports.port3);
        user.chooseItem(journey::kNextProtocol, QStringLiteral("UDP"));
        user.tabTo(QStringLiteral("UDP"));
        user.typeInto(journey::kSourceUdp, QStringLiteral("5001"));
        user.typeInto(journey::kDestinationUdp, QStringLiteral("6001"));
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ports.port3, ports.port2);
        added = ShownUdpPorts(user);
        user.tabTo(QStringLiteral("Traffic"));
        user.chooseItem(journey::kNextProtocol, QStringLiteral("UDP"));
        madeUdp = ShownUdpPorts(user);
        ChooseFlow(user, 0);
        keptFirst = ShownUdpPorts(user);
        ChooseFlow(user, 1);
        keptSecond = ShownUdpPorts(user);
        journey::QuitUnsaved(user);
    });
    // A flow that is not UDP yet shows the ports a change to UDP gives it, 0 and 0, and keeps
    // them once it is UDP; the first flow keeps its own.
    EXPECT_EQ(added, (Ports{"0", "0"}));
    EXPECT_EQ(madeUdp, (Ports{"0", "0"}));
    EXPECT_EQ(keptSecond, (Ports{"0", "0"}));
    EXPECT_EQ(keptFirst, (Ports{"5001", "6001"}));
    EXPECT_EQ(status, 0);
}

} // namespace
