// The results workbook as a document: Save As (the report and log sheets cut to their rows in
// use), Print of the sheet on show, Copy and Copy All, and a chart of the selection.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/clipboard.h"
#include "ui/core/dialog.h"
#include "ui/core/printer.h"
#include "ui/core/prompt.h"
#include "ui/core/workbook.h"

#include <cstdint>
#include <functional>
#include <string>

namespace benchgui {

inline constexpr char kSelectChartData[] = "Please select the data you want to chart!";

// "A" to "Z" for 1 to 26, then two letters up to 260 ("IZ"); empty below 1 or above 260.
std::string ColumnLetters(int32_t column);
// The print area of the sheet on show ("A1:" and its lower right cell) and the last row the
// sheet takes for the time of printing.
std::string PrintAreaOf(const RunState& data, tbxui::Workbook& book, int32_t& printRows);

// Asks for a results file (from `initialDir`) and reads it into the workbook; true when it was
// read (then `path` holds its path). Unsaved results are offered for saving first.
bool OpenResults(RunState& run, const MessagePrompt& prompt, tbxui::Workbook& book,
                 tbxui::IPromptService& prompts, const std::string& initialDir, std::string& path);
// Asks for a path and a type and writes the workbook there; true when it was written (then
// `ResultsUnsaved` is clear and `path` holds the file's path). A save dialog that fails other
// than by a cancel hands its error to `showError`.
bool SaveResultsAs(RunState& run, const MessagePrompt& prompt, tbxui::Workbook& book,
                   tbxui::IPromptService& prompts, std::string& path,
                   const std::function<void(int32_t)>& showError = {});
// Prints the print area of the sheet on show, without a dialog; errors end it silently.
void PrintResults(const RunState& data, tbxui::Workbook& book, tbxui::IPrintService& printer);
void CopyResults(const tbxui::Workbook& book, tbxui::IClipboard& clipboard);
void CopyAllResults(tbxui::Workbook& book, tbxui::IClipboard& clipboard);
// A chart of the selection over the last 20 rows in use of the sheet (from row 1 when it has
// fewer), then the chart set-up on it through `dialogs` (none: the chart stays as made); a single
// cell gets the message.
void ChartResults(const MessagePrompt& data, tbxui::Workbook& book,
                  tbxui::IDialogRunner* dialogs = nullptr,
                  tbxui::IPromptService* prompts = nullptr);

} // namespace benchgui
