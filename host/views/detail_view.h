// CVerbatimView: the "Detail" tab ("Flow Detail" for tracking), the detail records of one test,
// one page of 200 at a time. The test's record set writes the rows; the view keeps the page
// arithmetic, the column formats of each test, the unit choice in the rate headings, the row
// shading, the charts fed from the detail, iteration navigation, the go-to-page dialog and the
// user's filter. During a run a refresh reads only the records added since the last count.
#pragma once

#include "host/views/goto_page_dialog.h"
#include "host/views/query_user.h"
#include "host/views/result_grid.h"
#include "host/views/result_tab.h"
#include "ui/core/command_table.h"

#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace host {

class CDaoBaseSet;

inline constexpr tbxui::CommandId ID_DETAIL_FILTER = 33308;
inline constexpr tbxui::CommandId ID_CLEAR_ALL_FILTERS = 33310;

inline constexpr const char* kDetailViewEmpty = "Detail view is empty!";
inline constexpr const char* kLastIteration = "The current iteration is the last one!";
inline constexpr const char* kFirstIteration = "The current iteration is the first one!";
inline constexpr const char* kFilterWhileRunning = "Unable to filter while running";
inline constexpr const char* kSearchingDatabase = "Searching Database...";

// The detail's grid: negative values are stored as "N/A" (but column 10 of the tracking
// detail), cells the record set marks are orange, and visible data rows alternate white and
// cyan by the stored colour of the row above.
class DetailGrid final : public ResultGrid {
public:
    int32_t testType = 0;
    // The view's reactions to the user: a heading's unit chosen, a double click on a heading,
    // a right click.
    std::function<void(int32_t c)> headingChanged;
    std::function<void(int32_t r, int32_t c)> doubleClicked;
    std::function<void()> rightClicked;
    // The text of a unit heading's choice, from its stored index or text.
    static std::string UnitChoice(const tbxui::CellStyle& s, const std::string& value);

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const override;
    void storeStyle(int32_t r, int32_t c, tbxui::CellStyle& s, std::string& value) override;
    void onEndEditing(int32_t r, int32_t c) override;
    void onDoubleClick(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    void onPrintRect(tbxui::HiRect& rect) const override;
};

class CVerbatimView : public IResultTab {
public:
    explicit CVerbatimView(const ResultTabContext& context);
    ~CVerbatimView() override;

    ResultTabKind Kind() const override { return ResultTabKind::Detail; }
    void InitialUpdate() override;
    // After a run, a stop or a profile load: reset and read again.
    void Refresh() override;
    void ResultsCommitted() override { RefreshPage(); }
    void onActivate(bool active) override;
    void Resized() override;
    tbxui::GridModel* Grid() override { return &grid_; }
    tbxui::CommandTable* commands() override { return &commands_; }
    int32_t HelpTopic() const override { return kDetailHelp; }
    // The page's rows (the filled ones, at least 60) inside a frame with two rules.
    bool Print(tbxui::IPrintCanvas& canvas) override;

    void ResetColumns();
    virtual void SetLoadHeading();
    // Reads the records added since the last count (a new page from scratch after a reset).
    void RefreshPage();
    bool LoadPage(bool keepTotal);
    bool FitColumns();

    // Paging.
    bool PreviousPage();
    bool NextPage();
    bool FirstPage();
    bool LastPage();
    bool GotoPage(int32_t page);
    bool IsFirstPage() const { return currentPage_ == 1; }
    bool IsLastPage() const { return currentPage_ == pageCount_; }
    std::string GetPageText() const;
    int32_t PageSize() const { return pageSize_; }
    int32_t CurrentPage() const { return currentPage_; }
    int32_t PageCount() const { return pageCount_; }
    int32_t TotalRecords() const { return totalRecords_; }
    int32_t FirstRecord() const { return firstRecord_; }

