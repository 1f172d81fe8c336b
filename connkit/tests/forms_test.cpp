// The wait window's connection line, and the confirmation dialog: its list of connections, the
// do-not-show choice, and how each way of closing it ends.
#include "connkit/form_connect_confirm.h"
#include "connkit/form_connecting.h"
#include "connkit/globals.h"
#include "connkit/tarnbox.h"
#include "connkit/tarnbox_list.h"

#include <gtest/gtest.h>

namespace com = tbx::com;
using namespace connkit;

namespace {

TEST(FormConnecting, TheConnectionLineShowsTheTextGivenAndNothingElse) {
    FormConnecting wait;
    EXPECT_EQ(wait.controls().text(IDC_CONNECTING_LABEL1),
              "Please wait while connecting to Tarnbox...");
    wait.ConnectingTo("IP 10.0.0.5 Port 16385    Lab");
    EXPECT_TRUE(wait.loaded());
    EXPECT_FALSE(wait.visible()); // loaded, not shown
    EXPECT_EQ(wait.controls().text(IDC_CONNECTING_LABELTBX), "IP 10.0.0.5 Port 16385    Lab");
    wait.ConnectingTo("");
    EXPECT_EQ(wait.controls().text(IDC_CONNECTING_LABELTBX), "");
    EXPECT_EQ(wait.border(), tbxui::FormBorder::None);
    EXPECT_EQ(wait.placement().width, 4020);
    EXPECT_EQ(wait.placement().height, 780);
}

class ConfirmTest : public ::testing::Test {
protected:
    void SetUp() override { SetConnectList(com::makeObject<TarnboxList>()); }
    void TearDown() override { SetConnectList(nullptr); }
    void addConnection(const char* stored) {
        const auto t = com::makeObject<Tarnbox>();
        t->AssignProperties(stored);
        ConnectList()->Add(t);
    }
    // Shows the dialog modal; the script acts as the user.
    void show(tbxui::MemoryFormRunner::Script script) {
        runner.then(std::move(script));
        runner.showModal(dialog);
    }
    std::string text() { return dialog.controls().text(IDC_CONFIRM_TEXTCONNECTIONS); }

    FormConnectConfirm dialog;
    tbxui::MemoryFormRunner runner;
};

TEST_F(ConfirmTest, ListsTheConnectionsNumberedFromOne) {
    addConnection("1 IP 10.0.0.5 Port 16385    Lab chassis");
    addConnection("1 COM 2 Speed 9600    ");
    std::string shown;
    show([&](tbxui::Form& f) {
        shown = text();
        f.controls().userClick(IDC_CONFIRM_COMMANDOK);
    });
    EXPECT_EQ(shown, "1:  IP 10.0.0.5 Port 16385    Lab chassis\r\n2:  COM 2 Speed 9600    \r\n");
    EXPECT_TRUE(dialog.OKHit());
    EXPECT_FALSE(dialog.loaded());
    EXPECT_EQ(dialog.caption(), "Tarnbox Connection Confirmation");
}

TEST_F(ConfirmTest, DoNotShowTickedThenDoNotConnectAnswersTheNextTimeWithoutAWindow) {
    addConnection("1 IP 10.0.0.5 Port 16385    Lab");
    show([](tbxui::Form& f) {
        f.controls().userClick(IDC_CONFIRM_CHECKDONOTSHOW);
        f.controls().userClick(IDC_CONFIRM_COMMANDCANCEL);
    });
    EXPECT_TRUE(dialog.DoNotShow());
    EXPECT_FALSE(dialog.OKHit());
    // Opened again: Connect without asking, and no list filled.
    bool empty = false;
    show([&](tbxui::Form& f) {
        empty = text().empty();
        f.unload(tbxui::UnloadMode::Code);
    });
    EXPECT_TRUE(empty);
    EXPECT_TRUE(dialog.OKHit());
    // Once the choice is reset the question comes back with the box cleared.
    dialog.setDoNotShow(false);
    show([](tbxui::Form& f) {
        EXPECT_EQ(f.controls().check(IDC_CONFIRM_CHECKDONOTSHOW), 0);
        f.unload(tbxui::UnloadMode::CloseBox);
    });
    EXPECT_FALSE(dialog.OKHit());
    EXPECT_FALSE(dialog.DoNotShow());
}

TEST_F(ConfirmTest, TheCloseBoxAnswersNoAndAnEmptyListStillConnects) {
    show([](tbxui::Form& f) { f.unload(tbxui::UnloadMode::CloseBox); });
    EXPECT_FALSE(dialog.OKHit());
    std::string shown = "x";
    show([&](tbxui::Form& f) {
        shown = text();
        EXPECT_TRUE(f.controls().userEnter()); // Enter presses Connect
    });
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(dialog.OKHit());
}

} // namespace
