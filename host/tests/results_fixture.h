// A result database of a test's own (a copy of the template) with a document and a snap-in
// that answer the record sets as scripted, and a prompt service that records every box.
#pragma once

#include "db/database.h"
#include "host/results/results_document.h"
#include "host/views/db_error_boxes.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_snapin.h"
#include "test_paths.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host_test {

// Hands out whatever the test stored in its fields and reports success from each override here, so
// a test scripts it by assigning the fields before the code under test asks. Untouched, it answers
// two sample counts of 0 and an empty chart list. The second argument of the chart query is
// ignored.
class ScriptedResultsSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    tbx::com::HRESULT SamplingChartNum(int32_t* value) override {
        *value = chartSamples;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SamplingDetailNum(int32_t* value) override {
        *value = detailSamples;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        *out = charts;
        return tbx::com::S_OK;
    }
    int32_t chartSamples = 0;
    int32_t detailSamples = 0;
    ibenchkit::SnapInChartInfoArray charts;
};

class FakeResultsDocument final : public host::IResultsDocument {
public:
    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn; }
    int32_t BandwidthUnitOf(int32_t) const override { return unit; }
    int32_t BpsAdjustOf(int32_t) const override { return adjust; }
    // Compares pointers, not contents, and takes out every entry equal to the block; the answer is
    // true if at least one was there. The block itself is not deleted here.
    bool RemoveQueuedBlock(ibenchkit::CResultsData* block) override {
        return std::erase(queue, block) > 0;
    }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 10; }
    int32_t ThroughputChartValue() const override { return chartValue; }
    bool PerFrameSize() const override { return perFrameSize; }
    int32_t LatencyKindOf(int32_t) const override { return latencyKind; }
    host::LatencySummaryState& LatencySummary() override { return latency; }
    std::string TrackerFieldName() const override { return trackerField; }
    void ShowProgress(const std::string& text) override { progress.push_back(text); }
    // The marker goes into the same list as the texts, so a test can check when the box closed
    // relative to what it showed.
    void HideProgress() override { progress.push_back("<hidden>"); }
    host::DbErrorReporter& DbErrors() override { return dbErrors; }

    tbx::com::Ref<ScriptedResultsSnapIn> snapIn = tbx::com::makeObject<ScriptedResultsSnapIn>();
    int32_t unit = 0;
    int32_t adjust = 304;
    int32_t chartValue = 0;
    bool perFrameSize = false;
    int32_t latencyKind = 0;
    std::string trackerField = "DSCP";
    host::LatencySummaryState latency;
    std::vector<ibenchkit::CResultsData*> queue;
    std::vector<std::string> progress;
    host::DbErrorBoxes dbErrors;
};

class ResultDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // folder's name is known only after the call. That is why dir is assigned afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "h02db-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::copy_file(RESULT_TEMPLATE, dir / "Rillway.mdb");
        db.open((dir / "Rillway.mdb").string());
        tbxui::installPrompts(&prompt);
    }
    // Undoes SetUp in an order that matters: the global prompt pointer is withdrawn while the
    // member it points to still exists, and the database is closed before the folder holding its
    // file is deleted.
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        db.close();
        std::filesystem::remove_all(dir);
    }

    // Returns a raw heap record for a block's rows. The counts are stored as given, with no check
    // that lost equals sent minus received, and every received frame counts as in sequence.
    static ibenchkit::FrameLossResult* Flow(int32_t iteration, const std::string& name,
                                            int32_t type, uint64_t tx, uint64_t rx, uint64_t lost) {
        auto* r = new ibenchkit::FrameLossResult;
        r->iteration = iteration;
        r->name = name;
        r->type = type;
        r->txFrames = tx;
        r->rxFrames = rx;
        r->lostFrames = lost;
        r->inSequence = rx;
        r->frameSize = 64;
        r->load = 50;
        r->time = 1000000000;
        return r;
    }

    std::filesystem::path dir;
    tbx::db::Database db;
    tbxui::ScriptedPrompt prompt;
    FakeResultsDocument doc;
};

// The text of a golden file in the tests' data folder, byte for byte.
inline std::string GoldenText(const std::string& name) {
    // Binary mode keeps line endings as they are on disk. A name that cannot be opened gives an
    // empty string, not an error.
    std::ifstream in(std::filesystem::path(HOST_TEST_DATA_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace host_test
