// The connection list editor as the user drives it: what it opens with, adding serial and TCP
// connections with the refusals of duplicates and of ports that do not fit, moving and removing
// lines, and OK rebuilding both lists; then the application object showing it.
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"
#include "connkit/globals.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"
#include "connkit/ui_services.h"
#include "connkit/utility.h"
#include "connkit_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace com = tbx::com;
using namespace connkit;
using namespace tbxui;

namespace {

class FormConnectTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        form.unload(UnloadMode::Code);
        form.setEditMode(true);
        reset();
        componentUi().runner = nullptr;
    }
    static void reset() {
        SetWholeList(com::makeObject<TarnboxList>());
        SetConnectList(com::makeObject<TarnboxList>());
        formConnectConfirm().setDoNotShow(false);
    }
    static com::Ref<ITarnbox> known(const std::string& stored) {
        const com::Ref<Tarnbox> box = com::makeObject<Tarnbox>();
        box->AssignProperties(stored);
        WholeList()->Add(box);
        if (box->getConnectChecked()) {
            ConnectList()->Add(box);
        }
        return box;
    }
    ControlSet& c() { return form.controls(); }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        out.reserve(size_t(c().itemCount(IDC_CONNECT_LISTCONNECTIONS)));
        for (int32_t i = 0; i < c().itemCount(IDC_CONNECT_LISTCONNECTIONS); ++i) {
            out.push_back(c().itemText(IDC_CONNECT_LISTCONNECTIONS, i));
        }
        return out;
    }
    int32_t check(int32_t line) {
        return c().state(IDC_CONNECT_LISTCONNECTIONS).items[size_t(line)].check;
    }
    void addIP(const std::string& address, const std::string& port, const std::string& text) {
        form.ipBox().setText(address);
        form.numberBox().setText(port);
        c().userType(IDC_CONNECT_TEXTDESCRIPTION, text);
        c().userClick(IDC_CONNECT_COMMANDADD);
    }
    void addSerial(const std::string& port, const std::string& speed) {
        c().userClick(IDC_CONNECT_OPTIONSERIAL);
        c().userType(IDC_CONNECT_COMBOCOMMPORT, port);
        c().selectText(IDC_CONNECT_COMBOSPEED, speed);
        c().userClick(IDC_CONNECT_COMMANDADD);
    }
    std::vector<std::string> texts(const com::Ref<ITarnboxList>& list) {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= list->getCount(); ++i) {
            out.push_back(list->Item(i)->getConnectionString());
        }
        return out;
    }

    FormConnect& form = formConnect();
    connkit_test::RecordedPrompts prompts;
};

TEST_F(FormConnectTest, AnEmptyListOpensInIPModeWithTheDefaultsAndNoListButtons) {
    form.show();
    EXPECT_EQ(form.caption(), "Setup Tarnbox Connections");
    EXPECT_TRUE(lines().empty());
    for (const ControlId id :
         {IDC_CONNECT_COMMANDUP, IDC_CONNECT_COMMANDDOWN, IDC_CONNECT_COMMANDREMOVE}) {
        EXPECT_FALSE(c().isEnabled(id)) << id;
    }
    EXPECT_EQ(c().radioIndex(IDC_CONNECT_OPTIONSERIAL), 1);
    EXPECT_TRUE(form.ipControlsVisible());
    EXPECT_FALSE(c().isVisible(IDC_CONNECT_COMBOCOMMPORT));
    EXPECT_EQ(form.numberBox().text(), "16385");
    EXPECT_EQ(form.ipBox().text(), "0.0.0.0");
    EXPECT_EQ(c().text(IDC_CONNECT_COMBOCOMMPORT), "COM 2");
    EXPECT_EQ(c().text(IDC_CONNECT_COMBOSPEED), "38400");
    EXPECT_EQ(c().defaultButton(), IDC_CONNECT_COMMANDADD);
}

