/*
 * Holds the steps that chart panes have in common when they save a picture, write a page or change
 * the rate unit. A pane asks for a path first and then passes it on, and an empty optional means
 * that the user cancelled. WriteChartPage leaves the picture to a callback, because naming and
 * drawing it belong to the pane.
 */
#include "host/views/chart_pictures.h"

#include "host/results/dao_base_set.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "host/views/pane_links.h"
#include "ui/core/prompt.h"

#include <filesystem>

namespace host {

namespace {

std::optional<std::string> AskSavePath(const std::string& name, const char* ext,
                                       const char* filter) {
    tbxui::FileRequest request;
    request.defaultName = name;
    request.defaultExt = ext;
    request.filter = filter;
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly;
    if (const std::optional<tbxui::FileAnswer> answer = tbxui::prompts().saveFile(request)) {
        return answer->path;
    }
    return std::nullopt;
}

} // namespace

void SaveChartPicture(tbxui::IChartImageWriter& images, const tbxui::ChartModel& chart,
                      const std::string& path, bool deleteFirst) {
    if (path.empty()) {
        return;
    }
    // With an error code the file system calls do not throw; if the old file cannot be removed,
    // the picture is still written.
    std::error_code ec;
    if (deleteFirst && std::filesystem::exists(path, ec)) {
        std::filesystem::remove(path, ec);
    }
    images.writeImage(chart, path, kChartPictureWidth, kChartPictureHeight,
                      tbxui::ImageFormat::Jpeg);
}

std::optional<std::string> AskPicturePath(const std::string& defaultName) {
    return AskSavePath(defaultName, "jpg", "Jpeg files(*.jpg)|*.jpg|All files(*.*)|*.*||");
}

std::optional<std::string> AskPagePath(const std::string& defaultName) {
    return AskSavePath(defaultName, "htm", "Html files(*.htm)|*.htm|All files(*.*)|*.*||");
}

std::string PictureParagraph(const std::string& picture) {
    // The name can contain the test's name, so it is escaped before it goes into the attribute.
    return "<p align=\"center\">\n<img src=\"" + HtmlEscape(picture) + "\">\n</p>\n";
}

void WriteChartPage(
    IPaneDocument& doc, IResultsViewLink& view, const std::string& page, const std::string& title,
    const std::string& heading,
    const std::function<std::string(const std::filesystem::path& directory)>& savePicture) {
    const std::filesystem::path directory = std::filesystem::path(page).parent_path();
    // Comes first because the support files and the picture both go into this directory.
    if (!doc.EnsureWritableDirectory(directory.string())) {
        return;
    }
    doc.CopyHtmlSupportFiles(directory.string());
    const std::string picture = savePicture(directory);
    if (!view.WriteHtmlHeader(page, title)) {
        return;
    }
    // The page is opened for appending, so the heading and picture follow the head that the view
    // has just written.
    if (std::optional<std::ofstream> file = OpenPageForAppend(page)) {
        *file << heading << PictureParagraph(picture);
    }
    view.WriteHtmlFooter(page);
}

void KeepRateUnit(IPaneDocument& doc, tbxui::ChartModel& chart, int32_t storedUnit,
                  const char* label) {
    // The whole settings record is read, changed in one field and stored again, so the other
    // choices survive.
    ResultChartSettings s = doc.ChartSettings();
    s.bandwidthUnit = storedUnit;
    doc.SetChartSettings(s);
    // A chart without such a label still has its unit stored; just the relabelling is skipped.
    if (const int32_t at = chart.findByName(kRateLabelName); at >= 0 && chart.isLabel(at)) {
        chart.setLabelText(at, label);
    }
}

} // namespace host
