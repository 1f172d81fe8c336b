// The results window's working part: the results workbook (four test sheets, "Reports" and the
// first log sheet), the six status panels, the caption and the commands' run state, and what a
// test run asks of it.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/results/progress_texts.h"
#include "benchgui/results/results_face.h"

#include "ui/core/workbook.h"

#include <array>
#include <functional>
#include <string>

namespace benchgui {

inline constexpr int32_t kResultSheets = 6;

class ResultsWindow : public ResultsFace {
public:
    ResultsWindow(ModuleData& data, std::function<PortInfoList()> ports);

    tbxui::Workbook& book() { return book_; }
    const std::string& caption() const { return caption_; }
    const std::string& panel(int32_t index) const { return panels_.at(size_t(index)); }
    void show() { visible_ = true; }
    // Whether the commands that act on the workbook are enabled (all but stop), and stop.
    bool commandsEnabled() const { return commandsEnabled_; }
    bool stopEnabled() const { return stopEnabled_; }
    // Fired when the stop button is pressed.
    std::function<void()> onStop;
    void StopTest();

    // ResultsFace
    void setCaption(const std::string& caption) override { caption_ = caption; }
    bool visible() const override { return visible_; }
    void ConfigSheetHeading() override;
    void EnableResultControls() override;
    void clearResults(int32_t row, int32_t col) override;
    void WriteSheetParameters() override;
    void WriteStepResults(int32_t row, int32_t firstPairCol) override;
    void ReadReport(const std::string& path, bool merge, bool header) override;
    void setPanelText(int32_t panel, const std::string& text) override;
    void WriteProgressLog(uint16_t recordType, std::string_view logData) override;

private:
    void designWorkbook();

    ModuleData& data_;
    std::function<PortInfoList()> ports_;
    tbxui::Workbook book_;
    LogFills fills_;
    std::array<std::string, kStatusPanels> panels_;
    std::string caption_;
    bool visible_ = false;
    bool commandsEnabled_ = true;
    bool stopEnabled_ = false;
};

} // namespace benchgui
