// The bodies of the fourteen "GridWnd" functions: each reads or drives a grid of the set-up
// sheet as the test-automation agent asks, answers through the call and reports problems as the
// numbered errors of the table below. Every body guards its whole work: an exception of the
// grid becomes the function's failure error, and the function still answers.
#pragma once

#include "automation/automation_agent.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace wickmere {

struct GridError {
    int32_t code;
    const char* text;
};

inline constexpr GridError kErrColumnCount = {2, "Can't get the column count"};
inline constexpr GridError kErrVisibleColumnCount = {2, "Can't get the visible column count"};
inline constexpr GridError kErrCheckBoxDisabled = {2, "The CheckBox is not Enabled"};
inline constexpr GridError kErrDropDownDisabled = {2, "The DropDown control is not Enabled"};
inline constexpr GridError kErrTextFieldDisabled = {2, "The TextField is not Enabled"};
inline constexpr GridError kErrRowCount = {3, "Cant' Get the Row Count"};
inline constexpr GridError kErrVisibleRowCount = {3, "Cant' Get the Visible Row Count"};
inline constexpr GridError kErrCellValue = {4, "Can't get the Cell Value"};
inline constexpr GridError kErrCheckBoxText = {4, "Can't get the CheckBox Text Value"};
inline constexpr GridError kErrCellRect = {4, "Can't get the Cell Rect Coordinates"};
inline constexpr GridError kErrCellStatus = {4, "Can not get the current cell status"};
inline constexpr GridError kErrColumnNumber = {5, "Can not get the Column no"};
inline constexpr GridError kErrNoColumn = {6, "Can not find the column"};
inline constexpr GridError kErrScroll = {7, "Can not scroll the Cell in view"};
inline constexpr GridError kErrToggle = {8, "Can not toggle the checkbox value"};
inline constexpr GridError kErrNotCheckBox = {9, "Control is not CheckBox"};
inline constexpr GridError kErrSelectDropDown = {
    10, "Can not select the given text in the DropDown list"};
inline constexpr GridError kErrSetDropDown = {10,
                                              "Can not set the given text in the DropDown list"};
inline constexpr GridError kErrSetTextField = {10, "Can not set the given text in the TextField"};
inline constexpr GridError kErrItemMissing = {11,
                                              "Can not find the given text in the DropDown list"};
inline constexpr GridError kErrNotDropDownList = {12, "Control is not DropDown or DropDownList"};
inline constexpr GridError kErrNotDropDown = {12, "Control is not DropDown"};
inline constexpr GridError kErrNotTextField = {12, "Control is not TextField"};

// Cell control kinds the functions recognise.
inline constexpr std::array<int32_t, 2> kCheckBoxControls = {52523, 20131};
inline constexpr std::array<int32_t, 2> kDropDownListControls = {52528, 52529};
inline constexpr std::array<int32_t, 2> kDropDownControls = {52528, 188};
inline constexpr std::array<int32_t, 4> kTextFieldControls = {52512, 11, 23, 156};

// The current text of the current cell's open editor, else the cell's stored value.
std::string GetCellText(const tbxui::GridModel& grid, int32_t row, int32_t col);
// The first column from 0 to the column count whose stored title is `title` byte for byte;
// -1 and error 6 when none.
int32_t FindColumnByTitle(tbx::automation::Call& call, const tbxui::GridModel& grid,
                          const std::string& title);

// Runs the body of the function `name` on the grid; false for a name it does not know.
bool RunGridFunction(const std::string& name, tbxui::GridModel& grid, tbx::automation::Call& call);
// The answer of a function that found no grid: 0 (-1 for "SearchColNo"), empty text, false,
// the list 0, 0, 0, 0, or nothing.
void AnswerEmpty(const std::string& name, int32_t answerType, tbx::automation::Call& call);

} // namespace wickmere
