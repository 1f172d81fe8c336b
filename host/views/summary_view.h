// CTableView: the "Summary" tab, the summary table of one test at the current values of the
// test's variables. The test's record set writes the table; the view refills it when it should,
// keeps the snap-in's variables in step with what it shows, offers the display choices of its
// test and shades its rows.
#pragma once

#include "host/views/result_grid.h"
#include "host/views/result_tab.h"
#include "ui/core/command_table.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

class CDaoBaseSet;

inline constexpr tbxui::CommandId ID_SHOW_THROUGHPUT_PERCENT = 32810;
inline constexpr tbxui::CommandId ID_SHOW_FRAMES_PER_SECOND = 32811;
inline constexpr tbxui::CommandId ID_SHOW_BITS_PER_SECOND = 32812;
inline constexpr tbxui::CommandId ID_PER_FRAME_SIZE = 32813;
inline constexpr tbxui::CommandId ID_MINIMUM_LATENCY = 33318;
inline constexpr tbxui::CommandId ID_AVERAGE_LATENCY = 32821;
inline constexpr tbxui::CommandId ID_MAXIMUM_LATENCY = 32822;

// The summary's grid: negative values read "N/A" and visible data rows alternate white and cyan
// whatever colour the record set gave them.
class SummaryGrid final : public ResultGrid {
public:
    // The view's menu of the right button; false leaves the click to the grid.
    std::function<bool()> rightClicked;

protected:
    bool onRightClick(int32_t, int32_t, bool) override { return rightClicked && rightClicked(); }
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const override;
};

class CTableView final : public IResultTab {
public:
    explicit CTableView(const ResultTabContext& context);

    ResultTabKind Kind() const override { return ResultTabKind::Summary; }
    void InitialUpdate() override;
    void Refresh() override { FillSummary(); }
    void ResultsCommitted() override { FillSummary(); }
    void VariantsChanged() override { FillSummary(); }
    bool Reload() override { return FillSummary(); }
    void onActivate(bool active) override;
    // The first size that shows the grid fits its columns and its heading row once.
    void Resized() override;
    tbxui::GridModel* Grid() override { return &grid_; }
    tbxui::CommandTable* commands() override { return &commands_; }
    int32_t HelpTopic() const override { return kSummaryHelp; }
    // The grid's pages inside a double frame with a rule near its top and its bottom.
    bool Print(tbxui::IPrintCanvas& canvas) override;
    void WriteSetFile(const std::string& path) override { WriteCsv(path); }

    // Refills the grid; answers what the record set answered.
    bool FillSummary();
    // The menu of the right button for this test, empty for a test without one.
    tbxui::MenuTemplate ContextMenu() const;
    // Shows the menu; false for a test without one.
    bool OnRightButton();
    SummaryGrid& Table() { return grid_; }

    // Exports of what the grid shows. The CSV command proposes "<test>_Summary"; the page
    // command "<test>_Summary" (+ "_By_Framesize" when arranged by frame size) and writes the
    // view's head, a heading, the table and the foot.
    void OnExportCsv();
    void OnExportHtml();
    // Every row of the grid as shown, fields joined by commas, lines ended by a line feed; a
    // file that cannot be created is left alone silently.
    void WriteCsv(const std::string& path);
    // The table of the non-empty rows and columns (one header row and column).
    std::string HtmlTable();
    // What a report's summary section shows beside the table: up to two pictures and the
    // variable values it stands for (none when the list is not given).
    struct SummarySection {
        std::string image1;
        std::string image2;
        const std::vector<std::string>* values1 = nullptr;
        size_t index1 = 0;
        const std::vector<std::string>* values2 = nullptr;
        size_t index2 = 0;
        bool showFirstValue = false;
    };
    // Appends the test's summary section to a report page; false (shown) when it cannot be
    // opened.
    bool WriteHtmlSummarySection(const std::string& path, const SummarySection& section);

private:
    static constexpr int32_t kSummaryHelp = 15008;
    void AddCommands();
    void ShowStatistic(int32_t value);
    void OnPerFrameSize();
    bool PerFrameSizeAvailable();

    CResultsView& view_;
    IResultsViewDocument& document_;
    int32_t testType_;
    CDaoBaseSet* recordSet_ = nullptr;
    SummaryGrid grid_;
    tbxui::CommandTable commands_;
    bool fitColumns_ = true;
};

std::unique_ptr<IResultTab> MakeSummaryTab(const ResultTabContext& context);

} // namespace host
