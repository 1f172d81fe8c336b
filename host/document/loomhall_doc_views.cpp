// The document's views: the set-up view and one results view per test, made when first shown,
// and the results views of all tests in display order.
#include "host/document/loomhall_doc.h"

#include "host/document/loomhall_doc_shared.h"

namespace host {

using namespace doc_shared;

namespace {

constexpr const char* kNoResultsYet = "No results created yet!";

} // namespace

IResultsView* CLoomhallDoc::View(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(views_.size()) ? views_[index].get()
                                                                     : nullptr;
}

void CLoomhallDoc::ResetViews() {
    ShowView(kSetupViewIndex);
    views_.clear();
    views_.resize(kit_ ? kit_->Property().testNames.size() : 0);
}

void CLoomhallDoc::CreateResultsView(int32_t index, bool show) {
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int32_t>(views_.size())) {
        views_.resize(index + 1);
    }
    views_[index] = services_.viewFactory(index);
    if (show) {
        views_[index]->Refresh();
    }
}

int32_t CLoomhallDoc::FindResultsView(int32_t index) {
    OpenRecordSets();
    const auto hasRecords = [this](int32_t i) {
        CDaoBaseSet* set =
            RecordSet(GetTestType(i), static_cast<int32_t>(ibenchkit::ResultKind::Results));
        return set != nullptr && set->CountRecords() > 0;
    };
    if (index >= 0) {
        if (View(index) == nullptr && hasRecords(index)) {
            CreateResultsView(index, false);
        }
        return View(index) != nullptr ? index : -1;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(views_.size()); ++i) {
        if (View(i) != nullptr) {
            return i;
        }
    }
    const int32_t tests = kit_ ? static_cast<int32_t>(kit_->Property().testNames.size()) : 0;
    for (int32_t i = 0; i < tests; ++i) {
        if (hasRecords(i)) {
            CreateResultsView(i, true);
            return i;
        }
    }
    return -1;
}

bool CLoomhallDoc::ShowView(int32_t index) {
    if (index == currentView_) {
        return true;
    }
    if (index >= 0 && FindResultsView(index) == -1) {
        Message(kNoResultsYet, tbxui::MB_ICONEXCLAMATION);
        return false;
    }
    if (IResultsView* old = View(currentView_)) {
        old->SetShown(false);
    }
    currentView_ = index;
    if (IResultsView* shown = View(index)) {
        shown->SetShown(true);
    }
    if (services_.viewShown) {
        services_.viewShown(index);
    }
    if (services_.shortcutBar != nullptr) {
        index >= 0 ? services_.shortcutBar->ResultsShown(index)
                   : services_.shortcutBar->SetupShown();
    }
    return true;
}

void CLoomhallDoc::OnSetupAndRun() {
    if (currentView_ != kSetupViewIndex) {
        ShowView(kSetupViewIndex);
    } else if (const int32_t first = FindResultsView(-1); first >= 0) {
        ShowView(first);
    }
}

std::vector<CResultsView*> CLoomhallDoc::ResultsViewsOfAllTests() {
    const int32_t tests = kit_ ? static_cast<int32_t>(kit_->Property().testNames.size()) : 0;
    for (int32_t i = 0; i < tests; ++i) {
        const bool existed = View(i) != nullptr;
        // A view made here reads its results first.
        if (FindResultsView(i) == i && !existed) {
            View(i)->Refresh();
        }
    }
    std::vector<CResultsView*> views;
    for (const auto& view : views_) {
        if (CResultsView* results = view ? view->Results() : nullptr) {
            views.push_back(results);
        }
    }
    return views;
}

CResultsView* CLoomhallDoc::ShownResultsView() const {
    IResultsView* shown = View(currentView_);
    return shown != nullptr ? shown->Results() : nullptr;
}

} // namespace host