// Up, Down and Remove show an up arrow, a down arrow and a red cross of 16 by 15 points.
TEST_F(FormConnectTest, TheListButtonsShowTheirPictures) {
    for (const ControlId id :
         {IDC_CONNECT_COMMANDUP, IDC_CONNECT_COMMANDDOWN, IDC_CONNECT_COMMANDREMOVE}) {
        const ControlState& button = c().state(id);
        EXPECT_EQ(button.text, "") << id;
        ASSERT_EQ(button.images, &form.listButtonPictures()) << id;
        std::ifstream file(button.images->path(button.image), std::ios::binary);
        char header[26] = {};
        ASSERT_TRUE(file.read(header, sizeof header)) << id;
        int32_t size[2] = {};
        std::memcpy(size, header + 18, sizeof size);
        EXPECT_EQ(std::string(header, 2), "BM");
        EXPECT_EQ(size[0], FormConnect::kPictureWidth);
        EXPECT_EQ(size[1], FormConnect::kPictureHeight);
    }
    EXPECT_EQ(c().state(IDC_CONNECT_COMMANDREMOVE).toolTip, "Remove");
}

TEST_F(FormConnectTest, TheSameKeyIsRefusedButALongerPortIsAnotherConnection) {
    form.show();
    addIP("10.1.1.1", "16385", "First");
    addIP("10.1.1.1", "16385", "Other description");
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text,
              "This entry IP 10.1.1.1 Port 16385 is already in the connection list.");
    EXPECT_EQ(prompts.asked()[0].caption, "Error");
    addIP("10.1.1.1", "1638", "Shorter port");
    EXPECT_EQ(lines(), (std::vector<std::string>{"IP 10.1.1.1 Port 16385    First",
                                                 "IP 10.1.1.1 Port 1638    Shorter port"}));
    EXPECT_EQ(check(1), 1); // a new line is checked
    EXPECT_EQ(prompts.asked().size(), 1U);
}

TEST_F(FormConnectTest, PortsThatDoNotFitAreRefusedBeforeALineIsAdded) {
    form.show();
    const struct {
        bool serial;
        std::string port;
        const char* message; // nullptr: accepted
    } cases[] = {
        {false, "0", FormConnect::kInvalidTcpPort},
        {false, "65536", nullptr}, // the box holds at most the largest port, 65535
        {false, "", FormConnect::kInvalidTcpPort},
        {false, "65535", nullptr},
        {false, "1", nullptr},
        {true, "COM 0", FormConnect::kInvalidCommPort},
        {true, "COM", FormConnect::kInvalidCommPort},
        {true, "COM3", FormConnect::kInvalidCommPort},
        {true, "LPT 1", FormConnect::kInvalidCommPort},
        {true, "COM 1x", FormConnect::kInvalidCommPort},
        {true, "COM 12", nullptr},
    };
    for (const auto& k : cases) {
        const size_t before = lines().size();
        const size_t asked = prompts.asked().size();
        if (k.serial) {
            addSerial(k.port, "9600");
        } else {
            c().userClick(IDC_CONNECT_OPTIONIP);
            addIP("10.2.2." + std::to_string(before + 1), k.port, "");
        }
        if (k.message == nullptr) {
            ASSERT_EQ(lines().size(), before + 1) << k.port;
            const std::string added = k.serial ? k.port : "Port " + form.numberBox().text();
            EXPECT_NE(lines().back().find(added), std::string::npos) << k.port;
            EXPECT_EQ(prompts.asked().size(), asked) << k.port;
        } else {
            EXPECT_EQ(lines().size(), before) << k.port;
            ASSERT_EQ(prompts.asked().size(), asked + 1) << k.port;
            EXPECT_EQ(prompts.asked().back().text, k.message);
        }
    }
}

TEST_F(FormConnectTest, TheAddressIsCheckedOnEnterAndWhenTheFocusLeavesForAnyButOKAndCancel) {
    form.show();
    int32_t focusBack = 0;
    form.giveIPBoxFocus = [&] { ++focusBack; };
    form.ipBox().setText("10.1.300.1");
    form.ipBoxLostFocus("CommandCancel");
    form.ipBoxLostFocus("commandok");
    EXPECT_TRUE(prompts.asked().empty());
    form.ipBoxLostFocus("TextDescription");
    EXPECT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(focusBack, 1);
    form.ipBox().keyPress(bkcontrols::kKeyEnter);
    EXPECT_EQ(prompts.asked().size(), 2U);
    form.ipBox().setText("10.1.30.1");
    form.ipBoxLostFocus("TextDescription");
    EXPECT_EQ(prompts.asked().size(), 2U);
    form.giveIPBoxFocus = nullptr;
}

