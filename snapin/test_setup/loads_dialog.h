// LoadsDlg: the table dialog of the two per-iteration tables. In its load mode it edits the
// custom test loads per port and the iterations a test uses; in its frame-size mode the custom
// frame sizes per flow. It checks and stores the table into the set-up on OK.
#pragma once

#include "sheet/page_context.h"
#include "test_setup/frame_table_grid.h"
#include "test_setup/load_grid.h"
#include "ui/core/dialog.h"

#include <string>

namespace wickmere {

enum LoadsDlgControl : tbxui::ControlId {
    IDC_TABLE_ROWS = 451,
    IDC_TABLE_ITERATIONS = 452,
    IDC_TABLE_COLUMNS = 453,
    IDC_TABLE_FILL_STEP = 454,
    IDC_TABLE_RESIZE = 390,
    IDC_TABLE_QUIT = 391,
    IDC_TABLE_COLLECT = 392,
    IDC_TABLE_GRID = 552,
    IDC_TABLE_NOTE = 594,
    IDC_TABLE_SET_DEFAULT = 595,
    IDC_TABLE_ITERATIONS_LABEL = 596,
    IDC_TABLE_RANGE_LABEL = 622,
};

class LoadsDlg final : public tbxui::Dialog {
public:
    enum Mode : int32_t { kLoadMode = 0, kFrameSizeMode = 1 };
    static constexpr int32_t kDialog = 534;
    static constexpr int32_t kFrameSizeHelp = 535;
    static constexpr int32_t kMaxColumns = 100;
    static constexpr int32_t kMaxRows = 5000;
    static constexpr int32_t kMaxFillStepLength = 9;
    static constexpr const char* kLoadCaption = "Custom Test Loads Per Port (% Utilization)";
    static constexpr const char* kFrameCaption = "Custom Frame Sizes Per Flow (bytes with CRC)";
    static constexpr const char* kCorner = "Load \\ Seq";
    static constexpr const char* kInvalidIterations =
        "\"# of iterations used in test\" field is invalid.";
    static constexpr const char* kTooFewRows =
        "The number of non-empty rows is less than\nthe number of iterations for the test.\n\nThe "
        "number of iterations is currently %d.";
    static constexpr const char* kShorterFrameTable =
        "The number of non-empty rows in \"Custom Frame Sizes\" table\nis less than the number of "
        "iterations for the test.\n\nThe number of iterations currently is %d.\nThe number of "
        "rows in the \"Custom Frame Sizes\" table is %d.";
    static constexpr const char* kStepAbove100 =
        "Fill step should not be greater than 100.\nIt has been set to 1.";

    LoadsDlg(Mode mode, PageContext context, TableServices services, int32_t rows, int32_t columns);

    int32_t helpContext() const override {
        return mode == kFrameSizeMode ? kFrameSizeHelp : kDialog;
    }
    TableGridBase& Grid() { return *grid; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{IDC_TABLE_GRID, grid}}; }
    LoadGrid& Loads() { return loadGrid; }
    FrameTblGrid& FrameSizes() { return frameGrid; }

    int32_t columns = 0;
    int32_t rows = 0;
    int32_t iterationsUsed = 0;
    std::string fillStepText;
    LoadGrid loadGrid;
    FrameTblGrid frameGrid;
    Mode mode;
    TableGridBase* grid = nullptr;
    double loadFillStep = 1.0;
    int32_t frameFillStep = 1;
    int32_t customLoadsInUse = 1;

protected:
    void onInit() override;
    bool onOK() override { return OnCollect(); }
    void onCancel() override { WriteBackIterations(true); }
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void AddControls();
    void ShowGeometry();
    void LimitTyped(tbxui::ControlId edit, int32_t maximum);
    void OnFillStepChange();
    void OnResize();
    bool OnCollect();
    void OnSetDefault() { grid->SetDefault(); }
    // The load mode's iterations used into the set-up when they differ (readEdit: the edit's
    // number first, when it is one within range).
    void WriteBackIterations(bool readEdit);
    void Tell(const std::string& text) const;

    PageContext context_;

    Setup& setup_;
    TableServices services_;
};

} // namespace wickmere
