// The "Network Wizard": the mask's bits and network limit, the coupled gateway and wizard
// addresses, the VLAN controls and the checks of OK with their messages.
#include "networks/network_wizard.h"
#include "recording_host.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CNetworkWizard;
using Address = std::array<uint8_t, 4>;

class NetworkWizardTest : public ::testing::Test {
protected:
    void Open(const char* maskText = "255.255.255.000") {
        wizard_.networksPerPort = 1;
        wizard_.network = "010.001.002.000";
        wizard_.gateway = "010.001.002.001";
        wizard_.mask = maskText;
        wizard_.wizardIp = "010.001.002.002";
        wizard_.baseId = 2;
        wizard_.begin();
    }
    tbxui::ControlSet& C() { return wizard_.controls(); }
    // The user sets the address box's four fields.
    static void SetAddress(tbxui::ControlSet& s, tbxui::ControlId id, const Address& a) {
        for (int32_t f = 0; f < 4; ++f) {
            s.userSetIpField(id, f, a[size_t(f)]);
        }
    }
    void SetAddress(tbxui::ControlId id, const Address& a) { SetAddress(C(), id, a); }
    Address AddressOf(tbxui::ControlId id) { return C().ipAddress(id).value_or(Address{}); }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const auto& [text, type] : host_.boxes) {
            EXPECT_EQ(type, 0);
            out.push_back(text);
        }
        host_.boxes.clear();
        return out;
    }

    RecordingHost host_;
    CNetworkWizard wizard_{&host_};
};

TEST_F(NetworkWizardTest, TheMaskGivesItsBitsAndTheNetworkLimit) {
    struct Case {
        Address mask;
        const char* bits;
        int32_t limit;
    };
    const Case cases[] = {
        {{255, 255, 255, 0}, "24", 999},   {{224, 0, 0, 0}, "3", 254},
        {{255, 0, 255, 0}, "0", 999},      {{0, 0, 0, 0}, "0", 999},
        {{255, 255, 255, 255}, "32", 999},
    };
    Open();
    for (const Case& c : cases) {
        SetAddress(CNetworkWizard::IDC_MASK, c.mask);
        EXPECT_EQ(C().text(CNetworkWizard::IDC_MASK_BITS), c.bits);
        EXPECT_EQ(wizard_.networkLimit, c.limit) << c.bits;
    }
    C().userType(CNetworkWizard::IDC_MASK_BITS, "40");
    EXPECT_EQ(C().text(CNetworkWizard::IDC_MASK_BITS), "32");
    EXPECT_EQ(AddressOf(CNetworkWizard::IDC_MASK), (Address{255, 255, 255, 255}));
    C().userType(CNetworkWizard::IDC_MASK_BITS, "3");
    EXPECT_EQ(AddressOf(CNetworkWizard::IDC_MASK), (Address{224, 0, 0, 0}));
    EXPECT_EQ(wizard_.networkLimit, 999); // typed bits leave the limit as it was
}

TEST_F(NetworkWizardTest, GatewayAndWizardAddressFollowTheNetwork) {
    Open();
    SetAddress(CNetworkWizard::IDC_GATEWAY, {192, 168, 7, 1});
    EXPECT_EQ(AddressOf(CNetworkWizard::IDC_GATEWAY), (Address{10, 1, 2, 1}));
    SetAddress(CNetworkWizard::IDC_WIZARD_IP, {10, 1, 2, 77});
    C().userSetIpField(CNetworkWizard::IDC_MASK, 2, 0); // /24 to /16: the host bits stay
    SetAddress(CNetworkWizard::IDC_NETWORK, {10, 9, 0, 0});
    EXPECT_EQ(AddressOf(CNetworkWizard::IDC_WIZARD_IP), (Address{10, 9, 2, 77}));
    EXPECT_EQ(AddressOf(CNetworkWizard::IDC_GATEWAY), (Address{10, 9, 2, 1}));
}

