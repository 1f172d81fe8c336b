// The "Test Iterations" page of the test set-up sheet: what a test iterates over (stepped loads
// for all ports or a per-port load table, stepped or listed frame sizes or a per-flow size
// table), how long each iteration transmits (a duration, or a frame count sent in bursts) and
// the dialogs that edit the custom tables.
#pragma once

#include "controls/edit_controls.h"
#include "test_setup/setup_sheet_page.h"
#include "test_setup/table_grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace wickmere {

enum : tbxui::ControlId {
    IDC_TI_MIN_LOAD = 5271,
    IDC_TI_STEP_LOAD,
    IDC_TI_MAX_LOAD,
    IDC_TI_LOAD_STEPPED,
    IDC_TI_LOAD_CUSTOM,
    IDC_TI_PORT_TABLE,
    IDC_TI_ITERATE,
    IDC_TI_SIZE_AUTO,
    IDC_TI_SIZE_LIST,
    IDC_TI_SIZE_TABLE,
    IDC_TI_MIN_SIZE,
    IDC_TI_STEP_SIZE,
    IDC_TI_MAX_SIZE,
    IDC_TI_SIZES_LIST,
    IDC_TI_SIZES_TABLE,
    IDC_TI_DURATION,
    IDC_TI_FRAME_COUNT,
    IDC_TI_TIME_LABEL,
    IDC_TI_TIME,
    IDC_TI_TIME_SPIN,
    IDC_TI_TIME_NOTE,
    IDC_TI_BURST_SIZE,
    IDC_TI_BURST_SIZE_SPIN,
    IDC_TI_BURST_COUNT_LABEL,
    IDC_TI_BURST_COUNT,
    IDC_TI_BURST_COUNT_SPIN,
    IDC_TI_TOTAL_LABEL,
    IDC_TI_TOTAL,
    IDC_TI_TOTAL_SPIN,
    IDC_TI_COUNT_NOTE,
    IDC_TI_OFFERED,
    IDC_TI_CONTINUOUS,
    IDC_TI_PER_FLOW,
    IDC_TI_PER_FLOW_TABLE,
    IDC_TI_FRAMES_TABLE,
};

class CTestSetupGeneral final : public SetupSheetPage {
public:
    static constexpr int32_t kDialog = 527;
    enum LoadMode : int32_t { kStepLoads = 0, kCustomLoads = 1 };
    enum SizeMode : int32_t { kSteppedSizes = 0, kListedSizes = 1, kTabledSizes = 2 };
    enum CountMode : int32_t { kByDuration = 0, kByFrameCount = 1 };
    static constexpr double kMinLoad = 0.00001;
    static constexpr double kMaxLoad = 100.0;
    static constexpr int32_t kMinFrameSize = 38;
    static constexpr int32_t kMaxFrameSize = 65536;
    static constexpr uint32_t kMaxTime = 259200;
    static constexpr uint32_t kMaxBurst = 16777215;
    static constexpr uint32_t kMaxSpin = 2147483647;
    static constexpr uint32_t kMaxFrames = 4294967295U;
    static constexpr uint32_t kDefaultFrameSize = 128;
    static constexpr std::array<uint32_t, 7> kDefaultSizes = {64, 128, 256, 512, 1024, 1280, 1518};

    static constexpr const char* kMinAboveMax =
        "Error:\nMin. load should not be greater than Max. load.\nIt will be changed to %s.";
    static constexpr const char* kMaxBelowMin =
        "Error:\nMax. load should not be less than Min. load.\nIt will be changed to %s.";
    static constexpr const char* kMinimumOf = "Minimum \"%s\" is %d.";
    static constexpr const char* kBurstRange = "Please enter a burst size value between %d and %d.";
    static constexpr const char* kFrameSizeRange = "Start and stop frame sizes should be between "
                                                   "%d & %d bytes.\n With at least 1 step "
                                                   "between them.";

    explicit CTestSetupGeneral(PageContext context);

    // The tables' host, dialogs, menus and clipboard; by default the snap-in's host and the
    // set-up screen's dialog runner.
    void SetServices(TableServices services) {
        services_ = services;
        servicesSet_ = true;
    }
    // What "Custom Frames Table" runs: the custom frame table over the view's byte editor. The
    // button is enabled once the view has given it.
    void SetFramesTableCommand(std::function<void()> command);
    // "Custom Frame Sizes Table": the per-flow frame-size table; true when it was accepted.
    bool RunFrameSizeTable();
    int32_t CommitToSetup() override;
    bool onKillActive() override;
    // NumLoads from the three load edits; the loads-changed mark when it changes.
    void RecomputeNumLoads();
    // The step-search style count of a stepped range (1 for a step of 0).
    static int32_t SteppedCount(double minimum, double step, double maximum);

    // Page values.
    double m_minLoad = 0;
    double m_stepLoad = 0;
    double m_maxLoad = 0;
    int32_t m_loadMode = kStepLoads;
    int32_t m_sizeMode = kSteppedSizes;
    int32_t m_iterate = 0;
    int32_t m_minSize = 64;
    int32_t m_stepSize = 128;
    int32_t m_maxSize = 1518;
    std::vector<uint32_t> m_sizes;
    int32_t m_countMode = kByDuration;
    uint32_t m_time = 0;
    uint32_t m_burst = 1;
    uint32_t m_burstCount = 1;
    uint32_t m_total = 1;
    int32_t m_offered = 0;
    int32_t m_continuous = 0;
    int32_t m_perFlow = 1;
    // The tables' sizes the dialogs open with; the load table's iterations follow the stepped
    // loads at each save.
    int32_t m_loadIterations = 10;
    int32_t m_loadColumns = 10;
    int32_t m_frameIterations = 10;
    int32_t m_frameColumns = 10;

protected:
    void OnInitDialog() override;
    void DoDataExchange(tbxui::DataExchange& dx) override;
    void StoreToSetup() override;

private:
    enum class FrameSource { Total, BurstSize, BurstCount };
    void AddControls();
    void AddHandlers();
    void Layout();
    void ApplyEnableRules();
    void ApplyCountMode(int32_t mode, bool quiet);
    void OnMinLoadLost();
    void OnMaxLoadLost();
    // The minimum or maximum load's edit left: the two bounds brought in order, the user told.
    enum class LoadBound { Minimum, Maximum };
    void OnLoadBoundLost(LoadBound bound);
    void OnStepLoadLost();
    void OnLoadMode();
    void OnCountMode();
    void OnBurstSizeLost();
    void ApplyFrameCountRule(FrameSource source);
    // Clamps that report a change; the minimum one may show "Minimum ... is ...".
    void ClampAtMost(tbxui::ControlId edit, double bound);
    void ClampAtLeast(tbxui::ControlId edit, double bound, const char* what);
    bool FrameSizesValid() const;
    void CreateMissingTables();
    void ResetPortLoads();
    void MarkTestSetupChanged();
    void OnSizesList();
    void OnPortTable();
    void OnFrameTable();
    void OnPerFlowTable();
    TableServices Services() const;

    std::array<CHexEdit, 3> m_loadEdits;
    TableServices services_{};
    bool servicesSet_ = false;
    std::function<void()> framesTable_;
    bool m_editInit = true;
    bool m_loadMessage = false;
};

} // namespace wickmere
