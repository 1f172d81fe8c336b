// What the chart panes share: the 500 x 400 picture, the save dialogs of pictures and pages, the
// page of a chart, and the unit of the rate axis.
#pragma once

#include "ui/core/chart_export.h"
#include "ui/core/chart_model.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace host {

class IPaneDocument;
class IResultsViewLink;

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

// The rest of a chart pane's page command once `page` is chosen: its directory is made (it must
// take files) and gets the support files, `savePicture` writes the chart's picture there and
// answers the name the page gives it, then the page gets its head titled `title`, `heading`, the
// picture and its foot. Nothing more once a step fails.
void WriteChartPage(
    IPaneDocument& doc, IResultsViewLink& view, const std::string& page, const std::string& title,
    const std::string& heading,
    const std::function<std::string(const std::filesystem::path& directory)>& savePicture);

// The name of a chart's rate-axis label.
inline constexpr const char* kRateLabelName = "Rate";

// A rate unit picked on a chart pane: the document keeps `storedUnit` as the bandwidth chart's
// unit, and the chart's rate-axis label reads `label`.
void KeepRateUnit(IPaneDocument& doc, tbxui::ChartModel& chart, int32_t storedUnit,
                  const char* label);

} // namespace host
