// The layer-3 dialog as the user drives it: what it shows, OK storing every box through the
// set's setters, a box that does not hold a valid value refusing OK with nothing stored, the
// period boxes' limit, and the application object showing it.
#include "connkit/form_layer3_setup.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

namespace com = tbx::com;
using namespace connkit;
using namespace tbxui;

namespace {

class FormLayer3Test : public ::testing::Test {
protected:
    void SetUp() override { SetEditedLayer3(l3); }
    void TearDown() override {
        form.unload(UnloadMode::Code);
        SetEditedLayer3(nullptr);
    }
    ControlSet& c() { return form.controls(); }
    void fillValid() {
        form.macBox().setText("00 10 94 00 00 02");
        const char* addresses[] = {"192.168.1.2", "255.255.0.0", "192.168.1.1", "192.168.1.9"};
        for (int i = 0; i < FormLayer3Setup::kIPBoxes; ++i) {
            form.ipBox(i).setText(addresses[i]);
        }
        form.periodBox(0).setText("20");
        form.periodBox(1).setText("30");
        form.periodBox(2).setText("40");
    }

    FormLayer3Setup form;
    com::Ref<Layer3> l3 = com::makeObject<Layer3>();
};

TEST_F(FormLayer3Test, OpensWithTheSetsValuesAndOKStoresEveryBox) {
    l3->putiRIPTime(70000); // above what the box lets through
    form.show();
    EXPECT_EQ(form.macBox().text(), "00 00 00 00 00 01");
    EXPECT_EQ(form.ipBox(1).text(), "255.255.255.0");
    EXPECT_EQ(form.periodBox(0).text(), "10");
    EXPECT_EQ(form.periodBox(2).text(), "65536");
    EXPECT_TRUE(c().isEnabled(IDC_L3_COMMANDOK));
    fillValid();
    form.periodBox(2).setText("65536");
    c().userClick(IDC_L3_COMMANDOK);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(l3->getszMACAddress(), (MACArray{0x00, 0x10, 0x94, 0x00, 0x00, 0x02}));
    EXPECT_EQ(l3->getIP(), (IPArray{192, 168, 1, 2}));
    EXPECT_EQ(l3->getNetmask(), (IPArray{255, 255, 0, 0}));
    EXPECT_EQ(l3->getGateway(), (IPArray{192, 168, 1, 1}));
    EXPECT_EQ(l3->getPingTargetAddress(), (IPArray{192, 168, 1, 9}));
    EXPECT_EQ(l3->getiPingTime(), 20);
    EXPECT_EQ(l3->getiSNMPTime(), 30);
    EXPECT_EQ(l3->getiRIPTime(), 65536);
}

TEST_F(FormLayer3Test, ABoxWithoutAValidValueRefusesOKAndNothingIsStored) {
    const struct {
        std::function<void(FormLayer3Setup&)> spoil;
        const char* label;
    } cases[] = {
        {[](FormLayer3Setup& f) { f.macBox().setText("00 10 94 0_ 00 02"); }, "MAC Address:"},
        {[](FormLayer3Setup& f) { f.ipBox(0).setText("192.168.1"); }, "IP Address:"},
        {[](FormLayer3Setup& f) { f.ipBox(1).setText("255.256.0.0"); }, "Netmask:"},
        {[](FormLayer3Setup& f) { f.ipBox(2).setText("1..2.3"); }, "Gateway:"},
        {[](FormLayer3Setup& f) { f.ipBox(3).setText("1.2.3.4.5"); }, "Ping Target:"},
    };
    for (const auto& k : cases) {
        connkit_test::RecordedPrompts prompts;
        form.show();
        fillValid();
        k.spoil(form);
        c().userClick(IDC_L3_COMMANDOK);
        EXPECT_TRUE(form.visible()) << k.label;
        ASSERT_EQ(prompts.asked().size(), 1U) << k.label;
        EXPECT_EQ(prompts.asked()[0].text.rfind(k.label, 0), 0U) << prompts.asked()[0].text;
        EXPECT_EQ(prompts.asked()[0].caption, "Error");
        // The set is as it was: nothing of the valid boxes went in either.
        EXPECT_EQ(l3->getszMACAddress(), (MACArray{0, 0, 0, 0, 0, 1})) << k.label;
        EXPECT_EQ(l3->getIP(), (IPArray{1, 1, 1, 1})) << k.label;
        EXPECT_EQ(l3->getiPingTime(), 10) << k.label;
        form.unload(UnloadMode::Code);
    }
}

TEST_F(FormLayer3Test, WithoutEditModeOKIsDisabledAndCancelKeepsTheSet) {
    form.setEditMode(false);
    form.show();
    EXPECT_FALSE(c().isEnabled(IDC_L3_COMMANDOK));
    fillValid();
    c().userClick(IDC_L3_COMMANDCANCEL);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(l3->getIP(), (IPArray{1, 1, 1, 1}));
}

TEST_F(FormLayer3Test, WithNoSetUnderEditANewOneIsEdited) {
    SetEditedLayer3(nullptr);
    form.show();
    EXPECT_EQ(form.ipBox(0).text(), "1.1.1.1");
    ASSERT_TRUE(EditedLayer3());
}

TEST(FormLayer3Utility, TheApplicationObjectEditsTheSetHandedIn) {
    MemoryFormRunner runner;
    componentUi().runner = &runner;
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    const auto l3 = com::makeObject<Layer3>();
    bool okEnabled = true;
    runner.then([&](Form& f) {
        auto& form = dynamic_cast<FormLayer3Setup&>(f);
        okEnabled = form.controls().isEnabled(IDC_L3_COMMANDOK);
        form.ipBox(0).setText("10.1.2.3");
        form.controls().userClick(IDC_L3_COMMANDOK);
    });
    utility->ShowLayer3SetupDialog(l3.get());
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(l3->getIP(), (IPArray{10, 1, 2, 3}));

    runner.then([&](Form& f) {
        okEnabled = f.controls().isEnabled(IDC_L3_COMMANDOK);
        f.controls().userClick(IDC_L3_COMMANDCANCEL);
    });
    utility->ShowLayer3SetupDialog(l3.get(), false);
    EXPECT_FALSE(okEnabled);
    componentUi().runner = nullptr;
    SetEditedLayer3(nullptr);
}

} // namespace
