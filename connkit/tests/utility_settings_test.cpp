// The application object's settings in a settings store of their own: connections with their
// connect marks, the confirmation choice and the folders, each read back as the store holds it.
#include "connkit/form_connect_confirm.h"
#include "connkit/globals.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/utility.h"

#include "tbx/settings/app_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace com = tbx::com;
namespace settings = tbx::settings;
using namespace connkit;

namespace {

constexpr char kApp[] = "Benchwise";

class UtilitySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWholeList(com::makeObject<TarnboxList>());
        SetConnectList(com::makeObject<TarnboxList>());
        formConnectConfirm().setDoNotShow(false);
    }
    void TearDown() override {
        SetWholeList(com::makeObject<TarnboxList>());
        SetConnectList(com::makeObject<TarnboxList>());
        formConnectConfirm().setDoNotShow(false);
        std::filesystem::remove(path_);
    }
    // A connection as the connection editor makes one, in the whole list and, when checked, in
    // the connect list.
    com::Ref<ITarnbox> known(const std::string& stored) {
        const com::Ref<Tarnbox> box = com::makeObject<Tarnbox>();
        box->AssignProperties(stored);
        WholeList()->Add(box);
        if (box->getConnectChecked()) {
            ConnectList()->Add(box);
        }
        return box;
    }
    std::vector<std::string> connectionTexts(const com::Ref<ITarnboxList>& list) const {
        std::vector<std::string> texts;
        for (int32_t i = 1; i <= list->getCount(); ++i) {
            texts.push_back(list->Item(i)->getConnectionString());
        }
        return texts;
    }
    settings::SettingPairs section(const std::string& name) {
        return settings::getAllSettings(kApp, name, store).value_or(settings::SettingPairs{});
    }

    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                  ("connkit_settings_" + std::to_string(::getpid()) + ".reg");
    settings::Store store{path_};
    com::Ref<Utility> utility = com::makeObject<Utility>(store);
};

TEST_F(UtilitySettingsTest, ConnectionsAreStoredWithTheirMarksAndLoadAsSharedObjects) {
    known("1 IP 10.0.0.5 Port 16385    Lab chassis");
    known("0 COM 3 Speed 9600    Bench");
    known("1 IP 10.0.0.6 Port 16385    ");
    utility->SaveConnectionRegistry(kApp);
    const settings::SettingPairs expected = {
        {"Connection1", "1 IP 10.0.0.5 Port 16385    Lab chassis"},
        {"Connection2", "0 COM 3 Speed 9600    Bench"},
        {"Connection3", "1 IP 10.0.0.6 Port 16385    "}, // the blanks stay without description
    };
    EXPECT_EQ(section("Connections"), expected);

    SetUp(); // empty lists, as in a new process
    utility->GetConnectionRegistry(kApp);
    const com::Ref<ITarnboxList> whole = WholeList();
    const com::Ref<ITarnboxList> connect = ConnectList();
    ASSERT_EQ(whole->getCount(), 3);
    ASSERT_EQ(connect->getCount(), 2);
    EXPECT_EQ(connect->Item(1).get(), whole->Item(1).get());
    EXPECT_EQ(connect->Item(2).get(), whole->Item(3).get());
    EXPECT_FALSE(whole->Item(2)->getConnectChecked());
    EXPECT_EQ(whole->Item(2)->getCommPort(), 2);

    // A second read finds every stored connection known.
    utility->GetConnectionRegistry(kApp);
    EXPECT_EQ(whole->getCount(), 3);
    EXPECT_EQ(connect->getCount(), 2);
}

