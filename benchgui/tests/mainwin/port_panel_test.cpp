// The per-port tabs: captions, the family step's lists and labels, the page step and the
// dual-media routines, on a window's controls with the discovered ports stood in.
#include "benchgui/mainwin/port_panel.h"

#include "mainwin/port_tabs_fixture.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

constexpr int32_t kFullDuplexProperty = 4;

class PortPanelTest : public PortTabsTest {
protected:
    std::vector<std::string> entries(int32_t tab, PortPanelControl list) const {
        std::vector<std::string> out;
        out.reserve(c.itemCount(PortPanel::id(tab, list)));
        for (int32_t i = 0; i < c.itemCount(PortPanel::id(tab, list)); ++i) {
            out.push_back(c.itemText(PortPanel::id(tab, list), i));
        }
        return out;
    }
    bool shown(int32_t tab, PortPanelControl ctl) const {
        return c.isVisible(PortPanel::id(tab, ctl));
    }
    std::string text(int32_t tab, PortPanelControl ctl) const {
        return c.text(PortPanel::id(tab, ctl));
    }
};

TEST_F(PortPanelTest, EachFamilyGetsItsIconLabelRatesAndPage) {
    using V = std::vector<std::string>;
    const struct {
        int32_t type;
        const char* model;
        TabIcon icon;
        const char* family;
        V speeds;
        V duplex;
        bool pause, negotiation, generic, tokenRing, frameRelay;
    } cases[] = {
        {2,
         "Alpha-10",
         TabIcon::Card680,
         "Active 10M",
         {"10M"},
         {"Half", "Full"},
         false,
         false,
         true,
         false,
         false},
        {7,
         "Alpha-70",
         TabIcon::Card680,
         "Active 10M",
         {"10M"},
         {"Half", "Full"},
         false,
         false,
         true,
         false,
         false},
        {3,
         "Delta-110A",
         TabIcon::Fast,
         "Fast Card",
         {"10 M", "100M"},
         {"Half", "Full"},
         true,
         true,
         true,
         false,
         false},
        {3,
         "Kappa-480",
         TabIcon::Fast,
         "Fast Card",
         {"10 M", "100M"},
         {"Half", "Full"},
         false,
         true,
         true,
         false,
         false},
        {4,
         "Rho-440",
         TabIcon::TokenRing,
         "Token Ring",
         {"4M", "16M"},
         {"Half", "Full"},
         false,
         false,
         true,
         true,
         false},
        {6,
         "Sigma-300",
         TabIcon::Router,
         "Layer3 Card",
         {"10 M"},
         {"Half", "Full"},
         false,
         false,
         true,
         false,
         false},
        {8,
         "Omega-450",
         TabIcon::Giga,
         "Gigabit Card",
         {"1 GB"},
         {"Full"},
         true,
         true,
         true,
         false,
         false},
        {8,
         "Omega-460B",
         TabIcon::Giga,
         "Gigabit Card",
         {"100M", "1 GB"},
         {"Full"},
         true,
         true,
         true,
         false,
         false},
        {8,
         "Delta-190",
         TabIcon::Giga,
         "10/100M LAN",
         {"10 M", "100M"},
         {"Half", "Full"},
         true,
         true,
         true,
         false,
         false},
        {8,
         "Delta-180A",
         TabIcon::Giga,
         "10/100/1000M LAN",
         {"10 M", "100M", "1 GB"},
         {"Half", "Full"},
         true,
         true,
         true,
         false,
         false},
        {10, "Lambda-620", TabIcon::WanE1, "E1 ch.WAN", {}, {}, false, false, true, false, true},
        {10, "Lambda-650", TabIcon::Wan35, "V.35 WAN", {}, {}, false, false, true, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.model);
        ports = {{0, 2, 1, k.type, 1, k.model, kFullDuplexProperty}};
        *data.portRow(1) = PortStructure{};
        panel.DisplayPort(0, -1, false); // a bad index changes nothing
        panel.DisplayPort(1, 1, true);
        EXPECT_EQ(panel.caption(1), "001 - (01,03,02)");
        EXPECT_EQ(c.selection(kTabs), 1);
        EXPECT_EQ(panel.icon(1), k.icon);
        EXPECT_EQ(text(1, kPanelLabel10), k.family);
        EXPECT_EQ(text(1, kPanelLabel8), k.model);
        if (k.type != 10) {
            EXPECT_EQ(entries(1, kPanelSpeedLevel), k.speeds);
            EXPECT_EQ(entries(1, kPanelDuplex), k.duplex);
            EXPECT_EQ(c.selection(PortPanel::id(1, kPanelSpeedLevel)), 0);
        }
        EXPECT_EQ(shown(1, kPanelObeyPause), k.pause);
        EXPECT_EQ(shown(1, kPanelAutoNeg), k.negotiation);
        EXPECT_EQ(panel.genericShown(1), k.generic);
        EXPECT_FALSE(panel.atmShown(1));
        EXPECT_EQ(panel.tokenRingShown(1), k.tokenRing);
        EXPECT_EQ(panel.frameRelayShown(1), k.frameRelay);
        EXPECT_EQ(shown(1, kPanelSpeedLevel), k.type != 10);
        c.setSelection(kTabs, 0);
    }
}

