// A results view's world on a result database of its own: a document whose snap-in answers the
// variables and chart descriptions as scripted, frame-loss record sets, a queue dispatcher, a
// scripted prompt service, a dialog runner and pop-up menus that answer as told.
#pragma once

#include "db/database.h"
#include "host/results/dao_frame_loss.h"
#include "host/views/db_error_boxes.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_snapin.h"
#include "test_paths.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_test {

// Keeps the test variables as state: what SetCurrentVariantInfo stores is what the next
// GetCurrentVariantInfo returns, so a test can follow how a view steps through values and puts
// them back. The chart and variable queries fill their output even when the scripted answer is a
// failure code.
class ViewSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        *out = charts;
        return chartAnswer;
    }
    tbx::com::HRESULT GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* out,
                                            int16_t) override {
        *out = variables;
        return variantAnswer;
    }
    tbx::com::HRESULT SetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* in,
                                            int16_t) override {
        // Replaces the whole array, not single entries. The call count lets a test prove that an
        // operation left the variables alone, which comparing values could not show if they were
        // changed and then restored.
        variables = *in;
        ++setCalls;
        return tbx::com::S_OK;
    }
    // Every row of the detail shows (no sampling).
    tbx::com::HRESULT SamplingChartNum(int32_t* value) override {
        *value = kAllRows;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SamplingDetailNum(int32_t* value) override {
        *value = detailSamples;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT GetOfferedLoadFlag(int32_t* flag) override {
        *flag = offeredLoad;
        return tbx::com::S_OK;
    }
    static constexpr int32_t kAllRows = 100000000;
    int32_t detailSamples = kAllRows;
    // Starts with one default description instead of an empty list, so a test that scripts no
    // charts still has one.
    ibenchkit::SnapInChartInfoArray charts{ibenchkit::SNAPINCHARTINFO{}};
    tbx::com::HRESULT chartAnswer = tbx::com::S_OK;
    tbx::com::HRESULT variantAnswer = tbx::com::S_OK;
    ibenchkit::SnapInVariantInfoArray variables;
    int32_t offeredLoad = 0;
    int32_t setCalls = 0;
};

// Plays the document with plain fields: each setter writes the field its getter reads, so a choice
// made in the view is seen on the next query. Units and latency kinds are kept per test type in
// arrays of nine read through at(), so a type outside 0 to 8 throws instead of touching other
// memory.
class FakeViewDocument final : public host::IResultsViewDocument {
public:
    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn; }
    int32_t BandwidthUnitOf(int32_t type) const override { return units.at(type); }
    int32_t BpsAdjustOf(int32_t) const override { return bpsAdjust; }
    // The type is ignored: one adjustment serves all test types, and setting it for one changes
    // the answer for the others.
    void SetBpsAdjust(int32_t bits, int32_t) override { bpsAdjust = bits; }
    bool RemoveQueuedBlock(ibenchkit::CResultsData*) override { return true; }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 10; }
    int32_t ThroughputChartValue() const override { return chartValue; }
    bool PerFrameSize() const override { return perFrameSize; }
    int32_t LatencyKindOf(int32_t type) const override { return latencyKinds.at(type); }
    host::LatencySummaryState& LatencySummary() override { return latency; }
    void ShowProgress(const std::string& text) override { progress.push_back(text); }
    void HideProgress() override { progress.push_back("hidden"); }
    host::DbErrorReporter& DbErrors() override { return dbErrors; }

    std::string GetTestName(int32_t index) const override { return names.at(index); }
    int32_t GetTestType(int32_t index) const override { return types.at(index); }
    bool IsChartTest(int32_t index) const override { return chartTests.at(index); }
    host::CDaoBaseSet* RecordSet(int32_t type, int32_t kind) override {
        // Looks up with find because operator[] would add an empty entry for each pair asked
        // about. The document keeps ownership; the caller gets a plain pointer, or null where no
        // set was stored.
        const auto it = sets.find({type, kind});
        return it == sets.end() ? nullptr : it->second.get();
    }
    bool IsRunActive() const override { return running; }
    std::unique_ptr<host::CDaoBaseSet> CreateRecordSet(int32_t type, int32_t kind) override {
        // The check is needed because calling an empty std::function throws. Unlike RecordSet, the
        // result belongs to the caller.
        return makeSet ? makeSet(type, kind) : nullptr;
    }
    void SetLatencyKind(int32_t kind, int32_t type) override { latencyKinds.at(type) = kind; }
    int32_t JumboChartMetric() const override { return jumboMetric; }
    void SetJumboChartMetric(int32_t metric) override { jumboMetric = metric; }
    void SetThroughputChartValue(int32_t value) override { chartValue = value; }
    void SetPerFrameSize(bool value) override { perFrameSize = value; }
    bool ResettingViews() const override { return resetting; }
    int32_t BandwidthChartUnit() const override { return chartUnit; }
    void SetBandwidthChartUnit(int32_t unit) override { chartUnit = unit; }
    void SetBandwidthUnit(int32_t code, int32_t type) override {
        // Turns a one-based code into the zero-based unit that BandwidthUnitOf returns: 1 becomes
        // 0, 2 becomes 1, and any other code, such as 3 or 0, becomes 2.
        units.at(type) = code == 1 || code == 2 ? code - 1 : 2;
        ++unitStores;
    }
    host::HtmlSiteLinks HtmlLinks() const override { return siteLinks; }
    std::filesystem::path HtmlSupportFiles() const override { return supportFiles; }
    std::string ProfilePath() const override { return profilePath; }
    std::string DocumentTitle() const override { return title; }

    tbx::com::Ref<ViewSnapIn> snapIn = tbx::com::makeObject<ViewSnapIn>();
    // This list and the two below are parallel: entry n of each describes the test with index n,
    // and an index past the end throws. A test that adds a second name has to extend the other two
    // as well.
    std::vector<std::string> names{"Frame Loss"};
    std::vector<int32_t> types{0};
    std::vector<bool> chartTests{true};
    host::HtmlSiteLinks siteLinks;
    std::filesystem::path supportFiles = "/nonexistent/HTML_Files";
    std::string profilePath;
    std::string title = "Untitled";
    // Keyed by test type, then result kind. The sets are built on the fixture's database, so they
    // have to be gone before it closes.
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<host::CDaoBaseSet>> sets;
    std::array<int32_t, 9> units{};
    std::array<int32_t, 9> latencyKinds{};
    int32_t chartValue = 0;
    bool perFrameSize = false;
    bool running = false;
    int32_t jumboMetric = 2;
    int32_t unitStores = 0;
    int32_t chartUnit = 1;
    // The texts of the progress box as it was shown, "hidden" when it closed.
    std::vector<std::string> progress;
    bool resetting = false;
    int32_t bpsAdjust = 304;
    host::LatencySummaryState latency;
    host::DbErrorBoxes dbErrors;
    // The panes' own record sets (none without it).
    std::function<std::unique_ptr<host::CDaoBaseSet>(int32_t type, int32_t kind)> makeSet;
};