TEST_F(UtilitySettingsTest, AKnownConnectionTextIsLoadedOnceAndKeepsWhatItHas) {
    known("0 IP 10.0.0.5 Port 16385    Kept");
    for (const auto& [key, value] :
         settings::SettingPairs{{"Connection1", "1 IP 10.0.0.5 Port 16385    Other description"},
                                {"Connection2", "1 IP 10.0.0.7 Port 16385    Twice"},
                                {"Connection3", "0 IP 10.0.0.7 Port 16385    Twice again"}}) {
        settings::saveSetting(kApp, "Connections", key, value, store);
    }
    utility->GetConnectionRegistry(kApp);
    EXPECT_EQ(connectionTexts(WholeList()),
              (std::vector<std::string>{"IP 10.0.0.5 Port 16385    Kept",
                                        "IP 10.0.0.7 Port 16385    Twice"}));
    EXPECT_FALSE(WholeList()->Item(1)->getConnectChecked());
    EXPECT_EQ(connectionTexts(ConnectList()),
              (std::vector<std::string>{"IP 10.0.0.7 Port 16385    Twice"}));
}

TEST_F(UtilitySettingsTest, AValueThatDoesNotParseIsPassedOverAndTheLaterOnesLoad) {
    for (const auto& [key, value] :
         settings::SettingPairs{{"Connection1", "1 IP 10.0.0.5 Port 16385    First"},
                                {"Connection2", "1 IP"}, // too few fields
                                {"Connection3", "1 COM 2 Speed 38400    Third"}}) {
        settings::saveSetting(kApp, "Connections", key, value, store);
    }
    utility->GetConnectionRegistry(kApp);
    EXPECT_EQ(connectionTexts(WholeList()),
              (std::vector<std::string>{"IP 10.0.0.5 Port 16385    First",
                                        "COM 2 Speed 38400    Third"}));
    EXPECT_EQ(ConnectList()->getCount(), 2);
}

TEST_F(UtilitySettingsTest, AnEmptyWholeListDeletesTheSectionAndSavingStartsFromNothing) {
    // Saving for an application without the section passes over the failing delete.
    known("1 IP 10.0.0.5 Port 16385    A  two-blank description");
    known("1 IP 10.0.0.6 Port 16385    B");
    utility->SaveConnectionRegistry(kApp);
    EXPECT_EQ(section("Connections").size(), 2U);

    SetUp();
    known("1 IP 10.0.0.9 Port 16385    Only");
    utility->SaveConnectionRegistry(kApp); // a shorter list leaves nothing behind
    EXPECT_EQ(section("Connections"),
              (settings::SettingPairs{{"Connection1", "1 IP 10.0.0.9 Port 16385    Only"}}));

    SetUp();
    utility->SaveConnectionRegistry(kApp);
    EXPECT_FALSE(settings::getAllSettings(kApp, "Connections", store));
    utility->GetConnectionRegistry(kApp);
    EXPECT_EQ(WholeList()->getCount(), 0);
}

TEST_F(UtilitySettingsTest, ARunOfBlanksInADescriptionComesBackAsOne) {
    known("1 IP 10.0.0.5 Port 16385    A");
    WholeList()->Item(1)->putDescription("Rack  two");
    utility->SaveConnectionRegistry(kApp);
    SetUp();
    utility->GetConnectionRegistry(kApp);
    EXPECT_EQ(WholeList()->Item(1)->getDescription(), "Rack two");
}

TEST_F(UtilitySettingsTest, TheConfirmationChoiceReadsShownUnlessTheStoreSaysOtherwise) {
    formConnectConfirm().setDoNotShow(true);
    utility->GetConnConfirmRegistry(kApp); // nothing stored: "1"
    EXPECT_FALSE(formConnectConfirm().DoNotShow());

    formConnectConfirm().setDoNotShow(true);
    utility->SaveConnConfirmRegistry(kApp);
    EXPECT_EQ(settings::getSetting(kApp, "ConfirmConnect", "ConfirmConnect", "", store), "0");
    formConnectConfirm().setDoNotShow(false);
    utility->SaveConnConfirmRegistry(kApp);
    EXPECT_EQ(settings::getSetting(kApp, "ConfirmConnect", "ConfirmConnect", "", store), "1");

    settings::saveSetting(kApp, "ConfirmConnect", "ConfirmConnect", "yes", store);
    utility->GetConnConfirmRegistry(kApp);
    EXPECT_TRUE(formConnectConfirm().DoNotShow());
}

