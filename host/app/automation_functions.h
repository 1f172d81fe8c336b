// The access functions the host registers with the test-automation agent: for the class
// "DataGrid" they read and operate the grid of the current results view, for "ShortCutBar" they
// find and scroll the main frame's shortcut-bar buttons. Each checks the call's window first and
// raises the agent's numbered errors with their texts.
#pragma once

#include "automation/automation_agent.h"

#include <cstdint>

namespace tbxui {
class GridModel;
class ShortcutBar;
} // namespace tbxui

namespace host {

// The windows the functions may reach, found by the window identity of a call.
class IAutomationWindows {
public:
    virtual ~IAutomationWindows() = default;
    // The grid of the active document's current results view when `window` is that grid's
    // window; nullptr otherwise.
    virtual tbxui::GridModel* ResultsGrid(tbx::automation::WindowId window) = 0;
    // The main frame's shortcut bar when `window` is its window; nullptr otherwise.
    virtual tbxui::ShortcutBar* ShortcutBar(tbx::automation::WindowId window) = 0;
};

// Error numbers and texts the functions raise.
inline constexpr int32_t kErrCellValue = 1;
inline constexpr const char* kTextCellValue = "Error : Can not get the cell value";
inline constexpr int32_t kErrNotDataGrid = 2;
inline constexpr const char* kTextNotDataGrid =
    "Error : Current Result View is not of type DataGrid Class";
inline constexpr int32_t kErrNoColumn = 6;
inline constexpr const char* kTextNoColumn = "Can not find the column";
inline constexpr int32_t kErrScrollCell = 7;
inline constexpr const char* kTextScrollCell = "Can not scroll the Cell in view";
inline constexpr int32_t kErrClickCell = 2;
inline constexpr const char* kTextClickCell = "Can not click on the given cell";
inline constexpr int32_t kErrNotDropDown = 2;
inline constexpr const char* kTextNotDropDown = "Control is not DropDown or DropDownList";
inline constexpr int32_t kErrTextNotInList = 11;
inline constexpr const char* kTextTextNotInList =
    "Can not find the given text in the DropDown list";
inline constexpr int32_t kErrSelectText = 2;
inline constexpr const char* kTextSelectText = "Can not select the given text in the DropDown list";
inline constexpr int32_t kErrWindowHandle = 2;
inline constexpr const char* kTextWindowHandle = "Can not get the correct window handle";
inline constexpr int32_t kErrIndexRange = 3;
inline constexpr const char* kTextIndexRange = "The index value is out of boud";
inline constexpr int32_t kErrButtonRect = 1;
inline constexpr const char* kTextButtonRect = "Can not get the coordinates of the given button";
inline constexpr int32_t kErrScrollButton = 4;
inline constexpr const char* kTextScrollButton = "The Test Button can not be scrolled in view";

// Registers the eight functions; false when the agent refused one (it was not initialised).
bool RegisterAutomationFunctions(tbx::automation::Agent& agent, IAutomationWindows& windows);

} // namespace host
