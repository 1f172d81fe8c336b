// The port-errors pane of a test: the port errors the chassis reported during the run, read
// straight from the result database (Time, Port Name, Error Type and Error Count shown), a count
// of -1 shown empty; its CSV file (CR LF lines) and HTML page and section.
#pragma once

#include "host/views/pane_links.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"
#include "ui/records/record_grid.h"

#include <fstream>
#include <memory>
#include <string>

namespace host {

class CErrorsView : public tbxui::RecordGridModel, public tbxui::ITabView {
public:
    explicit CErrorsView(IPaneDocument& document);
    ~CErrorsView() override;

    void SetResultsView(IResultsViewLink* view) { m_pResultsView = view; }
    bool SetTestType(int32_t testType);
    void OnInitialUpdate();
    void Refresh();
    void OnSize(int32_t width, int32_t height);
    // Writes the shown table as a CSV file; false when the file cannot be created (shown).
    bool WriteCsv(const std::string& path);
    bool WriteHtmlSection(const std::string& path, const std::string& name,
                          const std::string& summaryPage, const std::string& detailPage,
                          const std::string& strayPage, const std::string& packetRatePage,
                          const std::string& portDetailPage);
    void WriteHtmlTable(std::ostream& file);
    void OnExportCsv();
    void OnExportHtml();

    void onActivate(bool active) override;
    tbxui::CommandTable* commands() override { return &commands_; }

    CDaoBaseSet* RecordSet() const { return m_pRecordSet.get(); }

protected:
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;
    // The view window's own scroll bars follow what the grid asks, as in every result grid.
    void showScrollBars(tbxui::ScrollBars which, bool show) override {
        showViewScrollBars(which, show);
    }

private:
    IPaneDocument& doc_;
    IResultsViewLink* m_pResultsView = nullptr;
    std::unique_ptr<CDaoBaseSet> m_pRecordSet;
    int32_t m_nTestType = 0;
    bool m_bFitColumns = true;
    tbxui::CommandTable commands_;
};

} // namespace host
