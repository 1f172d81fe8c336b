/*
 * Builds the windows of three LAN set-up dialogs, each by wrapping a workbook of the form in a
 * grid widget and handing it to the form window under the control id whose place it takes.
 */
#include "benchgui/qt/lan_setup_view.h"

#include "ui/qt/workbook_view.h"

#include <map>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeAllCdWindow(FrmAllCd& form, QWidget* parent) {
    auto* grid = new tbxui::qt::WorkbookView(form.book());
    grid->setObjectName("F1Book1");
    return std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_ALLCD_F1BOOK1, grid}}, parent);
}

std::unique_ptr<tbxui::qt::FormWindow> makeNetIPWindow(NetIPFrm& form, QWidget* parent) {
    auto* grid = new tbxui::qt::WorkbookView(form.book());
    grid->setObjectName("F1Book1");
    return std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_NETIP_F1BOOK1, grid}}, parent);
}

std::unique_ptr<tbxui::qt::FormWindow> makeIpxWindow(FrmIPX& form, QWidget* parent) {
    // Both the grid and its name depend on what the form shows at this moment, while the control
    // id is the same for either.
    auto* grid = new tbxui::qt::WorkbookView(form.shownGrid());
    grid->setObjectName(form.showsIpx() ? "F1Book1" : "F1Book2");
    return std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_IPX_GRID, grid}}, parent);
}

} // namespace benchgui::qt
