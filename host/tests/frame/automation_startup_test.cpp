// The host's last start-up step registers the automation functions only with an agent that
// accepts, and its exit ends the agent; the functions reach only the windows the host names.
#include "host/frame/automation_windows.h"
#include "host_fixture.h"

#include "ui/core/bars.h"
#include "ui/core/grid_model.h"

namespace host_test {
namespace {

using host::CLoomhallApp;
using tbx::automation::Agent;
using tbx::automation::kAgentMode;

using AutomationStartUp = HostInstallationTest;

TEST_F(AutomationStartUp, FunctionsAreRegisteredOnlyWhenTheAgentAccepts) {
    tbxui::ShortcutBar bar;
    host::HostAutomationWindows windows([] { return nullptr; }, bar);
    CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    prompt_.answer(tbxui::IDOK); // no snap-in is installed
    ASSERT_TRUE(app.InitInstance());

    Agent product(false);
    EXPECT_FALSE(app.StartAutomation(product, windows));
    EXPECT_FALSE(app.Automation());
    EXPECT_EQ(product.Find("DataGrid", "GetCellValue"), nullptr);

    Agent agent(true);
    ASSERT_TRUE(app.StartAutomation(agent, windows));
    EXPECT_TRUE(app.Automation());
    EXPECT_NE(agent.Find("DataGrid", "SelectDropDown"), nullptr);
    EXPECT_NE(agent.Find("ShortCutBar", "GetViewBtnRect"), nullptr);
    app.ExitInstance();
    EXPECT_FALSE(agent.Initialized());
    EXPECT_FALSE(app.Automation());
    EXPECT_EQ(agent.Find("ShortCutBar", "GetViewBtnRect"), nullptr);
}

TEST(AutomationWindows, OnlyTheCurrentGridAndTheBarAreReached) {
    tbxui::GridModel shown;
    tbxui::GridModel other;
    tbxui::ShortcutBar bar;
    tbxui::GridModel* current = &shown;
    host::HostAutomationWindows windows([&current] { return current; }, bar);
    const auto id = [](const void* model) { return host::AutomationWindowOf(model); };

    EXPECT_EQ(windows.ResultsGrid(id(&shown)), &shown);
    EXPECT_EQ(windows.ResultsGrid(id(&other)), nullptr);
    EXPECT_EQ(windows.ResultsGrid(id(&bar)), nullptr);
    EXPECT_EQ(windows.ShortcutBar(id(&bar)), &bar);
    EXPECT_EQ(windows.ShortcutBar(id(&shown)), nullptr);
    // The set-up view or a chart tab is current: no grid answers.
    current = nullptr;
    EXPECT_EQ(windows.ResultsGrid(id(&shown)), nullptr);
    // Another view became current.
    current = &other;
    EXPECT_EQ(windows.ResultsGrid(id(&shown)), nullptr);
    EXPECT_EQ(windows.ResultsGrid(id(&other)), &other);
}

} // namespace
} // namespace host_test
