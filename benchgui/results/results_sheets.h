// The test sheets of the results workbook: the heading a run starts with (title, note, one
// column per pair and direction with its line-rate attributes, one row per step), the
// parameter block beside the designed labels, and each step's results per pair.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/workbook.h"

#include <cstdint>
#include <string>

namespace benchgui {

inline constexpr int32_t kHeadingRow = 8;
inline constexpr int32_t kAttributeRow = 9;
inline constexpr int32_t kMinSheetColumns = 11;

// The line-rate texts of an ATM and a Frame Relay port (1-based index of the port list).
std::string GetATMCellRateString(const PortInfoList& ports, int16_t portIndex);
std::string GetFrameRelayRateString(const PortSetup& portSetup, const PortInfoList& ports,
                                    int16_t portIndex);
// The attribute text of one port of a pair.
std::string PortAttributeText(const PortSetup& portSetup, const PortInfoList& ports,
                              const PortStructure& port);

// Prepares the test's sheet, the report sheet and the first log sheet for a run.
void ConfigSheetHeading(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                        const PortInfoList& ports, tbxui::Workbook& book);
// Widens each column of a sheet (the sheet on show stays) to the longest text of its first rows,
// so that no label or value is cut; a column is never made narrower than it is.
void FitColumns(tbxui::Workbook& book, int32_t sheet);
void WriteSheetParameters(const TestSetup& setup, const PortSetup& portSetup,
                          tbxui::Workbook& book);
void WriteStepResults(const TestSetup& setup, const PortSetup& portSetup, const RunState& run,
                      tbxui::Workbook& book, int32_t row, int32_t firstPairCol);

} // namespace benchgui
