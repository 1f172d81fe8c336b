// A page's slots on Qt, in a sheet view and in a wizard window alike: its grid, its nested sheet
// and the controls of the panel it hosts, that panel's widgets made anew when the page hosts
// another one.
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"
#include "ui/core/wizard.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/wizard_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

constexpr ControlId kNote = 1001;
constexpr ControlId kGridSlot = 1002;
constexpr ControlId kSheetSlot = 1003;
constexpr ControlId kPanelSlot = 1004;
constexpr ControlId kNameEdit = 701;
constexpr ControlId kOnCheck = 702;

// A page with a grid, a sheet of its own and one of two panels, or none, below its note.
struct SlotPage : Page {
    SlotPage() : Page("Slots") {
        controls().add(kNote, ControlKind::Static, "Choose the ports.");
        controls().setLayout(WindowLayout{
            column({control(kNote), slot(kGridSlot), slot(kSheetSlot), slot(kPanelSlot)}), {}});
        grid.setRowCount(2);
        grid.setColCount(2);
        name.controls().add(kNameEdit, ControlKind::Edit, "first");
        on.controls().add(kOnCheck, ControlKind::Check, "Enabled");
        inner.addPage(innerPage);
    }
    std::vector<SlotGrid> slotGrids() override { return {{kGridSlot, &grid}}; }
    Nested nestedSheet() override { return {&inner, kSheetSlot}; }
    std::vector<HostedPanel> hostedPanels() override { return {{kPanelSlot, panel}}; }
    void host(Dialog* next) {
        panel = next;
        hostedPanelChanged(kPanelSlot);
    }

    GridModel grid;
    Page innerPage{"Inner"};
    Sheet inner;
    Dialog name;
    Dialog on;
    Dialog* panel = &name;
};

// The two windows that show pages, each over the page and made by the default factory.
struct Shown {
    std::unique_ptr<QWidget> window;
    std::function<QWidget*()> page;
};

struct ViewCase {
    const char* view;
    std::function<Shown(SlotPage&, Sheet&, Wizard&)> make;
};

const ViewCase kViews[] = {
    {"sheet view",
     [](SlotPage& page, Sheet& sheet, Wizard&) {
         sheet.addPage(page);
         auto view = std::make_unique<SheetView>(sheet);
         SheetView* shown = view.get();
         return Shown{std::move(view), [shown] { return shown->pageWidget(0); }};
     }},
    {"wizard window",
     [](SlotPage& page, Sheet&, Wizard& wizard) {
         wizard.addPage(page);
         auto window = std::make_unique<WizardWindow>(wizard);
         WizardWindow* shown = window.get();
         return Shown{std::move(window), [shown] { return shown->pageWidget(0); }};
     }},
};

template <class W> W* slotChild(QWidget* page, ControlId id) {
    return page->findChild<W*>(QStringLiteral("ctl%1").arg(id));
}

} // namespace

TEST(QtPageSlots, TheDefaultPageShowsGridNestedSheetAndHostedPanelAndSwapsThePanel) {
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.view);
        SlotPage page;
        Sheet sheet;
        Wizard wizard;
        const Shown shown = c.make(page, sheet, wizard);
        shown.window->show();
        QWidget* w = shown.page();
        ASSERT_NE(w, nullptr);
        EXPECT_NE(slotChild<GridView>(w, kGridSlot), nullptr);
        EXPECT_NE(w->findChild<SheetView*>(), nullptr);

        // The hosted panel's controls are bound both ways.
        auto* edit = slotChild<QLineEdit>(w, kNameEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("first"));
        QTest::keyClicks(edit, QStringLiteral("!"));
        EXPECT_EQ(page.name.controls().text(kNameEdit), "first!");
        page.name.controls().setText(kNameEdit, "second");
        EXPECT_EQ(edit->text(), QStringLiteral("second"));
        // Told of the same panel, the slot keeps its widgets.
        page.host(&page.name);
        EXPECT_EQ(slotChild<QLineEdit>(w, kNameEdit), edit);

        page.host(&page.on);
        EXPECT_EQ(slotChild<QLineEdit>(w, kNameEdit), nullptr);
        auto* check = slotChild<QCheckBox>(w, kOnCheck);
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isVisible());
        check->click();
        EXPECT_EQ(page.on.controls().check(kOnCheck), 1);
        // The panel left behind no longer hears from its old widgets' binder.
        page.name.controls().setText(kNameEdit, "third");

        page.host(nullptr);
        EXPECT_EQ(slotChild<QCheckBox>(w, kOnCheck), nullptr);
        EXPECT_NE(slotChild<QWidget>(w, kPanelSlot), nullptr); // the slot keeps its place
        page.host(&page.name);
        ASSERT_NE(slotChild<QLineEdit>(w, kNameEdit), nullptr);
        EXPECT_EQ(slotChild<QLineEdit>(w, kNameEdit)->text(), QStringLiteral("third"));
    }
}

TEST(QtPageSlots, APageOutlivingItsViewTellsNoOneOfAChange) {
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.view);
        SlotPage page;
        {
            Sheet sheet;
            Wizard wizard;
            const Shown shown = c.make(page, sheet, wizard);
            ASSERT_NE(slotChild<QLineEdit>(shown.page(), kNameEdit), nullptr);
        }
        page.host(&page.on); // the view's slot is gone with it
        EXPECT_EQ(page.hostedPanel(kPanelSlot), &page.on);
    }
}
