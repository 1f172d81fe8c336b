// What the record-bound result panes (stray frames, port errors) share: a grid bound to the
// pane's own record set of the test, closed with the pane; the pane's commands (its CSV and HTML
// exports and the test-wide ones); the view window's scroll bars; and the column fit on the
// first non-empty size after a set-up. The exported files are named after the test and the
// pane's suffix.
#pragma once

#include "host/results/dao_base_set.h"
#include "host/views/pane_links.h"
#include "ibenchkit/snapin_records.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"
#include "ui/records/record_grid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class CRecordPane : public tbxui::RecordGridModel, public tbxui::ITabView {
public:
    ~CRecordPane() override;

    void SetResultsView(IResultsViewLink* view) { m_pResultsView = view; }
    // The client area was resized: the first non-empty size after the set-up fits the columns.
    void OnSize(int32_t width, int32_t height);
    // Writes the shown table as a CSV file; false when the file cannot be created (shown).
    virtual bool WriteCsv(const std::string& path) = 0;
    // The CSV command: asks where to save and writes the table there.
    void OnExportCsv();
    // The page command: asks for the page and writes it with the pane's section.
    void OnExportHtml();

    tbxui::CommandTable* commands() override { return &commands_; }
    CDaoBaseSet* RecordSet() const { return m_pRecordSet.get(); }

protected:
    CRecordPane(IPaneDocument& document, const char* fileSuffix);
    // Binds the grid to a new record set of `kind` for the test type; false when the document
    // has none.
    bool BindRecordSet(int32_t testType, ibenchkit::ResultKind kind);
    // The view window's own scroll bars follow what the grid asks, as in every result grid.
    void showScrollBars(tbxui::ScrollBars which, bool show) override {
        showViewScrollBars(which, show);
    }
    // Appends the pane's section of the test `name` to a page that has its head already.
    virtual void WritePageSection(const std::string& path, const std::string& name) = 0;

    IPaneDocument& doc_;
    IResultsViewLink* m_pResultsView = nullptr;
    std::unique_ptr<CDaoBaseSet> m_pRecordSet;
    int32_t m_nTestType = 0;
    bool m_bFitColumns = true;
    tbxui::CommandTable commands_;

private:
    const char* fileSuffix_;
};

} // namespace host