TEST_F(NetworkWizardTest, OkChecksTheCountsAndTheGatewayHostPart) {
    struct Case {
        const char* name;
        int32_t vlan;
        const char* count;
        const char* vlanCount;
        Address mask;
        Address gateway;
        const char* message; // nullptr: the dialog closes
    };
    constexpr const char* kGatewayWarning =
        "Warning: Gateway address does not match with subnet mask. Please change either "
        "gateway or subnet mask.";
    const Case cases[] = {
        {"7999 without VLAN", 0, "7999", "1", {255, 255, 255, 0}, {10, 1, 2, 1}, nullptr},
        {"8000 without VLAN",
         0,
         "8000",
         "1",
         {255, 255, 255, 0},
         {10, 1, 2, 1},
         "Error:  Number of networks exceeds amount allowed per port.\nMore than 8000 networks "
         "cannot be added to a single port!"},
        {"host part 0", 0, "1", "1", {255, 255, 255, 0}, {10, 1, 2, 0}, kGatewayWarning},
        {"host byte 255", 0, "1", "1", {255, 255, 0, 0}, {10, 1, 255, 1}, kGatewayWarning},
        {"VLAN count 0",
         1,
         "1",
         "0",
         {255, 255, 255, 0},
         {10, 1, 2, 1},
         "VLAN count should at least be 1."},
        {"over the /3 limit",
         1,
         "255",
         "1",
         {224, 0, 0, 0},
         {0, 0, 0, 1},
         "Number of networks exceeds amount allowed by Wizard (254).\nIf you need additional "
         "subnets above the limit, select the Network Wizard a second time."},
        {"999 with VLAN", 1, "999", "2", {255, 255, 255, 0}, {10, 1, 2, 1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetworkWizard wizard(&host_);
        wizard.network = "010.001.002.000";
        wizard.mask = "255.255.255.000";
        wizard.baseId = 2;
        wizard.begin();
        tbxui::ControlSet& s = wizard.controls();
        SetAddress(s, CNetworkWizard::IDC_MASK, c.mask);
        SetAddress(s, CNetworkWizard::IDC_GATEWAY, c.gateway);
        if (c.vlan != 0) {
            s.userClick(CNetworkWizard::IDC_VLAN_ENABLE);
        }
        s.userType(CNetworkWizard::IDC_NETWORK_COUNT, c.count);
        s.userType(CNetworkWizard::IDC_VLAN_COUNT, c.vlanCount);
        wizard.pressOk();
        const std::vector<std::string> shown = Messages();
        if (c.message == nullptr) {
            EXPECT_TRUE(shown.empty());
            EXPECT_FALSE(wizard.isOpen());
            EXPECT_EQ(wizard.baseId, c.vlan != 0 ? 2 : CNetworkWizard::kNoVlan);
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
            EXPECT_TRUE(wizard.isOpen());
        }
    }
}

TEST_F(NetworkWizardTest, VlanControlsFollowTheBoxAndTheIncrementsExcludeEachOther) {
    wizard_.baseId = CNetworkWizard::kVlanForbidden;
    wizard_.network = "010.001.002.000";
    wizard_.gateway = "010.001.002.001";
    wizard_.mask = "255.255.255.000";
    wizard_.networksPerPort = 1;
    wizard_.begin();
    EXPECT_FALSE(C().isEnabled(CNetworkWizard::IDC_VLAN_ENABLE));
    EXPECT_FALSE(C().isEnabled(CNetworkWizard::IDC_BASE_ID));
    wizard_.pressOk();
    EXPECT_EQ(wizard_.baseId, CNetworkWizard::kNoVlan);

    Open();
    EXPECT_EQ(C().radioIndex(CNetworkWizard::IDC_GROUP_ON_PORT), 0);
    C().userClick(CNetworkWizard::IDC_VLAN_ENABLE);
    EXPECT_TRUE(C().isEnabled(CNetworkWizard::IDC_BASE_ID));
    C().userClick(CNetworkWizard::IDC_INCREMENT_WITHIN);
    EXPECT_FALSE(C().isEnabled(CNetworkWizard::IDC_INCREMENT_ACROSS));
    C().userClick(CNetworkWizard::IDC_INCREMENT_WITHIN);
    EXPECT_TRUE(C().isEnabled(CNetworkWizard::IDC_INCREMENT_ACROSS));
    C().userClick(CNetworkWizard::IDC_INCREMENT_ACROSS);
    C().userClick(CNetworkWizard::IDC_VLAN_ENABLE); // cleared: both increments cleared
    EXPECT_EQ(C().check(CNetworkWizard::IDC_INCREMENT_ACROSS), 0);
    C().userClick(CNetworkWizard::IDC_VLAN_ENABLE);
    C().userType(CNetworkWizard::IDC_BASE_ID, "5000");
    EXPECT_EQ(C().text(CNetworkWizard::IDC_BASE_ID), "4095");
    C().userType(CNetworkWizard::IDC_BASE_ID, "0");
    C().userFocus(CNetworkWizard::IDC_BASE_ID);
    C().userFocus(CNetworkWizard::IDC_VLAN_COUNT);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Base ID cannot be 0. It will be changed to 1."});
    EXPECT_EQ(C().text(CNetworkWizard::IDC_BASE_ID), "1");
}

} // namespace
} // namespace wickmere_test