    // Navigation and filter.
    void OnNextIteration();
    void OnPreviousIteration();
    void OnGotoPage();
    void OnFilter();
    void OnClearAllFilters();
    bool HasFilter() const { return !filter_.empty(); }
    int32_t FilteredRecordCount() const;
    const std::string& Filter() const { return filter_; }
    const std::string& FilterText() const { return filterText_; }
    CQueryUser& QueryDialog() { return query_; }
    CDlgGotoPage& GotoPageDialog() { return gotoPage_; }

    // Unit headings: the cell's chosen text gives the unit of its test.
    void OnHeadingChanged(int32_t c);
    void OnDoubleClick(int32_t r, int32_t c);
    // Printing: the rows the printout prepares (the filled ones and at least 60).
    int32_t PrintRowCount() const;
    DetailGrid& Table() { return grid_; }
    const std::string& LoadHeading() const { return loadHeading_; }

    // Exports (detail_export.cpp). The file names start with the test's name and this suffix.
    virtual std::string GetFileSuffix() const { return "_Detail"; }
    // The CSV command: this page (32807) or every detail record of the test (33307).
    void OnExportCsv(bool allPages);
    // The page's visible columns of the rows that show a record, as exported, fields joined by
    // commas; a file that cannot be created is left alone silently.
    virtual void WriteGridCsv(const std::string& path);
    // Every detail record of the test; false when the file cannot be created.
    virtual bool WriteAllCsv(const std::string& path);
    // The test's CSV set: every record while the results view's all-details flag is set, else
    // the rows on display.
    void WriteSetFile(const std::string& path) override;
    // A cell as exported: a heading's chosen unit without commas; a number with its column's
    // decimals; any other text ("N/A", an empty cell) as the grid shows it.
    std::string GetExportText(int32_t r, int32_t c) const;
    // The page command (32808): the view's head, this page's section and the foot.
    void OnExportHtml();
    // The other pages a detail section links to (empty: no link).
    struct ReportPages {
        std::string summary, portDetail, detail, strayFrames, portErrors, packetRate;
    };
    // Appends this page's section to a page; false (shown) when it cannot be opened.
    bool WriteHtmlDetail(const std::string& path, const std::string& name,
                         const ReportPages& pages);
    // The same section with every detail record of the test in place of the page's rows.
    bool WriteHtmlDetailAll(const std::string& path, const std::string& name,
                            const ReportPages& pages);

protected:
    CResultsView& view_;
    IResultsViewDocument& document_;
    int32_t testType_;
    CDaoBaseSet* recordSet_;

private:
    static constexpr int32_t kDetailHelp = 15009;
    void AddCommands();
    std::string HtmlDetailTables() const;
    // Opens the page to append to and writes the section's heading and links.
    std::optional<std::ofstream> OpenDetailSection(const std::string& path, const std::string& name,
                                                   const ReportPages& pages);
    void ApplyColumnFormats(const ibenchkit::SnapInChartInfoArray& charts);
    void TakeRunSettings(const ibenchkit::SnapInChartInfoArray& charts);
    void ClearCells();
    void SetStaticCells();
    void ScrollToTop();
    bool IsMarkerRow(int32_t r, const std::string& marker) const;
    bool GotoMarkerPage(bool forward);
    void FindIteration(bool forward);
    void SelectRow(int32_t r);
    bool ViewEmpty() const;
    bool ShowsRecord(int32_t r) const;

    DetailGrid grid_;
    tbxui::CommandTable commands_;
    int32_t firstRecord_ = 0;
    int32_t endRecord_ = 0;
    int32_t pageSize_ = 200;
    int32_t currentPage_ = 1;
    int32_t pageCount_ = 1;
    int32_t totalRecords_ = 0;
    bool fitColumns_ = true;
    std::string loadHeading_ = "I-Load";
    std::mutex pageLock_;
    std::string filterText_;
    std::string filter_;
    CQueryUser query_;
    CDlgGotoPage gotoPage_;
};

std::unique_ptr<IResultTab> MakeDetailTab(const ResultTabContext& context);

} // namespace host