TEST_F(UtilitySettingsTest, FoldersAreStoredInOrderAndReadByPosition) {
    utility->SaveDefFilesRegistry(kApp); // a fresh object
    EXPECT_EQ(section("DefFiles"), (settings::SettingPairs{{"Use", "False"},
                                                           {"DefConfigPath", ""},
                                                           {"DefResultsPath", ""},
                                                           {"LastConfigPath", ""},
                                                           {"LastResultsPath", ""}}));
    settings::deleteSetting(kApp, "DefFiles", store);
    // Another writer's order: the positions decide, not the keys.
    for (const auto& [key, value] : settings::SettingPairs{{"LastResultsPath", "true"},
                                                           {"Use", "/cfg"},
                                                           {"DefResultsPath", "/res"},
                                                           {"DefConfigPath", "/lastcfg"},
                                                           {"LastConfigPath", "/lastres"}}) {
        settings::saveSetting(kApp, "DefFiles", key, value, store);
    }
    EXPECT_TRUE(utility->GetDefFilesRegistryEx(kApp));
    EXPECT_TRUE(utility->getUseDefFiles());
    EXPECT_EQ(utility->getDefConfigPath(), "/cfg");
    EXPECT_EQ(utility->getDefResultsPath(), "/res");
    EXPECT_EQ(utility->getLastConfigPath(), "/lastcfg");
    EXPECT_EQ(utility->getLastResultsPath(), "/lastres");
}

TEST_F(UtilitySettingsTest, AShortOrBadFoldersSectionFillsWhatItCanAndReadsFalse) {
    utility->putDefResultsPath("/kept");
    EXPECT_FALSE(utility->GetDefFilesRegistryEx("NoSuchApp"));
    EXPECT_EQ(utility->getDefResultsPath(), "/kept");

    settings::saveSetting(kApp, "DefFiles", "Use", "True", store);
    settings::saveSetting(kApp, "DefFiles", "DefConfigPath", "/cfg", store);
    utility->GetDefFilesRegistry(kApp);
    EXPECT_TRUE(utility->getUseDefFiles());
    EXPECT_EQ(utility->getDefConfigPath(), "/cfg");
    EXPECT_EQ(utility->getDefResultsPath(), "/kept");
    utility->putUseDefFiles(false);
    EXPECT_FALSE(utility->GetDefFilesRegistryEx(kApp));
    EXPECT_TRUE(utility->getUseDefFiles());

    settings::deleteSetting(kApp, "DefFiles", store);
    settings::saveSetting(kApp, "DefFiles", "Use", "maybe", store);
    settings::saveSetting(kApp, "DefFiles", "DefConfigPath", "/other", store);
    EXPECT_FALSE(utility->GetDefFilesRegistryEx(kApp)); // not a Boolean: nothing changes
    EXPECT_EQ(utility->getDefConfigPath(), "/cfg");
}

TEST_F(UtilitySettingsTest, TheWholeSetIsSavedAndLoadedInOneCall) {
    known("1 IP 10.0.0.5 Port 16385    Lab");
    utility->putUseDefFiles(true);
    utility->putLastResultsPath("/results");
    formConnectConfirm().setDoNotShow(true);
    utility->SaveConnkitRegistry(kApp);

    SetUp();
    const com::Ref<Utility> fresh = com::makeObject<Utility>(store);
    fresh->GetConnkitRegistry(kApp);
    EXPECT_EQ(WholeList()->getCount(), 1);
    EXPECT_TRUE(fresh->getUseDefFiles());
    EXPECT_EQ(fresh->getLastResultsPath(), "/results");
    EXPECT_TRUE(formConnectConfirm().DoNotShow());
}

} // namespace
