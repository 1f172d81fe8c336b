// The groups page's wizards on the screen, offscreen, run by the Qt dialog runner as in the
// program: the group wizard's traffic configuration page shows the panel of the chosen pattern
// and another one once the pattern changes; the CoS wizard's pages show their grids.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "flows/groups_page.h"
#include "qt/gallery_sample.h"
#include "records/recording_host.h"
#include "snapin_fixture.h"
#include "wizards/cos_wizard.h"
#include "wizards/group_wizard.h"
#include "wizards/pattern_dialogs.h"

#include "ui/core/clipboard.h"
#include "ui/core/prompt.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/wizard_window.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <functional>

namespace wickmere_test {
namespace {

using namespace wickmere;
using tbxui::qt::WizardWindow;

constexpr int32_t kSlot = 1;
constexpr int32_t kController = 6;
constexpr int32_t kGigabitCard = 42;
// SetUp creates this many ports, and the same number is the expected length of the end point
// lists, so one cannot change without the other.
constexpr int32_t kPorts = 3;

// Finds a control by its object name, "ctl" plus the id, at any depth below the page. A null page,
// a missing name and a widget of another class all give null, so callers check the result before
// they use it.
template <class W> W* control(QWidget* page, tbxui::ControlId id) {
    return page == nullptr ? nullptr : page->findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

// A click on a disabled button does nothing, so the scripts check currentId() after Next and Back
// instead of assuming the page changed.
void press(WizardWindow& w, QWizard::WizardButton which) { w.button(which)->click(); }

// Runs a script in the shown wizard and cancels it after, also when the script stopped early.
std::function<void(WizardWindow&)> thenCancel(std::function<void(WizardWindow&)> script) {
    // A failed ASSERT returns from the inner script alone, so control still comes back here and
    // Cancel closes the wizard.
    return [script = std::move(script)](WizardWindow& w) {
        script(w);
        press(w, QWizard::CancelButton);
    };
}

class WizardsOnScreen : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        BindHost(*object, *host, ports);
        // The prompt is installed as a bare pointer to a member of the fixture, which is why
        // TearDown installs null again before the fixture goes.
        tbxui::installPrompts(&prompts);
        for (int32_t p = 0; p < kPorts; ++p) {
            auto port = std::make_unique<CPortData>(kGigabitCard);
            port->engine.slot = kSlot;
            port->engine.port = uint32_t(p);
            FlowIPv4NetworkEntry entry = port->ipv4Networks[0];
            const uint8_t network[4] = {10, 1, uint8_t(p + 1), 0};
            std::memcpy(entry.network, network, 4);
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(entry, {});
            vantas.Add(*object, p, std::move(port), object->GetSetup().Ports().state);
        }
        object->GetSetup().Flows().flows.push_back(
            std::make_unique<CFlowData>("F1", kFlowUdp, 0, 1));
        page = std::make_unique<CGroup>(object->Context(), *object, *object, clipboard);
        page->SetDialogRunner(&runner);
    }
    void TearDown() override {
        // The page goes first because it was built on the object and the clipboard; the flows and
        // port records are emptied after it.
        page.reset();
        object->GetSetup().Flows().flows.clear();
        object->GetSetup().Ports().records.clear();
        tbxui::installPrompts(nullptr);
        SnapInTest::TearDown();
    }
    tbx::com::Ref<RecordingHost> hostRef = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    // A shortcut to what hostRef owns. Members are initialised in the order of declaration, so
    // hostRef has to stay above it.
    RecordingHost* host = hostRef.get();
    ibenchkit::VantaPortArray ports;
    tbx::com::Ref<CWickmereIn> object;
    wickmere::qt::SamplePorts vantas{kGigabitCard, kController};
    tbxui::PolicyPrompt prompts;
    tbxui::MemoryClipboard clipboard;
    tbxui::qt::QtDialogRunner runner;
    std::unique_ptr<CGroup> page;
};

TEST_F(WizardsOnScreen, TheGroupWizardsPatternPageShowsThePanelOfThePattern) {
    // The checks run inside the wizard's callback. Without this flag the test would pass unnoticed
    // if the wizard never opened.
    bool ran = false;
    runner.onWizardShown = thenCancel([&](WizardWindow& w) {
        ran = true;
        QWidget* first = w.pageWidget(0);
        ASSERT_NE(control<QRadioButton>(first, CGroupWizOption::IDC_OPT_PAIR), nullptr);
        control<QRadioButton>(first, CGroupWizOption::IDC_OPT_PAIR)->click();
        press(w, QWizard::NextButton);
        ASSERT_EQ(w.currentId(), 1);

        // The pair panel's lists, filled with the end points, and its button, in the frame.
        QWidget* frame = control<QWidget>(w.pageWidget(1), CWizPattern::IDC_PATTERN_FRAME);
        ASSERT_NE(frame, nullptr);
        auto* listA = control<QListWidget>(frame, IDC_PATTERN_LIST_A);
        auto* listB = control<QListWidget>(frame, IDC_PATTERN_LIST_B);
        ASSERT_NE(listA, nullptr);
        ASSERT_NE(listB, nullptr);
        EXPECT_EQ(listA->count(), kPorts);
        EXPECT_TRUE(listB->isVisible());
        EXPECT_NE(control<QAbstractButton>(frame, IDC_PATTERN_ADD), nullptr);
        // The fan-out list must be missing here, as the frame holds the panel of one pattern at a
        // time.
        EXPECT_EQ(control<QListWidget>(frame, IDC_FANOUT_A), nullptr);

        press(w, QWizard::BackButton);
        ASSERT_EQ(w.currentId(), 0);
        // The page and frame pointers from the first visit are used again, so this relies on the
        // wizard keeping its pages across Back and Next.
        control<QRadioButton>(first, CGroupWizOption::IDC_OPT_BACKBONE)->click();
        press(w, QWizard::NextButton);
        ASSERT_EQ(w.currentId(), 1);
        // findChild also finds hidden widgets, so null means that the old panel left the frame and
        // was not just hidden.
        EXPECT_EQ(control<QListWidget>(frame, IDC_PATTERN_LIST_B), nullptr)
            << "the pair panel went";
        auto* fanA = control<QListWidget>(frame, IDC_FANOUT_A);
        ASSERT_NE(fanA, nullptr);
        EXPECT_TRUE(fanA->isVisible());
        EXPECT_EQ(fanA->count(), kPorts);
        EXPECT_NE(control<QListWidget>(frame, IDC_FANOUT_B), nullptr);
    });
    page->controls().userClick(IDC_GROUP_WIZARD);
    EXPECT_TRUE(ran);
    // By now the wizard is cancelled: it must leave no group behind and no longer be registered as
    // the active one.
    EXPECT_TRUE(object->GetSetup().Groups().empty());
    EXPECT_EQ(object->activeGroupWizard, nullptr);
}

TEST_F(WizardsOnScreen, TheCosWizardsPagesShowTheirGrids) {
    // Counts the pages whose grid checks were reached. An ASSERT leaves the script early, so the
    // count of 3 at the end proves that no page was skipped.
    int32_t shown = 0;
    runner.onWizardShown = thenCancel([&](WizardWindow& w) {
        const tbxui::ControlId gridSlots[] = {IDC_COS_PORT_GRID, IDC_COS_VLAN_GRID,
                                              IDC_COS_RATE_GRID};
        for (int32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(w.currentId(), k);
            auto* view = control<tbxui::qt::GridView>(w.pageWidget(k), gridSlots[k]);
            ASSERT_NE(view, nullptr) << k;
            EXPECT_TRUE(view->isVisible());
            EXPECT_GT(view->model()->rowCount(), 0) << k;
            // Pages 0 and 1 hold choice grids and page 2 the rate grid, so exactly one of the two
            // casts succeeds on each page.
            auto* choices = dynamic_cast<CCosChoiceGrid*>(&view->grid());
            EXPECT_EQ(choices != nullptr, k < 2) << k;
            EXPECT_EQ(dynamic_cast<CGridCoSRate*>(&view->grid()) != nullptr, k == 2) << k;
            ++shown;
            if (k == 0 && choices != nullptr) {
                choices->SetChosen(0, true); // the flow's transmitting port
            }
            // The last page is left by the Cancel of thenCancel, not by Next.
            if (k < 2) {
                press(w, QWizard::NextButton);
            }
        }
    });
    page->controls().userClick(IDC_GROUP_COS);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(prompts.asked.size(), 0u);
}

} // namespace
} // namespace wickmere_test