TEST_F(FormConnectTest, StoredLinesWithABadAddressOrTwiceAreLeftOut) {
    known("1 IP 10.1.1 Port 16385    Three parts");
    known("1 IP 10.0.0.5 Port 16385    A");
    known("0 IP 10.0.0.5 Port 16385    Same key");
    known("0 COM 3 Speed 9600    Serial");
    form.show();
    ASSERT_EQ(prompts.asked().size(), 1U);
    EXPECT_EQ(prompts.asked()[0].text, "Invalid IP address in the list. Item removed.");
    EXPECT_EQ(lines(), (std::vector<std::string>{"IP 10.0.0.5 Port 16385    A",
                                                 "COM 3 Speed 9600    Serial"}));
    EXPECT_EQ(check(0), 1);
    EXPECT_EQ(check(1), 0);
}

TEST_F(FormConnectTest, MovingALineKeepsItsCheckAndSelection) {
    known("1 IP 10.0.0.1 Port 16385    A");
    known("0 IP 10.0.0.2 Port 16385    B");
    known("1 IP 10.0.0.3 Port 16385    C");
    form.show();
    c().userSelect(IDC_CONNECT_LISTCONNECTIONS, 0);
    EXPECT_FALSE(c().isEnabled(IDC_CONNECT_COMMANDUP));
    EXPECT_TRUE(c().isEnabled(IDC_CONNECT_COMMANDDOWN));
    c().userClick(IDC_CONNECT_COMMANDDOWN);
    c().userClick(IDC_CONNECT_COMMANDDOWN);
    EXPECT_EQ(c().selection(IDC_CONNECT_LISTCONNECTIONS), 2);
    EXPECT_FALSE(c().isEnabled(IDC_CONNECT_COMMANDDOWN));
    EXPECT_EQ(lines()[2], "IP 10.0.0.1 Port 16385    A");
    EXPECT_EQ(check(2), 1);
    EXPECT_EQ(check(0), 0);
    c().userClick(IDC_CONNECT_COMMANDUP);
    EXPECT_EQ(lines()[1], "IP 10.0.0.1 Port 16385    A");
    c().userClick(IDC_CONNECT_COMMANDREMOVE);
    EXPECT_EQ(lines().size(), 2U);
    EXPECT_FALSE(c().isEnabled(IDC_CONNECT_COMMANDREMOVE));
}

TEST_F(FormConnectTest, OKRebuildsBothListsFromTheLines) {
    known("1 IP 10.0.0.1 Port 16385    Old");
    form.show();
    addSerial("COM 3", "9600");
    c().userClick(IDC_CONNECT_OPTIONIP);
    addIP("10.0.0.9", "16386", "Rack   with  blanks");
    c().userCheckItem(IDC_CONNECT_LISTCONNECTIONS, 0, 0);
    c().userClick(IDC_CONNECT_COMMANDOK);
    EXPECT_FALSE(form.visible());
    const com::Ref<ITarnboxList> whole = WholeList();
    ASSERT_EQ(whole->getCount(), 3);
    const com::Ref<ITarnbox> serial = whole->Item(2);
    EXPECT_FALSE(serial->getIsIP());
    EXPECT_EQ(serial->getCommPort(), 2);
    EXPECT_EQ(serial->getCommSpeed(), 9600);
    EXPECT_EQ(whole->Item(3)->getIPPort(), 16386);
    EXPECT_EQ(whole->Item(3)->getDescription(), "Rack with blanks");
    EXPECT_FALSE(whole->Item(1)->getConnectChecked());
    ASSERT_EQ(ConnectList()->getCount(), 2);
    EXPECT_EQ(ConnectList()->Item(1).get(), serial.get());
}

