// The application object as its clients reach it: its interface in slot order, the shared
// connection lists and their clone, the confirmation dialog, help settings, and the dialogs of
// a later version that say they are not there.
#include "connkit/form_card_version.h"
#include "connkit/form_connect_confirm.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/type_library.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace com = tbx::com;
using namespace connkit;
using connkit_test::errorOf;

namespace {

TEST(UtilityInterface, MembersKeepTheirSlotOrder) {
    const com::InterfaceDescription* found = connkitTypeLibrary().findInterface("_Utility");
    ASSERT_NE(found, nullptr);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const com::MethodDescription& m : found->methods) {
        if (seen.insert(std::string(m.name)).second) {
            names.emplace_back(m.name);
        }
    }
    const std::vector<std::string> expected = {"CloneTBXConnectionList",
                                               "IsValidIP",
                                               "ShowWaitForConnectingDialog",
                                               "UnloadWaitForConnectingDialog",
                                               "ShowDefaultFilesDialog",
                                               "ShowCardVersionDialog",
                                               "ShowControllerAndCardInfoDialog",
                                               "ShowControllerAndCardInfoDialogEx",
                                               "ShowSlotStatusDialog",
                                               "ShowConnectionDialog",
                                               "ShowConnectionDialog2",
                                               "ShowLayer3SetupDialog",
                                               "SaveConnConfirmRegistry",
                                               "GetConnConfirmRegistry",
                                               "SaveConnkitRegistry",
                                               "GetConnkitRegistry",
                                               "SaveConnectionRegistry",
                                               "GetConnectionRegistry",
                                               "SaveDefFilesRegistry",
                                               "GetDefFilesRegistry",
                                               "TBXWholeList",
                                               "TBXConnectList",
                                               "StringtoMAC",
                                               "MACtoString",
                                               "IPtoString",
                                               "StringtoIP",
                                               "AssignIPAddress",
                                               "AssignMACAddress",
                                               "ByteArrayToString",
                                               "StringToByteArray",
                                               "CheckFirmwareOK",
                                               "TCP430FirmwareOK",
                                               "SelectVersionSheet",
                                               "UseDefFiles",
                                               "DefConfigPath",
                                               "DefResultsPath",
                                               "LastConfigPath",
                                               "LastResultsPath",
                                               "ShowConnectionConfirmDialog",
                                               "ValidateIP",
                                               "SetConnectionDialogHelp",
                                               "PortStatusChanged",
                                               "ReleasePorts",
                                               "GetDefFilesRegistryEx",
                                               "ReleaseUnselectedPorts",
                                               "SetCardInfoHelp",
                                               "SetCardReserveHelp",
                                               "SetConnectConfirmHelp",
                                               "ReservePorts",
                                               "ReserveAPort"};
    EXPECT_EQ(names, expected);
    const com::CoclassDescription* cls = connkitTypeLibrary().findCoclass("Utility");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->clsid, CLSID_Utility);
}

class UtilityFacadeTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        componentUi().runner = nullptr;
    }
    static void reset() {
        SetWholeList(com::makeObject<TarnboxList>());
        SetConnectList(com::makeObject<TarnboxList>());
        formConnectConfirm().setDoNotShow(false);
    }
    static com::Ref<ITarnbox> box(const std::string& stored) {
        const com::Ref<Tarnbox> b = com::makeObject<Tarnbox>();
        b->AssignProperties(stored);
        return b;
    }

    com::Ref<Utility> utility = com::makeObject<Utility>();
};

TEST_F(UtilityFacadeTest, TheCloneSharesTheMembersOfTheConnectList) {
    EXPECT_EQ(utility->CloneTBXConnectionList()->getCount(), 0);
    const com::Ref<ITarnboxList> other = com::makeObject<TarnboxList>();
    other->Add(box("1 IP 10.0.0.5 Port 16385    A"));
    other->Add(box("1 IP 10.0.0.6 Port 16385    B"));
    utility->putTBXConnectList(other);
    EXPECT_EQ(utility->getTBXConnectList().get(), other.get());
    const com::Ref<ITarnboxList> clone = utility->CloneTBXConnectionList();
    ASSERT_EQ(clone->getCount(), 2);
    EXPECT_NE(clone.get(), other.get());
    clone->Item(2)->putDescription("Changed");
    EXPECT_EQ(other->Item(2)->getDescription(), "Changed");
}

TEST_F(UtilityFacadeTest, TheConfirmationShowsUnlessTheUserChoseNotToBeAsked) {
    tbxui::MemoryFormRunner runner;
    componentUi().runner = &runner;
    ConnectList()->Add(box("1 IP 10.0.0.5 Port 16385    A"));
    runner.then([](tbxui::Form& f) { f.controls().userClick(IDC_CONFIRM_COMMANDCANCEL); });
    EXPECT_FALSE(utility->ShowConnectionConfirmDialog());
    runner.then([](tbxui::Form& f) { f.controls().userClick(IDC_CONFIRM_COMMANDOK); });
    EXPECT_TRUE(utility->ShowConnectionConfirmDialog());
    EXPECT_EQ(runner.captionsShown.size(), 2U);
    formConnectConfirm().setDoNotShow(true);
    EXPECT_TRUE(utility->ShowConnectionConfirmDialog()); // nothing shown
    EXPECT_EQ(runner.captionsShown.size(), 2U);
}

TEST_F(UtilityFacadeTest, TheLastHelpFileGivenServesEveryDialog) {
    utility->SetConnectConfirmHelp("first.chm", 12);
    EXPECT_EQ(formConnectConfirm().helpFilePath(), "first.chm");
    EXPECT_EQ(formConnectConfirm().helpContext(), 12);
    utility->SetConnectConfirmHelp("second.chm", 13);
    EXPECT_EQ(formConnectConfirm().helpFilePath(), "second.chm");
    utility->SetCardInfoHelp("third.chm", 14);
    EXPECT_EQ(formConnectConfirm().helpFilePath(), "third.chm");
    EXPECT_EQ(formCardVersion().helpFilePath(), "third.chm");
    EXPECT_EQ(formCardVersion().helpContext(), 14);
}

} // namespace
