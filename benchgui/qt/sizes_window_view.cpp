/*
 * Builds the custom sizes window with a widget for every grid and switches their visibility
 * whenever the form reports a change.
 */
#include "benchgui/qt/sizes_window_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/workbook_view.h"

#include <QTabBar>

#include <array>
#include <map>

namespace benchgui::qt {

namespace {
// Entry g of both arrays belongs to form.grid(g), so keep them in the same order.
constexpr tbxui::ControlId kGridPlaces[kSizeGrids] = {IDC_SIZES_F1BOOK1, IDC_SIZES_F1BOOK2_0,
                                                      IDC_SIZES_F1BOOK2_1, IDC_SIZES_F1BOOK2_2};
constexpr const char* kGridNames[kSizeGrids] = {"F1Book1", "F1Book2_0", "F1Book2_1", "F1Book2_2"};
} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeSizesWindow(FrmSizes& form) {
    std::map<tbxui::ControlId, QWidget*> places;
    std::array<QWidget*, kSizeGrids> grids{};
    for (int32_t g = 0; g < kSizeGrids; ++g) {
        auto* view = new tbxui::qt::WorkbookView(form.grid(g));
        view->setObjectName(kGridNames[g]);
        view->sheetTabs()->hide(); // one table, no sheets to choose
        places[kGridPlaces[g]] = view;
        grids[size_t(g)] = view;
    }
    auto window = std::make_unique<tbxui::qt::FormWindow>(form, places);
    if (const auto size = form.controls().layout().size) {
        window->resize(tbxui::qt::pixelsOf(*size, window->font()));
    }
    // The callback outlives this function, so it copies the widget pointers. It also refers to the
    // form and must be cleared if the form outlives the window.
    const auto showChosen = [&form, grids] {
        for (int32_t g = 0; g < kSizeGrids; ++g) {
            grids[size_t(g)]->setVisible(form.gridVisible(g));
        }
    };
    showChosen();
    form.gridsChanged = showChosen;
    return window;
}

void showSizesModal(FrmSizes& form) {
    const std::unique_ptr<tbxui::qt::FormWindow> window = makeSizesWindow(form);
    tbxui::qt::showModalUntilHidden(*window, form);
    // The window is destroyed on return, which would leave the callback with dangling grid
    // pointers.
    form.gridsChanged = {};
}

} // namespace benchgui::qt