// Pop-up menus that answer the next scripted choice and keep every menu shown.
class ScriptedMenus final : public tbxui::IPopupMenus {
public:
    tbxui::CommandId popup(const tbxui::MenuTemplate& menu) override {
        // Recorded before the answer is chosen, so a menu is kept even when the script has run out
        // and the answer is 0.
        shown.push_back(menu);
        if (choices.empty()) {
            return 0;
        }
        const tbxui::CommandId id = choices.front();
        choices.pop_front();
        return id;
    }
    tbxui::CommandId popupAt(const tbxui::MenuTemplate& menu, tbxui::ScreenPoint) override {
        // The position is dropped, and both ways of opening a menu draw on the same queue of
        // choices.
        return popup(menu);
    }
    std::deque<tbxui::CommandId> choices;
    std::vector<tbxui::MenuTemplate> shown;
};

class ResultsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Times are formatted in local time, so the zone is fixed to give the same text on every
        // machine. tzset makes the C library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        std::string pattern = (std::filesystem::temp_directory_path() / "h05view-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::copy_file(RESULT_TEMPLATE, dir / "Rillway.mdb");
        db.open((dir / "Rillway.mdb").string());
        tbxui::installPrompts(&prompt);
        doc.sets[{0, 1}] = std::make_unique<host::CDaoFrameLoss>(doc, db);
    }
    // Goes from user to used: the view refers to the document and the services, and the record
    // sets refer to the database, so each goes before what it relies on. The folder comes last,
    // after the database file is closed.
    void TearDown() override {
        view.reset();
        doc.sets.clear();
        tbxui::installPrompts(nullptr);
        db.close();
        std::filesystem::remove_all(dir);
    }

    host::CResultsView& MakeView(int32_t index = 0) {
        // The view receives pointers to the fixture's own members, which therefore have to outlive
        // it. A second call builds the new view before the old one is destroyed, and references
        // returned earlier then dangle.
        view = std::make_unique<host::CResultsView>(
            doc, index, host::ResultsViewServices{&dialogs, &menus, &dispatcher});
        view->BuildTabs(true);
        return *view;
    }

    // Frame-loss rows: `count` records in iterations of `perIteration`, each led by its total.
    void CommitFrameLoss(int32_t count, int32_t perIteration = 1000000, int32_t first = 0) {
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        for (int32_t i = first; i < first + count; ++i) {
            // With perIteration 2 and five records from 0, rows 0, 2 and 4 are totals of
            // iterations 1, 2 and 3, and rows 1 and 3 are flows. The default puts up to a million
            // rows in iteration 1. A first value that is not a multiple of perIteration continues
            // an iteration without a new total. perIteration must not be 0.
            const bool total = i % perIteration == 0;
            block->rows.push_back(Row(i / perIteration + 1,
                                      total ? "Total" : "Flow " + std::to_string(i),
                                      total ? 0 : 2));
        }
        doc.RecordSet(0, 1)->CommitRecords(block);
    }

    // The frame counts are fixed at 100 sent, 100 received and none lost; tests vary only what
    // rows are grouped, filtered or ordered by.
    static ibenchkit::FrameLossResult* Row(int32_t iteration, const std::string& name, int32_t type,
                                           int32_t frameSize = 64, double load = 50) {
        auto* r = new ibenchkit::FrameLossResult;
        r->iteration = iteration;
        r->name = name;
        r->type = type;
        r->txFrames = 100;
        r->rxFrames = 100;
        r->lostFrames = 0;
        r->inSequence = 100;
        r->frameSize = frameSize;
        r->load = load;
        r->time = 1000000000;
        return r;
    }

    std::filesystem::path dir;
    tbx::db::Database db;
    tbxui::ScriptedPrompt prompt;
    FakeViewDocument doc;
    tbxui::MemoryDialogRunner dialogs;
    ScriptedMenus menus;
    tbxui::QueueDispatcher dispatcher;
    // Declared last so that it is destroyed first, before the members it points to, even if
    // TearDown has not reset it.
    std::unique_ptr<host::CResultsView> view;
};

} // namespace host_test
