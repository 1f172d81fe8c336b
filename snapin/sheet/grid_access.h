// The fourteen class functions of the window class "GridWnd" that the library registers with
// the test-automation agent: a test script names a grid of the set-up sheet by its window
// identity and reads or drives it. A call that names no grid of the sheet raises error 1.
#pragma once

#include "automation/automation_agent.h"
#include "sheet/vanta_wizard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace wickmere {

inline constexpr const char* kGridWindowClass = "GridWnd";
inline constexpr int32_t kErrNotAGrid = 1;
inline constexpr const char* kTextNotAGrid =
    "Can't type cast the current Wnd object to the CGXGridWnd object";

struct GridFunction {
    const char* name;
    int32_t answerType;
    std::array<int32_t, 3> argumentTypes;
    size_t argumentCount;
};

namespace ta = tbx::automation;
inline constexpr std::array<GridFunction, 14> kGridFunctions = {{
    {"GetColCount", ta::kTypeInteger, {}, 0},
    {"GetRowCount", ta::kTypeInteger, {}, 0},
    {"GetVisibleNonEmptyColCount", ta::kTypeInteger, {}, 0},
    {"GetVisibleNonEmptyRowCount", ta::kTypeInteger, {}, 0},
    {"GetCellValue", ta::kTypeText, {ta::kArgIntegerList}, 1},
    {"GetCheckBoxText", ta::kTypeText, {ta::kArgIntegerList}, 1},
    {"GetCellRect", ta::kTypeList, {ta::kArgIntegerList}, 1},
    {"IsCellEnabled", ta::kTypeBoolean, {ta::kArgIntegerList}, 1},
    {"SearchColNo", ta::kTypeInteger, {ta::kArgText}, 1},
    {"ScrollCellInView", ta::kTypeNone, {ta::kArgText, ta::kArgInteger}, 2},
    {"ToggleCheckBox", ta::kTypeNone, {ta::kArgText, ta::kArgInteger}, 2},
    {"SelectDropDown", ta::kTypeNone, {ta::kArgText, ta::kArgInteger, ta::kArgText}, 3},
    {"SetTextDropDown", ta::kTypeNone, {ta::kArgText, ta::kArgInteger, ta::kArgText}, 3},
    {"SetText", ta::kTypeNone, {ta::kArgText, ta::kArgInteger, ta::kArgText}, 3},
}};

// The window identity of a grid, as its adapter registers it with the agent.
ta::WindowId GridWindowOf(const tbxui::GridModel* grid);
// The pages whose grids the functions find, in the order they are sought: the cards page's port
// grid, the IPv4 networks, IPv6, WAN, ATM and multicast grids, the groups page's flow-rate grid
// and the MPLS LSP grid.
inline constexpr std::array<PageNumber, 8> kGridPages = {
    kCardsPage, kIpv4Page, kIpv6Page, kWanPage, kAtmPage, kMulticastPage, kGroupsPage, kMplsPage};
// The grid of those pages that has the identity; null when none has.
tbxui::GridModel* FindSetupGrid(CVantaWizard& sheet, ta::WindowId window);

// Registers every function of the table for "GridWnd". `currentSheet` gives the sheet of the
// current snap-in object (null when there is none) at the time of each call.
void RegisterGridFunctions(ta::Agent& agent, const std::function<CVantaWizard*()>& currentSheet);

} // namespace wickmere
