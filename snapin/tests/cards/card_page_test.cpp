// The Cards page and the POS dialogs: leaving the page publishes its changes in order and stays
// on a refused store; PPP Setup loads and writes the PPP block; the custom path signal check.
#include "cards/card_page.h"
#include "cards/pos_dialogs.h"
#include "core/atm_port.h"
#include "port_grid_fixture.h"
#include "ports/atm_dialogs.h"
#include "ports/atm_setup_page.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using namespace wickmere::cards;

class CardPage : public PortGridTest {
protected:
    CCard& Page() { return dynamic_cast<CCard&>(*Object().Sheet().GetPage(kCardsPage)); }
};

TEST_F(CardPage, LeavingThePagePublishesItsChangesInOrder) {
    Port(42);
    Port(42);
    CCard& page = Page();
    page.onCreate();
    std::vector<int32_t> codes;
    const wickmere::Subscription listening =
        Object().Bus().Listen([&](int32_t code) { codes.push_back(code); });
    CPortGrid& grid = page.Grid();
    grid_.reset();
    // A rename, a read-state change and an IPv6 change, as the cell checks raise them.
    ASSERT_TRUE(grid.setCurrentCell(1, kColPort));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("uplink");
    ASSERT_TRUE(grid.endEdit());
    ASSERT_TRUE(grid.setCurrentCell(2, kColReadState));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("Listening");
    ASSERT_TRUE(grid.endEdit());
    grid.clickCell(2, kColIpv6);
    EXPECT_TRUE(page.onKillActive());
    EXPECT_EQ(codes, (std::vector<int32_t>{20000, 20001, 20004}));
    EXPECT_EQ(Object().GetSetup().Ports().state[1], 2);
    // A refused store keeps the page and publishes nothing.
    codes.clear();
    page.Flags().portNameChanged = 1;
    grid.setValue(2, kColPort, "UPLINK");
    EXPECT_FALSE(page.onKillActive());
    EXPECT_EQ(page.SaveSettings(), 0);
    EXPECT_TRUE(codes.empty());
}

TEST_F(CardPage, AtmIdleCellButtonRunsTheIdleCellDialogAndAtmChangesReloadTheAtmPage) {
    constexpr int32_t kAtmCard = 59;
    Port(kAtmCard, 3, 0);
    Object().GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>("ATM", 0, 3, 0, kAtmCard));
    CCard& page = Page();
    page.onCreate();
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        EXPECT_EQ(d.title(), "ATM Idle Cell Setup");
        d.controls().setText(IDC_IDLE_GFC, "3");
        d.pressOk();
    });
    Object().Sheet().SetDialogRunner(&runner);
    host_.modifiedCalls.clear();
    page.Grid().clickCell(1, kColAtmIdleCell);
    Object().Sheet().SetDialogRunner(nullptr);
    EXPECT_EQ(Object().GetSetup().Ports().atm[0]->idleGfc, 3);
    EXPECT_FALSE(host_.modifiedCalls.empty());

    Object().GetSetup().Ports().active.assign(1, 1);
    auto& atm = dynamic_cast<ATMSetup&>(*Object().Sheet().GetPage(kAtmPage));
    atm.onCreate();
    ASSERT_EQ(atm.Grid().rowCount(), 1);
    Object().GetSetup().Ports().atm.clear();
    page.Flags().atmPortsChanged = 1;
    page.PublishChanges();
    atm.onSetActive();
    EXPECT_EQ(atm.Grid().rowCount(), 0);
}

TEST_F(CardPage, TestLoadChangesReloadTheTestLoadCells) {
    Port(42);
    CCard& page = Page();
    page.onCreate();
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Object().GetSetup().Tables().customLoads.sequences.resize(2);
    Object().GetSetup().Tables().customLoads.sequences[1].resize(1);
    Object().Bus().Publish(20003);
    EXPECT_EQ(page.Flags().testLoadsChanged, 1);
    EXPECT_EQ(page.SaveSettings(), 1);
    EXPECT_EQ(page.Grid().value(1, kColTestLoad), "Seq 2");
}

class PppSetup : public PortGridTest {
protected:
    CPortData& PosPort() {
        CPortData& p = Port(41);
        wickmere::Setup::InitPosEngineTail(p.engine);
        return p;
    }
};

TEST_F(PppSetup, AuthenticationBoxesEnableTheirFields) {
    CPortData& port = PosPort();
    port.engine.medium.pos.ppp.ownAuthentication = CPPPSetup::kAuthPap;
    port.engine.medium.pos.ppp.peerAuthentication = 0;
    int32_t marked = 0;
    CPPPSetup dialog(port, [&] { ++marked; });
    dialog.begin();
    const auto& c = dialog.controls();
    EXPECT_TRUE(c.state(IDC_PPP_IN_USER).enabled);
    EXPECT_TRUE(c.state(IDC_PPP_IN_PASSWORD).enabled);
    EXPECT_FALSE(c.state(IDC_PPP_OUT_USER).enabled);
    EXPECT_FALSE(c.state(IDC_PPP_OUT_PASSWORD).enabled);
    EXPECT_FALSE(c.state(IDC_PPP_MS).enabled);
    EXPECT_FALSE(c.state(IDC_PPP_MD5).enabled);
    EXPECT_EQ(marked, 0);
    dialog.controls().userSelect(IDC_PPP_OUT_AUTH, 2);
    EXPECT_TRUE(c.state(IDC_PPP_MS).enabled);
    EXPECT_TRUE(c.state(IDC_PPP_OUT_USER).enabled);
    EXPECT_EQ(marked, 1);
}

