// What the record-bound result panes (stray frames, port errors) share: a grid bound to the
// pane's own record set of the test, closed with the pane; the pane's commands (its CSV and HTML
// exports and the test-wide ones); the view window's scroll bars; and the column fit on the
// first non-empty size after a set-up.
#pragma once

#include "host/results/dao_base_set.h"
#include "host/views/pane_links.h"
#include "ibenchkit/snapin_records.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"
#include "ui/records/record_grid.h"

#include <cstdint>
#include <memory>

namespace host {

class CRecordPane : public tbxui::RecordGridModel, public tbxui::ITabView {
public:
    ~CRecordPane() override;

    void SetResultsView(IResultsViewLink* view) { m_pResultsView = view; }
    // The client area was resized: the first non-empty size after the set-up fits the columns.
    void OnSize(int32_t width, int32_t height);
    virtual void OnExportCsv() = 0;
    virtual void OnExportHtml() = 0;

    tbxui::CommandTable* commands() override { return &commands_; }
    CDaoBaseSet* RecordSet() const { return m_pRecordSet.get(); }

protected:
    explicit CRecordPane(IPaneDocument& document);
    // Binds the grid to a new record set of `kind` for the test type; false when the document
    // has none.
    bool BindRecordSet(int32_t testType, ibenchkit::ResultKind kind);
    // The view window's own scroll bars follow what the grid asks, as in every result grid.
    void showScrollBars(tbxui::ScrollBars which, bool show) override {
        showViewScrollBars(which, show);
    }

    IPaneDocument& doc_;
    IResultsViewLink* m_pResultsView = nullptr;
    std::unique_ptr<CDaoBaseSet> m_pRecordSet;
    int32_t m_nTestType = 0;
    bool m_bFitColumns = true;
    tbxui::CommandTable commands_;
};

} // namespace host
