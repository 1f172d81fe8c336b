// CDummyGrid: a dialog that holds one grid and is never shown. The document loads result files
// of an older profile's Results folder into its grid and reads the cells back from there.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <string>

namespace host {

inline constexpr int32_t IDD_DUMMY_GRID = 137;

enum DummyGridControl : tbxui::ControlId {
    IDC_DUMMY_GRID = 539,
};

class CDummyGrid final : public tbxui::Dialog {
public:
    CDummyGrid();

    // A file of the grid kit's archived cell data. That format is not read: false, also for a
    // file that cannot be opened or is empty.
    bool LoadGridArchive(const std::string& path);
    // A text file pasted into the grid from cell (0, 0): one row a line, cells split at tabs,
    // the grid growing to hold them. False when the file cannot be read.
    bool LoadTextFile(const std::string& path);

    tbxui::GridModel& Grid() { return grid_; }

protected:
    void onInit() override;

private:
    tbxui::GridModel grid_;
};

} // namespace host