TEST_F(PppSetup, OddCodesAreWrittenBackAsTheirChoice) {
    CPortData& port = PosPort();
    auto& ppp = port.engine.medium.pos.ppp;
    ppp.ownAuthentication = 48;
    ppp.chapAlgorithm = 7;
    ppp.mru = 1500;
    ppp.peerIpAddress[0] = 10;
    CPPPSetup dialog(port);
    dialog.begin();
    EXPECT_EQ(dialog.controls().selection(IDC_PPP_IN_AUTH), 0);
    EXPECT_EQ(dialog.controls().check(IDC_PPP_MD5), 1);
    dialog.pressOk();
    EXPECT_EQ(dialog.result(), tbxui::IDOK);
    EXPECT_EQ(ppp.ownAuthentication, 0);
    EXPECT_EQ(ppp.chapAlgorithm, CPPPSetup::kChapMd5);
    EXPECT_EQ(ppp.mru, 1500);
    EXPECT_EQ(ppp.peerIpAddress[0], 10);
}

TEST_F(PppSetup, PasswordsUpToThirtyOneCharacters) {
    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    CPortData& port = PosPort();
    const std::string kept(31, 'p');
    {
        CPPPSetup dialog(port);
        dialog.begin();
        dialog.controls().userSelect(IDC_PPP_OUT_AUTH, 1);
        dialog.controls().setText(IDC_PPP_OUT_PASSWORD, kept);
        dialog.pressOk();
        EXPECT_FALSE(dialog.isOpen());
    }
    EXPECT_EQ(std::string(port.engine.medium.pos.ppp.ownPassword), kept);
    EXPECT_EQ(port.engine.medium.pos.ppp.peerAuthentication, CPPPSetup::kAuthPap);
    {
        CPPPSetup dialog(port);
        dialog.begin();
        dialog.controls().setText(IDC_PPP_OUT_PASSWORD, kept + "q");
        dialog.pressOk();
        EXPECT_TRUE(dialog.isOpen());
    }
    EXPECT_EQ(std::string(port.engine.medium.pos.ppp.ownPassword), kept);
    tbxui::installPrompts(nullptr);
}

// However the dialog closes, the passwords typed into it are gone from its boxes; the record
// keeps them when OK took them.
TEST_F(PppSetup, ClosingWipesThePasswordBoxes) {
    CPortData& port = PosPort();
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CPPPSetup dialog(port);
        dialog.begin();
        dialog.controls().userSelect(IDC_PPP_OUT_AUTH, 1);
        dialog.controls().userType(IDC_PPP_OUT_PASSWORD, ok ? "Tr0ub4dor" : "Typed-not-kept");
        dialog.controls().userType(IDC_PPP_IN_PASSWORD, "Correct-horse");
        const char* typed = dialog.controls().text(IDC_PPP_OUT_PASSWORD).data();
        ok ? dialog.pressOk() : dialog.pressCancel();
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_EQ(dialog.controls().text(IDC_PPP_OUT_PASSWORD), "");
        EXPECT_EQ(dialog.controls().text(IDC_PPP_IN_PASSWORD), "");
        EXPECT_EQ(dialog.controls().text(IDC_PPP_OUT_PASSWORD).data(), typed);
        EXPECT_EQ(typed[0], '\0');
    }
    EXPECT_STREQ(port.engine.medium.pos.ppp.ownPassword, "Tr0ub4dor");
}

TEST(PathSignalDialog, TwoHexadecimalDigits) {
    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    for (const auto& [text, accepted] : std::vector<std::pair<std::string, bool>>{
             {"cf", true}, {"0A", true}, {"c", false}, {"cfa", false}, {"cg", false}}) {
        prompts.asked.clear();
        CPathSignalCustomDlg dialog;
        dialog.begin();
        EXPECT_EQ(dialog.controls().text(IDC_PATH_SIGNAL), "CF");
        dialog.controls().userType(IDC_PATH_SIGNAL, text);
        dialog.pressOk();
        EXPECT_EQ(!dialog.isOpen(), accepted) << text;
        if (accepted) {
            EXPECT_EQ(dialog.text, text);
            EXPECT_TRUE(prompts.asked.empty());
        } else {
            ASSERT_EQ(prompts.asked.size(), 1u) << text;
            EXPECT_EQ(prompts.asked[0].text, "Value should be 2 hexidecimal digits");
        }
    }
    tbxui::installPrompts(nullptr);
}

} // namespace
} // namespace wickmere_test