TEST_F(FormConnectTest, OKWithAnEmptyListEmptiesBothLists) {
    known("1 IP 10.0.0.1 Port 16385    Old");
    form.show();
    c().userSelect(IDC_CONNECT_LISTCONNECTIONS, 0);
    c().userClick(IDC_CONNECT_COMMANDREMOVE);
    c().userClick(IDC_CONNECT_COMMANDOK);
    EXPECT_EQ(WholeList()->getCount(), 0);
    EXPECT_EQ(ConnectList()->getCount(), 0);
}

TEST_F(FormConnectTest, OKWhileAChassisIsConnectedEmptiesNeitherList) {
    known("1 IP 10.0.0.1 Port 16385    Checked");
    known("0 IP 10.0.0.2 Port 16385    Connected")->putIsOpen(true); // only in the whole list
    form.show();
    c().userClick(IDC_CONNECT_COMMANDOK);
    EXPECT_TRUE(form.visible());
    EXPECT_EQ(WholeList()->getCount(), 2);
    EXPECT_EQ(ConnectList()->getCount(), 1);
    EXPECT_TRUE(prompts.asked().empty());
    WholeList()->Item(2)->putIsOpen(false);
}

TEST_F(FormConnectTest, ViewOnlyModeStoresNothing) {
    form.setEditMode(false);
    known("1 IP 10.0.0.1 Port 16385    A");
    form.show();
    for (const ControlId id :
         {IDC_CONNECT_COMMANDOK, IDC_CONNECT_COMMANDADD, IDC_CONNECT_COMMANDREMOVE}) {
        EXPECT_FALSE(c().isEnabled(id)) << id;
    }
    c().userSelect(IDC_CONNECT_LISTCONNECTIONS, 0);
    EXPECT_FALSE(c().isEnabled(IDC_CONNECT_COMMANDREMOVE));
    c().userClick(IDC_CONNECT_COMMANDCANCEL);
    EXPECT_FALSE(form.visible());
}

// The application object showing the editor: a changed connect list asks for confirmation again.
TEST_F(FormConnectTest, AnEditableShowingThatChangesTheConnectListResetsTheConfirmationChoice) {
    MemoryFormRunner runner;
    componentUi().runner = &runner;
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    known("1 IP 10.0.0.1 Port 16385    A");
    const struct {
        std::function<void(Form&)> user;
        bool editable;
        bool reset;
    } cases[] = {
        {[](Form& f) { f.controls().userClick(IDC_CONNECT_COMMANDOK); }, true, false},
        {[](Form& f) {
             f.controls().userCheckItem(IDC_CONNECT_LISTCONNECTIONS, 0, 0);
             f.controls().userClick(IDC_CONNECT_COMMANDOK);
         },
         true, true},
        {[](Form& f) { f.controls().userClick(IDC_CONNECT_COMMANDCANCEL); }, true, false},
        {[](Form& f) {
             f.controls().userCheckItem(IDC_CONNECT_LISTCONNECTIONS, 0, 1);
             f.controls().userClick(IDC_CONNECT_COMMANDCANCEL);
         },
         false, false},
    };
    for (const auto& k : cases) {
        formConnectConfirm().setDoNotShow(true);
        runner.then(k.user);
        if (k.editable) {
            utility->ShowConnectionDialog(); // modal and editable when nothing is given
        } else {
            utility->ShowConnectionDialog2(1, false, "connect.chm", 7);
            EXPECT_EQ(form.helpFilePath(), "connect.chm");
            EXPECT_EQ(form.helpContext(), 7);
        }
        EXPECT_EQ(formConnectConfirm().DoNotShow(), !k.reset);
    }
    EXPECT_EQ(runner.captionsShown.size(), 4U);
}

TEST_F(FormConnectTest, AModelessShowingNeverResetsTheConfirmationChoice) {
    const com::Ref<Utility> utility = com::makeObject<Utility>();
    known("1 IP 10.0.0.1 Port 16385    A");
    formConnectConfirm().setDoNotShow(true);
    utility->ShowConnectionDialog(int16_t{0});
    EXPECT_TRUE(form.visible());
    c().userCheckItem(IDC_CONNECT_LISTCONNECTIONS, 0, 0);
    c().userClick(IDC_CONNECT_COMMANDOK);
    EXPECT_EQ(ConnectList()->getCount(), 0);
    EXPECT_TRUE(formConnectConfirm().DoNotShow());
}

} // namespace