TEST_F(PortPanelTest, GigabitFullOnlyAndForcedNegotiationAreStoredForTheShownPortOnly) {
    ports = {{0, 0, 0, 8, 1, "Omega-460A"}, {0, 0, 1, 3, 1, "Delta-110A"}};
    data.portRow(2)->iDuplexLevel = 0;
    panel.DisplayPort(0, 2, true);
    panel.DisplayPort(0, 1, true);
    EXPECT_EQ(data.portRow(1)->iDuplexLevel, 1);
    EXPECT_EQ(data.portRow(1)->cUseAutoNegotiation, 3);
    EXPECT_EQ(text(0, kPanelAutoNeg), "Force");
    EXPECT_FALSE(shown(0, kPanelAutoNeg));
    EXPECT_FALSE(shown(0, kPanelLabelAutoNeg));
    EXPECT_EQ(data.portRow(2)->iDuplexLevel, 0);
}

TEST_F(PortPanelTest, DualMediaFollowsTheMediaChoice) {
    ports = {{0, 0, 0, 8, 1, "Delta-240A"}};
    c.selectText(PortPanel::id(0, kPanelMedia), "Fiber");
    panel.DisplayPort(0, 1, true);
    EXPECT_EQ(entries(0, kPanelSpeedLevel), std::vector<std::string>{"1 GB"});
    EXPECT_EQ(entries(0, kPanelDuplex), std::vector<std::string>{"Full"});
    EXPECT_EQ(data.portRow(1)->iSpeedLevel, 2);
    EXPECT_EQ(data.portRow(1)->iDuplexLevel, 1);

    c.selectText(PortPanel::id(0, kPanelMedia), "Copper");
    data.portRow(1)->iDuplexLevel = 0;
    panel.ConfigDualMediaSpeed(0);
    EXPECT_EQ(entries(0, kPanelSpeedLevel), (std::vector<std::string>{"10 M", "100M", "1 GB"}));
    EXPECT_EQ(text(0, kPanelSpeedLevel), "1 GB");
    panel.ConfigDualMediaDuplex(0); // copper at a stored speed of 2: full only
    EXPECT_EQ(entries(0, kPanelDuplex), std::vector<std::string>{"Full"});
    data.portRow(1)->iSpeedLevel = 1;
    data.portRow(1)->iDuplexLevel = 0;
    panel.ConfigDualMediaDuplex(0);
    EXPECT_EQ(entries(0, kPanelDuplex), (std::vector<std::string>{"Half", "Full"}));
    EXPECT_EQ(text(0, kPanelDuplex), "Half");
}

TEST_F(PortPanelTest, AtmShowsItsOwnPageAndBlankingHidesBoth) {
    ports = {{0, 5, 0, 9, 1, "Iota-720A"}, {0, 0, 0, 3, 1, "Delta-110A"}};
    panel.DisplayPort(0, 2, true);
    panel.DisplayPort(0, 1, true);
    EXPECT_TRUE(panel.atmShown(0));
    EXPECT_FALSE(panel.genericShown(0));
    EXPECT_EQ(text(0, kPanelLabel24), "Iota-720A");
    EXPECT_EQ(entries(0, kPanelSpeedLevel), (std::vector<std::string>{"10 M", "100M"}));
    panel.DisplayPort(-1, 0, false);
    for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(panel.caption(t), " ");
        EXPECT_EQ(c.itemText(kTabs, t), " ");
        EXPECT_EQ(panel.icon(t), TabIcon::None);
        EXPECT_FALSE(panel.genericShown(t) || panel.atmShown(t));
    }
}

} // namespace
} // namespace benchgui
