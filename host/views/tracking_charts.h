// The tracking test's two chart panes: the pie of the received frames' shares per tracked value
// ("Pie Chart") and the bandwidth per tracked value of the test's groups ("Rate Chart"). Each
// lays out its chart; the tracking flows' record set puts in the slices or bars when the detail
// grid fills the chart. Both write themselves as a picture and as an HTML page around it.
#pragma once

#include "host/views/pane_links.h"
#include "ui/core/chart_export.h"
#include "ui/core/chart_model.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"

#include <array>
#include <string>
#include <vector>

namespace host {

// What both tracking charts share: the owner, the picture and the exports.
class CTrackingChart : public tbxui::ITabView {
public:
    CTrackingChart(IPaneDocument& document, tbxui::IChartImageWriter& images);

    void SetResultsView(IResultsViewLink* view) { m_pResultsView = view; }
    void OnInitialUpdate() { BuildLayout(); }
    virtual void BuildLayout() = 0;
    // Lays the chart out again and has the detail grid fill it; false without a results view or
    // data (the chart keeps its layout).
    bool Reload();
    // Writes the chart as a 500 x 400 picture; an empty path does nothing.
    void SaveChartJpeg(const std::string& path, bool deleteFirst);
    void OnExportJpeg();
    void OnExportHtml();

    tbxui::CommandTable* commands() override { return &commands_; }
    tbxui::ChartModel& Chart() { return chart_; }

protected:
    virtual int32_t Mode() const = 0;
    virtual int32_t ValueKind() const { return 0; }
    // File-name parts: "_PieChart" and "_Pie_Chart" for the pie.
    virtual const char* PictureSuffix() const = 0;
    virtual const char* PageSuffix() const = 0;
    virtual std::string PageTitle(const std::string& test) const = 0;
    virtual std::string PageHeading(const std::string& test, const std::string& a,
                                    const std::string& b) const = 0;
    std::string TestName() const;
    // The current values of the test's first two variables, empty where there is none.
    std::array<std::string, 2> VariableValues();

    IPaneDocument& doc_;
    tbxui::IChartImageWriter& images_;
    IResultsViewLink* m_pResultsView = nullptr;
    tbxui::ChartModel chart_;
    tbxui::CommandTable commands_;
};

class CPieChart : public CTrackingChart {
public:
    CPieChart(IPaneDocument& document, tbxui::IChartImageWriter& images);
    void BuildLayout() override;
    void onActivate(bool active) override;
    // The tracking test's summary section of an HTML report (the caller wrote the page head):
    // its anchors and heading, links to the test's other pages, the two pictures.
    struct ReportPages {
        bool portDetail = false;
        bool detail = false;
        bool stray = false;
        bool portErrors = false;
        bool packetRate = false;
    };
    bool WriteHtmlReportSection(const std::string& path, const std::string& piePicture,
                                const std::string& ratePicture,
                                const std::vector<std::string>* firstValues, size_t firstIndex,
                                const std::vector<std::string>* secondValues, size_t secondIndex,
                                bool allTests, const ReportPages& pages);

protected:
    int32_t Mode() const override { return 0; }
    const char* PictureSuffix() const override { return "_PieChart"; }
    const char* PageSuffix() const override { return "_Pie_Chart"; }
    std::string PageTitle(const std::string& test) const override { return test + " Pie Chart"; }
    std::string PageHeading(const std::string& test, const std::string& a,
                            const std::string& b) const override;
};

enum RatePolicyCommand : int32_t { kCmdTrackedValuePercent = 33285 };

// The value-axis title of the rate chart by unit index.
inline constexpr std::array<const char*, 5> kRatePolicyUnitTitles{
    "Tracked Value (%)", "Rx Bit Rate (Mbps)", "Rx Bit Rate (Kbps)", "Rx Bit Rate (bps)",
    "Rx Frame Rate (fps)"};

class CRatePolicyChart : public CTrackingChart {
public:
    CRatePolicyChart(IPaneDocument& document, tbxui::IChartImageWriter& images);
    void BuildLayout() override;
    void SetUnit(int32_t unit);
    void ApplyStyle();
    void onActivate(bool active) override;
    tbxui::MenuTemplate ContextMenu() const;
    // Where the context menu pops up on a right-button press (nullptr: no menu).
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    int32_t Unit() const { return unit_; }
    uint32_t StyleWord() const { return style_; }

protected:
    int32_t Mode() const override { return 1; }
    int32_t ValueKind() const override { return unit_; }
    const char* PictureSuffix() const override { return "_RatePolicy"; }
    const char* PageSuffix() const override { return "_Rate_Policy"; }
    std::string PageTitle(const std::string& test) const override {
        return test + " Rate Policy Chart";
    }
    std::string PageHeading(const std::string& test, const std::string& a,
                            const std::string& b) const override;

private:
    int32_t unit_ = 4;
    uint32_t style_ = tbxui::kGraphManhattan;
    tbxui::IPopupMenus* popups_ = nullptr;
};

} // namespace host
