// The results view as the document drives it: made with its tabs, refreshed after runs and
// commits, shown and hidden, told of the snap-in's variable updates.
#pragma once

#include "host/document/loomhall_doc.h"
#include "host/views/results_view.h"

#include <functional>
#include <memory>

namespace host {

class ResultsViewLink final : public IResultsView {
public:
    ResultsViewLink(IResultsViewDocument& document, int32_t testIndex, ResultsViewServices services)
        : view_(document, testIndex, services) {
        view_.BuildTabs(true);
    }
    ~ResultsViewLink() override {
        if (gone) {
            gone();
        }
    }
    ResultsViewLink(const ResultsViewLink&) = delete;
    ResultsViewLink& operator=(const ResultsViewLink&) = delete;
    void Refresh() override { view_.RefreshViews(); }
    void ResultsCommitted() override { view_.ResultsCommitted(1); }
    void RefreshPane(int32_t kind) override { view_.ResultsCommitted(kind); }
    void SetShown(bool shown) override {
        view_.SetShown(shown);
        if (shownChanged) {
            shownChanged(shown);
        }
    }
    void VariantInfoChanged() override { view_.FillVariantCombos(true); }
    void EnableVariantControls() override { view_.EnableVariantControls(); }
    CResultsView* Results() override { return &view_; }
    CResultsView& View() { return view_; }
    // The window that shows the view follows it (the main window's view stack).
    std::function<void(bool shown)> shownChanged;
    // The view goes: the window showing it must go first.
    std::function<void()> gone;

private:
    CResultsView view_;
};

} // namespace host
