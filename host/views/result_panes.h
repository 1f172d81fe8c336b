// The charts, stray frames, port errors, packet rate and port detail as tab panes of a results
// view: each pane's presenter with what it asks of the results view and the document answered
// by the results view's own operations.
#pragma once

#include "host/views/result_tab.h"

#include <memory>

namespace host {

std::unique_ptr<IResultTab> MakeChartTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakeBandwidthChartTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakePieChartTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakeRateChartTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakeStrayFramesTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakePortErrorsTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakePacketRateTab(const ResultTabContext& context);
std::unique_ptr<IResultTab> MakePortDetailTab(const ResultTabContext& context);

} // namespace host
