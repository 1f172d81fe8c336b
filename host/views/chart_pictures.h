// What the chart panes share when they write themselves out: the 500 x 400 picture and the save
// dialogs of pictures and pages.
#pragma once

#include "ui/core/chart_export.h"
#include "ui/core/chart_model.h"

#include <optional>
#include <string>

namespace host {

// Chart pictures are always this size, whatever the view's size on screen.
inline constexpr int32_t kChartPictureWidth = 500;
inline constexpr int32_t kChartPictureHeight = 400;

// Writes the chart as a JPEG picture; an empty path does nothing, and with deleteFirst an
// existing file goes first. The writer's failures are not reported.
void SaveChartPicture(tbxui::IChartImageWriter& images, const tbxui::ChartModel& chart,
                      const std::string& path, bool deleteFirst);

// The save dialogs of chart pictures ("jpg") and pages ("htm"); nothing when cancelled.
std::optional<std::string> AskPicturePath(const std::string& defaultName);
std::optional<std::string> AskPagePath(const std::string& defaultName);

// A centred picture paragraph of a page.
std::string PictureParagraph(const std::string& picture);

} // namespace host
