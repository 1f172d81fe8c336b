// The gallery's check of what a window's view must fill in: a slot of the layout left empty, a
// grid holding fewer rows than its sample's data, and a right click that opens no menu are
// faults; a dialog whose presenter declares its grid and whose grid shows its menu has none.
#include "ui/core/command_table.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"
#include "ui/core/window_layout.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/gallery.h"
#include "ui/qt/menus.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tbxui;

constexpr ControlId kGridSlot = 552;
constexpr int32_t kRows = 3;
constexpr CommandId kCopyDown = 33266;

// A grid of three rows whose right click shows a menu of one entry (when it has a menu).
class MenuGrid final : public GridModel {
public:
    explicit MenuGrid(IPopupMenus* menus) : menus_(menus) {
        setRowCount(kRows);
        setColCount(2);
        for (int32_t r = 1; r <= kRows; ++r) {
            setValue(r, 1, std::to_string(r * 10));
        }
    }

protected:
    bool onRightClick(int32_t, int32_t, bool) override {
        if (menus_ != nullptr) {
            menus_->popup({menuCommand(kCopyDown, "&Copy Down")});
        }
        return true;
    }

private:
    IPopupMenus* menus_;
};

// A dialog with its grid in a slot, declared to the view or not.
class SlotDialog final : public Dialog {
public:
    SlotDialog(bool declared, IPopupMenus* menus) : declared_(declared), grid_(menus) {
        setTitle("Slot sample");
        setWindowButtons(false); // the slot alone
        controls().setLayout(WindowLayout{column({slot(kGridSlot)}), DialogUnits{200, 120}});
    }
    std::vector<SlotGrid> slotGrids() override {
        return declared_ ? std::vector<SlotGrid>{{kGridSlot, &grid_}} : std::vector<SlotGrid>{};
    }

private:
    bool declared_;
    MenuGrid grid_;
};

const QString kGridName = QStringLiteral("ctl552");

qt::GallerySample Sample(bool declared, IPopupMenus* menus, int expectedRows) {
    auto dialog = std::make_shared<SlotDialog>(declared, menus);
    dialog->begin();
    qt::GallerySample s;
    s.window = std::make_unique<qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.gridRows = {{kGridName, expectedRows}};
    s.menus = {{kGridName, 1, 1}};
    s.keep = std::move(dialog);
    qt::showForGallery(s);
    return s;
}

bool HasFault(const std::vector<std::string>& faults, const std::string& part) {
    return std::ranges::any_of(faults,
                               [&part](const std::string& f) { return f.find(part) != f.npos; });
}

TEST(GallerySlotChecks, AnUndeclaredGridLeavesItsSlotEmptyAndHasNoRowsNorMenu) {
    qt::QtPopupMenus menus;
    qt::GallerySample sample = Sample(false, &menus, kRows);
    const std::vector<std::string> faults = qt::layoutFaults(sample);
    EXPECT_TRUE(HasFault(faults, "slot ctl552 is empty"));
    EXPECT_TRUE(HasFault(faults, "no grid ctl552"));
    EXPECT_TRUE(HasFault(qt::menuFaults(sample), "no grid or list ctl552"));
}

TEST(GallerySlotChecks, AGridWithFewerRowsThanItsSampleOrWithoutItsMenuIsAFault) {
    qt::GallerySample sample = Sample(true, nullptr, kRows + 1);
    EXPECT_TRUE(HasFault(qt::layoutFaults(sample), "ctl552 holds 3 rows where its sample has 4"));
    EXPECT_TRUE(
        HasFault(qt::menuFaults(sample), "a right click on ctl552 at (1, 1) opens no menu"));
}

TEST(GallerySlotChecks, ADeclaredGridWithItsRowsAndMenuHasNoFault) {
    qt::QtPopupMenus menus;
    qt::GallerySample sample = Sample(true, &menus, kRows);
    EXPECT_EQ(qt::layoutFaults(sample), std::vector<std::string>{});
    EXPECT_EQ(qt::menuFaults(sample), std::vector<std::string>{});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu was closed again";
}

} // namespace
